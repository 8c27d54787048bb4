/*
 * Turns one input into a drag over a tree view, sent as Qt events straight to the viewport, so no
 * mouse or window system is involved. The target is the project tree or the legend of a map made
 * for this input. The map is made in either case, and closing the views at the end keeps it from
 * the next input.
 */
#include "DragDropFuzz.h"

#include "FuzzController.h"
#include "FuzzProject.h"
#include "dataview/MDataView.h"
#include "legend/MListPane.h"
#include "map/MMapWindow.h"
#include "shell/Controller.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <iterator>

namespace {
// Sends the drag's enter, move and drop to the tree's viewport at the row's place.
void DragOnto(QTreeWidget& tree, int row, QMimeData& payload)
{
    QWidget* viewport = tree.viewport();
    // Used as it stands when the tree has no rows or the chosen row has no visible rectangle.
    QPoint at(4, 4);
    QList<QTreeWidgetItem*> rows;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        rows.append(*it);
    if (!rows.isEmpty()) {
        // A row inside a collapsed parent has no valid rectangle, so the tree is expanded before
        // the place is asked for.
        tree.expandAll();
        // The remainder keeps any row number within the tree: row 12 of 5 rows lands on index 2.
        const QRect place = tree.visualItemRect(rows[row % rows.size()]);
        if (place.isValid())
            at = place.center();
    }
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, actions, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // Sent even if the enter and the move were refused, so the drop handler has to cope by itself.
    QDropEvent drop(at, actions, &payload, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
}
} // namespace

int FuzzDropPayload(const uint8_t* data, size_t size)
{
    // Both leading bytes are read below, and size - 2 would wrap round for a shorter input.
    if (size < 2)
        return 0;
    Controller& controller = FuzzController();
    const FuzzProject& project = FuzzProject::Get();
    const char* formats[] = { MDataView::datasetMimeType,
                              MDataView::geographyMimeType,
                              MDataView::folderMimeType,
                              MListPane::layerMimeType,
                              MListPane::schemeMimeType,
                              MListPane::itemMimeType,
                              "text/plain" };
    QMimeData payload;
    payload.setData(QString::fromLatin1(formats[data[0] % std::size(formats)]),
                    QByteArray(reinterpret_cast<const char*>(data + 2), int(size - 2)));
    MMapWindow* map = nullptr;
    controller.NewMapWindow(QStringLiteral("parcels"), 0, controller.GetGeography(project.polygons), map,
                            QStringLiteral("Map"), project.integers);
    // The low bit picks the target and the other seven the row: 7 means the legend at row 3, 6 the
    // project tree at row 3.
    if (data[1] & 1) {
        if (map && map->GetLegendPane())
            DragOnto(*map->GetLegendPane(), data[1] >> 1, payload);
    } else {
        DragOnto(*controller.GetDataView(), data[1] >> 1, payload);
    }
    FuzzProject::CloseViews(controller);
    return 0;
}
