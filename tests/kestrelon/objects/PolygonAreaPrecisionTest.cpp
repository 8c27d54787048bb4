#include "KRPolygon.h"
#include "TestPaths.h"

#include <QFile>
#include <QMap>
#include <QTextStream>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cmath>

// Areas and centroids of polygons in geographic coordinates keep their digits: the expected values
// are computed exactly in rationals from the same double vertices (the shoelace sums, with GMP).
namespace {
struct ExactMoments
{
    mpq_class area;       // signed area
    mpq_class sumX, sumY; // area times the centroid
};

ExactMoments ExactOf(const QList<QPolygonF>& rings)
{
    ExactMoments m;
    for (const QPolygonF& ring : rings) {
        const int n = ring.size();
        for (int i = 0; i < n; ++i) {
            const mpq_class x1(ring[i].x()), y1(ring[i].y());
            const mpq_class x2(ring[(i + 1) % n].x()), y2(ring[(i + 1) % n].y());
            const mpq_class cross = x1 * y2 - x2 * y1;
            m.area += cross;
            m.sumX += (x1 + x2) * cross;
            m.sumY += (y1 + y2) * cross;
        }
    }
    m.area /= 2;
    m.sumX /= 6;
    m.sumY /= 6;
    return m;
}

double RelativeError(double value, const mpq_class& exact)
{
    const mpq_class difference = mpq_class(value) - exact;
    return std::fabs(mpq_class(difference / exact).get_d());
}

// The polygons of the fixture: polygon -> rings in file order.
QMap<int, QList<QPolygonF>> ReadTracts()
{
    QMap<int, QList<QPolygonF>> polygons;
    QFile file(TestPaths::Data(QStringLiteral("lonlat/tracts.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return polygons;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char('#')) || line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<QPolygonF>& rings = polygons[f[0].toInt()];
        const int ring = f[1].toInt();
        while (rings.size() <= ring)
            rings.append(QPolygonF());
        rings[ring].append(QPointF(f[2].toDouble(), f[3].toDouble()));
    }
    return polygons;
}
} // namespace

// A 0.01 degree square near Boston: in plain doubles the products of coordinates near 71 and 42
// lose about nine of the sixteen digits of an area of 1e-4.
TEST(PolygonAreaPrecision, SmallSquareInDegreesKeepsItsDigits)
{
    const QPolygonF square(
        QVector<QPointF> { { -71.06, 42.35 }, { -71.05, 42.35 }, { -71.05, 42.36 }, { -71.06, 42.36 } });
    const KRPolygon polygon(square);
    const ExactMoments exact = ExactOf({ square });

    EXPECT_LE(RelativeError(polygon.GetArea(), exact.area), 1e-15) << polygon.GetArea();

    double cx = 0, cy = 0;
    ASSERT_TRUE(polygon.GetCentroid(cx, cy));
    EXPECT_LE(RelativeError(cx, exact.sumX / exact.area), 1e-15) << cx;
    EXPECT_LE(RelativeError(cy, exact.sumY / exact.area), 1e-15) << cy;
}

TEST(PolygonAreaPrecision, TractSizedPolygonsInDegreesMatchExactAreas)
{
    const QMap<int, QList<QPolygonF>> tracts = ReadTracts();
    ASSERT_EQ(5, tracts.size());
    for (auto it = tracts.begin(); it != tracts.end(); ++it) {
        SCOPED_TRACE(it.key());
        // A non-zero sense other than 1 keeps the rings as the file gives them.
        const KRPolygon polygon(it.value(), 2);
        const ExactMoments exact = ExactOf(it.value());
        ASSERT_GT(exact.area, 0);

        EXPECT_LE(RelativeError(polygon.GetArea(), exact.area), 1e-12);
        double cx = 0, cy = 0;
        ASSERT_TRUE(polygon.GetCentroid(cx, cy));
        EXPECT_LE(RelativeError(cx, exact.sumX / exact.area), 1e-12);
        EXPECT_LE(RelativeError(cy, exact.sumY / exact.area), 1e-12);
    }
}
