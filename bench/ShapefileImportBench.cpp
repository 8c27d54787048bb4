// Import of a generated shapefile: a 400 x 500 grid of unit squares (200,000 polygons) with an id,
// a name and a value column, through the per-record import into a geography file.

#include "KRDatum.h"
#include "Kestrels.h"
#include "ShapefileBuilders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
bool AllTime(int, timeRange& range)
{
    range = timeRange(0, 86400, true, false);
    return true;
}

std::string WriteGrid(const QString& folder, int columns, int rows)
{
    const std::string path = (folder + QStringLiteral("/grid.shp")).toStdString();
    SHPHandle shp = SHPCreate(path.c_str(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate((folder + QStringLiteral("/grid.dbf")).toStdString().c_str());
    DBFAddField(dbf, "ID", FTInteger, 10, 0);
    DBFAddField(dbf, "NAME", FTString, 16, 0);
    DBFAddField(dbf, "VALUE", FTDouble, 12, 4);
    int record = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const double xs[5] = { double(c), double(c), c + 1.0, c + 1.0, double(c) };
            const double ys[5] = { double(r), r + 1.0, r + 1.0, double(r), double(r) };
            SHPObject* square = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
            SHPWriteObject(shp, -1, square);
            SHPDestroyObject(square);
            char name[32];
            std::snprintf(name, sizeof name, "cell %d", record);
            DBFWriteIntegerAttribute(dbf, record, 0, record);
            DBFWriteStringAttribute(dbf, record, 1, name);
            DBFWriteDoubleAttribute(dbf, record, 2, record * 0.25);
            ++record;
        }
    SHPClose(shp);
    DBFClose(dbf);
    return path;
}
} // namespace

static void BM_ImportGrid(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string shp = WriteGrid(dir.path(), 400, int(state.range(0)) / 400);
    const std::string output = dir.filePath(QStringLiteral("grid.geo")).toStdString();
    for (auto _ : state) {
        QVector<QPair<int, int>> chainProblems;
        QVector<QPair<int, int>> recordProblems;
        QMap<KRDatum, int> ids;
        const bool built = BuildFromShapeFile(nullptr, true, shp.c_str(), output.c_str(), 0, AllTime, chainProblems,
                                              recordProblems, ids, false, nullptr);
        if (!built)
            state.SkipWithError(Kestrels::KRError());
        benchmark::DoNotOptimize(ids);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportGrid)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
