/*
 * Implements a line of one or more parts, kept as vertex lists in mParts, with an exact segment
 * set in mEdges that is built from them on first use. Most geometric questions go through
 * GetLEDAEdges, which builds the set under the lock and throws when it cannot. Code that changes
 * mParts must therefore call DiscardEdges, or later answers would come from the old vertices.
 * Questions about another object are handed to that object with this line as argument, so that
 * both types take part in choosing the method.
 */
#include "KRLine.h"

#include "ExactKernel.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "RawRecord.h"
#include "velt_error.h"

#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace {
const double kInfinity = std::numeric_limits<double>::infinity();

bool WithinTolerance(const QPointF& p, const QPointF& q)
{
    // The tolerance is absolute and applies to each axis. A NaN difference compares false, so a
    // pair with a non-finite point is not skipped as equal and reaches the finite check in
    // createEdges.
    return std::fabs(p.x() - q.x()) <= 1e-12 && std::fabs(p.y() - q.y()) <= 1e-12;
}
} // namespace

KRLine::KRLine() : mEdges(nullptr) {}

KRLine::KRLine(const QVector<QPointF>& part) : mEdges(nullptr) { mParts.append(part); }

KRLine::KRLine(const QList<QVector<QPointF>>& parts) : mEdges(nullptr), mParts(parts) {}

// The segment set is owned by one line, so a copy starts without one and builds its own when
// asked.
KRLine::KRLine(const KRLine& other) : KRObject(), mEdges(nullptr), mParts(other.mParts) {}

KRLine& KRLine::operator=(const KRLine& other)
{
    if (this == &other)
        return *this;
    KRObject::operator=(other);
    mParts = other.mParts;
    DiscardEdges();
    return *this;
}

KRLine::~KRLine() { DiscardEdges(); }

// The exchange empties mEdges before the delete, so no later call can free the same set. Pointers
// obtained earlier from GetLEDAEdges become invalid here.
void KRLine::DiscardEdges() { delete mEdges.exchange(nullptr); }

TreeObject* KRLine::sCreate(QDataStream& stream, int version)
{
    KRLine* line = new KRLine();
    line->RestoreFromStream(stream, version);
    return line;
}

KRObject* KRLine::sCreate(const QList<QVector<QPointF>>& parts)
{
    KRLine* line = new KRLine(parts);
    try {
        // Parts that yield no edge, such as a single vertex, give a null result. A non-finite
        // vertex makes GetLEDAEdges throw instead, and the line is freed on that path too.
        if (line->GetLEDAEdges()->IsEmpty()) {
            delete line;
            return nullptr;
        }
    } catch (...) {
        delete line;
        throw;
    }
    return line;
}

QList<QVector<QPointF>> KRLine::GetVertices() const { return mParts; }

void KRLine::createEdges(const QList<QVector<QPointF>>& parts) const
{
    QMutexLocker locker(&Lock());
    // Tested again under the lock, since another thread may have built the set while this one
    // waited.
    if (mEdges.load())
        return;
    auto* edges = new ExactSegments();
    for (const QVector<QPointF>& part : parts) {
        for (int j = 0; j + 1 < part.size(); ++j) {
            const QPointF& p = part[j];
            const QPointF& q = part[j + 1];
            // Repeated vertices add no edge: (0,0), (0,0), (1,0) gives the single edge from (0,0)
            // to (1,0).
            if (WithinTolerance(p, q))
                continue;
            if (!IsFinite(p) || !IsFinite(q)) {
                // The partial set is dropped and mEdges stays null, which EnsureLEDAEdges turns
                // into an exception.
                delete edges;
                return;
            }
            edges->Append(p, q);
        }
    }
    mEdges.store(edges);
}

void KRLine::EnsureLEDAEdges() const
{
    if (!mEdges.load())
        createEdges(mParts);
    if (!mEdges.load())
        throw "Bad line";
}

const ExactSegments* KRLine::GetLEDAEdges() const
{
    EnsureLEDAEdges();
    return mEdges.load();
}

bool KRLine::SaveToStream(QDataStream& stream)
{
    {
        QMutexLocker locker(&Lock());
        RawRecord::WriteInt32(stream, kTag);
        RawRecord::WritePointLists(stream, mParts);
    }
    SetDirty(false);
    return true;
}

bool KRLine::RestoreFromStream(QDataStream& stream, int version)
{
    const qint32 tag = RawRecord::ReadInt32(stream);
    // Checked before the tag, so that a stream that ends early returns false rather than failing
    // the assertion.
    if (stream.status() != QDataStream::Ok)
        return false;
    VELT_ASSERT_MSG(tag == kTag, "Line object type expected");
    if (version < 103000)
        RawRecord::Skip(stream, 4);
    QList<QVector<QPointF>> parts;
    if (!RawRecord::ReadPointLists(stream, parts))
        return false;
    // Streams before this version carry a count followed by that many 32-byte blocks; a count of 3
    // skips 96 bytes. The product is taken in 64 bits so that a large count does not overflow.
    if (version < 100002) {
        const qint32 blocks = RawRecord::ReadInt32(stream);
        if (stream.status() != QDataStream::Ok || !RawRecord::Skip(stream, 32 * static_cast<qint64>(blocks)))
            return false;
    }
    if (version < 103000)
        RawRecord::Skip(stream, 8 + 8 + 1 + 1);
    if (stream.status() != QDataStream::Ok)
        return false;
    // Reached only when the whole object was read, so a failed read leaves the line unchanged. The
    // parts are added behind any already present.
    mParts.append(parts);
    DiscardEdges();
    return true;
}

TreeObject* KRLine::Copy() const { return duplicate(); }

KRObject* KRLine::duplicate() const { return new KRLine(*this); }

double KRLine::SqrDistance(const TreeObject* other) const
{
    const auto* object = dynamic_cast<const KRObject*>(other);
    VELT_ASSERT(object);
    return object->SqrLineDistance(*this);
}

double KRLine::SqrDistance(double x, double y) const { return GetLEDAEdges()->SqrDistance(QPointF(x, y)); }

double KRLine::SqrDistance(const QPointF& p) const { return SqrDistance(p.x(), p.y()); }

double KRLine::SqrDistance(const QPointF& a, const QPointF& b) const
{
    return SqrLineDistance(KRLine(QVector<QPointF> { a, b }));
}

// A box of zero width or height is a segment or a point here, so that clicks and transects find
// the lines they touch.
bool KRLine::OverlapsRect(const Rect2D& box) const
{
    if (GetLEDAEdges()->IntersectsBox(box))
        return true;
    // A part whose vertices all coincide has no edges to meet the box, so its first vertex is
    // tested by itself, borders included.
    for (const QVector<QPointF>& part : mParts) {
        if (!part.isEmpty() && box.xmin <= part[0].x() && part[0].x() <= box.xmax && box.ymin <= part[0].y()
            && part[0].y() <= box.ymax)
            return true;
    }
    return false;
}

bool KRLine::ContainedByCircle(double x, double y, double r) const
{
    const ExactSegments* edges = GetLEDAEdges();
    for (int i = 0; i < edges->Count(); ++i) {
        for (const QPointF& p : { edges->Start(i), edges->End(i) }) {
            // A disc is convex, so a segment lies inside when both its ends do. An end exactly on
            // the circle counts as inside.
            if (r * r < (p.x() - x) * (p.x() - x) + (p.y() - y) * (p.y() - y))
                return false;
        }
    }
    return true;
}

Rect2D KRLine::GetObjectBounds() const { return GetLEDAEdges()->Bounds(); }

double KRLine::Length() const { return GetLEDAEdges()->Length(); }

bool KRLine::Overlaps(const KRObject& other) const { return other.OverlapsLine(*this); }

bool KRLine::OverlapsPoint(const QPointF& p) const { return GetLEDAEdges()->Contains(p); }

bool KRLine::OverlapsLine(const KRLine& line) const { return SegmentSetsMeet(*line.GetLEDAEdges(), *GetLEDAEdges()); }

bool KRLine::OverlapsPolygon(const KRPolygon& polygon, double* overlapArea) const
{
    // A line covers no area, so the output is zero whether or not the two overlap.
    if (overlapArea)
        *overlapArea = 0;
    const ExactSegments* edges = GetLEDAEdges();
    const ExactPolygon* kernel = polygon.GetLEDAPolygon();
    if (SegmentSetsMeet(*edges, kernel->Edges()))
        return true;
    // With no contact between the edges, a part lies wholly on one side of the boundary, so one
    // vertex decides for it.
    for (const QVector<QPointF>& part : mParts) {
        if (!part.isEmpty() && IsFinite(part[0]) && !kernel->Outside(part[0]))
            return true;
    }
    return false;
}

bool KRLine::Crosses(const KRObject& other) const { return other.CrossesLine(*this); }

// For points, lines and polygons alike, crossing is the same test as overlapping, so a line wholly
// inside a polygon also crosses it.
bool KRLine::CrossesPoint(const QPointF& p) const { return OverlapsPoint(p); }

bool KRLine::CrossesLine(const KRLine& line) const { return OverlapsLine(line); }

bool KRLine::CrossesPolygon(const KRPolygon& polygon) const { return OverlapsPolygon(polygon); }

bool KRLine::ContainedByPolygon(const KRPolygon& polygon) const { return polygon.ContainsLine(*this); }

bool KRLine::ContainsPoint(double x, double y) const { return GetLEDAEdges()->Contains(QPointF(x, y)); }

double KRLine::SqrPointDistance(const KRPoint& point) const { return SqrDistance(static_cast<const QPointF&>(point)); }

double KRLine::SqrLineDistance(const KRLine& line) const
{
    return SegmentSetDistance(*line.GetLEDAEdges(), *GetLEDAEdges());
}

double KRLine::SqrPolygonDistance(const KRPolygon& polygon) const
{
    const ExactSegments* edges = GetLEDAEdges();
    const ExactPolygon* kernel = polygon.GetLEDAPolygon();
    if (edges->IsEmpty())
        return kInfinity;
    const double d = SegmentSetDistance(kernel->Edges(), *edges);
    if (d == 0)
        return 0;
    // The sign tells inside from outside, judged at the start of the first edge: a squared
    // distance of 9 to the boundary comes back as -9 when that point is contained.
    return polygon.ContainsPoint(edges->Start(0)) ? -d : d;
}

bool KRLine::GetCentroid(double& x, double& y) const
{
    const ExactSegments* edges = GetLEDAEdges();
    if (edges->IsEmpty())
        return false;
    // The start of the first edge stands in for a centroid, which gives a point on the line
    // itself; without edges x and y are left alone.
    const QPointF start = edges->Start(0);
    x = start.x();
    y = start.y();
    return true;
}

bool KRLine::TransformVertices(void* projection, const KRProjectionInfo& info, bool forward)
{
    QMutexLocker locker(&Lock());
    // Projection works on a copy, so a point that fails halfway leaves every stored vertex as it
    // was.
    QList<QVector<QPointF>> parts = mParts;
    try {
        for (QVector<QPointF>& part : parts) {
            for (QPointF& p : part) {
                double x = p.x();
                double y = p.y();
                if (!Kestrels::ProjectPoint(projection, info, forward, x, y))
                    return false;
                p = QPointF(x, y);
            }
        }
    } catch (const velt_error&) {
        return false;
    }
    mParts = parts;
    DiscardEdges();
    SetDirty(true);
    return true;
}
