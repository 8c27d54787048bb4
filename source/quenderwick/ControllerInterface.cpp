#include "ControllerInterface.h"

#include "ControllerBase.h"
#include "MersenneTwister.h"
#include "ProjectDataStore.h"
#include "VELT_TestingMode.h"
#include "HeadlessAPI.h"
#include "RandomAPI.h"

#include <QDir>

#include <ctime>

namespace
{
ControllerBase* sController = nullptr;
// The controller that the testing set-up made; the library deletes no other.
ControllerBase* sTestingController = nullptr;

constexpr int testingCacheBudget = 10000000;

void SeedFromClock()
{
    const auto seconds = static_cast<quint64>(std::time(nullptr));
    VELT_SetRandomSeed(static_cast<int>(static_cast<quint32>(seconds & 0xFFFFFFFFu)));
}
} // namespace

void InitializeCInterface(ControllerBase* controller)
{
    sController = controller;
    SeedFromClock();
}

ControllerBase* InstalledController()
{
    return sController;
}

void VELT_InitializeForTesting()
{
    // A second set-up without a teardown would otherwise leak the first controller.
    ControllerBase* earlier = sTestingController;
    sTestingController = new ControllerBase;
    InitializeCInterface(sTestingController);
    delete earlier;

    const QString dataPath = ControllerBase::GetVELTDataPath();
    QDir().mkpath(dataPath);
    const QString cachePath = dataPath + QStringLiteral("/.cache");
    QDir().mkpath(cachePath);
    InitializeDataManager(cachePath, testingCacheBudget);

    VELT_TestingMode::Set(true);
}

void VELT_DoneWithTesting()
{
    delete sTestingController;
    sTestingController = nullptr;
    sController = nullptr;
    VELT_TestingMode::Set(false);
}
