#pragma once
// The datasets of a point geography the variogram model dialog exports: created as time series of
// one realization in the top folder, then tagged with their origin, described and announced.

#include "DataTypeCode.h"

#include <QVector>

struct ExportedDataset
{
    const char* name;
    DataType type;
    const char* description;
};

namespace ExportedDatasets {

// Their ids in the new geography, in the order given.
QVector<int> Create(int geographyId, const QVector<ExportedDataset>& datasets);
// Once their values are in: every dataset's "Origin", then short and long descriptions, then the
// announcements.
void Finish(const QVector<int>& ids, const QVector<ExportedDataset>& datasets);

} // namespace ExportedDatasets
