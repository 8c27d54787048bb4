#include "ControllerInterface.h"

#include "ControllerBase.h"
#include "MersenneTwister.h"
#include "ThreadStandIns.h"

#include <ctime>

namespace {
ControllerBase* sController = nullptr;
// The controller the library made itself (for the testing set-up); it deletes no other.
ControllerBase* sTestingController = nullptr;
thread_local bool tControllerHidden = false;

void SeedFromClock()
{
    const auto seconds = static_cast<quint64>(std::time(nullptr));
    SeedRandomStreams(static_cast<quint32>(seconds & 0xFFFFFFFFu));
}
} // namespace

void InitializeCInterface(ControllerBase* controller)
{
    sController = controller;
    SeedFromClock();
}

ControllerBase* InstalledController() { return tControllerHidden ? nullptr : sController; }

MGeoData* InstalledGeography(int geographyId)
{
    ControllerBase* controller = InstalledController();
    return controller ? controller->GetGeoData().value(geographyId, nullptr) : nullptr;
}

bool SetThreadControllerHidden(bool hidden)
{
    const bool before = tControllerHidden;
    tControllerHidden = hidden;
    return before;
}

void InstallOwnController()
{
    // A second installation without a removal would otherwise leak the first controller.
    ControllerBase* earlier = sTestingController;
    sTestingController = new ControllerBase;
    InitializeCInterface(sTestingController);
    delete earlier;
}

void RemoveOwnController()
{
    delete sTestingController;
    sTestingController = nullptr;
    sController = nullptr;
}
