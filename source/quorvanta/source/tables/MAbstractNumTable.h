#pragma once
// The grid of a data table: one row per object, one column per dataset, read-only. Only the cells
// on screen are filled, from values checked out of the block store while they show. Sorting and
// reverting move the rows' visual order only; the model keeps row r as object r.

#include <QSet>
#include <QTableView>

#include <vector>

class MAbstractTable;
class QAction;

class MAbstractNumTable : public QTableView
{
    Q_OBJECT

public:
    explicit MAbstractNumTable(MAbstractTable* owner);
    ~MAbstractNumTable() override;

    // Checks in what the cells hold and forgets them; the next paint loads again.
    void ReleaseVisibleData();
    // Removes the objects' rows; no values may be held.
    void RemoveObjectRows(const QSet<int>& objects);
    void RevertToOriginalOrder();

    // While set, selection changes of the grid are not handled.
    void SetSuppress(bool on) { suppress = on; }
    bool IsSuppressed() const { return suppress; }
    // The owner is going; the grid does nothing more on its behalf.
    void DetachOwner() { owner = nullptr; }
    const QSet<int>& GetRowsInUse() const { return mLogicalRowsInUse; }
    const QSet<int>& GetColumnsInUse() const { return mLogicalColumnsInUse; }
    qint64 GetCachedTime() const { return cachedTime; }

public slots:
    void headerContextMenu(const QPoint& pos);
    void tableContextMenu(const QPoint& pos);
    void handleColumnBasedMenuItem(QAction* action);
    void handleTableBasedMenuItem(QAction* action);
    void sortColumn(int column, bool asc);
    void verticalHeaderClicked();
    void horizontalHeaderClicked();
    void selectUpSlot();
    void copySelection();
    void showHideColumns();
    void SelectionUpdated();

    virtual void NewGeographyFromSelected();
    virtual void LoadVisibleCells();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

private:
    void CheckOutVisibleData(const QSet<int>& columns, const QSet<int>& rows, qint64 time);
    void CheckInVisibleData(const QSet<int>& columns, const QSet<int>& rows, qint64 time);
    void Hold(const QSet<int>& columns, const QSet<int>& rows, qint64 time, bool checkOut);
    // Shows the rows in the given order (visual position i shows object order[i]) in one pass;
    // false when the user cancelled part way.
    bool ApplyRowOrder(const std::vector<int>& order);
    void RunMenu(QMenu* menu, const QPoint& pos);
    // Only a vector geography's objects make a subset geography.
    bool IsVectorTable() const;

    MAbstractTable* owner;
    qint64 cachedTime = -1;
    QSet<int> mLogicalColumnsInUse;
    QSet<int> mLogicalRowsInUse;
    bool suppress = false;
};
