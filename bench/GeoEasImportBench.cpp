// Import of a generated GEO-EAS text file of 1,000,000 rows and 10 columns (x, y, an id, integers,
// decimals and a name) as a new static point geography, through the program's services without a
// main window: opening (which reads and types the whole file) and the import. Then GDAL's
// `ogr2ogr -f GPKG` on the same rows written as CSV, building points from the x and y columns, timed
// the same way in the same run, with the ratio of the two times and the peak memory of this process
// and of ogr2ogr's.

#include "HarnessServices.h"
#include "PeerRun.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/GeoEasImporter.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The same rows as a GEO-EAS file and as CSV with a header line.
void WriteRows(const QString& geoEas, const QString& csv, int rows)
{
    QFile text(geoEas);
    QFile table(csv);
    if (!text.open(QIODevice::WriteOnly) || !table.open(QIODevice::WriteOnly))
        std::abort();
    const char* names[] = { "x", "y", "id", "count", "depth", "value", "rate", "year", "level", "name" };
    text.write("Generated rows\n10\n");
    QByteArray header;
    for (const char* name : names) {
        text.write(name);
        text.write("\n");
        header += QByteArray(name) + (name == names[9] ? "\n" : ",");
    }
    table.write(header);
    char line[256];
    for (int i = 0; i < rows; ++i) {
        const int n = std::snprintf(line, sizeof line, "%.4f,%.4f,%d,%d,%.3f,%.6f,%.2f,%d,%d,site %d\n",
                                    (i % 1000) * 0.5, (i / 1000) * 0.5, i + 1, (i * 7) % 1000, i * 0.001,
                                    (i % 97) / 7.0, (i % 13) * 1.25, 1990 + i % 30, i % 5, i % 211);
        text.write(line, n);
        table.write(line, n);
    }
}
} // namespace

static void BM_ImportGeoEas(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString geoEas = dir.filePath(QStringLiteral("rows.dat"));
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    // Written before the application object exists, which would set the user's locale for printf.
    WriteRows(geoEas, csv, int(state.range(0)));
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
    const std::string command = "ogr2ogr -f GPKG '" + gpkg + "' '" + csv.toStdString()
        + "' -oo X_POSSIBLE_NAMES=x -oo Y_POSSIBLE_NAMES=y -oo AUTODETECT_TYPE=YES";
    state.counters["peak_MiB"] = PeakMiB();
    ReportOgr2OgrPeer(state, seconds / double(state.iterations()), RunPeer(command, dir.path()));
}
BENCHMARK(BM_ImportGeoEas)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
