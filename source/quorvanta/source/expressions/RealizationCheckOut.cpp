/*
 * Checks out each dataset on construction and checks the same ones in again on destruction. The
 * data source is held by reference and must outlive the object.
 */
#include "expressions/RealizationCheckOut.h"

#include <MDataSource.h>

RealizationCheckOut::RealizationCheckOut(const MDataSource& source, const QList<int>& datasetIds, int realization)
    : mSource(source)
{
    for (int id : datasetIds) {
        const MDataset* dataset = source.GetDataset(id);
        // Ids without a dataset are skipped.
        if (!dataset)
            continue;
        const int served = ServingRealization(dataset->GetRealizationCount(), realization);
        // A dataset without values there has nothing to hold; only what was taken is given back.
        if (source.CheckOutDataset(id, 0, served))
            mCheckedOut.append({ id, served });
    }
}

RealizationCheckOut::~RealizationCheckOut()
{
    for (const auto& taken : mCheckedOut)
        mSource.CheckInDataset(taken.first, 0, taken.second);
}

int RealizationCheckOut::ServingRealization(int realizationCount, int realization)
{
    // With one realization a request for 7 gives 0; with ten it stays 7.
    return realizationCount == 1 ? 0 : realization;
}
