#pragma once
// The folder list of the geodatabase folder dialog: the folders of one folder of the file system,
// geodatabases (folders named "*.gdb") with their own icon. A double click enters a folder or picks
// a geodatabase.

#include <QList>
#include <QListWidget>
#include <QPersistentModelIndex>

class QFileSystemModel;

class GDBBrowserListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit GDBBrowserListWidget(QWidget* parent = nullptr);

    // Shows the folder once its entries arrive.
    void SetRootDirectory(const QString& path);
    // Shows the folder at once; an empty path is the top level.
    void ChangeDirectory(const QString& path);
    // The shown folder, or an empty text at the top level.
    QString GetDirectory() const;
    // The path of the first selected entry, or an empty text.
    QString GetSelectedPath() const;
    void RefreshList();
    // A folder whose name ends in ".gdb", whatever the case.
    static bool IsGeodatabaseName(const QString& path);

signals:
    void fileSelectionChanged(const QString& path);
    void gbdFolderSelected(const QString& path);
    void directoryChanged(const QString& path);

private slots:
    void fileModelRowsInserted(const QModelIndex& parent, int first, int last);
    void fileModelRowsRemoved(const QModelIndex& parent, int first, int last);
    void fileModelFileRenamed(const QString& path, const QString& oldName, const QString& newName);
    void fileSelectionChanged();
    void fileDoubleClicked(QListWidgetItem* item);

private:
    QPersistentModelIndex mRoot;
    QFileSystemModel* mModel;
    QList<QPersistentModelIndex> mEntries;
    bool mSuppressed = true;
};
