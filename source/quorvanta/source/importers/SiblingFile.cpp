/*
 * Probes the exact path before listing the folder, so the scan runs only when that spelling is
 * absent; name order makes the choice repeatable among several spellings.
 */
#include "importers/SiblingFile.h"

#include <QDir>
#include <QFileInfo>

QString SiblingFile::Find(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty())
        return QString();
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(fileName)).isFile())
        return dir.filePath(fileName);
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.fileName().compare(fileName, Qt::CaseInsensitive) == 0)
            return file.filePath();
    }
    return QString();
}
