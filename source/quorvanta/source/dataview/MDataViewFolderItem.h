#pragma once
// A dataset folder of the project tree. Folders belong to the tree alone: the data model only
// keeps, for each dataset, the folder names on its path, which a folder rename writes anew.

#include "dataview/MDataViewItem.h"

class MDataViewFolderItem : public MDataViewItem
{
    Q_OBJECT

public:
    explicit MDataViewFolderItem(QTreeWidgetItem* parent);
    MDataViewFolderItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding);

    // An empty name becomes "Folder"; the name is made unique among the parent's children.
    void Restore(QDataStream& stream) override;
    // A name a sibling has is refused with a warning; otherwise the paths of the datasets below
    // are written anew.
    void ItemTextChanged() override;
    MGeoData* GetGeography() const override;
    QMenu* CreateContextMenu() override;

    // The "Edit name" dialog, proposing a name no child of the parent has; an accepted non-empty
    // name becomes a new folder at the end of the parent's children. Null otherwise.
    static MDataViewFolderItem* AskForFolder(QTreeWidgetItem* parent, const QString& name);

public slots:
    virtual MDataViewFolderItem* CreateDataFolder(const QString& name = QStringLiteral("Folder"));
    void RemoveFolder(bool confirm = true);

private:
    // Set while the duplicate-name box is open: every folder then ignores its changes.
    static bool sWarningOpen;
};
