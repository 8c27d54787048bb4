#pragma once
// The log table of a global statistic and its p value, one row per analysed interval; a p value at
// or below the alpha level is shown in red, a statistic that is no finite number as "-".

#include "PluginAPI.h"

class GlobalResultsTable
{
public:
    explicit GlobalResultsTable(const char* statisticName);

    void AddRow(const QString& intervalText, double statistic, double p, double alpha);
    int rowCount() const { return mRows; }
    // The table with its closing tags.
    void Log() const;

private:
    QString mText;
    int mRows = 0;
};
