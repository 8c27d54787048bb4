// libFuzzer entry of the update-file reader (the replay runs it through fuzz_replay as fuzz.updatefile).

#include "TextFileFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzUpdateFile(data, size); }
