#pragma once
// The windows a successful local Moran run asks for: the cluster map of its labels and the Moran
// scatterplot of z-scores against their lag, both coloured by the labels, kept in step in time.

#include "PluginAPI.h"

#include <QList>

class MoranDisplay
{
public:
    explicit MoranDisplay(int labelDatasetId);

    void ClusterMap(int geographyId, const QVector<Interval>& intervals);
    void Scatterplot(int zDatasetId, int lagDatasetId, qint64 time);
    // When more than one window was opened.
    void Synchronise(qint64 time) const;

private:
    void Keep(int windowId);

    int mLabelDatasetId;
    ColorSchemeInfo mScheme;
    QList<int> mWindows;
};
