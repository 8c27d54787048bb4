// Import of a generated GEO-EAS text file of 1,000,000 rows and 10 columns (x, y, an id, integers,
// decimals and a name) as a new static point geography, through the program's services without a
// main window: opening (which reads and types the whole file) and the import. Then GDAL's
// `ogr2ogr -f GPKG` on the same rows written as CSV, building points from the x and y columns, timed
// the same way in the same run, with the ratio of the two times and the peak memory of this process
// and of ogr2ogr's. The same for 100,000 rows all at one place.

#include "GeoEasRows.h"
#include "HarnessServices.h"
#include "PeerRun.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/GeoEasImporter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using WriteRows = void (*)(const QString& geoEas, const QString& csv, int rows);

void ImportGeoEas(benchmark::State& state, WriteRows write)
{
    QTemporaryDir dir;
    const QString geoEas = dir.filePath(QStringLiteral("rows.dat"));
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    write(geoEas, csv, int(state.range(0)));
    WindowlessServices& services = HarnessServices();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        GeoEasImporter importer(geoEas);
        QString message;
        ImportOptions options;
        options.geographyName = QStringLiteral("rows");
        options.xColumn = 0;
        options.yColumn = 1;
        options.writeReport = false;
        QList<DatasetGroup> groups;
        QList<DataId> made;
        MGeoVectorData* geography = nullptr;
        if (!importer.Open(message) || !importer.Import(options, groups, message, made, geography)
            || geography->GetObjectCount() != unsigned(state.range(0)))
            state.SkipWithError(message.toUtf8().constData());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        services.Clear();
        ResetDataManager();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    const std::string gpkg = dir.filePath(QStringLiteral("rows.gpkg")).toStdString();
    const std::string command = Ogr2OgrCsvCommand(csv.toStdString(), gpkg);
    state.counters["peak_MiB"] = PeakMiB();
    ReportOgr2OgrPeer(state, seconds / double(state.iterations()), RunPeer(command, dir.path()));
}

} // namespace

static void BM_ImportGeoEas(benchmark::State& state) { ImportGeoEas(state, &WriteGeoEasRows); }
BENCHMARK(BM_ImportGeoEas)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every point at one place: all have one Hilbert key, which the tree makes unique.
static void BM_ImportGeoEasAtOnePlace(benchmark::State& state) { ImportGeoEas(state, &WriteGeoEasRowsAtOnePlace); }
BENCHMARK(BM_ImportGeoEasAtOnePlace)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
