#pragma once
// A run's cluster set, removed from the project again when the run ends without keeping it
// (failure, cancel or an exception passing through).

#include <QString>

class ClusterSetGuard
{
public:
    ClusterSetGuard(int geographyId, const QString& name, const QString& description);
    ~ClusterSetGuard();
    ClusterSetGuard(const ClusterSetGuard&) = delete;
    ClusterSetGuard& operator=(const ClusterSetGuard&) = delete;

    int Id() const { return mId; }
    void Keep() { mKeep = true; }

private:
    int mId;
    bool mKeep = false;
};
