#pragma once
// Principal components of a stored PCA model per time interval: one score dataset per model
// variable (the k-th holds the k-th largest component), the matrix, eigenvalue and eigenvector
// tables in the log and the workspace, and maps of the first two components.

#include "MethodParameter.h"
#include "MethodReport.h"
#include "RegressionWorkspace.h"

#include <QString>
#include <QVector>

// The six values: geography, model, "Covariance matrix" or another text for the correlation
// matrix, start time, end time, output folder. workspace may be null.
bool RunPCA(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace* workspace);

// The long description of the run's datasets.
QString WritePCAReportHeader(const QVector<MethodParameter>& values);
