#pragma once
// meuse of package sp as a point geography of the program, named "meuse": the 155 samples of
// MeuseSamples over [0, 100], with the datasets named ("log zinc", "trend") in that order, their
// values over [0, 50], each announced as a new dataset is. The geometry store is written into the
// folder. And its datasets found by the names they have now.

#include "KRPoint.h"
#include "MDataSource.h"
#include "MVectorDataset.h"
#include "MeuseSamples.h"
#include "VELTBuilder.h"
#include "base/ProgramServices.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

inline void AddMeuseGeography(ProgramServices& program, const QString& folder, const QStringList& datasets)
{
    const MeuseSamples samples = MeuseSamples::Read();
    ASSERT_EQ(samples.places.size(), 155);
    VELTBuilder builder(RectInT(Rect2D { 178000, 182000, 329000, 334000 }, timeRange(0, 100, true, true)), nullptr,
                        nullptr);
    for (const QPointF& p : samples.places)
        builder.CreateChain({ new KRPoint(p.x(), p.y()) }, { timeRange(0, 100, true, true) }, -1);
    const QString path = QDir(folder).filePath(QStringLiteral("meuse"));
    ASSERT_TRUE(builder.Finish(path.toLocal8Bit().constData(), nullptr));
    const int meuse = program.AddNewVectorGeography(path, QStringLiteral("meuse"), QString(), DateOnly, -1, nullptr);
    ASSERT_GE(meuse, 0);
    for (const QString& name : datasets) {
        ASSERT_TRUE(name == QStringLiteral("log zinc") || name == QStringLiteral("trend")) << qPrintable(name);
        const int id =
            VELT_NewVectorDataset(meuse, name, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString());
        const QVector<double>& values = name == QStringLiteral("trend") ? samples.trend : samples.zinc;
        ASSERT_TRUE(VELT_AddDataValues(id, 0, Interval { 0, 50, true, true }, values, {}, false, true));
        ASSERT_TRUE(VELT_NewDatasetCreated(id));
    }
}

// The id of the source's dataset of that name; invalid when it has none (or there is no source).
inline DataId DatasetNamed(const MDataSource* source, const QString& name)
{
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>())
        if (source->GetDisplayName(id) == name)
            return id;
    return DataId();
}
