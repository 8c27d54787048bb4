/*
 * Sets up and tears down a controller for testing mode, and saves, loads and unloads a whole
 * project through the installed controller. Saving and loading share one stream layout: header,
 * geography count, all names, a kind byte and body for each geography, then project data and
 * variogram models. SaveTo and LoadFrom must therefore change together, with the version checks in
 * LoadFrom covering streams that lack a part. Exceptions thrown while streaming become a false
 * result.
 */
#include "HeadlessAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HeadlessProjectHeader.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "ProjectDataStore.h"
#include "VELT_Progress.h"
#include "VELT_TestingMode.h"
#include "VersionNumbers.h"

#include <QDataStream>
#include <QDir>
#include <QFile>

#include <memory>
#include <new>

namespace {
constexpr int testingCacheBudget = 10000000;

bool ProgressUpdate(int percent, const char* text) { return VELT_Progress::UpdateProgress(percent, text); }

// A null callback stands for no progress bar, so the save and restore calls get ProgressUpdate
// only while one is in use.
ProgressCallback Progress() { return VELT_Progress::UsingProgressBar() ? ProgressUpdate : nullptr; }

bool SaveTo(QDataStream& stream, ControllerBase& controller)
{
    HeadlessProjectHeader::Write(stream);
    const QMap<int, MGeoData*>& geographies = controller.GetGeoData();
    stream << static_cast<qint32>(geographies.size());
    for (MGeoData* geography : geographies)
        stream << geography->GetName();
    for (MGeoData* geography : geographies) {
        // Only the two kinds the loader can make again are written.
        const bool vector = dynamic_cast<MVectorData*>(geography) != nullptr;
        if (!vector && !dynamic_cast<MRasterData*>(geography))
            return false;
        stream << static_cast<qint8>(vector ? 1 : 0);
        if (!geography->SaveToStream(stream))
            return false;
    }
    if (!SaveProjectData(stream, true, Progress()))
        return false;
    controller.SaveNonconditionalVariogramModelsToStream(stream);
    return stream.status() == QDataStream::Ok;
}

bool LoadFrom(QDataStream& stream, ControllerBase& controller)
{
    if (!HeadlessProjectHeader::Read(stream))
        return false;
    // Taken after the header has been read, since the layout choices below depend on it.
    const int v = loadingVersionNumber;
    qint32 count = 0;
    stream >> count;
    // Each name takes at least its 4-byte length and each geography at least a few bytes more.
    if (stream.status() != QDataStream::Ok || count < 0 || count > stream.device()->bytesAvailable() / 8)
        return false;
    // The names are read and dropped; the loop is needed to move the stream on to the first
    // geography body.
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        stream >> name;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        // Streams below version 103000 carry no kind byte, so the default of 1 makes each of their
        // geographies a vector one.
        qint8 kind = 1;
        if (v >= 103000)
            stream >> kind;
        if (stream.status() != QDataStream::Ok)
            return false;
        std::unique_ptr<MGeoData> geography;
        if (kind != 0)
            geography = std::make_unique<MVectorData>(QString(), DateAndTime, ControllerBase::GetVELTDataPath());
        else
            geography =
                std::make_unique<MRasterData>(QString(), TimeStamp(0), DateAndTime, ControllerBase::GetVELTDataPath());
        const bool restored = geography->RestoreFromStream(stream);
        const int id = geography->GetId();
        // The id is known only after restoring. A duplicate is refused because QMap::insert would
        // replace the stored pointer; on refusal the unique_ptr still owns the new geography and
        // deletes it.
        if (!restored || stream.status() != QDataStream::Ok || controller.GetGeoData().contains(id))
            return false;
        controller.GetGeoData().insert(id, geography.release());
    }
    // Each later section has its own first version: 160000 skips project data but reads the
    // variogram models, 180020 reads both and passes false here, and 180050 passes true.
    if (v >= 180005 && !RestoreProjectData(stream, v >= 180050, Progress()))
        return false;
    if (v >= 150000 && !controller.RestoreNonconditionalVariogramModelsFromStream(stream))
        return false;
    if (stream.status() != QDataStream::Ok)
        return false;
    controller.CountUncountedValues();
    return true;
}
} // namespace

void VELT_InitializeForTesting()
{
    InstallOwnController();
    const QString dataPath = ControllerBase::GetVELTDataPath();
    QDir().mkpath(dataPath);
    const QString cachePath = dataPath + QStringLiteral("/.cache");
    QDir().mkpath(cachePath);
    // The cache directory is made first, so that it is there when its path is handed to the data
    // manager.
    InitializeDataManager(cachePath, testingCacheBudget);
    VELT_TestingMode::Set(true);
}

void VELT_DoneWithTesting()
{
    RemoveOwnController();
    VELT_TestingMode::Set(false);
}

bool VELT_SaveProject(const QString& path)
{
    ControllerBase* controller = InstalledController();
    QFile file(path);
    if (!controller || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    try {
        QDataStream stream(&file);
        return SaveTo(stream, *controller) && file.error() == QFileDevice::NoError;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (...) {
        return false;
    }
}

bool VELT_LoadProject(const QString& path)
{
    ControllerBase* controller = InstalledController();
    QFile file(path);
    if (!controller || !file.open(QIODevice::ReadOnly))
        return false;
    // The reset waits until the file is open, so a path that cannot be opened leaves the data
    // manager as it was.
    ResetDataManager();
    try {
        QDataStream stream(&file);
        return LoadFrom(stream, *controller);
    } catch (...) {
        return false;
    }
}

void VELT_UnloadProject()
{
    ResetDataManager();
    ControllerBase* controller = InstalledController();
    if (!controller)
        return;
    // The loop walks a copy of the map because RemoveGeography takes entries out of the
    // controller's own one, which would upset iterators into it.
    const QMap<int, MGeoData*> geographies = controller->GetGeoData();
    for (auto entry = geographies.constBegin(); entry != geographies.constEnd(); ++entry) {
        controller->RemoveGeography(entry.key());
        // The controller takes the geography out of its map; deleting it is the caller's part.
        if (!controller->GetGeoData().contains(entry.key()))
            delete entry.value();
    }
}
