/*
 * Keeps point search trees behind integer handles and forwards plug-in calls to them. The create
 * functions build a tree and hand it to Register, which stores it in a table that owns it until
 * VELT_DeletePointTree. Each query looks its handle up with Tree and returns false for an unknown
 * one. Step-by-step searches carry their position in the caller's state pointer: first, then next
 * as often as wanted, then done. The table and the handle counter are shared without a lock.
 */
#include "PointTreeAPI.h"

#include "GeoPointTree.h"
#include "GeographyAccessAPI.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MVectorData.h"
#include "HilbertTreeRecordLoader.h"

#include <QMap>

#include <memory>

namespace {
QMap<int, GeoPointTree*>& Table()
{
    // A local static is built on first use, so the table exists even if a tree is registered while
    // other globals are still being initialised.
    static QMap<int, GeoPointTree*> table;
    return table;
}

// Counts up and is not lowered on deletion, so an old handle finds nothing instead of reaching a
// newer tree.
int gNextHandle = 0;

// value() looks the handle up without inserting an entry, unlike the map's non-const operator[].
GeoPointTree* Tree(int handle) { return Table().value(handle, nullptr); }

// Takes ownership of the tree. Handles start at 0, which leaves -1 free as the failure value of
// the create functions.
int Register(GeoPointTree* tree)
{
    const int handle = gNextHandle++;
    Table().insert(handle, tree);
    return handle;
}
} // namespace

int VELT_CreatePointTree() { return Register(new GeoPointTree); }

int VELT_CreatePointTreeFromPoints(const QVector<QPair<QPointF, int>>& points, const PT_RotationMatrix& matrix)
{
    if (points.isEmpty())
        return -1;
    try {
        auto tree = std::make_unique<GeoPointTree>();
        // Until release() the unique_ptr owns the tree, so a refused point set or an exception
        // frees it and no handle is used up.
        if (!tree->SetPoints(points, matrix))
            return -1;
        return Register(tree.release());
    } catch (...) {
        // Any exception becomes -1 here, whereas the centroid version below lets exceptions
        // through to its caller.
        return -1;
    }
}

int VELT_CreatePointTreeFromCentroids(int geographyId, qint64 time, const PT_RotationMatrix& matrix)
{
    // An unknown geography is turned away before a tree is allocated.
    if (!VELT_GetGeography(geographyId))
        return -1;
    auto tree = std::make_unique<GeoPointTree>();
    if (!tree->SetGeography(geographyId, time, matrix))
        return -1;
    return Register(tree.release());
}

int VELT_CreatePointTreeFromGeography(int geographyId, qint64 time, const PT_RotationMatrix& matrix)
{
    return VELT_CreatePointTreeFromCentroids(geographyId, time, matrix);
}

bool VELT_AddToPointTree(int handle, const QPointF& point, int id, const PT_RotationMatrix& matrix)
{
    GeoPointTree* tree = Tree(handle);
    // The matrix is applied to the point before it is stored, so it should be the one the tree was
    // built with; otherwise the new point lies in a different coordinate frame from the rest.
    return tree && tree->AddPointToSet(matrix.Apply(point), id);
}

bool VELT_RemoveFromPointTree(int handle, const QPointF& point, int id)
{
    GeoPointTree* tree = Tree(handle);
    // No matrix is applied on this path; the point is handed to the tree exactly as given.
    return tree && tree->RemovePointFromSet(point, id);
}

bool VELT_GetPointTreeFirstNearestNeighbor(int handle, const QPointF& point, const QSet<int>& excluded,
                                           ptTreeQueryResult& result, void*& state)
{
    const GeoPointTree* tree = Tree(handle);
    // The excluded ids are given to the search only at this first step. The function for the next
    // neighbour ignores its own set, so changing the set between steps has no effect through that
    // argument.
    return tree && tree->GetFirstNearestNeighbor(point, excluded, result, state);
}

bool VELT_GetPointTreeNextNearestNeighbor(int handle, const QSet<int>&, ptTreeQueryResult& result, void*& state)
{
    const GeoPointTree* tree = Tree(handle);
    return tree && tree->GetNextNearestNeighbor(result, state);
}

void VELT_DoneWithPointTreeNearestNeighbors(int handle, void*& state)
{
    // To be called with the same handle while the tree still exists: once the handle is deleted
    // the lookup fails and state is left as it is.
    if (const GeoPointTree* tree = Tree(handle))
        tree->DoneWithNeighborSearch(state);
}

bool VELT_GetPointTreeNearestNeighbors(int handle, const QPointF& point, int count, const QSet<int>& excluded,
                                       QVector<ptTreeQueryResult>& results)
{
    const GeoPointTree* tree = Tree(handle);
    return tree && tree->GetNearestNeighbors(point, count, excluded, results, true);
}

bool VELT_GetPointTreeRangeNeighbors(int handle, const QPointF& point, double distance, const QSet<int>& excluded,
                                     QVector<ptTreeQueryResult>& results)
{
    const GeoPointTree* tree = Tree(handle);
    return tree && tree->GetRangeNeighbors(point, distance, excluded, results, true);
}

bool VELT_QueryPointTreeWithRect(int handle, const QRectF& rect, QVector<ptTreeQueryResult>& results)
{
    const GeoPointTree* tree = Tree(handle);
    // The empty set means that no id is excluded from the result.
    return tree && tree->GetPointsInRect(rect, QSet<int>(), results);
}

bool VELT_QueryPointTreeWithPolygon(int handle, int geographyId, int objectIndex, qint64 time,
                                    QVector<ptTreeQueryResult>& results)
{
    const GeoPointTree* tree = Tree(handle);
    const auto* vector = dynamic_cast<const MVectorData*>(static_cast<MGeoData*>(VELT_GetGeography(geographyId)));
    // The index is tested while still signed; converted first, -1 would become 4294967295.
    if (!tree || !vector || !vector->GetKestrels() || objectIndex < 0)
        return false;
    const Kestrels& store = *vector->GetKestrels();
    if (store.GetGeographyType() != GeoPolygons)
        return false;
    const int chainId = vector->GetKestreletId(static_cast<unsigned>(objectIndex));
    const KRObjectChain* chain = chainId < 0 ? nullptr : store.GetChainById(chainId);
    if (!chain)
        return false;
    const KRObjectChain::Observation observation = chain->GetObservation(time);
    // An interval that ends before it begins marks a time at which the object was not observed, so
    // there is no record to load.
    if (observation.first.tmax < observation.first.tmin)
        return false;
    // The loader must outlive the search below, which reads the polygon it holds.
    HilbertTreeRecordLoader checkOut(store.GetRTree(), observation.second);
    const auto* polygon = dynamic_cast<const KRPolygon*>(checkOut.GetTreeObject());
    return polygon && tree->GetPointsInPolygon(polygon, QSet<int>(), results);
}

bool VELT_DeletePointTree(int handle)
{
    // take() removes the entry as it returns the tree, so the handle is dead before the memory is
    // freed. A second call gets null, deletes nothing and returns false.
    GeoPointTree* tree = Table().take(handle);
    delete tree;
    return tree != nullptr;
}
