#pragma once
// Runs of the case and population cluster methods from bin/Methods on small geographies built in
// the test, with the recorded log, maps and the cluster sets they leave.

#include "LocalStatsFixture.h"

#include "RecordedQtWarnings.h"
#include "WeightSetAPI.h"

#include <QVector>

#include <cmath>

class ClusterTest : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        LocalStatsTest::SetUp();
        VELT_SetRandomSeed(20261219);
    }

    // The warning boxes, which a process without widgets writes as "title: text" warnings.
    static QStringList& Warnings() { return RecordedQtWarnings::Lines(); }
    bool Warned(const QString& text) const { return RecordedQtWarnings::Have(text); }

    // Squares of side 1 whose lower-left corners are given, each observed over [0, 100].
    int Squares(const QVector<QPointF>& corners)
    {
        return BuildGeography(QRectF(-1000, -1000, 2000, 2000), 0, 100, [&] {
            for (const QPointF& c : corners)
                if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(c.x(), c.y(), 1, 1),
                                            Span(0, 100)))
                    return false;
            return true;
        });
    }

    bool Run(const char* key, const QVector<MethodParameter>& values)
    {
        report = MethodReport();
        const MethodFunction method = plugin.Method(key);
        EXPECT_TRUE(method) << key;
        return method && method(values, &report);
    }

    // The cluster sets of the geography, by name.
    static QMap<QString, int> ClusterSets(int geographyId)
    {
        QMap<QString, int> sets;
        const GeoProps geography = VELT_GetGeographyProperties(geographyId);
        for (const SpatialWeightSetProps& set : geography.weightSets)
            if (set.isClusterSet)
                sets.insert(set.name, set.id);
        return sets;
    }

    // Object -> (member, weight) of the stored cluster at the time.
    static QVector<QVector<QPair<int, float>>> Clusters(int setId, int objectCount, qint64 time)
    {
        QVector<QVector<QPair<int, float>>> clusters(objectCount);
        for (int i = 0; i < objectCount; ++i) {
            QVector<neighborDatum> row;
            VELT_GetSpatialWeights(setId, unsigned(i), time, row, VELT_MissingData());
            for (const neighborDatum& member : row)
                clusters[i].append({ member.id, member.weight });
        }
        return clusters;
    }

    bool LogHas(const QString& text) const { return recorder.log.join(QLatin1Char('\n')).contains(text); }

    RecordedQtWarnings mWarnings;
    MethodPlugin plugin { "Ratewick" };
    MethodReport report;
};

inline bool IsMissing(double value) { return value != value; }
