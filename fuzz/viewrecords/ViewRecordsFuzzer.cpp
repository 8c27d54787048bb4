// libFuzzer entry of the view records of a project file (the replay runs it through fuzz_replay as
// fuzz.viewrecords).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzViewRecords(data, size); }
