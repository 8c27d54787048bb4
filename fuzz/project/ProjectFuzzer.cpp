// The headless project load into an empty controller, then the geographies it added unloaded.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FuzzInput.h"
#include "HeadlessAPI.h"
#include "ProjectDataStore.h"
#include "VersionNumbers.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    static ControllerBase controller;
    static bool installed = false;
    if (!installed) {
        ProjectDataManager().SetCacheBudget(8 * 1024 * 1024);
        InitializeCInterface(&controller);
        installed = true;
    }
    const QString path = QDir(FuzzInput::ScratchFolder()).filePath(QStringLiteral("input.project"));
    if (!FuzzInput::WriteFile(path, FuzzInput::Bytes(data, size)))
        return 0;
    FuzzInput::Refusable([&] { VELT_LoadProject(path); });
    // Runs after a refused load too, since Refusable swallows velt_error; the controller is
    // static, so geographies left in it would meet the next input.
    VELT_UnloadProject();
    // Puts the global back to the current version, so that no older one carries over to the next
    // input.
    loadingVersionNumber = serializationVersionNumber;
    return 0;
}
