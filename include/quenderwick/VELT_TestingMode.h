#pragma once
// The process-wide flag that the test set-up of the plug-in interface raises: while it is on, the
// data library opens no dialog and asks the user nothing.

#include "quenderwick_export.h"

class QUENDERWICK_EXPORT VELT_TestingMode
{
public:
    static bool IsOn();
    static void Set(bool on);
};
