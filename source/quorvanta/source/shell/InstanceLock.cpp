#include "shell/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

InstanceLock::InstanceLock(const QString& folder) : mFolder(folder)
{
    QDir().mkpath(folder);
    mOwnName = QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-')
               + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".lock");
    mLock = std::make_unique<QLockFile>(QDir(folder).filePath(mOwnName));
    // Held for the whole life of the instance; only the death of the process makes it stale.
    mLock->setStaleLockTime(0);
    mLock->tryLock(0);
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::IsHeld() const { return mLock && mLock->isLocked(); }

bool InstanceLock::OtherInstanceRuns() const
{
    const QStringList names = QDir(mFolder).entryList({ QStringLiteral("*.lock") }, QDir::Files | QDir::Hidden);
    bool otherRuns = false;
    for (const QString& name : names) {
        if (name == mOwnName)
            continue;
        QLockFile probe(QDir(mFolder).filePath(name));
        // Age alone never makes a lock stale: instances run for days.
        probe.setStaleLockTime(0);
        if (probe.tryLock(0))
            probe.unlock(); // it was stale: taking it removed the old one, releasing removes ours
        else if (probe.error() == QLockFile::LockFailedError)
            otherRuns = true;
    }
    return otherRuns;
}
