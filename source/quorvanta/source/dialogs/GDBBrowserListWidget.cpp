/*
 * Shows the subfolders of mRoot as list items, taken from a file system model that loads folders
 * in the background. Whenever the model reports a change, RefreshList builds the list anew instead
 * of patching it. Each item carries a number that leads to its model index in mEntries, so both
 * are rebuilt together. A change of folder sets mRoot and the model's root path, refreshes the
 * list and emits directoryChanged.
 */
#include "dialogs/GDBBrowserListWidget.h"

#include <QFileInfo>
#include <QFileSystemModel>

// Model changes can arrive from here on, but RefreshList does nothing until SetRootDirectory
// clears mSuppressed.
GDBBrowserListWidget::GDBBrowserListWidget(QWidget* parent) : QListWidget(parent), mModel(new QFileSystemModel(this))
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QListWidget::itemDoubleClicked, this, &GDBBrowserListWidget::fileDoubleClicked);
    // A signal and a slot share the name fileSelectionChanged; the cast picks the slot, the one
    // without parameters.
    connect(this, &QListWidget::itemSelectionChanged, this,
            static_cast<void (GDBBrowserListWidget::*)()>(&GDBBrowserListWidget::fileSelectionChanged));
    connect(mModel, &QFileSystemModel::rowsInserted, this, &GDBBrowserListWidget::fileModelRowsInserted);
    connect(mModel, &QFileSystemModel::rowsRemoved, this, &GDBBrowserListWidget::fileModelRowsRemoved);
    connect(mModel, &QFileSystemModel::fileRenamed, this, &GDBBrowserListWidget::fileModelFileRenamed);
}

bool GDBBrowserListWidget::IsGeodatabaseName(const QString& path)
{
    return path.endsWith(QLatin1String(".gdb"), Qt::CaseInsensitive);
}

void GDBBrowserListWidget::SetRootDirectory(const QString& path)
{
    mRoot = mModel->index(path);
    mModel->setRootPath(path);
    emit directoryChanged(mModel->filePath(mRoot));
    mSuppressed = false;
    // Entries the model knows already come with no insertion.
    RefreshList();
}

// The model may not have read the folder yet, so this refresh can find few rows or none;
// fileModelRowsInserted lists the rest as they arrive.
void GDBBrowserListWidget::ChangeDirectory(const QString& path)
{
    mRoot = mModel->index(path);
    mModel->setRootPath(path);
    RefreshList();
    emit directoryChanged(path);
}

QString GDBBrowserListWidget::GetDirectory() const
{
    return mRoot.isValid() ? QFileInfo(mModel->filePath(mRoot)).absoluteFilePath() : QString();
}

QString GDBBrowserListWidget::GetSelectedPath() const
{
    const QList<QListWidgetItem*> selected = selectedItems();
    if (selected.isEmpty())
        return QString();
    // The number is checked against mEntries before use, and an entry out of range gives an empty
    // path.
    const int entry = selected.first()->data(Qt::UserRole).toInt();
    return entry >= 0 && entry < mEntries.size() ? mModel->filePath(mEntries[entry]) : QString();
}

void GDBBrowserListWidget::RefreshList()
{
    if (mSuppressed)
        return;
    int noted = -1;
    for (QListWidgetItem* item : selectedItems())
        noted = qMax(noted, row(item));
    const QSignalBlocker blocker(this);
    clear();
    mEntries.clear();
    if (!mRoot.isValid()) {
        mRoot = mModel->index(QString());
        mModel->setRootPath(QString());
    }
    const int rows = mModel->rowCount(mRoot);
    for (int r = 0; r < rows; ++r) {
        const QModelIndex index = mModel->index(r, 0, mRoot);
        if (!mModel->isDir(index))
            continue;
        const QString name = mModel->fileName(index);
        const QIcon icon =
            IsGeodatabaseName(name) ? QIcon(QStringLiteral(":/file images/gdb.png")) : mModel->fileIcon(index);
        auto* item = new QListWidgetItem(icon, name);
        // The number is the entry's place in mEntries, not its model row, because files are
        // skipped. With a folder, a file and a folder in the model, the second folder is model row
        // 2 but entry 1.
        item->setData(Qt::UserRole, mEntries.size());
        // Persistent indexes stay on their folder when the model inserts, removes or sorts rows;
        // plain ones would not.
        mEntries.append(QPersistentModelIndex(index));
        addItem(item);
    }
    if (selectedItems().isEmpty() && noted >= 0 && noted < count())
        item(noted)->setSelected(true);
    const QString selected = GetSelectedPath();
    if (!selected.isEmpty())
        emit fileSelectionChanged(selected);
}

// The model also reports rows of folders other than the shown one, which don't concern the list.
void GDBBrowserListWidget::fileModelRowsInserted(const QModelIndex& parent, int, int)
{
    if (parent == mRoot)
        RefreshList();
}

void GDBBrowserListWidget::fileModelRowsRemoved(const QModelIndex& parent, int, int)
{
    // When the shown folder itself is removed, its persistent index has become invalid by the time
    // this signal arrives, which is how the second branch notices it.
    if (parent == mRoot) {
        RefreshList();
    } else if (!mRoot.isValid()) {
        // The shown folder went away: back to the top level.
        mRoot = mModel->index(QString());
        mModel->setRootPath(QString());
        RefreshList();
        emit directoryChanged(mModel->filePath(mRoot));
    }
}

void GDBBrowserListWidget::fileModelFileRenamed(const QString&, const QString&, const QString&) { RefreshList(); }

void GDBBrowserListWidget::fileSelectionChanged()
{
    const QString path = GetSelectedPath();
    if (!path.isEmpty())
        emit fileSelectionChanged(path);
}

// The name is tested before entering, since a geodatabase is a folder as well: it is announced to
// the listener and the list stays where it is.
void GDBBrowserListWidget::fileDoubleClicked(QListWidgetItem* item)
{
    const int entry = item ? item->data(Qt::UserRole).toInt() : -1;
    if (entry < 0 || entry >= mEntries.size() || !mModel->isDir(mEntries[entry]))
        return;
    const QModelIndex index = mEntries[entry];
    const QString path = mModel->filePath(index);
    if (IsGeodatabaseName(QFileInfo(path).absoluteFilePath())) {
        emit gbdFolderSelected(path);
        return;
    }
    mRoot = index;
    mModel->setRootPath(path);
    RefreshList();
    emit directoryChanged(path);
}
