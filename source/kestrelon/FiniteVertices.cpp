/*
 * Tells whether a tree object's coordinates are all finite, finding its concrete type by dynamic
 * cast and testing the point itself or every vertex of every part.
 */
#include "FiniteVertices.h"

#include "ExactKernel.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"

#include <algorithm>

namespace {
// Stops at the first part with a bad vertex; empty parts, or none, pass.
template <typename Parts>
bool AllFinite(const Parts& parts)
{
    for (const auto& part : parts)
        if (!std::all_of(part.begin(), part.end(), [](const QPointF& p) { return IsFinite(p); }))
            return false;
    return true;
}
} // namespace

bool HasFiniteVertices(const TreeObject& object)
{
    if (const auto* point = dynamic_cast<const KRPoint*>(&object))
        return IsFinite(*point);
    if (const auto* line = dynamic_cast<const KRLine*>(&object))
        return AllFinite(line->GetVertices());
    if (const auto* polygon = dynamic_cast<const KRPolygon*>(&object))
        return AllFinite(polygon->GetVertices());
    // An object of another type passes unexamined.
    return true;
}
