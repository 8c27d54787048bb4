// Complete spatial randomness for a geography of 169,744 points (a 412 x 412 grid): 999
// realizations of standard normal deviates written as one realization stack through the
// program's services without a main window, then indexed and announced. Beside it, in the same
// run: R drawing as many deviates with rnorm and writing them to a file as doubles, and dd writing
// as many bytes into the page cache, the least any program storing the stack takes here.

#include "HarnessServices.h"
#include "PeerRun.h"
#include "PeerScript.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "dialogs/NeutralModelRealizations.h"
#include "geography/GridGeographyBuilder.h"
#include "geography/MGeoVectorData.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <sstream>

namespace {

const int kSide = 412;

// R's seconds to draw the deviates with rnorm and write them to a file in the folder.
double RnormSeconds(qint64 deviates, const QString& folder)
{
    std::ostringstream script;
    script << "f <- '" << folder.toStdString() << "/rnorm.bin'; set.seed(1); "
           << "t <- system.time({ x <- rnorm(" << deviates << "); writeBin(x, f) })[['elapsed']]; "
           << "unlink(f); cat(t, '\\n')";
    return FirstNumberFromR(script.str());
}

void CsrRealizations(benchmark::State& state)
{
    WindowlessServices& services = HarnessServices();
    // A square of points whose grid of 412 columns is the geography the stack is drawn on.
    QTemporaryDir folder;
    const int square = services.AddNewRasterGeography(QStringLiteral("square"), 2, 2, QRectF(0, 0, kSide, kSide),
                                                      TimeStamp(0, 100, true, true), DateOnly, QString(), QString());
    GridGeographyBuilder::Choice choice;
    choice.parent = services.GetGeography(square);
    choice.name = QStringLiteral("points");
    choice.columns = kSide;
    const int id = GridGeographyBuilder::Create(choice);
    MGeoData* points = id >= 0 ? services.GetGeography(id) : nullptr;
    if (!points || points->GetObjectCount() != unsigned(kSide * kSide)) {
        state.SkipWithError("the points were not made");
        return;
    }
    const int count = int(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const int stack =
            NeutralModelRealizations::GenerateUncorrelated(*points, DataId(), count, QStringLiteral("CSR"));
        if (stack < 0) {
            state.SkipWithError("no stack");
            return;
        }
        state.PauseTiming();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        points->GetDataSource()->RemoveDataset(DataId(stack));
        state.ResumeTiming();
    }
    seconds /= double(state.iterations());
    const qint64 deviates = qint64(points->GetObjectCount()) * count;
    state.counters["objects"] = double(points->GetObjectCount());
    state.counters["realizations"] = count;
    state.counters["ours_s"] = seconds;
    const PeerRun dd = RunPeer("dd if=/dev/zero of='" + folder.path().toStdString()
                                   + "/dd.bin' bs=1M count=" + std::to_string(8 * deviates) + " iflag=count_bytes",
                               folder.path());
    QFile::remove(folder.filePath(QStringLiteral("dd.bin")));
    if (dd.seconds > 0)
        state.counters["dd_s"] = dd.seconds;
    const double rnorm = RnormSeconds(deviates, folder.path());
    if (rnorm > 0) {
        state.counters["rnorm_s"] = rnorm;
        state.counters["rnorm_over_ours"] = rnorm / seconds;
    } else {
        state.SetLabel("peer missing: Rscript did not run (apt-get install -y r-base-core)");
    }
    services.Clear();
    ResetDataManager();
}

} // namespace

BENCHMARK(CsrRealizations)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
