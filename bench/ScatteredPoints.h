#pragma once
// The scattered sample points of the kriging and simulation benchmarks: random points in a square,
// a value at each, one point geography holding them with a decimal dataset of the values, a point
// tree of them, and the same as a text file of x, y and value for the gstat peers.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"
#include "ProjectDataStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>
#include <random>

struct ScatteredPoints
{
    // value draws each point's value from the generator that placed it.
    ScatteredPoints(int count, int side, unsigned seed,
                    const std::function<double(const QPointF&, std::mt19937&)>& value)
    {
        ProjectDataManager().SetCacheBudget(512 * 1024 * 1024);
        ResetDataManager();
        InitializeCInterface(&controller);
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> place(0, side);
        for (int i = 0; i < count; ++i) {
            const QPointF p(place(random), place(random));
            points.append(p);
            values.append(value(p, random));
        }
        geography = BuildGeography(QRectF(-1, -1, side + 2, side + 2), 0, 100, [&] {
            for (const QPointF& p : points)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                    return false;
            return true;
        });
        dataset = VELT_NewVectorDataset(geography, QStringLiteral("z"), MVectorDataset::TimeSlice,
                                        DataTypeCode::Decimal, 1, QString());
        VELT_AddDataValues(dataset, 0, Span(0, 100), values, {}, false, false);
        QVector<QPair<QPointF, int>> entries;
        for (int i = 0; i < count; ++i)
            entries.append({ points[i], i });
        tree = VELT_CreatePointTreeFromPoints(entries, PT_RotationMatrix());
        file = folder.filePath(QStringLiteral("points.txt"));
        QFile out(file);
        out.open(QIODevice::WriteOnly | QIODevice::Text);
        QTextStream text(&out);
        text.setRealNumberPrecision(17);
        for (int i = 0; i < count; ++i)
            text << points[i].x() << ' ' << points[i].y() << ' ' << values[i] << '\n';
    }
    ~ScatteredPoints()
    {
        VELT_DeletePointTree(tree);
        InitializeCInterface(nullptr);
    }
    ScatteredPoints(const ScatteredPoints&) = delete;
    ScatteredPoints& operator=(const ScatteredPoints&) = delete;

    ControllerBase controller;
    QTemporaryDir folder;
    QString file;
    QVector<QPointF> points;
    QVector<double> values;
    int geography = -1;
    int dataset = -1;
    int tree = -1;
};
