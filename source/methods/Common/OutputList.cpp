/*
 * Walks ids and descriptions by the same index; the report receives negative ids too, the
 * description call does not.
 */
#include "OutputList.h"

void ListOutputs(MethodReport* report, const QVector<int>& ids, const QVector<const char*>& descriptions)
{
    for (int i = 0; i < ids.size(); ++i) {
        if (report)
            report->datasetIds.append(ids[i]);
        if (ids[i] >= 0)
            VELT_SetShortDescription(ids[i], QString::fromUtf8(descriptions.value(i)));
    }
}
