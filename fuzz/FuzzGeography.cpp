/*
 * Writes ten points to a file with the builder, reads them back into a store and wraps that store
 * in a geography kept for the whole process.
 */
#include "FuzzGeography.h"

#include "KRPoint.h"
#include "Kestrels.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"

#include <QDataStream>
#include <QFile>
#include <QStandardPaths>

#include <cstdlib>

namespace {
class PointGeography : public MVectorData
{
public:
    PointGeography() : MVectorData(QStringLiteral("fuzz"), DateOnly, QString()) {}
};
}

FuzzGeography::FuzzGeography()
{
    QStandardPaths::setTestModeEnabled(true);
    ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
    // The data manager is set up before the store is opened and the geography initialized.
    ResetDataManager();
    const QString path = mFolder.filePath(QStringLiteral("points.geo"));
    VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    // Object i lies at (i, i), so the points run from (0, 0) to (9, 9), within the bounds given
    // above.
    for (int i = 0; i < kObjects; ++i)
        builder.CreateChain({ new KRPoint(i, i) }, { timeRange(0, 100, true, true) }, i);
    auto store = std::make_unique<Kestrels>();
    QFile file(path);
    if (!builder.Finish(path.toLocal8Bit().constData(), nullptr) || !file.open(QIODevice::ReadOnly))
        std::abort();
    QDataStream in(&file);
    store->Open(in, nullptr);
    mGeography = std::make_unique<PointGeography>();
    if (!mGeography->Initialize(store.release(), false))
        std::abort();
}

MVectorData& FuzzGeography::Get()
{
    // Members are destroyed in reverse order, so the geography goes before the folder holding its
    // file.
    static FuzzGeography instance;
    return *instance.mGeography;
}

QSet<int> FuzzGeography::LiveObjects()
{
    QSet<int> live;
    for (int i = 0; i < kObjects; ++i)
        if (i != 3)
            live.insert(i);
    return live;
}
