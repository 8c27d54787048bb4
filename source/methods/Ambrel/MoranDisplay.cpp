/*
 * Opens the result windows with one shared colour scheme, so a cluster category looks the same on
 * map and scatterplot. Keep gathers the ids of the opened windows, which is why Synchronise has to
 * be called last.
 */
#include "MoranDisplay.h"

#include "ClusterMap.h"
#include "MoranSignificance.h"

namespace {
const QString Title = QStringLiteral("Local Moran");
} // namespace

MoranDisplay::MoranDisplay(int labelDatasetId)
    : mLabelDatasetId(labelDatasetId), mScheme(ClusterScheme(labelDatasetId, MoranSignificance::Categories()))
{
}

void MoranDisplay::ClusterMap(int geographyId, const QVector<Interval>& intervals)
{
    Keep(ShowClusterMap(geographyId, mLabelDatasetId, intervals, Title, mScheme));
}

void MoranDisplay::Scatterplot(int zDatasetId, int lagDatasetId, qint64 time)
{
    // Zero on both axes parts high from low z-scores and lags.
    const QPointF origin(0, 0);
    Keep(VELT_DisplayScatterplot(zDatasetId, lagDatasetId, time, Title, mScheme, &origin, nullptr));
}

void MoranDisplay::Synchronise(qint64 time) const
{
    if (mWindows.size() > 1)
        VELT_TimeSyncWindows(mWindows, time);
}

// A negative id means no window was opened; 0 is a valid id.
void MoranDisplay::Keep(int windowId)
{
    if (windowId >= 0)
        mWindows.append(windowId);
}
