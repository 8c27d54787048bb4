/*
 * Gives the tree's items their shared behaviour: linking to the view, the common part of the
 * record, the rename dialog, the context menu and the list of open maps. An item finds its view
 * while it is constructed and keeps that pointer. Through it the item announces its end and
 * reaches the controller, so an item without a view does neither.
 */
#include "dataview/MDataViewItem.h"

#include "base/ProgramServices.h"
#include "dataview/MDataView.h"
#include "map/MMapWindow.h"
#include "StreamVariant.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QCursor>
#include <QDataStream>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QPixmap>

namespace {

const Qt::ItemFlags viewItemFlags =
    Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;

MDataView* ViewOf(QTreeWidgetItem* parent) { return parent ? qobject_cast<MDataView*>(parent->treeWidget()) : nullptr; }

} // namespace

MDataViewItem::MDataViewItem(Kind kind, QTreeWidget* tree)
    : QTreeWidgetItem(tree, UserType + kind), mKind(kind), mView(qobject_cast<MDataView*>(tree))
{
    Connect();
}

MDataViewItem::MDataViewItem(Kind kind, QTreeWidgetItem* parent)
    : QTreeWidgetItem(parent, UserType + kind), mKind(kind), mView(ViewOf(parent))
{
    Connect();
}

MDataViewItem::MDataViewItem(Kind kind, QTreeWidget* tree, QTreeWidgetItem* preceding)
    : QTreeWidgetItem(tree, preceding, UserType + kind), mKind(kind), mView(qobject_cast<MDataView*>(tree))
{
    Connect();
}

MDataViewItem::MDataViewItem(Kind kind, QTreeWidgetItem* parent, QTreeWidgetItem* preceding)
    : QTreeWidgetItem(parent, preceding, UserType + kind), mKind(kind), mView(ViewOf(parent))
{
    Connect();
}

// The signal goes out before the QTreeWidgetItem part is destroyed, so the item still has its
// place in the tree. The derived part is already gone, and receivers must not count on overrides
// of the subclasses.
MDataViewItem::~MDataViewItem() { emit RemoveSelectedItem(this); }

void MDataViewItem::Connect()
{
    // Qt::ItemIsEditable is left out, so a name is not edited in place but through editItem.
    setFlags(viewItemFlags);
    if (mView)
        connect(this, &MDataViewItem::RemoveSelectedItem, mView, &MDataView::ItemDeleted);
}

MDataView* MDataViewItem::View() const { return mView; }

MDataViewItem* MDataViewItem::Of(QTreeWidgetItem* item)
{
    // The constructors store UserType plus the kind as item type, so the types from UserType + 0
    // to UserType + 2 are accepted. A plain QTreeWidgetItem has type 0 and gives null, which keeps
    // the cast below valid.
    if (!item || item->type() < UserType + GeographyKind || item->type() > UserType + FolderKind)
        return nullptr;
    return static_cast<MDataViewItem*>(item);
}

void MDataViewItem::Save(QDataStream& stream)
{
    stream << qint32(mKind) << text(0) << icon(0).pixmap(QSize(15, 15), QIcon::Normal, QIcon::Off)
           << qint8(isExpanded() ? 1 : 0);
}

void MDataViewItem::Restore(QDataStream& stream)
{
    QString name;
    QPixmap pixmap;
    stream >> name;
    // Only a small picture is decoded; anything else marks the record damaged.
    if (stream.status() != QDataStream::Ok || !StreamVariant::ReadPixmap(stream, pixmap))
        return;
    setText(0, name);
    setIcon(0, QIcon(pixmap));
    // Save writes the byte every time, but a record of version 100999 has none; reading it there
    // would shift everything that follows.
    if (loadingVersionNumber >= 101000) {
        qint8 expanded = 0;
        stream >> expanded;
        setExpanded(expanded != 0);
    }
}

void MDataViewItem::ShowContextMenu()
{
    QMenu* menu = CreateContextMenu();
    // A chosen command may delete this item, as RemoveFolder does. After exec only the local menu
    // pointer is used, no member.
    menu->exec(QCursor::pos());
    delete menu;
}

void MDataViewItem::editItem()
{
    bool accepted = false;
    const QString name =
        QInputDialog::getText(treeWidget(), tr("Edit name"), tr("New name:"), QLineEdit::Normal, text(0), &accepted,
                              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (accepted && !name.isEmpty())
        setText(0, name);
}

void MDataViewItem::RestorePreviousName() { setText(0, mPreviousName); }

ProgramServices* MDataViewItem::Shell() const
{
    MDataView* view = View();
    return view ? dynamic_cast<ProgramServices*>(view->GetController()) : nullptr;
}

QMenu* MDataViewItem::NewMapMenu(QMenu* menu) const
{
    ProgramServices* controller = Shell();
    const QList<MMapWindow*> maps = controller ? controller->GetMapWindows() : QList<MMapWindow*>();
    if (maps.isEmpty())
        return nullptr;
    auto* submenu = new QMenu(QObject::tr("Add to map"), menu);
    submenu->setIcon(QIcon(QStringLiteral(":/visualization images/map.png")));
    for (int i = 0; i < maps.size(); ++i) {
        QWidget* frame = maps[i]->parentWidget() ? maps[i]->parentWidget() : maps[i];
        submenu->addAction(frame->windowTitle())->setData(i);
    }
    return submenu;
}

MMapWindow* MDataViewItem::ChosenMap(QAction* action) const
{
    ProgramServices* controller = Shell();
    if (!controller || !action)
        return nullptr;
    // The number is a place in the list of map windows, set by NewMapMenu. If entry 2 is chosen
    // when only two windows are left, value() below returns null.
    const int index = action->data().toInt();
    VELT_ASSERT_MSG(index >= 0, "index>=0");
    return controller->GetMapWindows().value(index, nullptr);
}
