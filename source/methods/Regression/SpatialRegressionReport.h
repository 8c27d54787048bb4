#pragma once
// The log report of one spatial regression interval: the model properties, the coefficients with
// their tests, and the diagnostics of the fitted model, as HTML tables with significant p values
// in red; the same numbers go into three result tables.

#include "RegressionWorkspace.h"
#include "SpatialRegressionFit.h"

#include <QString>
#include <QStringList>

struct SpatialReportNames
{
    QString interval;
    // The design columns of the interval, and the ones dropped as dependent on the others.
    QStringList columns;
    QStringList removedColumns;
    QString weightSet;
};

void ReportSpatialRegression(const SpatialReportNames& names, const SpatialRegressionFit& fit,
                             QVector<ModelProperties>& tables);

// A p value as the report shows and keeps it: below 1e-6 it is 0.
double ReportedP(double p);
