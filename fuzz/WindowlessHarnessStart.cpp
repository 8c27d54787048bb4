// Makes the program's services for the importers' harnesses before libFuzzer times the first input;
// they import without a main window.

#include "HarnessServices.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    HarnessServices();
    return 0;
}
