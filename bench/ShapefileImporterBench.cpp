// The program's shapefile import of a generated 400 x 500 grid of unit squares (200,000 polygons)
// with ID, NAME and VALUE, opened and imported with its three datasets as a new static geography
// through the program's services without a main window; then GDAL's `ogr2ogr -f GPKG` on the same
// file in the same run, with the ratio of the two times and the peak memory of this process and of
// ogr2ogr's.

#include "GridShapefile.h"
#include "HarnessServices.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/ShapefileImporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_ImportShapefileWithDatasets(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string shp = WriteGrid(dir.path(), 400, int(state.range(0)) / 400);
    WindowlessServices& services = HarnessServices();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ShapefileImporter importer(QString::fromStdString(shp));
        QString message;
        ImportOptions options;
        options.geographyName = QStringLiteral("grid");
        options.writeReport = false;
        QList<DatasetGroup> groups;
        QList<DataId> made;
        MGeoVectorData* geography = nullptr;
        if (!importer.Open(message) || !importer.Import(options, groups, message, made, geography)
            || geography->GetObjectCount() != unsigned(state.range(0)) || made.size() != 3)
            state.SkipWithError(message.toUtf8().constData());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        services.Clear();
        ResetDataManager();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["peak_MiB"] = PeakMiB();
    ReportOgr2OgrPeer(state, seconds / double(state.iterations()), Ogr2OgrGpkg(dir.path(), shp));
}
BENCHMARK(BM_ImportShapefileWithDatasets)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
