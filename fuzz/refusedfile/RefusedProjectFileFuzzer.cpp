// libFuzzer entry of the project file opened over a changed project, which a refused file must leave as it was (the replay runs it through fuzz_replay as
// fuzz.refusedfile).

#include "ProjectFileFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRefusedProjectFile(data, size); }
