#include "shell/GraphWindowMaker.h"

#include "frames/ViewKindRegistry.h"
#include "graphs/GraphWindowSetup.h"
#include "graphs/Histogram2DInputDlg.h"
#include "graphs/MAnimatedGraphWindow.h"
#include "shell/Controller.h"

#include "MGeoData.h"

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
    QPointer<MAnimatedGraphWindow> window = new MAnimatedGraphWindow(request.geography->GetTheTimeFormat());
    const int viewId = controller.AddView(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (frame)
        frame->resize(600, 450);
    if (GraphWindowSetup::SetUp(*window, request)) {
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
