/*
 * Standardises each time slice on its own: the requested window is intersected with the dataset's
 * times, and each resulting interval is read, given its own mean and deviation, and stored under
 * the same interval. The output dataset is created before the first slice is read, so a run may
 * end with nothing stored in it; KeepUnlessEmpty settles that at the end. Slices without data are
 * logged and skipped.
 */
#include "ZScoreRun.h"

#include "AnalysisIntervals.h"
#include "DatasetLevelFolder.h"
#include "PositionalParameters.h"
#include "ResultStore.h"
#include "RunLog.h"

#include <cmath>

namespace {
constexpr int ValueCount = 4;
} // namespace

ZScoreRun::ZScoreRun(const QVector<MethodParameter>& values, MethodReport* report) : mValues(values), mReport(report) {}

// Uses only its arguments, and leaves mean and sd untouched when it returns false. For the values
// 2, 4 and 9 the mean is 5, the squares are 9 + 1 + 16 = 26, and sd is the root of 26 / 3, about
// 2.94.
bool ZScoreRun::SliceMoments(const VELT_ConstDataContainer& values, double& mean, double& sd)
{
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < values.count(); ++i)
        if (!values.isMissing(i)) {
            sum += values.value(i);
            ++count;
        }
    // Guards both divisions by count below.
    if (count == 0)
        return false;
    mean = sum / count;
    double squares = 0.0;
    for (int i = 0; i < values.count(); ++i)
        if (!values.isMissing(i))
            squares += (values.value(i) - mean) * (values.value(i) - mean);
    sd = std::sqrt(squares / count);
    return true;
}

bool ZScoreRun::Run()
{
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast,
                      QStringLiteral("Z-score standardization method")))
        return false;
    const int datasetId = p.Int(0);
    Interval window;
    window.startTime = p.Integer(1);
    window.endTime = p.Integer(2);
    // Both ends belong to the window, so data exactly at the start or end time takes part.
    window.inclusiveStart = window.inclusiveEnd = true;

    const int geographyId = VELT_GetGeographyId(datasetId);
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    const DatasetProps dataset = VELT_GetDatasetProperties(datasetId);
    const int outputId =
        mList.AddNewOutputDataset(MethodId, mValues, geographyId, p.Text(3), 1, 1, DatasetLevelFolder(dataset));
    VELT_SetShortDescription(outputId, QStringLiteral("Z-score standardization of the parent data set"));
    if (mReport)
        mReport->datasetIds.append(outputId);

    VELT_Progress progress("Z score", "Calculating Z scores...", "Cancel");
    const RunLog log("Z score", "Z score");
    QVector<Interval> dataTimes;
    VELT_GetAllDatasetTimes(datasetId, 0, dataTimes);
    // A dataset without times has nothing inside the window.
    const QVector<Interval> intervals = VELT_IntervalIntersection({ window }, dataTimes, true);
    const int n = intervals.size();
    for (int i = 0; i < n; ++i) {
        const VELT_ConstDataContainer values(datasetId, AnalysisTime(intervals[i]), 0, false);
        double mean = 0.0, sd = 0.0;
        // The cheap count comes first, so an empty slice is not scanned for its moments.
        if (values.validCount() == 0 || !SliceMoments(values, mean, sd)) {
            VELT_AddToLog(QStringLiteral("Z-score standardization method: No data in the interval %1. Skipping "
                                         "calculations.")
                              .arg(IntervalText(geography.timeFormat, intervals[i])));
            continue;
        }
        // A fresh buffer for each slice: missing indices, and those beyond the slice's count, keep
        // 0.
        QVector<double> z(int(geography.objectCount), 0.0);
        const int count = std::min(values.count(), z.size());
        for (int j = 0; j < count; ++j) {
            // Equal values throughout a slice give sd 0, and each then scores 0, its distance from
            // the mean, instead of dividing by 0.
            if (!values.isMissing(j))
                z[j] = sd == 0.0 ? 0.0 : (values.value(j) - mean) / sd;
            // A cancel leaves before the store below, so the current slice is not written, though
            // earlier ones already are.
            if (j % 1000 == 0 && !VELT_Progress::UpdateProgress(int((double(j) / count + i) * 100 / n), nullptr))
                return log.Canceled();
        }
        ResultStore::StoreDecimals(outputId, intervals[i], z, values.getMissingData(),
                                   ResultStore::DecimalType(geography));
    }
    return log.KeepUnlessEmpty(mList);
}
