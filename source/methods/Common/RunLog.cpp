/*
 * Words a run's messages from the two names given at construction. The three skip notices differ
 * only in the reason they hand to Skipping, while Canceled and KeepUnlessEmpty also supply the
 * result for the run to return.
 */
#include "RunLog.h"

#include "AllDatasetsEmpty.h"
#include "NewDatasetList.h"

RunLog::RunLog(const char* methodName, const char* resultName)
    : mMethodName(QString::fromUtf8(methodName)), mResultName(QString::fromUtf8(resultName))
{
}

void RunLog::NoValidData(const QString& intervalText) const
{
    Skipping(QStringLiteral("No valid data in the interval"), intervalText);
}

void RunLog::AllValuesSame(const QString& intervalText) const
{
    Skipping(QStringLiteral("All data values the same in the interval"), intervalText);
}

void RunLog::NoNeighbours(const QString& intervalText) const
{
    Skipping(QStringLiteral("No objects have neighbors in the interval"), intervalText);
}

// All three texts are filled in by one arg call, so a percent sign with a digit inside the
// interval text is not taken for a placeholder.
void RunLog::Skipping(const QString& reason, const QString& intervalText) const
{
    VELT_AddToLog(
        QStringLiteral("<b>%1 method:</b> %2 %3. Skipping calculations.").arg(mMethodName, reason, intervalText));
}

bool RunLog::Canceled() const
{
    VELT_AddToLog(mMethodName + QStringLiteral(" canceled"));
    return false;
}

bool RunLog::KeepUnlessEmpty(NewDatasetList& list) const
{
    if (AllDatasetsEmpty(list)) {
        const QString text =
            mResultName + QStringLiteral(" completed but could not create any valid (non-empty) datasets");
        VELT_ShowWarningDialog(QStringLiteral("No valid data"), text);
        VELT_AddToLog(text);
        return false;
    }
    // Set only past the empty check, so an empty run leaves keep as it was.
    list.keep = true;
    return true;
}
