// Sorting a data table of the 412 x 412 grid (169,744 rows) by a decimal column, as the header's
// "Sort > Ascending" does it: the values read at the window's time, the row order found and the
// rows' visual order applied to the header. Beside it, the peer: std::stable_sort of the same
// 169,744 doubles (an index array ordered by value) in the same program. The ratio table / peer is
// the cost of reading the column and moving the header's sections.

#include "MVectorDataSource.h"
#include "PointGrid.h"
#include "tables/MAbstractNumTable.h"
#include "tables/MAbstractTable.h"
#include "tables/MAbstractTableView.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

const int kSide = 412;
const int kObjects = kSide * kSide;

// Values in a shuffled order, so that the sort has work to do; a tenth of them repeat.
QVector<double> Values()
{
    QVector<double> values(kObjects);
    std::mt19937 random(412);
    std::uniform_int_distribution<int> pick(0, kObjects - kObjects / 10);
    for (int i = 0; i < kObjects; ++i)
        values[i] = pick(random) * 0.25;
    return values;
}

struct Project
{
    Project()
    {
        MVectorDataSource* source = grid.geography->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("value"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, false);
        table = new MAbstractTableView(DateOnly);
        table->Initialize(grid.geography, 0);
        table->resize(600, 400);
        table->show();
        QApplication::processEvents();
    }
    ~Project() { delete table; }

    QVector<double> values = Values();
    PointGrid grid { QStringLiteral("grid"), kSide, timeRange(0, 100, true, true) };
    MAbstractTableView* table = nullptr;
};

Project& Grid()
{
    static Project* project = new Project;
    return *project;
}

void TableSortAscending(benchmark::State& state)
{
    Project& project = Grid();
    MAbstractNumTable* grid = project.table->GetTable()->GetWidget();
    for (auto _ : state) {
        state.PauseTiming();
        grid->RevertToOriginalOrder();
        state.ResumeTiming();
        grid->sortColumn(0, true);
    }
    QHeaderView* rows = grid->verticalHeader();
    for (int v = 1; v < rows->count(); ++v)
        if (project.values[rows->logicalIndex(v - 1)] > project.values[rows->logicalIndex(v)]) {
            state.SkipWithError("rows out of order");
            break;
        }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void StdStableSortOfTheValues(benchmark::State& state)
{
    const QVector<double>& values = Grid().values;
    std::vector<int> order(static_cast<size_t>(kObjects));
    for (auto _ : state) {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&values](int a, int b) { return values[a] < values[b]; });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

BENCHMARK(TableSortAscending)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StdStableSortOfTheValues)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
