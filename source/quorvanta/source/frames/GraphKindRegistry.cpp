/*
 * Keeps the graph kinds in one process-wide list and answers lookups on it by tag, plug-in code or
 * window code. Register and Unregister pass their change on to ViewKindRegistry, so that the plots
 * can also be created from records. Lookups return pointers into the list, so a pointer must not
 * be kept past a change of the registrations.
 */
#include "frames/GraphKindRegistry.h"

#include "MVectorData.h"
#include "frames/ViewKindRegistry.h"
#include "velt_error.h"

#include <QCoreApplication>

#include <utility>

namespace {

QList<GraphKindRegistry::Kind>& Registered()
{
    static QList<GraphKindRegistry::Kind> kinds;
    return kinds;
}

QList<int> TagsOf(const GraphKindRegistry::Kind& kind) { return QList<int> { kind.tag } + kind.olderTags; }

// The kind whose code in the field is the code; null when none, and for a negative code.
const GraphKindRegistry::Kind* WithCode(int GraphKindRegistry::Kind::*field, int code)
{
    // Kinds without a code hold -1, so without the test for a negative code a search for -1 would
    // return the first of them.
    for (const GraphKindRegistry::Kind& kind : std::as_const(Registered()))
        if (code >= 0 && kind.*field == code)
            return &kind;
    return nullptr;
}

} // namespace

void GraphKindRegistry::Register(const Kind& kind)
{
    VELT_ASSERT_MSG(kind.create, "kind.create");
    // Older tags count on both sides: a new kind with tag 7 and older tag 3 displaces one
    // registered under 3. Counting down keeps the indices still to be visited valid after a
    // removal.
    for (int tag : TagsOf(kind))
        for (int i = Registered().size() - 1; i >= 0; --i)
            if (TagsOf(Registered().at(i)).contains(tag))
                Registered().removeAt(i);
    Registered().append(kind);
    ViewKindRegistry::Register({ kind.name, kind.tag, kind.olderTags, kind.create });
}

void GraphKindRegistry::Unregister(int tag)
{
    // Only a kind's current tag matches here; an older tag removes nothing.
    for (int i = 0; i < Registered().size(); ++i)
        if (Registered().at(i).tag == tag) {
            Registered().removeAt(i);
            ViewKindRegistry::Unregister(tag);
            return;
        }
}

const GraphKindRegistry::Kind* GraphKindRegistry::Find(int tag)
{
    for (const Kind& kind : std::as_const(Registered()))
        if (kind.tag == tag)
            return &kind;
    return nullptr;
}

const GraphKindRegistry::Kind* GraphKindRegistry::ForPluginCode(int code) { return WithCode(&Kind::pluginCode, code); }

const GraphKindRegistry::Kind* GraphKindRegistry::ForWindowKind(int windowKind)
{
    return WithCode(&Kind::windowKind, windowKind);
}

const GraphKindRegistry::Kind* GraphKindRegistry::ForPlainWindowKind(int plainWindowKind)
{
    return WithCode(&Kind::plainWindowKind, plainWindowKind);
}

const QList<GraphKindRegistry::Kind>& GraphKindRegistry::Kinds() { return Registered(); }

QString GraphKindRegistry::DatasetFault(const Kind& kind, const GraphRequests::Request& request)
{
    if (!request.geography)
        return QCoreApplication::translate("GraphRequests", "it names no geography of the project");
    if (kind.objectsOnly && !qobject_cast<MVectorData*>(request.geography))
        return QCoreApplication::translate("GraphRequests", "it needs a geography of objects, not a raster");
    const int count = request.datasets.size();
    if (kind.TakesDatasets(count))
        return QString();
    // With the default limits and two datasets this gives "it needs one dataset, not 2".
    return QCoreApplication::translate("GraphRequests", "it needs %1, not %2")
        .arg(QCoreApplication::translate("GraphRequests", kind.datasetsText))
        .arg(count);
}
