#pragma once
// The project tree's item of one geography; its menu starts the geography's commands.

#include "dataview/MDataViewItem.h"

class MDataViewFolderItem;
class MGeoData;
class QAction;

class ProgramServices;

class MGeographyItem : public MDataViewItem
{
    Q_OBJECT

public:
    explicit MGeographyItem(QTreeWidget* tree);
    explicit MGeographyItem(QTreeWidgetItem* parent);
    MGeographyItem(QTreeWidget* tree, QTreeWidgetItem* preceding);
    MGeographyItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding);
    ~MGeographyItem() override;

    // Not owned; the tree finds the item by it.
    void SetGeography(MGeoData* geography);

    void Save(QDataStream& stream) override;
    // Also reads the geography id; an id the project does not hold leaves the geography null.
    void Restore(QDataStream& stream) override;
    // Renames the geography when the text differs from its name.
    void ItemTextChanged() override;
    MGeoData* GetGeography() const override { return mGeoData; }
    QMenu* CreateContextMenu() override;

public slots:
    virtual void RemoveGeography(bool confirm = true);
    virtual MDataViewFolderItem* CreateDataFolder(const QString& name = QStringLiteral("Folder"));
    void RemoveSelectedObjects();
    // The geography's properties dialog, over the tree.
    void ShowDataProperties();
    // Run the grid and the centroid geography dialogs with this geography preselected.
    void MakeGridGeography();
    void MakeCentroidGeography();
    // The geography as a new layer of the open map that the action's data numbers.
    void AddToMap(QAction* action);
    // A new map of the geography.
    void CreateMap();
    // A table window of the vector geography's datasets.
    void ViewTable();

private:
    bool IsVector() const;
    bool IsDummy() const;
    bool HasSelectedObjects() const;

    MGeoData* mGeoData = nullptr;
};
