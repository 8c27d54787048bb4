#pragma once
// A folder that takes no files: a new folder without write permission, or, for the superuser who
// writes into any folder of the file system, /proc/self, which takes no files from anyone. Call
// Restore before the parent folder is removed.

#include <QDir>
#include <QFile>
#include <QString>

class UnwritableFolder
{
public:
    explicit UnwritableFolder(const QString& parent) : mMade(QDir(parent).filePath(QStringLiteral("locked")))
    {
        QDir(parent).mkdir(QStringLiteral("locked"));
        QFile::setPermissions(mMade, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        mPath = mMade;
        QFile probe(mMade + QStringLiteral("/probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            mPath = QStringLiteral("/proc/self");
        }
    }
    ~UnwritableFolder() { Restore(); }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const QString& Path() const { return mPath; }
    void Restore()
    {
        QFile::setPermissions(mMade, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

private:
    QString mMade;
    QString mPath;
};
