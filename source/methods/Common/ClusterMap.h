#pragma once
// The map of a run's cluster labels that a local statistic asks the application for when it
// succeeds: a categorical colour scheme on the label dataset, one category per label.

#include "PluginAPI.h"

#include <QVector>

struct ClusterCategory
{
    // The value written to the label dataset.
    const char* label;
    // The category's text in the legend.
    const char* legend;
    QRgb color;
};

ColorSchemeInfo ClusterScheme(int labelDatasetId, const QVector<ClusterCategory>& categories);

// At the first interval whose display time has data in the label dataset, unless the geography is
// a "Dummy" one or there is no label dataset. The window id (-1 when no map was made); the time
// shown goes to shownTime.
int ShowClusterMap(int geographyId, int labelDatasetId, const QVector<Interval>& intervals, const QString& title,
                   const ColorSchemeInfo& scheme, qint64* shownTime = nullptr);
