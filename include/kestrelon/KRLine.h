#pragma once
// The line object of a geography: a polyline of one or more parts, stored as the record 'tlin'. Its
// questions are answered on exact segments built once, on demand, from the double vertices.

#include "kestrelon_export.h"

#include "KRObject.h"

#include <QList>
#include <QVector>

#include <atomic>

class ExactSegments;

class KESTRELON_EXPORT KRLine : public KRObject
{
public:
    static constexpr qint32 kTag = MakeObjectTag('t', 'l', 'i', 'n');

    explicit KRLine(const QVector<QPointF>& part);
    explicit KRLine(const QList<QVector<QPointF>>& parts);
    // A new lock of its own and no segments yet; the dirty flag starts clear.
    KRLine(const KRLine& other);
    KRLine& operator=(const KRLine& other);
    ~KRLine() override;

    // The registry's creator: a line read from the record at the stream's position.
    static TreeObject* sCreate(QDataStream& stream, int version);
    // A line of the parts with its segments built; null when no segment results. "Bad line" is
    // thrown when the segments cannot be made.
    static KRObject* sCreate(const QList<QVector<QPointF>>& parts);

    QList<QVector<QPointF>> GetVertices() const;
    // The exact segments, built when missing; throws the C string "Bad line" when they cannot be made.
    const ExactSegments* GetLEDAEdges() const;
    // The start of the first segment; false for a line without segments.
    bool GetCentroid(double& x, double& y) const;

    using KRObject::OverlapsCircle;
    using KRObject::SqrDistance;

    bool SaveToStream(QDataStream& stream) override;
    bool RestoreFromStream(QDataStream& stream, int version) override;
    TreeObject* Copy() const override;
    double SqrDistance(const TreeObject* other) const override;
    double SqrDistance(double x, double y) const override;
    bool OverlapsRect(const Rect2D& box) const override;
    bool ContainedByCircle(double x, double y, double r) const override;
    Rect2D GetObjectBounds() const override;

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
    bool ContainsPoint(double x, double y) const override;
    double SqrPointDistance(const KRPoint& point) const override;
    double SqrLineDistance(const KRLine& line) const override;
    double SqrPolygonDistance(const KRPolygon& polygon) const override;

protected:
    KRLine();

    bool TransformVertices(void* projection, const KRProjectionInfo& info, bool forward) override;
    KRObject* duplicate() const override;

    void EnsureLEDAEdges() const;
    // Builds the segments of the parts unless another thread did; no cache when a vertex of a
    // segment is not finite.
    void createEdges(const QList<QVector<QPointF>>& parts) const;

private:
    void DiscardEdges();

    mutable std::atomic<const ExactSegments*> mEdges;
    QList<QVector<QPointF>> mParts;
};
