#pragma once
// What the expression language needs of the data library: the kind of a dataset, its values at one
// time and realization, and the statistics of a vector dataset. The calculator passes the data
// library's form; tests pass their own.

#include <MDatum.h>

#include <QVector>
#include <QtGlobal>

class ExpressionDataAccess
{
public:
    enum Statistic { Minimum, Maximum, Mean, StandardDeviation };

    struct DatasetKind
    {
        int dataType = 0;            // the data library's DataType bits
        bool unsignedValues = false; // integers held unsigned
        bool vectorGeography = true;
    };

    virtual ~ExpressionDataAccess() = default;

    // False when there is no such dataset.
    virtual bool Kind(int datasetId, DatasetKind* kind) const = 0;
    // Every object's value, missing where the dataset holds none.
    virtual QVector<MDatum> Values(int datasetId, qint64 time, int realization) = 0;
    // False when the statistic cannot be given (no values at that time, for instance).
    virtual bool Statistics(int datasetId, Statistic statistic, int realization, qint64 time, MDatum* value) = 0;
};
