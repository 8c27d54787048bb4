/*
 * Checks a graph request against its registered kind and routes it to whatever opens the window.
 * Refused belongs before Open: it logs the reason and returns true when Fault finds one, whereas
 * Open asserts only that the kind is registered and looks at neither geography nor datasets.
 */
#include "frames/GraphRequests.h"

#include "base/ProgramServices.h"
#include "frames/GraphKindRegistry.h"
#include "velt_error.h"

#include <QCoreApplication>

GraphRequests::WindowMaker GraphRequests::windowMaker;
GraphRequests::ScatterplotDialog GraphRequests::scatterplotDialog;
GraphRequests::Histogram2DDialog GraphRequests::histogram2DDialog;
GraphRequests::VariogramCloudDialog GraphRequests::variogramCloudDialog;

GraphRequests::Request GraphRequests::Of(int kind, MGeoData* geography, const QList<DataId>& datasets,
                                         const QString& title)
{
    Request request;
    request.kind = kind;
    request.geography = geography;
    request.datasets = datasets;
    request.title = title;
    return request;
}

void GraphRequests::Open(ProgramServices&, const Request& request)
{
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(request.kind);
    VELT_ASSERT_MSG(kind, "GraphKindRegistry::Find(request.kind)");
    // The kind's own opener wins over the shared maker; with neither set, the request ends here
    // without a message.
    if (kind->open)
        kind->open(request);
    else if (windowMaker)
        windowMaker(request);
}

QString GraphRequests::Fault(const Request& request)
{
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(request.kind);
    if (!kind)
        return QCoreApplication::translate("GraphRequests", "it names no kind of graph of the program");
    return GraphKindRegistry::DatasetFault(*kind, request);
}

bool GraphRequests::Refused(ProgramServices& controller, const Request& request)
{
    const QString fault = Fault(request);
    if (fault.isEmpty())
        return false;
    // The kind can be null here, since an unknown kind is itself a fault; the note then says just
    // "graph".
    const GraphKindRegistry::Kind* kind = GraphKindRegistry::Find(request.kind);
    const QString graph = QCoreApplication::translate("GraphRequests", kind ? kind->noteName : "graph");
    // The note is HTML, so the fault's text is escaped to keep its characters from being read as
    // markup.
    controller.AddToLog(QCoreApplication::translate("GraphRequests", "<b>Note:</b> the %1 could not be opened: %2.")
                            .arg(graph, fault.toHtmlEscaped()),
                        true);
    return true;
}
