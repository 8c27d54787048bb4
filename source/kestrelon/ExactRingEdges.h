#pragma once
// The edges of a polygon's rings held in doubles, for many border tests against other polygons. The
// vertices are taken as the exact numbers the doubles are, and every test decides with exact
// predicates, so the answers are those of the exact segment sets built from the same rings.

#include "Rect2D.h"

#include <QList>
#include <QPolygonF>

#include <memory>

class ExactRingEdges
{
public:
    // Each ring closes back to its first vertex; zero-length edges take no part.
    explicit ExactRingEdges(const QList<QPolygonF>& rings);
    ExactRingEdges(ExactRingEdges&& other) noexcept;
    ExactRingEdges& operator=(ExactRingEdges&& other) noexcept;
    ~ExactRingEdges();

    // Box of the vertices.
    Rect2D Bounds() const;
    // An edge of this and an edge of other meet and, unless pointContact, overlap along a piece of
    // positive length (SegmentSetsBorder of the two edge lists).
    bool Borders(const ExactRingEdges& other, bool pointContact) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
