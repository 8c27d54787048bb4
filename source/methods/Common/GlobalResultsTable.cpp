/*
 * Builds an HTML table as text, one row at a time, and writes it to the log in one piece.
 */
#include "GlobalResultsTable.h"

#include <cmath>

GlobalResultsTable::GlobalResultsTable(const char* statisticName)
    : mText(
        QStringLiteral("<p><table border=\"1\"><tr><td><b>Time</b></td><td><b>%1</b></td><td><b>P value</b></td></tr>")
            .arg(QString::fromUtf8(statisticName)))
{
}

void GlobalResultsTable::AddRow(const QString& intervalText, double statistic, double p, double alpha)
{
    // Counted before the finite check, so a row of dashes also makes the table worth logging.
    ++mRows;
    if (!std::isfinite(statistic)) {
        mText += QStringLiteral("<tr><td>%1</td><td>-</td><td>-</td></tr>").arg(intervalText);
        return;
    }
    const QString pText = QString::number(p, 'f', 6);
    // Passing the three texts in one call keeps a percent sign in the interval text from being
    // taken for a placeholder.
    mText += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                 .arg(intervalText, QString::number(statistic, 'f', 6),
                      p <= alpha ? QStringLiteral("<font color=red>%1</font>").arg(pText) : pText);
}

void GlobalResultsTable::Log() const { VELT_AddToLog(mText + QStringLiteral("</table></p>")); }
