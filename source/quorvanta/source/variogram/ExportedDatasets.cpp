/*
 * Turns a list of dataset descriptions into datasets through the VELT plugin calls, in two stages
 * between which the caller fills in the values.
 */
#include "variogram/ExportedDatasets.h"

#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"

namespace ExportedDatasets {

QVector<int> Create(int geographyId, const QVector<ExportedDataset>& datasets)
{
    QVector<int> ids;
    for (const ExportedDataset& dataset : datasets)
        ids.append(VELT_NewVectorDataset(geographyId, QString::fromLatin1(dataset.name), VectorStorage::TimeSeries,
                                         dataset.type, 1, QString()));
    return ids;
}

void Finish(const QVector<int>& ids, const QVector<ExportedDataset>& datasets)
{
    for (int id : ids)
        VELT_SetDatasetMetaData(id, QStringLiteral("Origin"), QStringLiteral("Variogram model dialog"));
    // ids and datasets run in parallel, so both must keep the order Create used, and datasets must
    // be at least as long as ids.
    for (int k = 0; k < ids.size(); ++k)
        VELT_SetShortDescription(ids.at(k), QString::fromLatin1(datasets.at(k).description));
    for (int k = 0; k < ids.size(); ++k)
        VELT_SetLongDescription(ids.at(k), QString::fromLatin1(datasets.at(k).description));
    for (int id : ids)
        VELT_NewDatasetCreated(id);
}

} // namespace ExportedDatasets
