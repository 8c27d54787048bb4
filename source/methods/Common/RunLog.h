#pragma once
// The log lines and dialogs that a local statistic's run writes for skipped intervals, cancels
// and runs without results, named after the method.

#include "PluginAPI.h"

class NewDatasetList;

class RunLog
{
public:
    // methodName as the lines name it ("Univariate local Moran"); resultName as the warning of an
    // empty run names it ("Local Moran").
    RunLog(const char* methodName, const char* resultName);

    void NoValidData(const QString& intervalText) const;
    void AllValuesSame(const QString& intervalText) const;
    void NoNeighbours(const QString& intervalText) const;
    // "<methodName> canceled"; returns false for the run to return.
    bool Canceled() const;
    // When every output of the list is empty: the "No valid data" warning, the same line in the
    // log, and false. Otherwise the list is kept and true returned.
    bool KeepUnlessEmpty(NewDatasetList& list) const;

private:
    void Skipping(const QString& reason, const QString& intervalText) const;

    QString mMethodName;
    QString mResultName;
};
