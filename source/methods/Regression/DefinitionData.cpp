/*
 * Answers a definition dialog's questions about its geography by asking the data library afresh,
 * except for distinct values, which are cached per dataset id. It also finds an unused default
 * name for a new model.
 */
#include "DefinitionData.h"

#include "DatasetAccessAPI.h"
#include "GeographyAccessAPI.h"
#include "MissingValuesAPI.h"
#include "datum.h"

#include <QSet>

#include <algorithm>

QString DefinitionData::GeographyName() const { return VELT_GetGeographyProperties(mGeographyId).name; }

QList<int> DefinitionData::DatasetIds() const
{
    QList<int> ids;
    for (const DataId& id : VELT_GetGeographyProperties(mGeographyId).datasetIds)
        ids.append(int(id));
    std::sort(ids.begin(), ids.end());
    return ids;
}

DatasetProps DefinitionData::Props(int datasetId) { return VELT_GetDatasetProperties(datasetId); }

const QStringList& DefinitionData::DistinctValues(int datasetId)
{
    // An empty result is cached too, so a dataset without values is read once. The reference
    // points into the hash; do not hold it across a call for another dataset.
    auto found = mDistinctValues.find(datasetId);
    if (found == mDistinctValues.end())
        found = mDistinctValues.insert(datasetId, DistinctValuesReader()(datasetId));
    return *found;
}

std::function<QStringList(int)>& DefinitionData::DistinctValuesReader()
{
    // One reader serves the whole process: assigning through the returned reference replaces it
    // for every DefinitionData, though values already cached stay.
    static std::function<QStringList(int)> reader = [](int datasetId) {
        QList<datum> values;
        QStringList texts;
        if (VELT_GetUniqueDataValues(datasetId, values)) {
            texts.reserve(values.size());
            for (const datum& value : values)
                texts.append(value.text);
        }
        return texts;
    };
    return reader;
}

QString ProposeModelName(const QString& base, const QStringList& takenNames)
{
    const QSet<QString> taken(takenNames.begin(), takenNames.end());
    if (!taken.contains(base))
        return base;
    // With "DA model" and "DA model 2" taken, the result is "DA model 3".
    for (int number = 2;; ++number) {
        const QString candidate = base + QLatin1Char(' ') + QString::number(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}
