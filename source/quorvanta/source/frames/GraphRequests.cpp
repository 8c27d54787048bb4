#include "frames/GraphRequests.h"

#include "base/ProgramServices.h"
#include "frames/ViewKindRegistry.h"

#include <QCoreApplication>

GraphRequests::WindowMaker GraphRequests::windowMaker;
GraphRequests::ScatterplotDialog GraphRequests::scatterplotDialog;
GraphRequests::Histogram2DDialog GraphRequests::histogram2DDialog;
GraphRequests::VariogramCloudDialog GraphRequests::variogramCloudDialog;

void GraphRequests::Open(ProgramServices& controller, const Request& request)
{
    if (const ViewKindRegistry::Kind* kind = ViewKindRegistry::ForGraph(request.kind))
        kind->open(request);
    else if (windowMaker)
        windowMaker(request);
    else
        NotAvailable(controller);
}

void GraphRequests::NotAvailable(ProgramServices& controller)
{
    controller.NotAvailableYet(QCoreApplication::translate("Controller", "The graph window"));
}
