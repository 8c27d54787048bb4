#include "shell/FolderCleaner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void FolderCleaner::EmptyFolder(const QString& folder)
{
    const QDir dir(folder);
    // Hidden entries too: the block store and the lock files of crashed instances may be hidden.
    const QFileInfoList entries = dir.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString path = dir.filePath(entry.fileName());
        if (entry.isSymLink() || !entry.isDir()) {
            QFile::remove(path); // a link goes as a link, never through it
        } else {
            EmptyFolder(path);
            dir.rmdir(entry.fileName());
        }
    }
}

void FolderCleaner::RemoveTemporaryFiles(const QString& folder)
{
    const QDir dir(folder);
    // Only the data library's own names, which end in ".TMP" exactly.
    const QFileInfoList entries =
        dir.entryInfoList({ QStringLiteral("*.TMP") }, QDir::Files | QDir::System | QDir::CaseSensitive);
    for (const QFileInfo& entry : entries)
        if (!entry.isSymLink() && entry.isFile())
            QFile::remove(dir.filePath(entry.fileName()));
}
