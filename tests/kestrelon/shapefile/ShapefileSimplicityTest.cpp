// Simplicity of imported polygons as GEOS judges validity: rings may touch at single points and
// vertices may repeat; crossings, shared edges, self-touching rings and touches that cut an interior
// in two are not simple. Verdicts, areas and centroids come from sf::st_is_valid, st_area and
// st_centroid (tests/data/simplicity: make_shapes.R, verdicts.csv, ny8_validity.R and its output).

#include "KRDatum.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "PoolSizes.h"
#include "ShapeRecordReading.h"
#include "ShapefileBuilders.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {
const QString kData = TestPaths::Data(QStringLiteral("simplicity/"));

struct Verdict
{
    int record;
    std::string name;
    bool valid;
    double area, cx, cy;
};

// verdicts.csv: record, "name", valid, "reason", area, cx, cy (NA for invalid shapes).
std::vector<Verdict> ReadVerdicts()
{
    std::vector<Verdict> verdicts;
    QFile file(kData + "verdicts.csv");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    file.readLine();
    while (!file.atEnd()) {
        const QList<QByteArray> cells = file.readLine().trimmed().split(',');
        if (cells.size() != 7)
            continue;
        verdicts.push_back(Verdict { cells[0].toInt(), cells[1].mid(1, cells[1].size() - 2).toStdString(),
                                     cells[2] == "TRUE", cells[4].toDouble(), cells[5].toDouble(),
                                     cells[6].toDouble() });
    }
    return verdicts;
}

std::unique_ptr<KRPolygon> ReadPolygon(SHPHandle shp, int record)
{
    int count = 0, type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    QVector<KRObject*> objects = ReadShapeObjects(shp, record, type, false);
    EXPECT_EQ(objects.size(), 1);
    for (int i = 1; i < objects.size(); ++i)
        delete objects[i];
    return std::unique_ptr<KRPolygon>(objects.isEmpty() ? nullptr : dynamic_cast<KRPolygon*>(objects.front()));
}

bool AllTime(int, timeRange& range)
{
    range = timeRange(0, 10, true, true);
    return true;
}
} // namespace

// Valid shapes are simple and every operation that needs a simple polygon takes them; the others
// are not simple.
TEST(ShapefileSimplicity, TouchingRingsAsGeosJudgesThem)
{
    const std::vector<Verdict> verdicts = ReadVerdicts();
    ASSERT_EQ(verdicts.size(), 15u);
    const std::unique_ptr<SHPInfo, void (*)(SHPHandle)> file(
        SHPOpen((kData + "touching.shp").toLocal8Bit().constData(), "rb"), SHPClose);
    ASSERT_TRUE(file);
    SHPHandle shp = file.get();
    const KRPolygon box(QVector<QPointF> { { -10, -10 }, { 10, -10 }, { 10, 10 }, { -10, 10 } });
    for (const Verdict& v : verdicts) {
        SCOPED_TRACE(v.name);
        const std::unique_ptr<KRPolygon> polygon = ReadPolygon(shp, v.record);
        ASSERT_TRUE(polygon);
        EXPECT_EQ(polygon->IsSimple(), v.valid);
        if (!v.valid)
            continue;
        EXPECT_NEAR(polygon->GetArea(), v.area, 1e-12);
        double cx = 0, cy = 0;
        ASSERT_TRUE(polygon->GetCentroid(cx, cy));
        EXPECT_NEAR(cx, v.cx, 1e-12);
        EXPECT_NEAR(cy, v.cy, 1e-12);

        QVector<KRPolygon*> triangles;
        ASSERT_TRUE(polygon->Triangulate(triangles));
        double sum = 0;
        for (KRPolygon* t : triangles) {
            sum += t->GetArea();
            delete t;
        }
        EXPECT_NEAR(sum, v.area, 1e-12);

        QVector<const KRPolygon*> pieces;
        ASSERT_TRUE(polygon->Decompose(pieces));
        sum = 0;
        for (const KRPolygon* piece : pieces) {
            sum += piece->GetArea();
            delete piece;
        }
        EXPECT_NEAR(sum, v.area, 1e-12);

        std::unique_ptr<KRPolygon> common(KRPolygon::GetIntersection({ polygon.get(), &box }));
        ASSERT_TRUE(common);
        EXPECT_NEAR(common->GetArea(), v.area, 1e-12);
        std::unique_ptr<KRPolygon> joined(KRPolygon::GetUnion({ polygon.get(), &box }));
        ASSERT_TRUE(joined);
        EXPECT_NEAR(joined->GetArea(), 400, 1e-12);
        double shared = 0;
        EXPECT_TRUE(polygon->GetIntersectionArea(&box, shared));
        EXPECT_NEAR(shared, v.area, 1e-12);
        EXPECT_TRUE(box.Contains(*polygon));
    }
}

// Importing NY8 flags as not simple exactly the five tracts GEOS finds invalid (records 23, 27, 172,
// 209 and 223, ny8_validity.txt); the tracts with repeated vertices are simple. The import makes the
// polygons on the thread pool and writes the same geography on pools of every size.
TEST(ShapefileSimplicity, NewYorkTractsAsGeosJudgesThem)
{
    QTemporaryDir dir;
    const int areaKey = 1;
    struct Imported
    {
        QVector<QPair<int, int>> chainProblems, recordProblems;
        QMap<KRDatum, int> ids;
        QByteArray written;
        bool operator==(const Imported& o) const
        {
            return chainProblems == o.chainProblems && recordProblems == o.recordProblems && ids == o.ids
                   && written == o.written;
        }
    };
    const Imported imported = ExpectSameOnPoolSizes([&](int threads) {
        Imported run;
        const QString path = dir.filePath(QStringLiteral("ny8-%1.geo").arg(threads));
        EXPECT_TRUE(BuildFromShapeFile(nullptr, true, (kData + "NY8_utm18.shp").toLocal8Bit().constData(),
                                       path.toLocal8Bit().constData(), areaKey, AllTime, run.chainProblems,
                                       run.recordProblems, run.ids, false, nullptr))
            << Kestrels::KRError();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        run.written = file.readAll();
        EXPECT_FALSE(run.written.isEmpty());
        return run;
    });
    const QVector<QPair<int, int>>& chainProblems = imported.chainProblems;
    const QMap<KRDatum, int>& ids = imported.ids;
    EXPECT_TRUE(imported.recordProblems.isEmpty());
    ASSERT_EQ(ids.size(), 281);

    // The chain of each record, through its AREAKEY.
    DBFHandle dbf = DBFOpen((kData + "NY8_utm18.dbf").toLocal8Bit().constData(), "rb");
    ASSERT_TRUE(dbf);
    std::map<int, int> recordOfChain;
    for (int record = 0; record < DBFGetRecordCount(dbf); ++record)
        recordOfChain[ids.value(KRDatum(DBFReadStringAttribute(dbf, record, areaKey)))] = record;
    DBFClose(dbf);
    std::set<int> notSimple;
    for (const auto& problem : chainProblems) {
        EXPECT_EQ(problem.second, int(ShapeNotSimple));
        notSimple.insert(recordOfChain.at(problem.first));
    }
    EXPECT_EQ(notSimple, (std::set<int> { 23, 27, 172, 209, 223 }));
}
