// Complete spatial randomness for a geography of 169,744 points (a 412 x 412 grid): 999
// realizations of standard normal deviates written as one realization stack through the
// program's services without a main window, then indexed and announced.

#include "HarnessServices.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "ProjectDataStore.h"
#include "base/WindowlessServices.h"
#include "dialogs/NeutralModelRealizations.h"
#include "geography/GridGeographyBuilder.h"
#include "geography/MGeoVectorData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

const int kSide = 412;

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
    for (auto _ : state) {
        const int stack = NeutralModelRealizations::GenerateUncorrelated(*points, DataId(), count, QStringLiteral("CSR"));
        if (stack < 0) {
            state.SkipWithError("no stack");
            return;
        }
        state.PauseTiming();
        points->GetDataSource()->RemoveDataset(DataId(stack));
        state.ResumeTiming();
    }
    state.counters["objects"] = double(points->GetObjectCount());
    state.counters["realizations"] = count;
    services.Clear();
    ResetDataManager();
}

} // namespace

BENCHMARK(CsrRealizations)->Arg(999)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
