#include "shell/GraphWindowMaker.h"

#include "frames/ViewKindRegistry.h"
#include "graphs/GraphWindowSetup.h"
#include "graphs/Histogram2DInputDlg.h"
#include "graphs/MAnimatedGraphWindow.h"
#include "shell/Controller.h"

#include "MGeoData.h"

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
}

void GraphWindowMaker::Uninstall()
{
    GraphRequests::windowMaker = nullptr;
    GraphWindowSetup::uniqueViewTitle = nullptr;
    GraphRequests::histogram2DDialog = nullptr;
}

int GraphWindowMaker::OpenView(Controller& controller, const GraphRequests::Request& request)
{
    if (const ViewKindRegistry::Kind* kind = ViewKindRegistry::ForGraph(request.kind)) {
        kind->open(request);
        return -1;
    }
    if (!GraphWindowSetup::CanSetUp(request)) {
        GraphRequests::NotAvailable(controller);
        return -1;
    }
    // With every view linked, a new graph opens at the time the first animated view shows.
    const qint64 linkedTime = controller.AreAllViewsLinked() ? controller.GetFirstAnimatedViewTime() : -1;
    QPointer<MAnimatedGraphWindow> window = new MAnimatedGraphWindow(request.geography->GetTheTimeFormat());
    const int viewId = controller.AddView(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (frame)
        frame->resize(FrameSize(request.kind));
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
