// The dataset calculator on $("a") * 2 + $("b") over 169,744 points (a 412 x 412 grid): ten time
// slices, and ten-stamp time series. Beside each, the peer: the same values read with the data
// library's own loop (read-only containers per stamp), combined by hand and stored the same way.
// The ratio calculator / peer is the cost of the expression language.

#include "MVectorDataSource.h"
#include "PointGrid.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "expressions/CalculatedDataset.h"
#include "expressions/DatasetDefinitionParser.h"
#include "expressions/MParseNode.h"
#include "expressions/ProjectDatasetAccess.h"

#include <benchmark/benchmark.h>

namespace {

const int kSide = 412;
const int kObjects = kSide * kSide;
// Ten stamps of length 10 fill the grid's time range of 0 to 100 exactly; a larger count would put
// stamps outside that range.
const int kStamps = 10;

// Stamp k runs from k * 10 to k * 10 + 10, so stamp 3 covers 30 to 40 and stamp 9 ends at 100.
// Neighbouring stamps meet at a boundary without a gap.
TimeStamp Stamp(int k) { return TimeStamp(k * 10, k * 10 + 10, true, false); }

struct Project
{
    // Stores the same numbers twice under each name, once as time slices and once as time series,
    // so both storage forms are measured on equal input.
    Project()
    {
        source = geography->GetVectorDataSource();
        for (const char* name : { "a", "b" }) {
            const int slices = source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal,
                                                        MVectorDataset::TimeSlice, 1);
            const int series = source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal,
                                                        MVectorDataset::TimeSeries, 1);
            // The slices are written stamp by stamp but a series is added object by object, so the
            // pairs are gathered here in stamp order and written after the stamp loop.
            QVector<QVector<QPair<TimeStamp, double>>> perObject(kObjects);
            for (int k = 0; k < kStamps; ++k) {
                QVector<double> values(kObjects);
                for (int i = 0; i < kObjects; ++i) {
                    // For object 4 at stamp 3, "a" is 2 + 3 = 5 and "b" is one more, 6, so the
                    // expression gives 5 * 2 + 6 = 16.
                    values[i] = i * 0.5 + k + (name[0] == 'b');
                    perObject[i].append({ Stamp(k), values[i] });
                }
                source->AddTimeSliceValues(slices, 0, Stamp(k), values, {}, true, false);
            }
            for (int i = 0; i < kObjects; ++i)
                source->AddTimeSeriesValues(series, 0, i, perObject[i], true, false);
            // The names are the same in both maps; which map a benchmark takes decides whether "a"
            // and "b" mean the slices or the series.
            sliceIds.insert(QString::fromLatin1(name), slices);
            seriesIds.insert(QString::fromLatin1(name), series);
        }
    }

    // Must stay declared before geography, whose initializer reads it.
    PointGrid grid { QStringLiteral("points"), kSide, timeRange(0, 100, true, false) };
    MGeoVectorData* geography = grid.geography;
    MVectorDataSource* source = nullptr;
    QMap<QString, int> sliceIds;
    QMap<QString, int> seriesIds;
};

Project& TheProject()
{
    // Built by the first benchmark that asks and shared by the later ones. It is held by a pointer
    // that is not deleted, so its destructor does not run at exit.
    static Project* project = new Project;
    return *project;
}

// Times the whole path of a calculated dataset: parsing the text, creating the output dataset and
// filling it. The project is fetched before the loop, so building it is not counted.
void Calculator(benchmark::State& state, bool series)
{
    Project& p = TheProject();
    const QMap<QString, int>& names = series ? p.seriesIds : p.sliceIds;
    for (auto _ : state) {
        // Declared before the parser, which is given its address, so that it outlives the parser
        // and the tree.
        ProjectDatasetAccess data;
        DatasetDefinitionParser parser(names, DateOnly, &data);
        std::unique_ptr<MParseNode> tree = parser.Parse("$(\"a\") * 2 + $(\"b\")");
        const int id = p.source->NewVectorDataset(QStringLiteral("out"), DataTypeCode::Decimal,
                                                  series ? MVectorDataset::TimeSeries : MVectorDataset::TimeSlice, 1);
        {
            // The inner block ends the progress object before the clock is paused, so its making
            // and its end are both part of the measured time.
            VELT_Progress progress("New dataset", "Creating new dataset...", "Cancel");
            CalculatedDataset(*tree, parser.ReferencedDatasets(), *p.geography, id, 1, series).Fill();
        }
        // Removing the output keeps datasets from piling up across iterations; the pause leaves
        // that work out of the result.
        state.PauseTiming();
        p.source->RemoveDataset(DataId(id));
        state.ResumeTiming();
    }
    // Counts one item per object and stamp, 1,697,440 per iteration. Peer uses the same formula,
    // so the item rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * qint64(kObjects) * kStamps);
}

// The data library's loop: both datasets read per stamp through read-only containers.
void Peer(benchmark::State& state, bool series)
{
    Project& p = TheProject();
    const QMap<QString, int>& names = series ? p.seriesIds : p.sliceIds;
    for (auto _ : state) {
        const int id = p.source->NewVectorDataset(QStringLiteral("out"), DataTypeCode::Decimal,
                                                  series ? MVectorDataset::TimeSeries : MVectorDataset::TimeSlice, 1);
        // Stays empty for slices, which makes the storing loop after the stamps do nothing in that
        // case.
        QVector<QVector<QPair<TimeStamp, double>>> perObject(series ? kObjects : 0);
        for (int k = 0; k < kStamps; ++k) {
            // The containers are opened for one time, not for a stamp, so a time inside the stamp
            // stands for it.
            const qint64 time = Stamp(k).timeInInterval();
            const VELT_ConstDataContainer a(names["a"], time, 0, false);
            const VELT_ConstDataContainer b(names["b"], time, 0, false);
            QVector<double> values(kObjects);
            QSet<int> missing;
            for (int i = 0; i < kObjects; ++i) {
                // An object missing in either input is missing in the result. Its value stays at
                // the 0 the vector starts with, and the set tells the store not to count it.
                if (a.isMissing(i) || b.isMissing(i))
                    missing.insert(i);
                else
                    values[i] = a.value(i) * 2 + b.value(i);
                // A series has no set of missing objects to pass along; a missing stamp is simply
                // left out of the object's pairs.
                if (series && !missing.contains(i))
                    perObject[i].append({ Stamp(k), values[i] });
            }
            if (!series)
                p.source->AddTimeSliceValues(id, 0, Stamp(k), values, missing, true, true);
        }
        for (int i = 0; i < perObject.size(); ++i)
            p.source->AddTimeSeriesValues(id, 0, i, perObject[i], true, true);
        state.PauseTiming();
        p.source->RemoveDataset(DataId(id));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qint64(kObjects) * kStamps);
}

void CalculatorSlices(benchmark::State& state) { Calculator(state, false); }
void PeerSlices(benchmark::State& state) { Peer(state, false); }
void CalculatorSeries(benchmark::State& state) { Calculator(state, true); }
void PeerSeries(benchmark::State& state) { Peer(state, true); }

} // namespace

// Each calculator benchmark is registered just before its peer, so the two times to divide stand
// next to each other in the output.
BENCHMARK(CalculatorSlices)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(PeerSlices)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(CalculatorSeries)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(PeerSeries)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
