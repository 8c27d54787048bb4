// Import of a generated shapefile: a 400 x 500 grid of unit squares (200,000 polygons) with an id,
// a name and a value column, through the per-record import into a geography file; then GDAL's
// `ogr2ogr -f GPKG` on the same file in the same run, with the ratio of the two times.

#include "KRDatum.h"
#include "Kestrels.h"
#include "ShapefileBuilders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <shapefil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QVector<QPair<int, int>> chainProblems;
        QVector<QPair<int, int>> recordProblems;
        QMap<KRDatum, int> ids;
        const bool built = BuildFromShapeFile(nullptr, true, shp.c_str(), output.c_str(), 0, AllTime, chainProblems,
                                              recordProblems, ids, false, nullptr);
        if (!built)
            state.SkipWithError(Kestrels::KRError());
        benchmark::DoNotOptimize(ids);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // GDAL's converter on the same file, timed the same way, when it is installed.
    const std::string gpkg = dir.filePath(QStringLiteral("grid.gpkg")).toStdString();
    const std::string command = "ogr2ogr -f GPKG '" + gpkg + "' '" + shp + "' >/dev/null 2>&1";
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) == 0) {
        const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["ogr2ogr_s"] = peer;
        state.counters["ours_over_ogr2ogr"] = seconds / double(state.iterations()) / peer;
    }
}
BENCHMARK(BM_ImportGrid)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
