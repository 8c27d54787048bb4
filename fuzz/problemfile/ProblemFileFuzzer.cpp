// libFuzzer entry of the problem-file reader (the replay runs it through fuzz_replay as fuzz.problemfile).

#include "TextFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzProblemFile(data, size); }
