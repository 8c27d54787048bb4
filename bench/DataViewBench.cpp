// The project tree taking one announcement of many datasets with nested folder paths into one
// geography (one DatasetsAddedSlot call), and the announcement of their removal. Placement goes
// through the tree's dataset and folder indexes, so the time grows with the number of datasets
// and not with the size of the tree times that number.

#include "MDataView.h"
#include "MVectorDataSource.h"
#include "PointGrid.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// A point geography of ten objects, made as an import makes one.
MGeoVectorData* MakeGeography(const QString& folder)
{
    VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    for (int i = 0; i < 10; ++i)
        builder.CreateChain({ new KRPoint(i, i) }, { timeRange(0, 100, true, true) }, -1);
    return BuiltGeography(builder, folder, QStringLiteral("points"));
}

void AddAndRemove(benchmark::State& state)
{
    QTemporaryDir folder;
    ControllerBase controller;
    InitializeCInterface(&controller);
    MGeoVectorData* geography = MakeGeography(folder.path());
    controller.GetGeoData().insert(geography->GetId(), geography);
    MDataView view(&controller, nullptr);
    view.NewGeographyCreatedSlot(geography);
    MVectorDataSource* source = geography->GetVectorDataSource();
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QList<DataId> ids;
        for (int i = 0; i < count; ++i) {
            QList<MDataset::pathLevel> path;
            for (const QString& name : { QStringLiteral("group %1").arg(i % 50), QStringLiteral("part %1").arg(i % 7) })
                path.append(MDataset::pathLevel { name, 0 });
            ids.append(DataId(source->NewVectorDataset(QStringLiteral("d%1").arg(i), DataTypeCode::Decimal,
                                                        MVectorDataset::TimeSlice, 1, path)));
        }
        state.ResumeTiming();
        source->AnnounceNewDatasets(ids, false);
        source->RemoveDatasets(ids);
    }
    state.SetItemsProcessed(state.iterations() * count);
    view.Clear();
    InitializeCInterface(nullptr);
}

BENCHMARK(AddAndRemove)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
