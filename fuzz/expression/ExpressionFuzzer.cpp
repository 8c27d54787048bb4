// libFuzzer entry of the expression language: parse, then evaluate (the replay runs it through fuzz_replay
// as fuzz.expression).

#include "TextFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzExpression(data, size); }
