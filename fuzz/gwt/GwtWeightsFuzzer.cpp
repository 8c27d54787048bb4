// libFuzzer entry of the GWT spatial-weight reader (the replay runs it through fuzz_replay as fuzz.gwt).

#include "WeightFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzGwtWeights(data, size); }
