#include "frames/GraphRequests.h"

#include "MVectorData.h"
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
}

namespace {

const char* const kindNames[] = { "scatterplot", "two-time scatterplot", "histogram", "2D histogram",
                                  "time plot",   "PC plot",              "box plot",  "variogram cloud plot" };

QString DatasetCountFault(const GraphRequests::Request& request, int needed, const char* what)
{
    if (request.datasets.size() == needed)
        return QString();
    return QCoreApplication::translate("GraphRequests", "it needs %1, not %2")
        .arg(QCoreApplication::translate("GraphRequests", what))
        .arg(request.datasets.size());
}

} // namespace

QString GraphRequests::Fault(const Request& request)
{
    if (!request.geography)
        return QCoreApplication::translate("GraphRequests", "it names no geography of the project");
    switch (request.kind) {
    case Scatterplot:
        return DatasetCountFault(request, 2, "two datasets");
    case Histogram2D:
        return DatasetCountFault(request, 3, "three datasets (horizontal axis, vertical axis and cells)");
    case PCPlot:
        if (!qobject_cast<MVectorData*>(request.geography))
            return QCoreApplication::translate("GraphRequests", "it needs a geography of objects, not a raster");
        if (request.datasets.size() < 2)
            return QCoreApplication::translate("GraphRequests", "it needs at least two datasets, not %1")
                .arg(request.datasets.size());
        return QString();
    default:
        return DatasetCountFault(request, 1, "one dataset");
    }
}

bool GraphRequests::Refused(ProgramServices& controller, const Request& request)
{
    const QString fault = Fault(request);
    if (fault.isEmpty())
        return false;
    const QString graph = QCoreApplication::translate("GraphRequests", kindNames[request.kind]);
    controller.AddToLog(QCoreApplication::translate("GraphRequests", "<b>Note:</b> the %1 could not be opened: %2.")
                            .arg(graph, fault.toHtmlEscaped()),
                        true);
    return true;
}
