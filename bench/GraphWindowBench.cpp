// The animated graph window with its statistics dock, offscreen: a histogram of 1,000,000 objects
// in 50 bins opened in a new window until it is painted with its dock; one animation step (the
// window's next time, the bars and the dock's lines repainted); and twenty histogram windows of
// 100,000 objects each read back from their project records until all are shown. The peer is R's
// hist() counting as many values in 50 bins (histogram_hist.R), in the same run.

#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "PeerScript.h"
#include "PointGrid.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "map/MGeoLayerCanvas.h"
#include "movie/CanvasFrameSource.h"
#include "plots/MHistogramWidget.h"
#include "shell/ViewRecordTypes.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr int kBins = 50;
constexpr int kStamps = 3;
constexpr int kWindows = 20;
constexpr int kLargeSide = 1000;
// 317 x 317 = 100,489 objects, the least square grid of 100,000.
constexpr int kSmallSide = 317;

// R's seconds for one 50-bin count of n values.
std::optional<double> HistSeconds(int n)
{
    const std::string command = "Rscript " + TestPaths::Source(QStringLiteral("bench/histogram_hist.R")).toStdString()
                                + " " + std::to_string(n) + " 2>/dev/null";
    const std::optional<std::string> line = FirstLineOf(command);
    int counted = 0;
    double seconds = 0;
    if (!line || std::sscanf(line->c_str(), "n %d seconds %lf", &counted, &seconds) != 2)
        return std::nullopt;
    return seconds;
}

void ReportPeer(benchmark::State& state, double oursSeconds, int values, int counts)
{
    const std::optional<double> hist = HistSeconds(values);
    if (!hist) {
        state.SetLabel("peer missing: Rscript did not run (apt-get install -y r-base-core)");
        return;
    }
    state.counters["R_hist_ms"] = *hist * counts * 1e3;
    state.counters["ours_over_R_hist"] = oursSeconds / (*hist * counts);
}

// A point geography of side x side objects with a dataset of three stamps of normal values.
class Data
{
public:
    Data(int side) : mGrid(QStringLiteral("points"), side, timeRange(0, 300, true, true))
    {
        const int objects = side * side;
        MVectorDataSource* source = mGrid.geography->GetVectorDataSource();
        mDataset =
            source->NewVectorDataset(QStringLiteral("values"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        std::mt19937 engine(1);
        std::normal_distribution<double> normal;
        for (int s = 0; s < kStamps; ++s) {
            QVector<double> values(objects);
            for (double& v : values)
                v = normal(engine) + s * 0.5;
            source->AddTimeSliceValues(mDataset, 0, TimeStamp(s * 100, s * 100 + 99, true, true), values, {}, true,
                                       true);
        }
    }
    MGeoVectorData* Geography() const { return mGrid.geography; }
    DataId Dataset() const { return DataId(mDataset); }

private:
    PointGrid mGrid;
    int mDataset = -1;
};

// Lets the window lay out and its layer draw its bars, then paints it, as the user first sees it.
void Settle(MAnimatedGraphWindow& window)
{
    QApplication::processEvents();
    if (MGraphWidget* graph = window.GetGraphWidget()) {
        while (!CanvasFrameSource::IsSettled(*graph->GetLayerCanvas()))
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        graph->GetLayerCanvas()->viewport()->repaint();
        graph->GetLeftStrip()->repaint();
        graph->GetBottomStrip()->repaint();
    }
    if (window.GetStatsView())
        window.GetStatsView()->repaint();
}

// The geography of a million objects, made once for the benchmarks that use it.
const Data& Million()
{
    static Data data(kLargeSide);
    return data;
}

std::unique_ptr<MAnimatedGraphWindow> OpenHistogram(const Data& data)
{
    auto window = std::make_unique<MAnimatedGraphWindow>(data.Geography()->GetTheTimeFormat());
    window->resize(800, 600);
    GraphWindowSetup::SetupHistogram(kBins, data.Dataset(), *window, data.Geography(), QString());
    window->show();
    Settle(*window);
    return window;
}

void OpenWindow(benchmark::State& state)
{
    const Data& data = Million();
    double total = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<MAnimatedGraphWindow> window = OpenHistogram(data);
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
        if (!window->GetGraphWidget() || !window->GetStatsView()) {
            state.SkipWithError("no histogram");
            return;
        }
    }
    ReportPeer(state, total / double(state.iterations()), kLargeSide * kLargeSide, 1);
}

void AnimationStep(benchmark::State& state)
{
    const Data& data = Million();
    std::unique_ptr<MAnimatedGraphWindow> window = OpenHistogram(data);
    if (!window->GetGraphWidget()) {
        state.SkipWithError("no histogram");
        return;
    }
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        const qint64 time = (++step % kStamps) * 100 + 50;
        QElapsedTimer clock;
        clock.start();
        window->UpdateTime(time, false);
        Settle(*window);
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    ReportPeer(state, total / double(state.iterations()), kLargeSide * kLargeSide, 1);
}

void RestoreTwentyWindows(benchmark::State& state)
{
    static Data data(kSmallSide);
    QByteArray records;
    {
        QBuffer buffer(&records);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        for (int w = 0; w < kWindows; ++w) {
            std::unique_ptr<MAnimatedGraphWindow> window = OpenHistogram(data);
            out << *window;
        }
    }
    double total = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<MSerial>> read;
        QElapsedTimer clock;
        clock.start();
        {
            QBuffer buffer(&records);
            buffer.open(QIODevice::ReadOnly);
            QDataStream in(&buffer);
            // Records of this program's own version, as a project it saved holds them.
            loadingVersionNumber = serializationVersionNumber;
            VELT_Progress progress("Opening project", "", "Cancel");
            while (!in.atEnd() && in.status() == QDataStream::Ok) {
                MSerial* record = nullptr;
                in >> record;
                read.emplace_back(record);
            }
        }
        // The windows go into the workspace and show, as the project reader leaves them.
        QMdiArea workspace;
        workspace.resize(1600, 1200);
        for (const auto& record : read)
            if (auto* window = dynamic_cast<MAnimatedGraphWindow*>(record.get())) {
                workspace.addSubWindow(window)->resize(800, 600);
                window->ShowView();
                Settle(*window);
            }
        const double seconds = clock.nsecsElapsed() * 1e-9;
        state.SetIterationTime(seconds);
        total += seconds;
        const bool complete = read.size() == size_t(kWindows) && read.back();
        // The workspace's sub-windows delete the windows they hold.
        for (auto& record : read)
            record.release();
        if (!complete) {
            state.SkipWithError("the windows did not come back");
            return;
        }
    }
    ReportPeer(state, total / double(state.iterations()), kSmallSide * kSmallSide, kWindows);
}

BENCHMARK(OpenWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AnimationStep)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(RestoreTwentyWindows)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ViewRecordTypes::Register();
    GraphWindowSetup::InstallRebuilds();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
