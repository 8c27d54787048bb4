// libFuzzer entry of the colour-scheme XML reader (the replay runs it through fuzz_replay as fuzz.schemexml).

#include "TextFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzSchemeXml(data, size); }
