#pragma once
// The polygon object of a geography: rings of double vertices, stored as the record 'tpol'.
// Counter-clockwise rings bound the region and clockwise rings are holes. Its questions are answered
// on an exact polygon (the kernel polygon) built once, on demand, from the rings (repeats merged).

#include "kestrelon_export.h"

#include "KRObject.h"

#include <QLineF>
#include <QList>
#include <QPolygonF>
#include <QVector>

#include <atomic>
#include <functional>

class ExactPolygon;

class KESTRELON_EXPORT KRPolygon : public KRObject
{
public:
    static constexpr qint32 kTag = MakeObjectTag('t', 'p', 'o', 'l');

    // One ring, stored counter-clockwise (reversed when given clockwise).
    explicit KRPolygon(const QVector<QPointF>& ring);
    // Sense 1 reverses every ring (outer boundaries given clockwise); any other non-zero sense keeps
    // them as given. Sense 0 and an empty list are internal errors.
    KRPolygon(const QList<QPolygonF>& rings, int sense);
    KRPolygon(const KRPolygon& other);
    KRPolygon& operator=(const KRPolygon& other);
    ~KRPolygon() override;

    // The registry's creator: a polygon read from the record at the stream's position.
    static TreeObject* sCreate(QDataStream& stream, int version);
    // A polygon of the rings with its kernel polygon built; null (and the error text "Invalid
    // vertices") when it cannot be made.
    static KRObject* sCreate(const QList<QPolygonF>& rings, int sense);
    // A polygon that adopts the exact polygon (which it then owns and deletes).
    static KRPolygon* KRPolyFromLedaPoly(ExactPolygon* kernel);

    QList<QPolygonF> GetVertices() const;
    // The kernel polygon, built when missing; throws the C string "Bad polygon" when it cannot be made.
    const ExactPolygon* GetLEDAPolygon() const;
    // Computed once and kept.
    bool IsSimple() const;
    // The turn at the leftmost vertex (the first of equals) is clockwise.
    static bool ArePtsClockwise(const QVector<QPointF>& points);
    // Cuts the hole's rings out of this polygon; false when they do not form holes inside it.
    bool AddHole(const KRPolygon* hole);

    // Signed area: counter-clockwise rings count positive, holes negative.
    double GetArea() const;
    // The area centroid; non-finite for a region of zero area.
    bool GetCentroid(double& x, double& y) const;

    // Set operations (new polygons belong to the caller); null, false or empty with an error text
    // on failure.
    static KRPolygon* GetIntersection(const QVector<const KRPolygon*>& polygons);
    static KRPolygon* GetUnion(const QVector<const KRPolygon*>& polygons);
    bool GetIntersectionArea(const KRPolygon* other, double& area) const;
    bool Triangulate(QVector<KRPolygon*>& triangles) const;
    bool Decompose(QVector<const KRPolygon*>& pieces) const;
    // Where the segment from a to b meets the boundary, in order from a.
    QList<QPointF> GetEdgeIntersections(const QPointF& a, const QPointF& b) const;
    // Uniform random points inside; the generator yields numbers between 0 and 1.
    QVector<QPointF> GetRandomPoints(const std::function<double()>& generator, int count) const;
    QPointF GetRandomPoint(const std::function<double()>& generator) const;

    using KRObject::OverlapsCircle;
    using KRObject::SqrDistance;

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream, int version) override;
    TreeObject* Copy() const override;
    double SqrDistance(const TreeObject* other) const override;
    // Squared distance to the boundary, negative where the point is inside or on it.
    double SqrDistance(double x, double y) const override;
    bool OverlapsRect(const Rect2D& box) const override;
    bool ContainedByCircle(double x, double y, double r) const override;
    Rect2D GetObjectBounds() const override;

    // The perimeter of all rings.
    double Length() const override;
    double SqrDistance(const QPointF& a, const QPointF& b) const override;
    double SqrDistance(const QPointF& p) const override;
    bool Overlaps(const KRObject& other) const override;
    bool OverlapsPoint(const QPointF& p) const override;
    bool OverlapsLine(const KRLine& line) const override;
    bool OverlapsPolygon(const KRPolygon& polygon, double* overlapArea = nullptr) const override;
    bool Crosses(const KRObject& other) const override;
    bool CrossesPoint(const QPointF& p) const override;
    bool CrossesLine(const KRLine& line) const override;
    bool CrossesPolygon(const KRPolygon& polygon) const override;
    bool ContainedByPolygon(const KRPolygon& polygon) const override;
    // Strictly inside.
    bool ContainsPoint(double x, double y) const override;
    double SqrPointDistance(const KRPoint& point) const override;
    double SqrLineDistance(const KRLine& line) const override;
    double SqrPolygonDistance(const KRPolygon& polygon) const override;

    bool Contains(const KRObject& other) const;
    bool ContainsPolygon(const KRPolygon& polygon) const;
    bool ContainsLine(const KRLine& line) const;
    bool ContainsPoint(const QPointF& p) const;
    // The boundaries touch (pointContact) or share a piece of positive length.
    bool BordersPolygon(const KRPolygon& polygon, bool pointContact) const;
    // The length of the border shared with the other polygon; the shared pieces are appended to the
    // list when one is given.
    double GetBorderEdges(const KRPolygon& polygon, QList<QLineF>* edges = nullptr) const;

protected:
    KRPolygon();
    // Adopts the exact polygon and reads the rings back from it.
    explicit KRPolygon(ExactPolygon* kernel);

    bool TransformVertices(void* projection, const KRProjectionInfo& info, bool forward) override;
    KRObject* duplicate() const override;

    void EnsureLEDAPolygon() const;
    // Builds the kernel polygon of the rings (each reversed for sense 1); false with the error text
    // "Invalid vertices" when it cannot be made.
    bool createLEDAPolygon(const QList<QPolygonF>& rings, int sense) const;

    static bool TriangulatePolygon(const KRPolygon* polygon, QVector<KRPolygon*>& triangles);
    static bool DecomposePolygon(const KRPolygon* polygon, QVector<const KRPolygon*>& pieces);

private:
    template <typename Combine>
    static KRPolygon* Accumulate(const QVector<const KRPolygon*>& polygons, Combine combine);
    void DiscardKernel();

    mutable std::atomic<ExactPolygon*> mKernel;
    QList<QPolygonF> mRings;
    // 2 not yet known, 0 simple, 1 not simple.
    mutable std::atomic<int> mSimple;
};
