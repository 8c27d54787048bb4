#pragma once
// The design matrix of a stored regression model at one time: one row per object that has every
// value the model's columns need, its response and (when weighted) a usable weight; one column per
// design column that some used object does not have at zero, after the intercept column of ones.
// Objects with independents but no response keep their design rows for prediction.

#include "RegressionFit.h"
#include "RegressionModels.h"

#include <QMap>
#include <QSet>
#include <QVector>

struct ModelDesign
{
    velt_matrix X;
    velt_vector y;
    velt_diagonal_matrix W;
    // The object id of each row of X.
    QVector<int> rowIds;
    // Objects whose design row lacks a value, and objects that lack the response or the weight.
    QSet<int> predictorFailures;
    QSet<int> responseFailures;
    // Object id -> design row, reduced to X's columns, of the objects with a row but no response.
    QMap<int, velt_vector> predictionRows;
    // The column code of every column of X after the intercept: term index << 16 | place in the term.
    QVector<int> codes;
    bool zeroIntercept = false;
    int objectCount = 0;

    // The columns of X (the intercept counted) that each of the model's terms owns.
    QVector<QVector<int>> TermColumns(int termCount) const;
    // Drops X's columns at the positions RemoveCollinearColumns recorded, with their codes and the
    // prediction rows' entries.
    void RemoveColumns(const QVector<int>& removedInOrder);
};

enum class DesignResult { Built, NoData, Cancelled };

// includedTerms, when given, keeps the columns of the terms flagged true only. With forceReference
// an object at every column's reference level gets 0 instead of effect coding's -1. Weights that
// are missing, not finite or not positive count as a missing response; so do responses and
// numeric values that are not finite.
DesignResult BuildModelDesign(const RegressionModel& model, qint64 time, bool useWeights, int weightDatasetId,
                              bool forceReference, const QVector<bool>* includedTerms, ModelDesign& design);

// The dataset is numeric (decimal, integer or a numeric raster kind).
bool IsNumericDataset(int datasetId);
