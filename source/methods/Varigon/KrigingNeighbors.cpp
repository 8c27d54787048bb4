/*
 * Chooses the source objects that enter one destination's kriging system. FindKrigingNeighbors
 * takes one of four routes: a stored weight row, a list of raster pixels, a ranking by variogram
 * value or a nearest-first walk of a point tree. Apart from the weight row and the shortcut in
 * NearestAtOnce, candidates pass through Accept, which filters them, limits the sectors and says
 * when to stop. Accepted ids are appended to the caller's list, whose size drives both the stop
 * test and the verdict, so it has to be empty on entry.
 */
#include "KrigingNeighbors.h"

#include "KrigingGeometry.h"
#include "WeightRowsCache.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {
// With a minimum of 4 and a maximum of 16, a non-stratified search goes on to 16 neighbours, while
// a quadrant or octant search ends at 4 in total, however they are spread.
int StopCount(const SearchSettings& s)
{
    return s.searchType == SearchSettings::NonStratified ? s.maxObservations : s.minObservations;
}

int SectorCount(int searchType)
{
    return searchType == SearchSettings::Quadrant ? 4 : searchType == SearchSettings::Octant ? 8 : 1;
}

// A minimum of 0 still asks for one neighbour. With a minimum of 3, two neighbours make the search
// fail, although they stay in the list.
bool Verdict(const SearchSettings& s, const QVector<int>& neighbors)
{
    return s.minObservations > 0 ? neighbors.size() >= s.minObservations : !neighbors.isEmpty();
}

// The shared rules of both kinds of candidate, once the candidate's sector is known.
bool Accept(int destination, const SearchSettings& s, int candidate, int sector, QVector<int>& neighbors,
            QVector<int>& counts)
{
    // Refused candidates leave before the count test, so they take no place in a sector and cannot
    // end the search.
    if (s.excludeSelf && candidate == destination)
        return false;
    if (!s.sourceChecker.checkId(candidate))
        return false;
    // No cap is applied here: the maximum holds because callers stop on true, and this is what
    // lets tied candidates go beyond it.
    if (s.searchType == SearchSettings::NonStratified) {
        neighbors.append(candidate);
        ++counts[0];
    } else if (counts[sector] < s.maxObservations) {
        // Candidates for a full sector are passed over. With a maximum of 2 in quadrants, a third
        // point in one quadrant is dropped and the walk goes on to farther points in the others.
        ++counts[sector];
        neighbors.append(candidate);
    }
    return neighbors.size() >= StopCount(s);
}

// The tolerance is relative, so it works in any length unit: against a reference of 100 the
// difference may be about 1e-12. A reference of 0 would divide by zero, so there an exact 0 is
// required.
bool TiesWith(double squaredDistance, double reference)
{
    if (reference == 0.0)
        return squaredDistance == 0.0;
    return std::abs(squaredDistance - reference) / reference <= 1e-14;
}

// Takes the ids in the order of the weight row. Distances, sectors and observation counts play no
// part: one kept id is enough for true.
bool WeightSetNeighbors(int destination, const KrigingSettings& k, const SearchSettings& s, QVector<int>& neighbors)
{
    if (!s.weightRows)
        return false;
    std::vector<WeightRowsCache::Entry> scratch;
    const WeightRowsCache::Row row = s.weightRows->Neighbors(destination, scratch);
    for (const WeightRowsCache::Entry* e = row.begin; e != row.end; ++e) {
        if (s.excludeSelf && e->id == destination)
            continue;
        if (k.srcChecker.checkId(e->id))
            neighbors.append(e->id);
    }
    return !neighbors.isEmpty();
}

// Turns the template's offsets into pixel indices around the destination. With 10 columns,
// destination 23 is row 2, column 3, and an offset of -1 row and +2 columns lands on row 1, column
// 5, index 15.
QVector<PixelOffset> PlacedTemplate(int destination, const KrigingSettings& k, const SearchSettings& s)
{
    const GeoProps& raster = k.srcGeoProps;
    if (raster.geoType != GeoProps::Raster)
        throw std::logic_error("Expecting raster geography");
    const int row = destination / raster.columns;
    const int column = destination % raster.columns;
    QVector<PixelOffset> placed = s.pixelTemplate;
    for (PixelOffset& entry : placed) {
        const int r = entry.rowOffset + row;
        const int c = entry.columnOffset + column;
        // Row and column are tested separately, since a column past the right edge would otherwise
        // give a plausible index in the next row. Outside entries stay as -1, which
        // TemplateNeighbors skips.
        entry.pixelIndex = r >= 0 && r < raster.rows && c >= 0 && c < raster.columns ? r * raster.columns + c : -1;
    }
    return placed;
}

QVector<PixelOffset> EllipseTemplate(const QPointF& destination, const KrigingSettings& k, const SearchSettings& s)
{
    const GeoProps& raster = k.srcGeoProps;
    PixelList pixels;
    VELT_QueryRasterWithEllipse(raster.id, destination, s.majorRadius, s.minorRadius, s.azimuth, false, pixels);
    const QPointF from = s.rotation.Apply(destination);
    QVector<PixelOffset> entries;
    entries.reserve(pixels.size());
    for (const auto& pixel : pixels) {
        const int pixelIndex = int(pixel.second) * raster.columns + int(pixel.first);
        const QPointF centre = RasterCellCentre(raster, pixelIndex);
        const QPointF to = s.rotation.Apply(centre);
        PixelOffset entry;
        entry.pixelIndex = pixelIndex;
        const double dx = centre.x() - destination.x();
        const double dy = centre.y() - destination.y();
        // Measured after the rotation is applied to both ends, so the order is that of the
        // transformed space, while the direction below uses plain coordinates.
        entry.squaredDistance = (to.x() - from.x()) * (to.x() - from.x()) + (to.y() - from.y()) * (to.y() - from.y());
        // For a pixel centred on the destination, rounding noise in dx and dy would pick an
        // arbitrary sector, so its direction is pinned to 0.
        entry.direction = std::abs(dx) <= 1e-12 && std::abs(dy) <= 1e-12 ? 0.0 : std::atan2(dy, dx);
        entries.append(entry);
    }
    // TemplateNeighbors stops early and looks for ties right behind that place, which needs
    // ascending distances.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PixelOffset& a, const PixelOffset& b) { return a.squaredDistance < b.squaredDistance; });
    return entries;
}

bool TemplateNeighbors(int destination, const SearchSettings& s, const QVector<PixelOffset>& entries,
                       QVector<int>& neighbors, QVector<int>& counts)
{
    int filledAt = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].pixelIndex == -1)
            continue;
        if (AddPixelCandidate(destination, s, entries[i], neighbors, counts)) {
            filledAt = i;
            break;
        }
    }
    // Entries as far away as the one that filled the list are offered too, so their order does not
    // decide. With a non-stratified maximum of 4 and squared distances 0, 1, 1, 1, 1, the list
    // fills at the fourth entry and the fifth still joins.
    if (filledAt >= 0) {
        const double reference = entries[filledAt].squaredDistance;
        for (int i = filledAt + 1; i < entries.size() && TiesWith(entries[i].squaredDistance, reference); ++i)
            if (entries[i].pixelIndex != -1)
                AddPixelCandidate(destination, s, entries[i], neighbors, counts);
    }
    return Verdict(s, neighbors);
}

// Ranks by variogram value instead of distance, so under an anisotropic model a farther point can
// come before a nearer one. Candidates within the radius therefore have to be gathered and sorted
// before the first is offered.
bool VariogramNeighbors(int destination, const QPointF& point, const KrigingSettings& k, const SearchSettings& s,
                        QVector<int>& neighbors, QVector<int>& counts)
{
    struct Keyed
    {
        double key;
        int id;
    };
    std::vector<Keyed> candidates;
    const auto keyOf = [&](int id, double d) {
        const QPointF& q = s.sourcePoints[id];
        double key = k.model.Variogram(d, std::atan2(q.y() - point.y(), q.x() - point.x()));
        // Points beyond the range can share the sill exactly. Adding the distance orders them:
        // with a sill of 10, points at 50 and 80 get keys 60 and 90.
        if (key == k.model.Sill())
            key += d;
        candidates.push_back({ key, id });
    };
    if (!s.candidateIds.isEmpty()) {
        const int count = std::min(s.candidateCount, s.candidateIds.size());
        for (int n = 0; n < count; ++n) {
            const int id = s.candidateIds[n];
            const double d = PointDistance(point, s.sourcePoints[id]);
            if (!(d > s.radius))
                keyOf(id, d);
        }
    } else {
        void* state = nullptr;
        ptTreeQueryResult hit;
        const QSet<int> none;
        bool more = VELT_GetPointTreeFirstNearestNeighbor(s.pointTreeId, s.rotation.Apply(point), none, hit, state);
        while (more && hit.squaredDistance <= s.radius * s.radius) {
            keyOf(hit.id, std::sqrt(hit.squaredDistance));
            more = VELT_GetPointTreeNextNearestNeighbor(s.pointTreeId, none, hit, state);
        }
        VELT_DoneWithPointTreeNearestNeighbors(s.pointTreeId, state);
    }
    if (candidates.empty())
        return false;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    for (const Keyed& c : candidates) {
        ptTreeQueryResult candidate;
        candidate.point = s.sourcePoints[c.id];
        candidate.id = c.id;
        candidate.weight = 1.0;
        // Sectors come from untransformed coordinates here, and no tied candidates are added after
        // the stop, unlike in the tree route.
        if (AddPointCandidate(destination, point, s, candidate, neighbors, counts))
            break;
    }
    return Verdict(s, neighbors);
}

// A search that keeps every candidate until its maximum gets the tree's k nearest (with the points
// tied with the k-th) at once: the nearest-first walk would give the same points in the same order.
// False, nothing taken, when one of them would be refused: the walk then goes past it.
bool NearestAtOnce(const QPointF& from, const SearchSettings& s, QVector<int>& neighbors,
                   QVector<ptTreeQueryResult>& nearest)
{
    // An excluded destination would use up one of the k places, and a full sector may need points
    // beyond the k nearest, so both cases are left to the walk.
    if (s.searchType != SearchSettings::NonStratified || s.excludeSelf || s.maxObservations < 1)
        return false;
    nearest.clear();
    const QSet<int> none;
    if (!VELT_GetPointTreeNearestNeighbors(s.pointTreeId, from, s.maxObservations, none, nearest))
        return false;
    // A point without a finite distance leaves its ties to the walk's rule.
    for (const ptTreeQueryResult& hit : nearest)
        if (!s.sourceChecker.checkId(hit.id) || !std::isfinite(hit.squaredDistance))
            return false;
    const double limit = s.radius * s.radius;
    for (const ptTreeQueryResult& hit : nearest) {
        if (hit.squaredDistance > limit)
            break;
        neighbors.append(hit.id);
    }
    return true;
}

// Tries the single query first, then walks outwards: the first hit, more hits until the list is
// full, then those tied with the last. Once the walk has started, each exit passes state to
// VELT_DoneWithPointTreeNearestNeighbors, and a new return path has to do so too.
bool TreeNeighbors(int destination, const QPointF& point, const SearchSettings& s, QVector<int>& neighbors,
                   QVector<int>& counts, QVector<ptTreeQueryResult>& nearest)
{
    const QPointF from = s.rotation.Apply(point);
    if (NearestAtOnce(from, s, neighbors, nearest))
        return Verdict(s, neighbors);
    const double limit = s.radius * s.radius;
    void* state = nullptr;
    ptTreeQueryResult hit;
    const QSet<int> none;
    if (!VELT_GetPointTreeFirstNearestNeighbor(s.pointTreeId, from, none, hit, state) || hit.squaredDistance > limit) {
        VELT_DoneWithPointTreeNearestNeighbors(s.pointTreeId, state);
        return false;
    }
    // Offered in the tree's space: sectors are those of the transformed offsets.
    bool full = AddPointCandidate(destination, from, s, hit, neighbors, counts);
    while (!full) {
        if (!VELT_GetPointTreeNextNearestNeighbor(s.pointTreeId, none, hit, state) || hit.squaredDistance > limit) {
            VELT_DoneWithPointTreeNearestNeighbors(s.pointTreeId, state);
            return Verdict(s, neighbors);
        }
        full = AddPointCandidate(destination, from, s, hit, neighbors, counts);
    }
    // Copied because the next call overwrites hit, and ties are measured against the point that
    // filled the list.
    const double reference = hit.squaredDistance;
    while (VELT_GetPointTreeNextNearestNeighbor(s.pointTreeId, none, hit, state) && hit.squaredDistance <= limit
           && TiesWith(hit.squaredDistance, reference))
        AddPointCandidate(destination, from, s, hit, neighbors, counts);
    VELT_DoneWithPointTreeNearestNeighbors(s.pointTreeId, state);
    return Verdict(s, neighbors);
}
} // namespace

int PointSector(double dx, double dy, int searchType)
{
    const int quadrant = dx >= 0 ? (dy >= 0 ? 0 : 3) : (dy >= 0 ? 1 : 2);
    if (searchType != SearchSettings::Octant)
        return quadrant;
    const bool flat = std::abs(dy) <= std::abs(dx);
    // The quadrant and the larger offset give the octant: (3, 1) is quadrant 0 and flat, octant 0;
    // (-1, 3) is quadrant 1 and steep, octant 2; (1, -3) is quadrant 3 and steep, octant 6. An
    // exact diagonal counts as flat.
    static const int flatOctant[4] = { 0, 3, 4, 7 };
    static const int steepOctant[4] = { 1, 2, 5, 6 };
    return flat ? flatOctant[quadrant] : steepOctant[quadrant];
}

int PixelSector(double direction, int searchType)
{
    // Negative angles from atan2 move up by a full turn: straight down, -pi/2, becomes 3*pi/2 and
    // falls in quadrant 3 or octant 6.
    double a = direction < 0 ? direction + 2 * M_PI : direction;
    const int sectors = searchType == SearchSettings::Octant ? 8 : 4;
    const int sector = int(std::floor(a / (2 * M_PI / sectors)));
    // A tiny negative angle plus a full turn can round to exactly 2*pi, which would index one past
    // the last sector.
    return std::min(std::max(sector, 0), sectors - 1);
}

bool AddPointCandidate(int destination, const QPointF& destinationPoint, const SearchSettings& s,
                       const ptTreeQueryResult& candidate, QVector<int>& neighbors, QVector<int>& counts)
{
    const int sector = s.searchType == SearchSettings::NonStratified
                           ? 0
                           : PointSector(candidate.point.x() - destinationPoint.x(),
                                         candidate.point.y() - destinationPoint.y(), s.searchType);
    return Accept(destination, s, candidate.id, sector, neighbors, counts);
}

bool AddPixelCandidate(int destination, const SearchSettings& s, const PixelOffset& entry, QVector<int>& neighbors,
                       QVector<int>& counts)
{
    const int sector = s.searchType == SearchSettings::NonStratified ? 0 : PixelSector(entry.direction, s.searchType);
    return Accept(destination, s, entry.pixelIndex, sector, neighbors, counts);
}

bool FindKrigingNeighbors(int destination, const QPointF& point, const KrigingSettings& k, const SearchSettings& s,
                          QVector<int>& neighbors)
{
    // Served before the location test because a weight row is found by the destination's id alone.
    if (s.useWeightSet)
        return WeightSetNeighbors(destination, k, s, neighbors);
    // A destination without a location has no neighbourhood; a NaN would walk the whole tree.
    if (std::isnan(point.x()) || std::isnan(point.y()))
        return false;
    QVector<PixelOffset> entries;
    if (s.destinationIsSourceRaster)
        entries = PlacedTemplate(destination, k, s);
    else if (k.srcGeoProps.geoType == GeoProps::Raster && k.srcGeoProps.id != k.destGeoProps.id)
        entries = EllipseTemplate(point, k, s);
    // Kept by the calling thread from one search to the next, and looked up once per search: in a
    // plug-in each lookup is a call.
    struct Scratch
    {
        QVector<int> counts;
        QVector<ptTreeQueryResult> nearest;
    };
    thread_local Scratch scratch;
    QVector<int>& counts = scratch.counts;
    // The scratch outlives the call, so the previous search's counts have to be zeroed and the
    // length fitted to this search type.
    counts.fill(0, SectorCount(s.searchType));
    if (s.distanceMetric == SearchSettings::VariogramModel && k.srcGeoProps.geoType != GeoProps::Raster)
        return VariogramNeighbors(destination, point, k, s, neighbors, counts);
    if (s.pointTreeId < 0)
        return TemplateNeighbors(destination, s, entries, neighbors, counts);
    return TreeNeighbors(destination, point, s, neighbors, counts, scratch.nearest);
}
