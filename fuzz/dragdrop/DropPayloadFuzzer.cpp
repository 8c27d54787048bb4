// libFuzzer entry of the drop targets' payload readers (the replay runs it through fuzz_replay as
// fuzz.dragdrop).

#include "DragDropFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzDropPayload(data, size); }
