#pragma once
// A problem of a first-generation problem file, as the host hands it over: what it held, as the
// text the log shows.

#include <QList>
#include <QString>

struct ImportedProblem
{
    int geographyId = -1;
    QList<int> weightSetIds;
    bool zeroIntercept = false;
    int dependentId = -1;
    int laggedDependentId = -1;
    QList<int> independentIds;
    QList<int> laggedIndependentIds;
    int structuralId = -1;
    QList<int> expansionIds;
    QList<int> heteroskedasticIds;
    QList<int> instrumentalIds;
    int trendOrder = 0;
    int expansionOrder = 0;
};

// One line per part the problem holds; names of datasets and weight sets that do not exist are empty.
void BuildProblemSummary(const ImportedProblem& problem, QString& summary);
