// Makes the harnesses' main window before libFuzzer times the first input: making it takes seconds,
// which on a busy machine would pass for a hang of whatever input came first.

#include "FuzzController.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzController();
    return 0;
}
