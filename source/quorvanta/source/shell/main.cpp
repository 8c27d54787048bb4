/*
 * Starts the dock layout check when the first argument names it, otherwise the program.
 */
#include "frames/DockLayoutCheck.h"
#include "shell/QuorvantaMain.h"

#include <cstring>

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], DockLayoutCheck::argument) == 0)
        return DockLayoutCheck::RunCheck(argc, argv);
    return QuorvantaMain(argc, argv);
}
