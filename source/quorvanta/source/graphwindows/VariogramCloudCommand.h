#pragma once
// The command that opens a variogram cloud window: the cloud's parameters dialog over the vector
// geographies, preset with a dataset, then the window of the chosen dataset, titled by its name.
// Both the main window's command and a dataset's command in the project tree run it.

#include "DataId.h"

class ProgramServices;

class VariogramCloudCommand
{
public:
    // Nothing opens when the user cancels; failures are reported as the command's.
    static void Run(ProgramServices& controller, const DataId& preselected);
};
