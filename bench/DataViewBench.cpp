// The project tree taking one announcement of many datasets with nested folder paths into one
// geography (one DatasetsAddedSlot call), and the announcement of their removal. Placement goes
// through the tree's dataset and folder indexes, so the time grows with the number of datasets
// and not with the size of the tree times that number. Beside it: the same announcements with no
// tree listening (the data library's own share), and a bare QTreeWidget given the same folders
// and items through a hash of its folders and emptied again (the peer).

#include "MVectorDataSource.h"
#include "PointGrid.h"
#include "dataview/MDataView.h"

#include <QApplication>
#include <QHash>
#include <QTreeWidget>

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

// The two-level folder path of dataset i: 50 groups of 7 parts.
QList<MDataset::pathLevel> PathOf(int i)
{
    QList<MDataset::pathLevel> path;
    for (const QString& name : { QStringLiteral("group %1").arg(i % 50), QStringLiteral("part %1").arg(i % 7) })
        path.append(MDataset::pathLevel { name, 0 });
    return path;
}

void AnnounceAndRemove(benchmark::State& state, bool withTree)
{
    QTemporaryDir folder;
    ControllerBase controller;
    InitializeCInterface(&controller);
    MGeoVectorData* geography = MakeGeography(folder.path());
    controller.GetGeoData().insert(geography->GetId(), geography);
    MDataView view(&controller, nullptr);
    if (withTree)
        view.NewGeographyCreatedSlot(geography);
    MVectorDataSource* source = geography->GetVectorDataSource();
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QList<DataId> ids;
        for (int i = 0; i < count; ++i)
            ids.append(DataId(source->NewVectorDataset(QStringLiteral("d%1").arg(i), DataTypeCode::Decimal,
                                                       MVectorDataset::TimeSlice, 1, PathOf(i))));
        if (ids.contains(DataId())) {
            state.SkipWithError("the geography has no dataset numbers left");
            break;
        }
        state.ResumeTiming();
        source->AnnounceNewDatasets(ids, false);
        source->RemoveDatasets(ids);
    }
    state.SetItemsProcessed(state.iterations() * count);
    view.Clear();
    InitializeCInterface(nullptr);
}

void AddAndRemove(benchmark::State& state) { AnnounceAndRemove(state, true); }

void LibraryAlone(benchmark::State& state) { AnnounceAndRemove(state, false); }

void PlainTreeWidget(benchmark::State& state)
{
    const int count = int(state.range(0));
    QTreeWidget tree;
    for (auto _ : state) {
        auto* root = new QTreeWidgetItem(&tree, QStringList { QStringLiteral("points") });
        QHash<QString, QTreeWidgetItem*> folders;
        QList<QTreeWidgetItem*> items;
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* node = root;
            QString key;
            for (const MDataset::pathLevel& level : PathOf(i)) {
                key += QLatin1Char('/') + level.name;
                QTreeWidgetItem*& child = folders[key];
                if (!child)
                    child = new QTreeWidgetItem(node, QStringList { level.name });
                node = child;
            }
            items.append(new QTreeWidgetItem(node, QStringList { QStringLiteral("d%1").arg(i) }));
        }
        qDeleteAll(items);
        delete root;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// A geography numbers at most 65535 datasets over its life: five rounds of 10,000 fit, and every
// repetition starts with a new geography.
BENCHMARK(AddAndRemove)->Arg(1000)->Arg(10000)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryAlone)->Arg(1000)->Arg(10000)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainTreeWidget)->Arg(1000)->Arg(10000)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
