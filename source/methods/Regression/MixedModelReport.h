#pragma once
// The log report of one fitted interval: fit statistics, the likelihood-ratio test against the
// model without random effects, the covariance parameters, the fixed coefficients, the type III
// tests and, when asked, the random coefficients of every group; each table's numbers are also
// kept by title and row label.

#include "MixedModelFit.h"
#include "MixedModelLayout.h"
#include "RegressionWorkspace.h"

#include <QString>
#include <QStringList>
#include <QVector>

struct MixedModelReportInput
{
    QString intervalText;
    const MixedModelLayout* layout = nullptr;
    const MixedModelFitResult* fit = nullptr;
    QStringList fixedLabels;
    // The group id of every kept subject.
    QVector<int> groupIds;
    bool ml = false;
    bool vc = true;
    // False for the generalised types whose scale is fixed at 1.
    bool scaleEstimated = true;
    bool randomCoefficientsToLog = false;
};

struct MixedModelReportOutput
{
    QVector<ModelProperties> tables;
    QString advice;
    // Per subject and random column: the two-sided P-value of the random coefficient.
    QVector<QVector<double>> randomPValues;
};

// The number of covariance parameters of G alone (the likelihood-ratio test's degrees of freedom).
int CovarianceParameterCount(int randomColumns, int randomTerms, bool vc);

void WriteMixedModelReport(const MixedModelReportInput& in, MixedModelReportOutput& out);
