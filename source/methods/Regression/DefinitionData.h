#pragma once
// What a model definition dialog reads of its geography: the name, the datasets in id order with
// their properties (asked anew each time, since the project may change under a dialog) and the
// distinct values of a dataset, read once per dataset while the dialog is open, since reading them
// scans the whole dataset.

#include "DatasetProps.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>

class DefinitionData
{
public:
    explicit DefinitionData(int geographyId) : mGeographyId(geographyId) {}

    void SetGeography(int geographyId) { mGeographyId = geographyId; }
    int Geography() const { return mGeographyId; }
    QString GeographyName() const;
    // The geography's packed dataset ids, ascending; empty for an unknown geography.
    QList<int> DatasetIds() const;
    static DatasetProps Props(int datasetId);
    // The texts of the distinct values, ascending; empty when the dataset has none.
    const QStringList& DistinctValues(int datasetId);

    // Reads a dataset's distinct values as texts; the data library's unless a test replaces it.
    static std::function<QStringList(int datasetId)>& DistinctValuesReader();

    // Decimal, integer and the three numeric raster kinds; every other dataset is categorical.
    static bool IsNumeric(int dataType) { return (dataType & 0x703) != 0; }

private:
    int mGeographyId;
    QHash<int, QStringList> mDistinctValues;
};

// "<base>" unless a name of the list is exactly that, else "<base> n" with the smallest n from 2
// whose text is free.
QString ProposeModelName(const QString& base, const QStringList& takenNames);
