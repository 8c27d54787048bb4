#include "shell/GraphWindowMaker.h"

#include "dialogs/VarioCloudDlg.h"
#include "frames/ViewKindRegistry.h"
#include "graphs/GraphWindowSetup.h"
#include "graphs/Histogram2DInputDlg.h"
#include "graphs/MAnimatedGraphWindow.h"
#include "graphs/MGraphWindow.h"
#include "shell/Controller.h"

#include "MGeoData.h"
#include "velt_error.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The size a new graph window's frame takes, by its kind.
QSize FrameSize(GraphRequests::Kind kind)
{
    switch (kind) {
    case GraphRequests::Histogram:
    case GraphRequests::Histogram2D:
        return QSize(440, 440);
    case GraphRequests::BoxPlot:
        return QSize(400, 440);
    case GraphRequests::VariogramCloud:
        return QSize(500, 350);
    case GraphRequests::PCPlot:
        return QSize(350, 350);
    default:
        return QSize(600, 450);
    }
}

} // namespace

void GraphWindowMaker::Install(Controller& controller)
{
    GraphRequests::windowMaker = [&controller](const GraphRequests::Request& request) {
        OpenView(controller, request);
    };
    GraphWindowSetup::uniqueViewTitle = [&controller](const QString& title) {
        return controller.GetUniqueViewTitle(title);
    };
    GraphWindowSetup::InstallRebuilds();
    GraphWindowSetup::InstallPropertiesDialogs();
    GraphRequests::histogram2DDialog = &Histogram2DInputDlg::Choose;
    GraphRequests::variogramCloudDialog = [](const QMap<int, MGeoVectorData*>& geographies, DataId dataset,
                                             GraphRequests::VariogramCloudChoice& choice) {
        VarioCloudDlg dialog(geographies, dataset);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice.geography = dialog.GetGeography();
        choice.dataset = dialog.GetDataset();
        choice.range = dialog.GetRange();
        choice.angle = dialog.GetAngle();
        choice.angleTolerance = dialog.GetTolerance();
        choice.bandwidth = dialog.GetBandwidth();
        return true;
    };
}

void GraphWindowMaker::Uninstall()
{
    GraphRequests::windowMaker = nullptr;
    GraphWindowSetup::uniqueViewTitle = nullptr;
    GraphRequests::histogram2DDialog = nullptr;
    GraphRequests::variogramCloudDialog = nullptr;
}

namespace {

// Puts the new window in the workspace at the graph windows' size; its view id.
int Place(Controller& controller, QWidget* window)
{
    const int viewId = controller.AddView(window);
    controller.SizeNewView(window, QSize(600, 450));
    return viewId;
}

// The view id when the set-up drew the graph; else the window goes with its frame (the set-up has
// said why, or the user cancelled) and -1.
int KeepIfDrawn(const QPointer<QWidget>& window, bool drawn, int viewId)
{
    if (drawn && window)
        return viewId;
    if (!window)
        return -1;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        delete frame;
    else
        delete window.data();
    return -1;
}

} // namespace

int GraphWindowMaker::OpenView(Controller& controller, const GraphRequests::Request& request)
{
    if (const ViewKindRegistry::Kind* kind = ViewKindRegistry::ForGraph(request.kind)) {
        kind->open(request);
        return -1;
    }
    if (GraphRequests::Refused(controller, request))
        return -1;
    if (request.kind == GraphRequests::TwoTimeScatterplot || request.kind == GraphRequests::TimePlot)
        return OpenPlainView(controller, request);
    VELT_ASSERT(GraphWindowSetup::CanSetUp(request));
    // With every view linked, a new graph opens at the time the first animated view shows.
    const qint64 linkedTime = controller.AreAllViewsLinked() ? controller.GetFirstAnimatedViewTime() : -1;
    QPointer<MAnimatedGraphWindow> window = new MAnimatedGraphWindow(request.geography->GetTheTimeFormat());
    const int viewId = controller.AddView(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    controller.SizeNewView(window, FrameSize(request.kind));
    if (GraphWindowSetup::SetUp(*window, request)) {
        window->FitIntoWorkspace();
        if (linkedTime >= 0)
            window->SetCurrentTime(linkedTime);
        // A plug-in's graph opens at the time it asked for.
        if (request.time)
            window->SetCurrentTime(*request.time);
        return viewId;
    }
    // The window goes with its frame; the set-up has said why, or the user cancelled.
    if (frame)
        delete frame;
    else
        delete window.data();
    return -1;
}

int GraphWindowMaker::OpenPlainView(Controller& controller, const GraphRequests::Request& request)
{
    QPointer<MGraphWindow> window = new MGraphWindow;
    window->InitializeWindow();
    const int viewId = Place(controller, window);
    const DataId dataset = request.datasets.first();
    MGeoLayer* layer = request.kind == GraphRequests::TimePlot
        ? MGraphWindow::SetupTimePlot(dataset, request.title, window, request.geography)
        : MGraphWindow::SetupScatterPlot(request.firstTime, request.secondTime, window, request.geography, dataset,
                                         nullptr, request.title);
    return KeepIfDrawn(window.data(), layer != nullptr, viewId);
}
