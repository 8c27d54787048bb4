/*
 * Turns either a subject dataset or a group geography into lists of object ids, one list per
 * group, from which the design is later built. Subject values are read as numbers first and read
 * again as text when that fails. A geography is handled by indexing the lower level points in a
 * tree and querying it once per polygon or cell. Both entry points reset the caller's groups
 * before filling them, and ids and members stay parallel.
 */
#include "MixedModelGroups.h"

#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numeric>

namespace {

// Text subjects: one group per distinct text, in text order, numbered from 0.
bool GroupByText(int subjectId, qint64 time, MixedModelGroups& groups)
{
    QVector<QString> values;
    if (!VELT_GetDataValues(subjectId, 0, time, values, groups.withoutSubject))
        return false;
    // The ordered map gives the text order, and visiting objects by rising index keeps each member
    // list ascending.
    std::map<QString, QVector<int>> byText;
    for (int object = 0; object < values.size(); ++object)
        if (!groups.withoutSubject.contains(object))
            byText[values[object]] << object;
    for (const auto& group : byText) {
        // The id is the list's size before the append, so the texts "A", "B", "C" get 0, 1, 2.
        groups.ids << groups.ids.size();
        groups.members << group.second;
    }
    return true;
}

} // namespace

bool GroupBySubject(int subjectId, qint64 time, MixedModelGroups& groups)
{
    groups = MixedModelGroups();
    QVector<double> values;
    if (!VELT_GetNumericValues(subjectId, 0, time, values, groups.withoutSubject)) {
        groups = MixedModelGroups();
        return GroupByText(subjectId, time, groups);
    }
    std::map<qint64, QVector<int>> byValue;
    for (int object = 0; object < values.size(); ++object) {
        const double value = values[object];
        // The bound keeps the later narrowing to int within range; values beyond it count as
        // having no subject, as do infinities and NaN.
        if (groups.withoutSubject.contains(object) || !std::isfinite(value) || std::fabs(value) > 2147483647.0) {
            groups.withoutSubject.insert(object);
            continue;
        }
        // The cast cuts toward zero, so 2.0 and 2.7 share group 2.
        byValue[qint64(value)] << object;
    }
    for (const auto& group : byValue) {
        groups.ids << int(group.first);
        groups.members << group.second;
    }
    return true;
}

bool GroupByGeography(int lowerGeographyId, const GeoProps& groupGeography, qint64 time, MixedModelGroups& groups,
                      QString& error)
{
    groups = MixedModelGroups();
    const bool polygons = groupGeography.geoType == GeoProps::Polygons;
    const bool raster = groupGeography.geoType == GeoProps::Raster;
    if (!polygons && !raster) {
        error = QStringLiteral("The group geography must be a polygon or raster geography");
        return false;
    }
    const int count = raster ? groupGeography.rows * groupGeography.columns : int(groupGeography.objectCount);
    const int tree = VELT_CreatePointTreeFromGeography(lowerGeographyId, time, PT_RotationMatrix());
    if (tree < 0) {
        error = QStringLiteral("The points of the lower level geography could not be indexed");
        return false;
    }
    // Both lists get their full size before the parallel part, so each task writes only to its own
    // members[g] and needs no lock.
    groups.ids.resize(count);
    std::iota(groups.ids.begin(), groups.ids.end(), 0);
    groups.members.resize(count);
    std::atomic<bool> failed { false };
    QtConcurrent::blockingMap(groups.ids, [&](int g) {
        QVector<ptTreeQueryResult> hits;
        const bool ok = raster ? VELT_QueryPointTreeWithRect(tree, groupGeography.GetCellRect(unsigned(g)), hits)
                               : VELT_QueryPointTreeWithPolygon(tree, groupGeography.id, g, time, hits);
        if (!ok && raster)
            failed = true;
        QVector<int>& members = groups.members[g];
        for (const ptTreeQueryResult& hit : hits)
            members << hit.id;
    });
    // blockingMap has returned, so no query still uses the tree; freeing it before the failure
    // test covers both exits.
    VELT_DeletePointTree(tree);
    if (failed) {
        error = QStringLiteral("The group geography's cells could not be queried");
        return false;
    }
    return true;
}
