#pragma once
// Keeps the datasets a formula reads checked out of the block store for one realization, also
// when an exception leaves the scope. A dataset with a single realization serves every
// realization from its first.

#include <QList>
#include <QPair>

class MDataSource;

class RealizationCheckOut
{
public:
    RealizationCheckOut(const MDataSource& source, const QList<int>& datasetIds, int realization);
    ~RealizationCheckOut();
    RealizationCheckOut(const RealizationCheckOut&) = delete;
    RealizationCheckOut& operator=(const RealizationCheckOut&) = delete;

    // The realization of the dataset that serves the requested one.
    static int ServingRealization(int realizationCount, int realization);

private:
    const MDataSource& mSource;
    // Dataset id and the realization checked out of it.
    QList<QPair<int, int>> mCheckedOut;
};
