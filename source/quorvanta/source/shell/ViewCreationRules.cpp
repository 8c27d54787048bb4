/*
 * Works out defaults and checks for new views without keeping any state: each answer comes from
 * the arguments and, for a graph request, from the controller's geographies and the registry of
 * graph kinds. A graph request passes its checks from cheap to specific, and the first that fails
 * ends it.
 */
#include "shell/ViewCreationRules.h"

#include "frames/GraphKindRegistry.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"

#include <algorithm>
#include <cmath>

int ViewCreationRules::HistogramBins(unsigned objectCount, int distinctValues)
{
    // The fraction is cut off: 50 objects give 7.07 and so 7 bins, or 5 if there are 5 distinct
    // values.
    int bins = int(std::max(4.0, std::sqrt(double(objectCount))));
    bins = std::min(bins, 100);
    bins = std::min(bins, distinctValues);
    return std::max(bins, 1);
}

bool ViewCreationRules::JoinTimeFormats(TimeFormat mapFormat, TimeFormat geographyFormat, TimeFormat& joined)
{
    // Set before the test, so a refused join still hands back the map's own format.
    joined = mapFormat;
    if (mapFormat == geographyFormat)
        return true;
    const bool datesWithDateTimes = (mapFormat == DateOnly && geographyFormat == DateAndTime)
                                    || (mapFormat == DateAndTime && geographyFormat == DateOnly);
    if (datesWithDateTimes)
        joined = DateAndTime;
    return datesWithDateTimes;
}

QString ViewCreationRules::MapTitle(const QString& mapName)
{
    const QString prefix = QStringLiteral("Map: ");
    return mapName.startsWith(prefix) ? mapName : prefix + mapName;
}

bool ViewCreationRules::GraphRequestIsValid(const Controller& controller, GraphTypes kind,
                                            const QVector<int>& datasetIds, QString& logText)
{
    logText.clear();
    if (datasetIds.isEmpty())
        return false;
    // The upper 16 bits hold the geography: dataset id 196613 (3 * 65536 + 5) belongs to geography
    // 3.
    const int geographyId = GeographyOf(datasetIds.first());
    const bool oneGeography = std::all_of(datasetIds.cbegin(), datasetIds.cend(),
                                          [geographyId](int id) { return GeographyOf(id) == geographyId; });
    if (!controller.GetGeography(geographyId) || !oneGeography) {
        logText = QStringLiteral("Graph could not be generated (invalid geography id)");
        return false;
    }
    const GraphKindRegistry::Kind* graph = GraphKindRegistry::ForPluginCode(kind);
    if (!graph)
        return false;
    if (graph->objectsOnly && !controller.GetVectorGeography(geographyId)) {
        logText = QStringLiteral("Graph could not be generated (vector geography required)");
        return false;
    }
    return graph->TakesDatasets(datasetIds.size());
}
