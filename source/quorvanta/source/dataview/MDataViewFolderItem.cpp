/*
 * Creates, renames and removes the dataset folders of the project tree. A new text ends in
 * ItemTextChanged, which either refuses it or writes the paths of the datasets below and marks the
 * project dirty. Removal works from the data inwards: the data source drops the datasets first,
 * then the geographies and subfolders below go one by one, and the folder deletes itself last.
 */
#include "dataview/MDataViewFolderItem.h"

#include "ApplicationNames.h"
#include "MDataSource.h"
#include "WaitCursor.h"
#include "dataview/MDataSetItem.h"
#include "dataview/MDataView.h"
#include "dataview/MGeographyItem.h"
#include "velt_error.h"

#include <QDataStream>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

bool MDataViewFolderItem::sWarningOpen = false;

namespace {

const char* const folderIcon = ":/file images/folder.png";

// Dataset items below the item at any depth, through folders and datasets but not into other
// geographies: everything that goes when the item goes.
void AllDatasetItemsBelow(QTreeWidgetItem* item, QList<DataId>& ids)
{
    for (int i = 0; i < item->childCount(); ++i) {
        MDataViewItem* child = MDataViewItem::Of(item->child(i));
        // A geography is left out with its whole subtree, because RemoveFolder takes it away
        // through RemoveGeography.
        if (!child || child->GetKind() == MDataViewItem::GeographyKind)
            continue;
        if (child->GetKind() == MDataViewItem::DatasetKind)
            ids.append(static_cast<MDataSetItem*>(child)->GetDataId());
        // The descent enters datasets too: a folder holding dataset A with dataset B under it
        // gives A, then B.
        AllDatasetItemsBelow(child, ids);
    }
}

} // namespace

MDataViewFolderItem::MDataViewFolderItem(QTreeWidgetItem* parent) : MDataViewItem(FolderKind, parent)
{
    setIcon(0, QIcon(QString::fromLatin1(folderIcon)));
}

MDataViewFolderItem::MDataViewFolderItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding)
    : MDataViewItem(FolderKind, parent, preceding)
{
    setIcon(0, QIcon(QString::fromLatin1(folderIcon)));
}

MDataViewFolderItem* MDataViewFolderItem::AskForFolder(QTreeWidgetItem* parent, const QString& name)
{
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent->treeWidget(), tr("Edit name"), tr("New name:"), QLineEdit::Normal,
                              MDataView::UniqueChildName(parent, name), &accepted,
                              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    if (!accepted || text.isEmpty())
        return nullptr;
    auto* folder = new MDataViewFolderItem(parent);
    folder->setText(0, text);
    return folder;
}

void MDataViewFolderItem::Restore(QDataStream& stream)
{
    MDataViewItem::Restore(stream);
    // If the base class stops at damaged data the text is still empty, so the folder becomes
    // "Folder", or "Folder 2" beside a sibling of that name.
    const QString stored = text(0).isEmpty() ? QStringLiteral("Folder") : text(0);
    // Without a text of its own the folder does not collide with itself.
    setText(0, QString());
    setText(0, MDataView::UniqueChildName(parent(), stored));
}

void MDataViewFolderItem::ItemTextChanged()
{
    if (sWarningOpen)
        return;
    QTreeWidgetItem* up = parent();
    // A top-level folder has no parent item, so its siblings are counted on the tree itself.
    const int siblings = up ? up->childCount() : treeWidget()->topLevelItemCount();
    for (int i = 0; i < siblings; ++i) {
        QTreeWidgetItem* sibling = up ? up->child(i) : treeWidget()->topLevelItem(i);
        // A sibling of any kind counts, not only a folder, and case matters: "Roads" and "roads"
        // can stand side by side.
        if (sibling == this || sibling->text(0) != text(0))
            continue;
        sWarningOpen = true;
        QMessageBox::warning(treeWidget(), tr("Duplicate name"),
                             tr("A sibling folder already has that name.\nFolder names must be unique."),
                             QMessageBox::Ok);
        // Cleared before the text is set, because setText changes the item once more and that
        // change must not be ignored.
        sWarningOpen = false;
        // A folder refused its first name takes the first free one made from it.
        setText(0, PreviousName().isEmpty() ? MDataView::UniqueChildName(up, text(0)) : PreviousName());
        return;
    }
    MDataView::WriteHierarchyPaths(MDataView::CollectDatasetItems(this));
    if (MDataView* view = View())
        view->MarkProjectDirty();
}

MGeoData* MDataViewFolderItem::GetGeography() const
{
    for (QTreeWidgetItem* up = parent(); up; up = up->parent()) {
        MDataViewItem* item = Of(up);
        if (item && item->GetKind() == GeographyKind)
            return item->GetGeography();
    }
    return nullptr;
}

QMenu* MDataViewFolderItem::CreateContextMenu()
{
    auto* menu = new QMenu(treeWidget());
    connect(menu->addAction(QIcon(QString::fromLatin1(folderIcon)), tr("New dataset folder")), &QAction::triggered,
            this, [this] { CreateDataFolder(); });
    connect(menu->addAction(tr("Rename folder")), &QAction::triggered, this, &MDataViewItem::editItem);
    // The lambda drops the checked flag of triggered. Connected directly, RemoveFolder would take
    // that false as confirm and delete without asking.
    connect(menu->addAction(tr("Remove folder")), &QAction::triggered, this, [this] { RemoveFolder(); });
    return menu;
}

MDataViewFolderItem* MDataViewFolderItem::CreateDataFolder(const QString& name) { return AskForFolder(this, name); }

void MDataViewFolderItem::RemoveFolder(bool confirm)
{
    if (confirm
        && QMessageBox::warning(treeWidget(), applicationName, tr("Delete folder and its contents?"),
                                QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return;
    // Datasets below other datasets go as well: their items would otherwise vanish with their
    // parents' while the datasets stayed in the project.
    QList<DataId> ids;
    AllDatasetItemsBelow(this, ids);
    if (!ids.isEmpty()) {
        const QList<MDataSetItem*> datasets = MDataView::CollectDatasetItems(this);
        MDataSource* source = datasets.isEmpty() ? nullptr : datasets.first()->GetDataSource();
        if (source) {
            WaitCursor busy;
            // The loop below counts on the dataset items being gone after this call: one that is
            // still a direct child runs into VELT_FAIL.
            source->RemoveDatasets(ids);
        }
    }
    // A removed child moves the next one to its index, so i advances only when the count stayed
    // the same. With three children, removing the first leaves two and i stays 0.
    for (int i = 0; i < childCount();) {
        MDataViewItem* item = Of(child(i));
        const int before = childCount();
        if (item && item->GetKind() == GeographyKind)
            static_cast<MGeographyItem*>(item)->RemoveGeography(false);
        else if (item && item->GetKind() == FolderKind)
            static_cast<MDataViewFolderItem*>(item)->RemoveFolder(false);
        else if (item && item->GetKind() == DatasetKind)
            VELT_FAIL("!setitem");
        if (childCount() == before)
            ++i;
    }
    // A folder is part of the stored tree, also when it holds nothing.
    MDataView* view = View();
    // The view is fetched beforehand, since no member can be read after this. Callers must not
    // touch the folder once RemoveFolder has returned.
    delete this;
    if (view)
        view->MarkProjectDirty();
}
