#pragma once
// The project tree of the "Data view" dock: every geography with its dataset folders and
// datasets, following the data model's announcements. Folders are the tree's own; datasets are
// placed by the folder path the data model keeps for them, which moves and renames write back.
// The tree keeps dataset and geography items by key, so that announcements of many datasets cost
// in proportion to their number, not to the size of the tree.

#include "DataId.h"
#include "MDataset.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTreeWidget>

#include <functional>

class ControllerBase;
class MDataSetItem;
class MDataSource;
class MDataViewItem;
class MGeoData;
class MGeographyItem;
class QDrag;
class QIcon;
class QMimeData;

class MDataView : public QTreeWidget
{
    Q_OBJECT

public:
    static const char* const datasetMimeType;
    static const char* const geographyMimeType;
    static const char* const folderMimeType;

    // Connects to the controller's geography signals when the controller is the main window.
    MDataView(ControllerBase* controller, QWidget* parent);
    ~MDataView() override;

    ControllerBase* GetController() const { return mController; }
    void MarkProjectDirty() const;

    // The tree record; Restore reads into the empty tree and is false when the record is damaged.
    void Save(QDataStream& stream);
    bool Restore(QDataStream& stream);
    // Adds the geographies and datasets of the project that have no item yet, but for those
    // about to go.
    void ShowAllGeographies(const MGeoData* dying = nullptr, const QSet<int>& dyingDatasets = {});
    void Clear();

    QList<DataId> GetSelectedDatasets() const;
    int GetSelectedGeographyId() const;
    MGeographyItem* FindGeographyItem(const MGeoData* geography) const;
    MDataSetItem* FindDatasetItem(DataId id) const;
    // The selection that the last selection change left.
    QList<MDataViewItem*> RememberedSelection() const;

    void RemoveSelectedItems();
    bool CanDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;

    QSize sizeHint() const override { return QSize(250, 300); }

    // The icon of a dataset by validity, kind, value type and realizations.
    QIcon DatasetIcon(DataId id) const;
    // Gives the items of the datasets that icon, in place of the one they show.
    void ShowDatasetIcons(const QList<DataId>& ids);
    // The name itself when no child of the parent has it, else "name 2", "name 3", ...
    static QString UniqueChildName(QTreeWidgetItem* parent, const QString& name);
    // The levels between the item and its geography, outermost first.
    static QList<MDataset::pathLevel> BuildHierarchyPath(QTreeWidgetItem* item);
    // Dataset items below the item: its dataset children and the contents of its folders.
    static QList<MDataSetItem*> CollectDatasetItems(QTreeWidgetItem* item);
    // Writes each item's path from its place in the tree.
    static void WriteHierarchyPaths(const QList<MDataSetItem*>& items);

    // Runs a drag that this tree started; tests deliver the drag's events from here.
    static std::function<void(QDrag*)> dragRunner;

    // Kept in step by the items.
    void Register(MDataSetItem* item);
    void Register(MGeographyItem* item, MGeoData* geography);
    void Unregister(MDataViewItem* item);

public slots:
    void selectionChanged();
    void NewGeographyCreatedSlot(MGeoData* geography);
    // Items announce their end here.
    void ItemDeleted(MDataViewItem* item);

protected slots:
    void GeographyChanged(MGeoData* geography);
    void GeographyDying(MGeoData* geography);
    void DatasetsAddedSlot(const QList<DataId>& ids, bool makeVisible);
    void DatasetsDyingSlot(const QList<DataId>& ids);
    void DatasetsChangedSlot(const QList<DataId>& ids);
    void SuspendDataUsageSlot(MDataSource* source);
    void ResumeDataUsageSlot(MDataSource* source);
    void DatasetNameChangedSlot(const DataId& id, const QString& name);
    void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& objects);
    void ObjectsWereRemovedSlot(int geographyId, const QSet<int>& objects);
    void GeographyNameChangedSlot(MGeoData* geography, const char* name);
    void itemChanged(QTreeWidgetItem* item, int column);
    void itemSelected(QTreeWidgetItem* item);
    void headerContextMenuRequested(const QPoint& position);
    void Alphabetize();
    void contextMenuRequested(const QPoint& position);
    void itemClicked(QTreeWidgetItem* item, int column);
    void itemDoubleClicked(QTreeWidgetItem* item, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The item view's own drag is replaced by the tree's.
    void startDrag(Qt::DropActions) override {}

private:
    void AddListener(MGeoData* geography);
    void PlaceDatasets(MGeographyItem* geographyItem, const QList<DataId>& ids, bool makeVisible);
    // Geographies and datasets whose items sit below the item and outlive it.
    bool HasSurvivorsBelow(QTreeWidgetItem* item, const QSet<int>& dyingDatasets, const MGeoData* dyingGeography) const;
    void Drop(QTreeWidgetItem* item);
    void RestoreItems(QDataStream& stream, QTreeWidgetItem* parent, qint32 count, int depth);
    MDataViewItem* RestoreNode(QDataStream& stream, QTreeWidgetItem* parent, QTreeWidgetItem* preceding, int depth);
    void SaveNode(QDataStream& stream, QTreeWidgetItem* item);
    void ShowDroppedNodes();

    void StartDrag(MDataViewItem* pressed);
    // The dragged items when the drop comes from this tree's own drag and every one is alive.
    bool OwnDrag(const QMimeData* data, QList<MDataViewItem*>& items) const;
    bool DropDatasetsOnDataset(const QList<MDataViewItem*>& dragged, QTreeWidgetItem* target);
    bool DropDatasetsOnGeography(const QList<MDataViewItem*>& dragged, MGeographyItem* target);
    bool DropDatasetsOnFolder(const QList<MDataViewItem*>& dragged, QTreeWidgetItem* target);
    bool DropNextTo(MDataViewItem* dragged, QTreeWidgetItem* target);
    void CopyDataset(MDataSetItem* dragged, MGeographyItem* target, bool toChild);

    ControllerBase* mController;
    QHash<int, MDataSetItem*> mDatasetItems;
    QHash<int, MGeographyItem*> mGeographyItems;
    QSet<MGeoData*> mListened;
    QList<MDataViewItem*> mSelection;
    bool mAdjustingSelection = false;
    // Item data set by the tree itself, which needs no rename handling.
    int mFilling = 0;
    Qt::MouseButtons mPressButtons;

    QPoint mPressPosition;
    bool mPressed = false;
    QList<QPointer<MDataViewItem>> mDraggedItems;
    const QMimeData* mDragData = nullptr;
    // Nodes of the record whose geography or dataset the project does not hold.
    QTreeWidgetItem* mDroppedNodes = nullptr;
    int mDroppedCount = 0;
};
