// The project records of a raster or a vector geography (their data sources, datasets, weight sets
// and metadata) read with the format version the first byte chooses; the second byte picks the kind.

#include "FuzzInput.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "ProjectDataStore.h"
#include "VersionNumbers.h"

#include <QDataStream>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput::Prepare();
    static bool storeReady = false;
    if (!storeReady) {
        ProjectDataManager().SetCacheBudget(8 * 1024 * 1024);
        storeReady = true;
    }
    QByteArray bytes = FuzzInput::Bytes(data, size);
    const int version = FuzzInput::TakeVersion(bytes);
    if (bytes.isEmpty())
        return 0;
    const bool raster = bytes.at(0) & 1;
    bytes.remove(0, 1);
    ResetDataManager();
    loadingVersionNumber = version;
    FuzzInput::Refusable([&] {
        QDataStream in(bytes);
        std::unique_ptr<MGeoData> geography;
        if (raster)
            geography = std::make_unique<MRasterData>(QStringLiteral("fuzz"), TimeStamp(), DateAndTime, QString());
        else
            geography = std::make_unique<MVectorData>(QStringLiteral("fuzz"), DateAndTime, QString());
        geography->RestoreFromStream(in);
    });
    loadingVersionNumber = serializationVersionNumber;
    return 0;
}
