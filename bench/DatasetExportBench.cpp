// Export of 169,744 objects x 10 decimal datasets x 12 stamps (2,036,928 rows) from a vector data
// source, as CSV and as a dBASE table. Beside it, in the same run: R's write.csv writing the same
// table from memory, and GDAL's ogr2ogr -f "ESRI Shapefile" turning the CSV into a dBASE table,
// with the ratios of the times.

#include "PeerRun.h"
#include "PeerScript.h"
#include "ProjectDataStore.h"
#include "TestPaths.h"

#include "MVectorDataSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const int objects = 169744;
const int datasetCount = 10;
const int stampCount = 12;

struct Project
{
    std::unique_ptr<MVectorDataSource> source;
    QList<DataId> ids;
};

// The same values as the R peer builds: ((i * 37 + d * 11 + k * 5) mod 10007) / 7 for object i,
// dataset d and stamp k, stamp k covering [10k, 10k + 10).
Project& Shared()
{
    static Project project = [] {
        ProjectDataManager().SetCacheBudget(20 * 1024 * 1024);
        ResetDataManager();
        Project p;
        p.source = std::make_unique<MVectorDataSource>(QStringLiteral("grid"), objects, 1 << 16);
        QVector<double> values(objects);
        for (int d = 0; d < datasetCount; ++d) {
            const int id = p.source->NewVectorDataset(QStringLiteral("d%1").arg(d), DataTypeCode::Decimal,
                                                      MVectorDataset::TimeSlice, 1, QString());
            for (int k = 0; k < stampCount; ++k) {
                for (int i = 0; i < objects; ++i)
                    values[i] = double((qint64(i) * 37 + d * 11 + k * 5) % 10007) / 7.0;
                p.source->AddTimeSliceValues(id, 0, TimeStamp(k * 10, k * 10 + 10, true, false), values, {}, true,
                                             false);
            }
            p.ids << id;
        }
        return p;
    }();
    return project;
}

double FileMiB(const QString& path) { return double(QFile(path).size()) / (1024.0 * 1024.0); }

// Runs the export once per iteration; the seconds of the last run. The file's size and the row
// count go into the counters.
template <typename Export>
double TimedExport(benchmark::State& state, const QString& file, Export run)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            state.SkipWithError("export failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["rows"] = double(objects) * stampCount;
    state.counters["file_MiB"] = FileMiB(file);
    return seconds;
}

} // namespace

static void BM_ExportCsv(benchmark::State& state)
{
    Project& project = Shared();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.csv"));
    const double seconds = TimedExport(state, file, [&] {
        return project.source->ExportDatasetsAsCSV(file, project.ids, PlainNumber, 0, 1000, QStringLiteral("-9999"), 0);
    });
    const std::string script = TestPaths::Source(QStringLiteral("bench/export_write_csv.R")).toStdString();
    const std::string peerFile = dir.filePath(QStringLiteral("r.csv")).toStdString();
    const auto line =
        FirstLineOf("Rscript '" + script + "' " + std::to_string(objects) + " " + std::to_string(datasetCount) + " "
                    + std::to_string(stampCount) + " '" + peerFile + "' 2>/dev/null");
    if (line && std::stod(*line) > 0) {
        state.counters["write_csv_s"] = std::stod(*line);
        state.counters["write_csv_over_ours"] = std::stod(*line) / seconds;
        state.counters["write_csv_file_MiB"] = FileMiB(QString::fromStdString(peerFile));
    } else {
        state.SetLabel("peer missing: Rscript did not run (apt-get install r-base-core)");
    }
}

static void BM_ExportDbf(benchmark::State& state)
{
    Project& project = Shared();
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("rows.dbf"));
    const double seconds = TimedExport(state, table, [&] {
        return project.source->ExportDatasetsAsDBF(table, project.ids, PlainNumber, 0, 1000, QStringLiteral("-9999"),
                                                   0);
    });
    // The peer turns the same rows, written as CSV with their column types beside them, into a
    // dBASE table (a shapefile without geometry).
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    project.source->ExportDatasetsAsCSV(csv, project.ids, PlainNumber, 0, 1000, QStringLiteral("-9999"), 0);
    QFile types(dir.filePath(QStringLiteral("rows.csvt")));
    QByteArray line = "Integer,Integer,Integer";
    for (int d = 0; d < datasetCount; ++d)
        line += ",Real";
    if (types.open(QIODevice::WriteOnly))
        types.write(line + "\n");
    types.close();
    const PeerRun peer = RunPeer("ogr2ogr -f 'ESRI Shapefile' '" + dir.filePath(QStringLiteral("peer")).toStdString()
                                     + "' '" + csv.toStdString() + "'",
                                 dir.path());
    ReportOgr2OgrPeer(state, seconds, peer);
}

BENCHMARK(BM_ExportCsv)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ExportDbf)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
