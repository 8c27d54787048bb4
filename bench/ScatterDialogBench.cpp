// The scatterplot dialog over a geography of 1,000,000 point objects with 200 integer datasets,
// each with a value for every object: the time from the command until the dialog is shown with its
// lists filled (the goal is under 200 ms), and, apart from it, the one classing of a size dataset
// that OK asks for. The dialog reads only the datasets' names, kinds and time bounds while it is
// used; the quantile breaks are computed once, when the choice is read after OK.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/ScatterPlotInputDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kObjects = 1000000;
constexpr int kDatasets = 200;

class Project
{
public:
    Project()
    {
        // Room for every value (800 MB), so that no block goes out to a file.
        ProjectDataManager().SetCacheBudget(qint64(1536) * 1024 * 1024);
        InitializeCInterface(&mController);
        QRandomGenerator random(1234);
        VELTBuilder builder(RectInT(Rect2D { 0, 1000, 0, 1000 }, timeRange(0, 300, true, true)), nullptr, nullptr);
        for (int i = 0; i < kObjects; ++i)
            builder.CreateChain({ new KRPoint(random.bounded(1000.0), random.bounded(1000.0)) },
                                { timeRange(0, 300, true, true) }, i);
        const QString path = mFolder.filePath(QStringLiteral("points.geo"));
        builder.Finish(path.toLocal8Bit().constData(), nullptr);
        auto* store = new Kestrels;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QDataStream in(&file);
        store->Open(in, nullptr);
        mGeography = new MGeoVectorData(QStringLiteral("points"), DateOnly, QString());
        mGeography->Initialize(store, false);
        mController.GetGeoData().insert(mGeography->GetId(), mGeography);
        MVectorDataSource* source = mGeography->GetVectorDataSource();
        QVector<int> values(kObjects);
        for (int d = 0; d < kDatasets; ++d) {
            for (int i = 0; i < kObjects; ++i)
                values[i] = int(random.bounded(100u)) + d;
            const int id = source->NewVectorDataset(QStringLiteral("v%1").arg(d), DataTypeCode::Integer,
                                                    MVectorDataset::TimeSlice, 1);
            source->AddTimeSliceValues(id, 0, TimeStamp(0, 300, true, true), values, {}, true, true);
            mIds << DataId(id);
        }
    }
    ~Project() { InitializeCInterface(nullptr); }

    const QMap<int, MGeoData*>& Geographies() const { return mController.GetGeoData(); }
    DataId Dataset(int d) const { return mIds.value(d); }

private:
    QTemporaryDir mFolder;
    ControllerBase mController;
    MGeoVectorData* mGeography = nullptr;
    QList<DataId> mIds;
};

Project& TheProject()
{
    static Project project;
    return project;
}

// From the command to the dialog on the screen, its lists filled and the first two datasets chosen.
void BM_OpenScatterplotDialog(benchmark::State& state)
{
    Project& project = TheProject();
    for (auto _ : state) {
        ScatterPlotInputDlg dialog(project.Geographies(), nullptr);
        dialog.SelectDatasets(project.Dataset(0), project.Dataset(1));
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            state.SkipWithError("the dialog did not show");
        benchmark::DoNotOptimize(dialog.XDataSetComboBox->count());
        dialog.hide();
    }
    state.counters["datasets"] = kDatasets;
    state.counters["objects"] = kObjects;
}
BENCHMARK(BM_OpenScatterplotDialog)->Unit(benchmark::kMillisecond)->Iterations(10);

// The size scheme that OK reads: the quantile classes of one dataset's million values.
void BM_SizeClassesAfterOK(benchmark::State& state)
{
    Project& project = TheProject();
    ScatterPlotInputDlg dialog(project.Geographies(), nullptr);
    dialog.SelectDatasets(project.Dataset(0), project.Dataset(1));
    dialog.pointSizeCheckBox->setChecked(true);
    dialog.pointSizeCombo->setCurrentIndex(2);
    for (auto _ : state) {
        MLayerSizeScheme sizes;
        benchmark::DoNotOptimize(dialog.GetSizeScheme(sizes).GetScheme());
    }
}
BENCHMARK(BM_SizeClassesAfterOK)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    TheProject();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
