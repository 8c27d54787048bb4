// The text the log shows of what a first-generation problem held, one line per part it holds.

#include "ProblemSummary.h"

#include "PluginAPI.h"

namespace {

// Order and repeats of the ids are kept. An id without a dataset adds an empty name, so its place
// still shows between the commas.
QString DatasetNames(const QList<int>& ids)
{
    QStringList names;
    for (int id : ids)
        names.append(VELT_GetDatasetProperties(id).name);
    return names.join(QStringLiteral(", "));
}

// An empty list adds nothing, not even its label.
void ListLine(QString& summary, const char* label, const QList<int>& ids)
{
    if (!ids.isEmpty())
        summary += QLatin1String(label) + DatasetNames(ids) + QLatin1Char('\n');
}

// Ids count as present only above zero, so the default of -1 for a part the problem lacks writes
// no line.
void DatasetLine(QString& summary, const char* label, int id)
{
    if (id > 0)
        summary += QLatin1String(label) + VELT_GetDatasetProperties(id).name + QLatin1Char('\n');
}

// The default order of 0 stands for a part that is absent and is left out.
void OrderLine(QString& summary, const char* label, int order)
{
    if (order > 0)
        summary += QLatin1String(label) + QString::number(order) + QLatin1Char('\n');
}

} // namespace

void BuildProblemSummary(const ImportedProblem& problem, QString& summary)
{
    // The text replaces what the caller's string held; everything below only appends.
    summary.clear();
    // Weight sets have a lookup of their own, so ListLine, which asks for datasets, cannot serve
    // here.
    if (!problem.weightSetIds.isEmpty()) {
        QStringList names;
        for (int id : problem.weightSetIds)
            names.append(VELT_GetSpatialWeightSetProperties(id).name);
        summary += QStringLiteral("Spatial weight datasets = ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n');
    }
    if (problem.zeroIntercept)
        summary += QStringLiteral("Using zero intercept\n");
    // This line is written for every problem, without a test of the id; an unknown dataset leaves
    // the name empty.
    summary += QStringLiteral(" Dependent variable = ") + VELT_GetDatasetProperties(problem.dependentId).name
               + QLatin1Char('\n');
    DatasetLine(summary, "Lagged dependent variable = ", problem.laggedDependentId);
    ListLine(summary, "Independent variables = ", problem.independentIds);
    ListLine(summary, "Lagged independent variables = ", problem.laggedIndependentIds);
    DatasetLine(summary, "Structural variable = ", problem.structuralId);
    ListLine(summary, "Expansion variables = ", problem.expansionIds);
    ListLine(summary, "Heteroskedastic variables = ", problem.heteroskedasticIds);
    ListLine(summary, "Instrumental variables = ", problem.instrumentalIds);
    OrderLine(summary, "Trend order = ", problem.trendOrder);
    OrderLine(summary, "Expansion order = ", problem.expansionOrder);
}
