/*
 * Holds the one legend drag of the process in a static record. Issue fills it and returns the
 * payload, Bind ties it to the drag data, Resolve checks a drop against it, and End clears it.
 */
#include "legend/LegendDragRegistry.h"

#include "legend/LayerItem.h"
#include "legend/LegendItem.h"
#include "legend/LegendSchemeItem.h"
#include "legend/MListPane.h"

#include <QDataStream>
#include <QMimeData>

#include <random>

namespace {

// The fixed byte order makes equal tokens equal bytes, so Resolve compares payloads without
// parsing: token 258 becomes 2, 1 and six zero bytes.
QByteArray Payload(quint64 token)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << token;
    return bytes;
}

// The legend row that a row object is; null for anything else.
QTreeWidgetItem* RowOf(QObject* object)
{
    // QObject and QTreeWidgetItem are separate bases, so the row is reached through its concrete
    // class.
    if (auto* layer = qobject_cast<LayerItem*>(object))
        return layer;
    if (auto* scheme = qobject_cast<LegendSchemeItem*>(object))
        return scheme;
    if (auto* entry = qobject_cast<LegendItem*>(object))
        return entry;
    return nullptr;
}

} // namespace

// Tokens start at a random place, so that one process's tokens say nothing of another's.
quint64 LegendDragRegistry::sNextToken = std::random_device {}() | 1u;

LegendDragRegistry::Drag& LegendDragRegistry::Current()
{
    static Drag drag;
    return drag;
}

QByteArray LegendDragRegistry::Issue(MListPane* pane, QObject* row, const QString& format)
{
    Drag& drag = Current();
    drag.token = ++sNextToken;
    drag.format = format;
    // Until Bind is called, Resolve fails for any data.
    drag.data = nullptr;
    drag.pane = pane;
    drag.row = row;
    return Payload(drag.token);
}

void LegendDragRegistry::Bind(const QMimeData* data) { Current().data = data; }

void LegendDragRegistry::End() { Current() = Drag(); }

bool LegendDragRegistry::Resolve(const QMimeData* data, const QString& format, MListPane*& pane, QTreeWidgetItem*& row)
{
    // Cleared first, so a failed call leaves both null.
    pane = nullptr;
    row = nullptr;
    const Drag& drag = Current();
    // The data must be the bound object itself, not an equal copy; the guarded pointers turn null
    // once the pane or row is destroyed.
    if (!data || data != drag.data || format != drag.format || !drag.pane || !drag.row)
        return false;
    if (data->data(format) != Payload(drag.token))
        return false;
    QTreeWidgetItem* item = RowOf(drag.row.data());
    // A row that still exists may have left the pane's tree, so its current tree is checked as
    // well.
    if (!item || item->treeWidget() != drag.pane.data())
        return false;
    pane = drag.pane.data();
    row = item;
    return true;
}
