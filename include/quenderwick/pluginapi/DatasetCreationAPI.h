#pragma once
// The plug-in functions that create vector datasets, announce and remove datasets, read and write
// their metadata and descriptions, and read their summary statistics, all by packed dataset id.
// Every failure is quiet: the function's failure value, no message.

#include "quenderwick_export.h"

#include "DataTypeCode.h"
#include "VectorStorage.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <QtGlobal>

// A new, empty, unannounced vector dataset; -1 when the id names no vector geography.
QUENDERWICK_EXPORT int VELT_NewVectorDataset(int geographyId, const QString& name, VectorStorage::StorageType storage,
                                             DataType type, int realizationCount, const QString& hierarchyPath);
// A copy of the dataset (name, types, realizations, folder path, values; for rasters also the
// missing value) in another geography of the same kind with as many objects or pixels; -1
// otherwise. Announced as new, not made visible, only when asked.
QUENDERWICK_EXPORT int VELT_MigrateDataset(int datasetId, int targetGeographyId, bool announce);
// The base itself when no dataset of the geography has that display name, else "base 2", "base 3",
// ... whichever comes first unused; names compare exactly. An unknown geography gives the base.
QUENDERWICK_EXPORT QString VELT_SuggestUniqueDatasetName(int geographyId, const QString& base);

// The grouped forms work geography by geography in ascending id, one announcement per geography,
// and stop with false at the first unknown geography; an empty list is false.
QUENDERWICK_EXPORT bool VELT_DatasetChanged(int datasetId);
QUENDERWICK_EXPORT bool VELT_DatasetsChanged(const QVector<int>& datasetIds);
QUENDERWICK_EXPORT bool VELT_NewDatasetCreated(int datasetId);
QUENDERWICK_EXPORT bool VELT_NewDatasetsCreated(const QVector<int>& datasetIds);
// True also for an id the data source does not hold.
QUENDERWICK_EXPORT bool VELT_RemoveDataset(int datasetId);
// Ids of unknown geographies are skipped; an empty list is false.
QUENDERWICK_EXPORT bool VELT_RemoveDatasets(const QVector<int>& datasetIds);

// An absent tag or dataset gives an invalid value and true.
QUENDERWICK_EXPORT bool VELT_GetDatasetAttribute(int datasetId, const QString& tag, QVariant& value);
QUENDERWICK_EXPORT bool VELT_SetDatasetAttribute(int datasetId, const QString& tag, QVariant& value);
QUENDERWICK_EXPORT bool VELT_SetDatasetMetaData(int datasetId, const QString& tag, const QString& text);
// A null text when the geography, the dataset or the tag is absent.
QUENDERWICK_EXPORT QString VELT_GetDatasetMetaData(int datasetId, const QString& tag);
QUENDERWICK_EXPORT bool VELT_SetShortDescription(int datasetId, const QString& text);
QUENDERWICK_EXPORT bool VELT_SetLongDescription(int datasetId, const QString& text);
QUENDERWICK_EXPORT bool VELT_AppendToLongDescription(int datasetId, const QString& text);
QUENDERWICK_EXPORT bool VELT_GetLongDescription(int datasetId, QString& text);

// The data source's statistics of one realization at a time, or over all times.
QUENDERWICK_EXPORT bool VELT_GetMean(int datasetId, int realization, qint64 time, double& mean);
QUENDERWICK_EXPORT bool VELT_GetStddev(int datasetId, int realization, qint64 time, double& stddev);
QUENDERWICK_EXPORT bool VELT_GetMax(int datasetId, int realization, qint64 time, double& value);
QUENDERWICK_EXPORT bool VELT_GetMin(int datasetId, int realization, qint64 time, double& value);
QUENDERWICK_EXPORT bool VELT_GetMax(int datasetId, int realization, double& value);
QUENDERWICK_EXPORT bool VELT_GetMin(int datasetId, int realization, double& value);
