// libFuzzer entry of the log's HTML measure and view (the replay runs it through fuzz_replay as fuzz.loghtml).

#include "TextFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzLogHtml(data, size); }
