/*
 * Holds the installable functions behind graph requests and sends a request to the window maker,
 * or reports the graph window as unavailable while none is installed.
 */
#include "GraphRequests.h"

#include "Controller.h"

#include <QCoreApplication>

// Filled by GraphWindowMaker::Install and emptied by Uninstall, hence the test in Open.
GraphRequests::WindowMaker GraphRequests::windowMaker;
GraphRequests::ScatterplotDialog GraphRequests::scatterplotDialog;
GraphRequests::Histogram2DDialog GraphRequests::histogram2DDialog;
GraphRequests::VariogramCloudDialog GraphRequests::variogramCloudDialog;

void GraphRequests::Open(Controller& controller, const Request& request)
{
    if (windowMaker)
        windowMaker(request);
    else
        NotAvailable(controller);
}

void GraphRequests::NotAvailable(Controller& controller)
{
    controller.NotAvailableYet(QCoreApplication::translate("Controller", "The graph window"));
}
