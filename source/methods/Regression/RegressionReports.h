#pragma once
// The HTML reports of aspatial regression: the full model's statistics, analysis of variance,
// parameters and correlations; the final model of a selection; and the best-subset and stepwise
// summaries. Every table goes to the log as one entry; names from the project are escaped.

#include "FullModelStatistics.h"
#include "RegressionWorkspace.h"
#include "TermSelection.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A table of report cells: header cells bold, rows opened and closed by the caller's calls.
class ReportTable
{
public:
    ReportTable();
    void Header(const QStringList& cells);
    void BeginRow();
    void EndRow();
    void Text(const QString& text, bool bold = false);
    void Integer(int value);
    // A P value: below 1e-6 shown as 0, red below 0.05.
    void P(double p);
    // Not finite: "-".
    void Number(double value);
    QString Finish();

private:
    QString mText;
};

struct FullModelReport
{
    QString interval;
    QString dependentName;
    // The label of every estimate, "Intercept" first when there is one.
    QStringList labels;
    QStringList termNames;
    QStringList variableNames;
};

// Logs the full model's report and fills the workspace's four tables.
void ReportFullModel(const FullModelReport& names, const FittedModel& model, const LinearStatistics* linear,
                     const QVector<TypeIIIRow>* typeIII, const LikelihoodStatistics* likelihood,
                     const PoissonFit* poisson, const QVector<ParameterTest>& parameters,
                     const QVector<QVector<double>>& correlations, RegressionWorkspace& workspace);

// Logs a selected model's statistics and final parameter table, appends its result rows and
// returns the report text.
QString ReportSelectedModel(const QStringList& labels, const FittedModel& model, const LinearStatistics* linear,
                            const LikelihoodStatistics* likelihood, const PoissonFit* poisson,
                            const QVector<ParameterTest>& parameters, RegressionWorkspace& workspace);

// "Best Subset Summary" with the candidates in ranking order; appends their result rows.
void ReportBestSubsets(const QString& type, const QStringList& termNames, const QVector<RankedSubset>& best,
                       RegressionWorkspace& workspace);

// The stepwise summary table; appends one result row per step.
void ReportStepwise(const QString& type, bool forward, const QString& interval, const QStringList& termNames,
                    const QVector<StepwiseRow>& rows, RegressionWorkspace& workspace);
