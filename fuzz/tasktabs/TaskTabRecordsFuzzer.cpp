// libFuzzer entry of the task tabs' records (a loaded method's tab: its plug-in's fields and parameter XML) (the replay runs it through fuzz_replay as
// fuzz.tasktabs).

#include "ProjectSectionFuzzers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzTaskTabRecords(data, size); }
