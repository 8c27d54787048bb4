#pragma once
// How a stored mixed model lays out its designs: the fixed design is the intercept and one column
// per level of every term (random terms included, as their fixed means); the random design is the
// intercept when the model has a random intercept and one column per level of every random term.
// The random columns are grouped by term for the variance-components structure, and every column
// and term has the label the report and the output datasets show.

#include "RegressionModels.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

struct MixedModelLayout
{
    // Per model term, in term order: whether the term is random.
    QVector<bool> randomTerms;
    bool randomIntercept = false;
    // Random-design columns that share one variance: {0} for the intercept, then one block of
    // consecutive columns per random term.
    QVector<QVector<int>> groups;
    QStringList fixedLabels;
    QStringList randomLabels;
    QStringList randomTermNames;
    QMap<QString, QString> termOfRandomLabel;
    // One label per model term: its datasets' names joined by "*".
    QStringList termLabels;

    bool HasRandomPart() const { return randomIntercept || randomTerms.contains(true); }
};

MixedModelLayout LayOutMixedModel(const MixedRegressionModel& model);
