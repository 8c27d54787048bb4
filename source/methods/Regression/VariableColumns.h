#pragma once
// The values of several numeric datasets of one geography at one time, a column per dataset and an
// entry per object (pixel index on a raster), with the objects that have a finite value in every
// column.

#include "velt_matrix.h"

#include <QSet>
#include <QVector>
#include <QtGlobal>

class VariableColumns
{
public:
    VariableColumns(const QVector<int>& datasetIds, qint64 time, int objectCount);

    int objectCount() const { return mObjectCount; }
    int variableCount() const { return mColumns.size(); }
    bool complete(int object) const { return mComplete[object] != 0; }
    double value(int variable, int object) const { return mColumns[variable][object]; }
    // Every object that lacks a value in some column.
    QSet<int> Missing() const;
    // The complete objects among the candidates, in their order.
    QVector<int> CompleteAmong(const QVector<int>& candidates) const;
    // One row per object of the list, one column per dataset.
    velt_matrix Rows(const QVector<int>& objects) const;

private:
    int mObjectCount;
    QVector<QVector<double>> mColumns;
    QVector<char> mComplete;
};

// The dataset exists and holds numbers (decimal, integer or a numeric raster kind).
bool IsNumericVariable(int datasetId);
// The dataset holds exactly one distinct value over all its times.
bool IsSingleValued(int datasetId);
