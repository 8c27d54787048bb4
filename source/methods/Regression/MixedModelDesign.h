#pragma once
// The per-subject designs of a mixed model at one time: the fixed design (intercept and every
// term's levels, collinear columns removed over all subjects' rows together), the random design
// and the responses of every group that has at least one complete observation.

#include "MixedModelData.h"
#include "MixedModelLayout.h"

#include <QSet>
#include <QString>
#include <QVector>

struct MixedModelDesign
{
    MixedModelSubjects subjects;
    // Per kept subject: the group position it came from and its members without a complete row.
    QVector<int> kept;
    QVector<QSet<int>> missingIds;
    // Group positions without a complete row.
    QSet<int> skipped;
    QStringList fixedLabels;
    // Per model term, the positions of its columns in the fitted fixed design.
    QVector<QVector<int>> termColumns;
    int objectCount = 0;
};

enum class MixedDesignResult { Built, Skipped, Cancelled };

// members: the object ids of every group, in group order. Logs why an interval is skipped, with
// intervalText in the message. Weights, when used, make the residual variance of an observation
// inversely proportional to its weight.
MixedDesignResult BuildMixedModelMatrices(const MixedRegressionModel& model, const MixedModelLayout& layout,
                                          const QVector<QVector<int>>& members, qint64 time, bool useWeights,
                                          int weightId, const QString& intervalText, MixedModelDesign& design);
