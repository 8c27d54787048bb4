#include "ControllerInterface.h"

#include "MersenneTwister.h"

#include <ctime>

namespace
{
ControllerBase* sController = nullptr;
}

void InitializeCInterface(ControllerBase* controller)
{
    sController = controller;
    VELT_SetRandomSeed(static_cast<int>(std::time(nullptr)));
}

ControllerBase* InstalledController()
{
    return sController;
}
