#pragma once
// The geographies of the benchmarks, made as an import makes them: a builder's file read back into
// a store; and the project of the table and calculator benchmarks, one point geography of a side x
// side grid, object i at (i % side, i / side), every object held over one range, registered with a
// controller of its own in a temporary folder.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

// The geography of the builder's objects, named name, its file in the folder.
inline MGeoVectorData* BuiltGeography(VELTBuilder& builder, const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".geo");
    builder.Finish(path.toLocal8Bit().constData(), nullptr);
    auto* store = new Kestrels;
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    store->Open(in, nullptr);
    auto* geography = new MGeoVectorData(name, DateOnly, folder);
    geography->Initialize(store, false);
    return geography;
}

struct PointGrid
{
    PointGrid(const QString& name, int side, const timeRange& range)
    {
        ProjectDataManager().SetCacheBudget(512 * 1024 * 1024);
        InitializeCInterface(&controller);
        VELTBuilder builder(RectInT(Rect2D { 0, double(side), 0, double(side) }, range), nullptr, nullptr);
        for (int i = 0; i < side * side; ++i)
            builder.CreateChain({ new KRPoint(i % side, i / side) }, { range }, -1);
        geography = BuiltGeography(builder, folder.path(), name);
        controller.GetGeoData().insert(geography->GetId(), geography);
    }
    ~PointGrid() { InitializeCInterface(nullptr); }
    PointGrid(const PointGrid&) = delete;
    PointGrid& operator=(const PointGrid&) = delete;

    QTemporaryDir folder;
    ControllerBase controller;
    MGeoVectorData* geography = nullptr;
};
