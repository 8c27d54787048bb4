// Reading every value of a vector dataset object by object at each of its 10 time slices, with the
// realization held checked out around the loop (a loader), for 12,500 to 100,000 objects: the time
// per value must stay flat, so the whole pass is linear in the number of objects. A second case
// reads through GetValues, one copy of each slice.

#include "MVectorDataset.h"
#include "ProjectDataStore.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int kSlices = 10;

std::unique_ptr<MVectorDataset> MakeSlices(int objects)
{
    ProjectDataManager().SetCacheBudget(64 * 1024 * 1024);
    auto dataset = std::make_unique<MVectorDataset>(nullptr, MVectorDataset::TimeSlice, 1, 1, QStringLiteral("d"),
                                                    QString(), objects, 1);
    auto& slices = dataset->GetRealizationData(0)->timeSliceDecimalData;
    for (int k = 0; k < kSlices; ++k) {
        QVector<double> values(objects);
        QSet<int> missing;
        for (int i = 0; i < objects; ++i) {
            values[i] = i * 0.5 + k;
            if (i % 97 == k)
                missing.insert(i);
        }
        slices.insert(TimeStamp(k * 10, k * 10 + 9, true, true), new TimeSliceData<double>(values, missing));
    }
    return dataset;
}

void ValueByValueWithLoader(benchmark::State& state)
{
    const int objects = int(state.range(0));
    auto dataset = MakeSlices(objects);
    for (auto _ : state) {
        dataset->CheckOutRealization(0, 0);
        double sum = 0;
        int missing = 0;
        for (int k = 0; k < kSlices; ++k) {
            for (int i = 0; i < objects; ++i) {
                const MDatum value = dataset->GetValue(i, k * 10 + 5, 0);
                if (value.IsMissing())
                    ++missing;
                else
                    sum += value.toDouble();
            }
        }
        dataset->CheckInRealization(0, 0);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(missing);
    }
    state.SetItemsProcessed(state.iterations() * objects * kSlices);
    state.SetComplexityN(objects);
}

void WholeSlices(benchmark::State& state)
{
    const int objects = int(state.range(0));
    auto dataset = MakeSlices(objects);
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < kSlices; ++k) {
            QVector<double> values;
            QSet<int> missingIds;
            dataset->GetValues(0, k * 10 + 5, values, missingIds, false);
            for (int i = 0; i < values.size(); ++i)
                sum += missingIds.contains(i) ? 0.0 : values[i];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * objects * kSlices);
    state.SetComplexityN(objects);
}

} // namespace

BENCHMARK(ValueByValueWithLoader)
    ->RangeMultiplier(2)
    ->Range(12500, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(WholeSlices)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity();

BENCHMARK_MAIN();
