#pragma once
// The tree in which the user shapes the datasets of a file import: each top-level row is one
// dataset (a column of the file) or a group (a time-dynamic dataset of several columns, one per
// time stamp). Rows are renamed, grouped, ungrouped, moved by buttons or by dragging, and their
// time stamps edited, copied and pasted.

#include "TimeAPI.h"

#include <QMap>
#include <QPoint>
#include <QTreeWidget>

class DatasetItem;

class DBFDatasetView : public QTreeWidget
{
    Q_OBJECT

public:
    // Flags of the rows this tree creates or moves: selectable, draggable, droppable, enabled.
    static constexpr Qt::ItemFlags rowFlags =
        Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    static const char* const mimeType;

    explicit DBFDatasetView(QWidget* parent = nullptr);

    TimeFormat mTimeFormat = DateOnly;

public slots:
    void itemDoubleClicked(QTreeWidgetItem* item, int column);
    void contextMenuRequested(const QPoint& point);
    void Edit();
    void Group();
    void Ungroup();
    void PasteTimeStamps();
    void CopyTimeStamps();
    void MoveItemUp();
    void MoveItemDown();
    void Rename();
    void itemChanged(QTreeWidgetItem* item, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Selection
    {
        QList<DatasetItem*> datasets;
        QList<QTreeWidgetItem*> groups;
    };
    Selection SplitSelection() const;
    QString ProposedGroupName(const QList<DatasetItem*>& rows) const;
    QString AskGroupName(const QString& proposal) const;
    void TakeOut(QTreeWidgetItem* item);
    void DeleteGroup(QTreeWidgetItem* group);
    static void PlaceAtTop(QTreeWidgetItem* item, bool grouped);
    void MoveItems(bool up);
    void OpenEditor(QTreeWidgetItem* item);
    bool EditStamp(DatasetItem* item, const QList<DatasetItem*>& targets);
    // The dragged rows named by the payload, each a row of this tree; empty when any is not.
    QList<QTreeWidgetItem*> DraggedRows(const QMimeData* data) const;
    bool AcceptsDrop(const QList<QTreeWidgetItem*>& dragged, QTreeWidgetItem* target) const;

    QList<DatasetItem*> mCopiedItems;
    QTreeWidgetItem* mContextItem = nullptr;
    QPoint mDragStartPos;
    bool mDragArmed = false;
    QMap<QTreeWidgetItem*, QString> mGroupNames;
};
