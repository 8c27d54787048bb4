#pragma once
// Base of the project tree's items: a tree item that is also a QObject, so that its commands can
// be menu slots. It knows its kind, the name it had before the last rename (a refused rename puts
// it back) and how to write and read its part of the tree record.

#include <QObject>
#include <QTreeWidgetItem>

class ProgramServices;
class MDataView;
class MGeoData;
class MMapWindow;
class QAction;
class QDataStream;
class QMenu;

class MDataViewItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    enum Kind { GeographyKind = 0, DatasetKind = 1, FolderKind = 2 };

    MDataViewItem(Kind kind, QTreeWidget* tree);
    MDataViewItem(Kind kind, QTreeWidgetItem* parent);
    MDataViewItem(Kind kind, QTreeWidget* tree, QTreeWidgetItem* preceding);
    MDataViewItem(Kind kind, QTreeWidgetItem* parent, QTreeWidgetItem* preceding);
    // Announces the end, so that the tree forgets the item.
    ~MDataViewItem() override;

    // The item's parent in the tree; the QObject has none.
    using QTreeWidgetItem::parent;

    Kind GetKind() const { return mKind; }
    // The tree the item belongs to, also before it is shown; null for an item outside every tree.
    MDataView* View() const;
    static MDataViewItem* Of(QTreeWidgetItem* item);

    const QString& PreviousName() const { return mPreviousName; }
    void SetPreviousName(const QString& name) { mPreviousName = name; }

    // Kind, text, icon (at most 15 x 15), expanded byte.
    virtual void Save(QDataStream& stream);
    // Text, icon and, from 101000, the expanded byte; the kind was read by the caller.
    virtual void Restore(QDataStream& stream);
    // Called when the tree reports a change of the item's data.
    virtual void ItemTextChanged() {}
    virtual MGeoData* GetGeography() const = 0;
    // The context menu, filled for the item's state; the caller runs and deletes it.
    virtual QMenu* CreateContextMenu() = 0;
    void ShowContextMenu();

signals:
    void RemoveSelectedItem(MDataViewItem* item);

public slots:
    // The rename dialog; an accepted non-empty text becomes the item's text.
    void editItem();

protected:
    // The item's text made to refuse a rename: back to the previous name.
    void RestorePreviousName();
    // The program's controller when the tree belongs to it; null in a tree of its own.
    ProgramServices* Shell() const;
    // The submenu "Add to map" of the menu, one entry per open map window titled as its frame and
    // numbered by its place among them; null when no map window is open.
    QMenu* NewMapMenu(QMenu* menu) const;
    // The map window that an entry of that submenu numbers; null when there is none any more.
    MMapWindow* ChosenMap(QAction* action) const;

private:
    void Connect();

    Kind mKind;
    QString mPreviousName;
    MDataView* mView = nullptr;
};
