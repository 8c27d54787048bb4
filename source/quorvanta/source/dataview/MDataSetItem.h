#pragma once
// The project tree's item of one dataset; its menu starts the dataset's commands.

#include "DataId.h"
#include "dataview/MDataViewItem.h"

class MDataSource;
class MDataViewFolderItem;
class QAction;

class MDataSetItem : public MDataViewItem
{
    Q_OBJECT

public:
    // The id stays -1 until the record reader fills it.
    MDataSetItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding);
    // Text, tooltip and icon come from the data source.
    MDataSetItem(QTreeWidgetItem* parent, DataId id);
    MDataSetItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, DataId id);
    ~MDataSetItem() override;

    DataId GetDataId() const { return mDataId; }

    void Save(QDataStream& stream) override;
    // Also reads the id; the tooltip comes from the data source, and records up to 201006 give a
    // dataset without valid data the empty-data icon.
    void Restore(QDataStream& stream) override;
    // An empty text is refused; otherwise the dataset takes the name and the datasets below
    // their new paths.
    void ItemTextChanged() override;
    MGeoData* GetGeography() const override;
    MDataSource* GetDataSource() const;
    QMenu* CreateContextMenu() override;

    // Removes the datasets below, then the dataset itself, without asking.
    void RemoveDataset();

public slots:
    virtual MDataViewFolderItem* CreateDataFolder(const QString& name = QStringLiteral("Folder"));
    void RemoveSelectedSets();
    void ShowDataProperties();
    void ConvertDataSet();
    // A new map of the geography showing the dataset.
    void CreateMap();
    // The geography showing the dataset as a new layer of the open map that the action's data
    // numbers.
    void AddToMap(QAction* action);
    void InterpolateTo(QAction* action);
    // Writes the raster dataset as ASCII grids into a folder the user chooses.
    void ExportGrdAscii();

private:
    void SetDataId(DataId id);
    void Show();
    void AddGraphMenu(QMenu* menu, bool vector, bool points, bool dummy);
    void AddScaleConversionMenu(QMenu* menu);

    DataId mDataId;
};
