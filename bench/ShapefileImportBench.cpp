// Import of a generated shapefile: a 400 x 500 grid of unit squares (200,000 polygons) with an id,
// a name and a value column, through the per-record import into a geography file; then GDAL's
// `ogr2ogr -f GPKG` on the same file in the same run, with the ratio of the two times and the peak
// memory of this process and of ogr2ogr's.

#include "KRDatum.h"
#include "Kestrels.h"
#include "GridShapefile.h"
#include "ShapefileBuilders.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
bool AllTime(int, timeRange& range)
{
    range = timeRange(0, 86400, true, false);
    return true;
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
    state.counters["peak_MiB"] = PeakMiB();
    // GDAL's converter on the same file, timed the same way, when it is installed.
    ReportOgr2OgrPeer(state, seconds / double(state.iterations()), Ogr2OgrGpkg(dir.path(), shp));
}
BENCHMARK(BM_ImportGrid)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
