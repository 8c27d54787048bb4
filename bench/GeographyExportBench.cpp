// A vector geography written as a shapefile and as a File Geodatabase table: the 412 x 412 grid of
// unit squares (169,744 polygons) imported by the program's shapefile importer, with 10 decimal
// datasets over 12 intervals, 2,036,928 records of geometry and values. Beside it, in the same
// run: GDAL's ogr2ogr writing the same records (made once into a GeoPackage from our shapefile)
// as a shapefile and as a File Geodatabase, with the ratios of the times.

#include "GridShapefile.h"
#include "HarnessServices.h"
#include "PeerRun.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "geography/MGeoVectorData.h"
#include "importers/ShapefileImporter.h"

#include "MVectorDataSource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int side = 412;
const int datasetCount = 10;
const int intervalCount = 12;

struct Project
{
    QTemporaryDir folder;
    MGeoVectorData* grid = nullptr;
    QList<DataId> ids;
    TimeStep step;
};

// Every square over [0, 120) in plain numbers; dataset d holds ((i * 37 + d * 11 + k * 5) mod
// 10007) / 7 for object i in interval k = [10k, 10k + 10).
Project& Shared()
{
    static Project project;
    static const bool built = [] {
        HarnessServices();
        ProjectDataManager().SetCacheBudget(256 * 1024 * 1024);
        Project& p = project;
        ShapefileImporter importer(QString::fromStdString(WriteGrid(p.folder.path(), side, side)));
        QString message;
        ImportOptions options;
        options.geographyName = QStringLiteral("grid");
        options.writeReport = false;
        options.timeFormat = PlainNumber;
        options.geographyTimeStamp = TimeStamp(0, 120, true, false);
        QList<DatasetGroup> groups;
        QList<DataId> made;
        if (!importer.Open(message) || !importer.Import(options, groups, message, made, p.grid) || !p.grid)
            return false;
        MVectorDataSource* source = p.grid->GetVectorDataSource();
        const int objects = int(p.grid->GetObjectCount());
        QVector<double> values(objects);
        for (int d = 0; d < datasetCount; ++d) {
            const int id = source->NewVectorDataset(QStringLiteral("d%1").arg(d), DataTypeCode::Decimal,
                                                    MVectorDataset::TimeSlice, 1, QString());
            for (int k = 0; k < intervalCount; ++k) {
                for (int i = 0; i < objects; ++i)
                    values[i] = double((qint64(i) * 37 + d * 11 + k * 5) % 10007) / 7.0;
                source->AddTimeSliceValues(id, 0, TimeStamp(k * 10, k * 10 + 10, true, false), values, {}, true, false);
            }
            p.ids << id;
        }
        p.step.numericStep = 10;
        return true;
    }();
    (void)built;
    return project;
}

// The same records as a GeoPackage, made once from our shapefile: the peer's input.
const std::string& PeerInput(Project& project)
{
    static const std::string gpkg = [&] {
        const QString shp = project.folder.filePath(QStringLiteral("records.shp"));
        project.grid->ExportShapefile(QStringLiteral("-9999"), project.ids, shp, 0, 119, project.step, true);
        const std::string out = project.folder.filePath(QStringLiteral("records.gpkg")).toStdString();
        RunPeer("ogr2ogr -f GPKG '" + out + "' '" + shp.toStdString() + "'", project.folder.path());
        for (const char* extension : { ".shp", ".shx", ".dbf", ".cpg" })
            QFile::remove(project.folder.filePath(QStringLiteral("records") + QLatin1String(extension)));
        return out;
    }();
    return gpkg;
}

template <typename Export>
double Timed(benchmark::State& state, Export run)
{
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            state.SkipWithError("export failed");
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["records"] = double(side) * side * intervalCount;
    return seconds;
}

} // namespace

static void BM_Shapefile(benchmark::State& state)
{
    Project& project = Shared();
    if (!project.grid) {
        state.SkipWithError("the grid could not be imported");
        return;
    }
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("ours.shp"));
    const double seconds = Timed(state, [&] {
        return project.grid->ExportShapefile(QStringLiteral("-9999"), project.ids, file, 0, 119, project.step, true);
    });
    const std::string gpkg = PeerInput(project);
    const PeerRun peer = RunPeer("ogr2ogr -f 'ESRI Shapefile' '"
                                     + out.filePath(QStringLiteral("peer.shp")).toStdString() + "' '" + gpkg + "'",
                                 out.path());
    ReportOgr2OgrPeer(state, seconds, peer);
}

static void BM_Geodatabase(benchmark::State& state)
{
    Project& project = Shared();
    if (!project.grid) {
        state.SkipWithError("the grid could not be imported");
        return;
    }
    QTemporaryDir out;
    const QString gdb = out.filePath(QStringLiteral("ours.gdb"));
    const double seconds = Timed(state, [&] {
        QDir(gdb).removeRecursively();
        return project.grid->ExportGeodatabase(QString(), project.ids, gdb, 0, 119, project.step, true);
    });
    const std::string gpkg = PeerInput(project);
    const PeerRun peer = RunPeer("ogr2ogr -f OpenFileGDB '" + out.filePath(QStringLiteral("peer.gdb")).toStdString()
                                     + "' '" + gpkg + "'",
                                 out.path());
    ReportOgr2OgrPeer(state, seconds, peer);
}

BENCHMARK(BM_Shapefile)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_Geodatabase)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
