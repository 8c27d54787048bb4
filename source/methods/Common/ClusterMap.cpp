/*
 * Builds a categorical colour scheme from a table of labels and asks the application for a single
 * map that uses it. The scheme is made separately, so the caller passes it in with the intervals
 * to try.
 */
#include "ClusterMap.h"

#include "AnalysisIntervals.h"

ColorSchemeInfo ClusterScheme(int labelDatasetId, const QVector<ClusterCategory>& categories)
{
    ColorSchemeInfo scheme;
    scheme.type = 3;
    scheme.dataIds = { labelDatasetId };
    for (const ClusterCategory& category : categories) {
        ColorCategoryInfo info;
        info.color = category.color;
        info.label = QString::fromUtf8(category.legend);
        // Objects are matched on the stored label text, while the legend text is only shown.
        info.values = { datum(category.label) };
        scheme.categories.append(info);
    }
    return scheme;
}

int ShowClusterMap(int geographyId, int labelDatasetId, const QVector<Interval>& intervals, const QString& title,
                   const ColorSchemeInfo& scheme, qint64* shownTime)
{
    if (labelDatasetId < 0)
        return -1;
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    if (geography.metaData.value(QStringLiteral("Usage")).toString() == QLatin1String("Dummy"))
        return -1;
    for (const Interval& interval : intervals) {
        const qint64 time = DisplayTime(interval);
        // Skipped intervals have no labels. If only the third interval has data, the map opens at
        // that one's display time.
        if (!VELT_HasDataAtTime(labelDatasetId, time))
            continue;
        if (shownTime)
            *shownTime = time;
        return VELT_DisplayMap(geographyId, time, title, scheme, ColorSchemeInfo(), SymbolSchemeInfo());
    }
    return -1;
}
