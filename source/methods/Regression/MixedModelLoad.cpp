/*
 * Fills the caller's containers for one time, beginning with the dependent dataset so that an
 * interval without responses is given up before the terms are read. The containers are keyed by
 * dataset id, and the terms' missing records gather in one shared object.
 */
#include "MixedModelLoad.h"

#include "DatasetValuesAPI.h"
#include "VELT_Progress.h"

namespace {

// The map keeps one container per id, so a dataset that occurs in several terms is read again and
// replaces its earlier entry.
void ReadTermList(const QVector<int>& ids, qint64 time, QMap<int, VELT_ConstDataContainer>& containers,
                  VELT_MissingData& missing)
{
    for (int id : ids) {
        const VELT_ConstDataContainer data(id, time, 0, false);
        containers.insert(id, data);
        missing += data.getMissingData();
    }
}

} // namespace

bool LoadMixedModelIntervalData(int dependentId, qint64 time, bool readSubject, int subjectId, int weightId,
                                const QVector<MixedModelTermDatasets>& terms, VELT_ConstDataContainer& dependent,
                                QMap<int, VELT_ConstDataContainer>& firstTerms,
                                QMap<int, VELT_ConstDataContainer>& secondTerms, VELT_MissingData& missing,
                                MixedModelGroupingValues& grouping, char& cancelled)
{
    dependent = VELT_ConstDataContainer(dependentId, time, 0, false);
    if (dependent.validCount() == 0)
        return false;
    for (const MixedModelTermDatasets& term : terms) {
        ReadTermList(term.first, time, firstTerms, missing);
        ReadTermList(term.second, time, secondTerms, missing);
        // Asked only while a progress bar is in use; containers filled before a cancel stay with
        // the caller.
        if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled()) {
            cancelled = 1;
            return false;
        }
    }
    if (readSubject)
        VELT_GetDataValues(subjectId, 0, time, grouping.subject, grouping.subjectMissing);
    if (weightId >= 0)
        VELT_GetDataValues(weightId, 0, time, grouping.weight, grouping.weightMissing);
    return true;
}
