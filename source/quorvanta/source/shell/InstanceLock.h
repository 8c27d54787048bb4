#pragma once
// Tells running instances of the program apart. Each instance holds a lock file of its own in a
// folder that all instances share; a lock whose process has ended (a crash) is stale and does not
// count. Shared folders are only cleaned while no other live instance holds a lock.

#include <QLockFile>
#include <QString>

#include <memory>

class InstanceLock
{
public:
    // Takes this instance's lock in the folder (created when missing).
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool IsHeld() const;
    // True when another live instance holds a lock in the folder; stale locks are removed on the way.
    bool OtherInstanceRuns() const;

private:
    QString mFolder;
    QString mOwnName;
    std::unique_ptr<QLockFile> mLock;
};
