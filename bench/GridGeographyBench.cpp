// A masked grid of 1,000 columns over NY8_utm18's 281 tracts (tests/data/spdata), made by the
// program's grid construction through its services without a main window, on 8 threads and on 1;
// beside it, in the same run, sf::st_make_grid over the same box with the same cells and
// sf::st_intersects with the tracts (R's time of the two calls, without start-up and reading). The
// run on 1 thread is pinned to one processor, and sf run once more there, for the ratio on one core
// (sf_over_ours_1core) beside the pooled one (sf_over_ours_8t).

#include "HarnessServices.h"
#include "OneCore.h"
#include "PeerScript.h"
#include "ProjectDataStore.h"
#include "TestPaths.h"
#include "base/WindowlessServices.h"
#include "geography/GridGeographyBuilder.h"
#include "geography/MGeoVectorData.h"
#include "importers/ShapefileImporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <string>

namespace {

const int kColumns = 1000;

MGeoVectorData* Tracts(const QString& folder)
{
    const QDir data(TestPaths::Data(QStringLiteral("spdata")));
    for (const QString& file : data.entryList({ QStringLiteral("NY8_utm18.*") }))
        QFile::copy(data.filePath(file), folder + QLatin1Char('/') + file);
    ShapefileImporter importer(folder + QStringLiteral("/NY8_utm18.shp"));
    QString message;
    ImportOptions options;
    options.geographyName = QStringLiteral("NY8");
    options.writeReport = false;
    QList<DatasetGroup> groups;
    QList<DataId> made;
    MGeoVectorData* tracts = nullptr;
    if (!importer.Open(message) || !importer.Import(options, groups, message, made, tracts))
        return nullptr;
    return tracts;
}

// sf's seconds and its count of kept cells.
std::pair<double, double> RunSf()
{
    std::pair<double, double> result { -1, -1 };
    std::ostringstream script;
    script << "suppressPackageStartupMessages(library(sf)); "
           << "ny8 <- st_read('" << TestPaths::Data(QStringLiteral("spdata")).toStdString()
           << "/NY8_utm18.shp', quiet = TRUE); b <- st_bbox(ny8); "
           << "C <- " << kColumns << "; R <- max(1, trunc((b[4] - b[2]) / (b[3] - b[1]) * C)); "
           << "t <- system.time({ g <- st_make_grid(ny8, n = c(C, R), what = 'centers'); "
           << "k <- lengths(st_intersects(g, ny8)) > 0 })[['elapsed']]; cat(t, sum(k), '\\n')";
    const auto line = FirstLineOf("Rscript -e \"" + script.str() + "\" 2>/dev/null");
    if (line)
        std::istringstream(*line) >> result.first >> result.second;
    return result;
}

// sf's figures, run once where the process runs, or once on the pinned processor when given the pin.
const std::pair<double, double>& Sf(const OneCorePin* pin)
{
    if (pin) {
        static const std::pair<double, double> pinned = RunSf();
        return pinned;
    }
    static const std::pair<double, double> pooled = RunSf();
    return pooled;
}

void MaskedGrid(benchmark::State& state)
{
    WindowlessServices& services = HarnessServices();
    QTemporaryDir folder;
    MGeoVectorData* tracts = Tracts(folder.path());
    if (!tracts) {
        state.SkipWithError("NY8_utm18 could not be imported");
        return;
    }
    const int threads = int(state.range(0));
    std::optional<OneCorePin> pin;
    if (threads == 1)
        pin.emplace();
    double seconds = 0;
    unsigned cells = 0;
    for (auto _ : state) {
        GridGeographyBuilder::Choice choice;
        choice.parent = tracts;
        choice.mask = tracts;
        choice.name = QStringLiteral("grid");
        choice.columns = kColumns;
        const auto start = std::chrono::steady_clock::now();
        const int id = GridGeographyBuilder::Create(choice, threads);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        MGeoVectorData* grid = id >= 0 ? services.GetVectorGeography(id) : nullptr;
        if (!grid) {
            state.SkipWithError("the grid was not made");
            return;
        }
        cells = grid->GetObjectCount();
        services.RemoveGeography(id);
    }
    seconds /= double(state.iterations());
    state.counters["threads"] = threads;
    state.counters["cells"] = cells;
    const bool pinned = pin && pin->Pinned();
    // Where the pin failed, sf's pooled figures stand beside ours, under the pooled names.
    const auto [sfSeconds, sfCells] = Sf(pinned ? &*pin : nullptr);
    pin.reset();
    if (sfSeconds < 0) {
        state.SetLabel(kSpdepMissing);
        return;
    }
    state.counters[pinned ? "sf_1core_s" : "sf_s"] = sfSeconds;
    state.counters["sf_cells"] = sfCells;
    state.counters[pinned ? "ours_1core_s" : "ours_s"] = seconds;
    state.counters[pinned ? std::string("sf_over_ours_1core") : PooledRatio("sf_over_ours", threads)] =
        sfSeconds / seconds;
    services.Clear();
    ResetDataManager();
}

} // namespace

BENCHMARK(MaskedGrid)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
