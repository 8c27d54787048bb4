#include "shell/GraphWindowMaker.h"

#include "dialogs/VarioCloudDlg.h"
#include "frames/GraphKindRegistry.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/Histogram2DInputDlg.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "shell/Controller.h"

#include "MGeoData.h"
#include "velt_error.h"

#include <QMdiSubWindow>
#include <QPointer>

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
    GraphRequests::variogramCloudDialog =
        [](const QMap<int, MGeoVectorData*>& geographies, DataId dataset, GraphRequests::VariogramCloudChoice& choice) {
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

// Puts the new window in the workspace at the size of its kind's frame; its view id.
int Place(Controller& controller, QWidget* window, const QSize& size)
{
    const int viewId = controller.AddView(window);
    controller.SizeNewView(window, size);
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
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(request.kind);
    VELT_ASSERT_MSG(kind, "GraphKindRegistry::Find(request.kind)");
    if (kind->open) {
        kind->open(request);
        return -1;
    }
    if (GraphRequests::Refused(controller, request))
        return -1;
    if (!kind->animated)
        return OpenPlainView(controller, *kind, request);
    VELT_ASSERT(GraphWindowSetup::CanSetUp(request));
    // With every view linked, a new graph opens at the time the first animated view shows.
    const qint64 linkedTime = controller.AreAllViewsLinked() ? controller.GetFirstAnimatedViewTime() : -1;
    QPointer<MAnimatedGraphWindow> window = new MAnimatedGraphWindow(request.geography->GetTheTimeFormat());
    const int viewId = Place(controller, window, kind->frameSize);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (kind->setUp(*window, request)) {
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

int GraphWindowMaker::OpenPlainView(Controller& controller, const GraphKindRegistry::Kind& kind,
                                    const GraphRequests::Request& request)
{
    QPointer<MGraphWindow> window = new MGraphWindow;
    window->InitializeWindow();
    const int viewId = Place(controller, window, kind.frameSize);
    MGeoLayer* layer = kind.setUp(*window, request);
    return KeepIfDrawn(window.data(), layer != nullptr, viewId);
}
