// Self-crossing, zero-area and degenerate shapes go through every operation without an abort: the
// answers may be false or empty, and the only exceptions are the documented C strings.
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

namespace {
QPolygonF Ring(std::initializer_list<QPointF> points) { return QPolygonF(QVector<QPointF>(points)); }

// One input of the table below: its rings go to the KRPolygon constructor as they stand, and the
// name labels failures.
struct Shape
{
    const char* name;
    QList<QPolygonF> rings;
};

// Each entry runs through every group of operations in the test, so a new degenerate case needs
// only a new row. The last row lies past the coordinate limit seen in ExactKernelTest.cpp, where
// FromRings takes 1e150 and refuses 1e151.
const Shape kShapes[] = {
    { "bow tie", { Ring({ { 0, 0 }, { 2, 2 }, { 2, 0 }, { 0, 2 } }) } },
    { "collinear", { Ring({ { 0, 0 }, { 1, 1 }, { 2, 2 } }) } },
    { "two vertices", { Ring({ { 0, 0 }, { 1, 0 } }) } },
    { "one vertex", { Ring({ { 0.5, 0.5 } }) } },
    { "all vertices equal", { Ring({ { 1, 1 }, { 1, 1 }, { 1, 1 }, { 1, 1 } }) } },
    { "repeated vertex", { Ring({ { 0, 0 }, { 1, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }) } },
    { "spike", { Ring({ { 0, 0 }, { 2, 0 }, { 2, 1 }, { 3, 1 }, { 2, 1 }, { 0, 1 } }) } },
    { "ring passing a vertex twice", { Ring({ { 0, 0 }, { 2, 0 }, { 1, 1 }, { 2, 2 }, { 0, 2 }, { 1, 1 } }) } },
    { "figure of eight in one ring",
      { Ring({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 1, 1 }, { 0, 1 } }) } },
    { "hole outside its ring",
      { Ring({ { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } }), Ring({ { 5, 5 }, { 5, 6 }, { 6, 6 }, { 6, 5 } }) } },
    { "crossing rings",
      { Ring({ { 0, 0 }, { 2, 0 }, { 2, 2 }, { 0, 2 } }), Ring({ { 1, 1 }, { 3, 1 }, { 3, 3 }, { 1, 3 } }) } },
    { "twice the same ring", { Ring({ { 0, 0 }, { 1, 0 }, { 1, 1 } }), Ring({ { 0, 0 }, { 1, 0 }, { 1, 1 } }) } },
    { "clockwise only", { Ring({ { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } }) } },
    { "empty ring", { QPolygonF(), Ring({ { 0, 0 }, { 1, 0 }, { 0, 1 } }) } },
    { "tiny and large", { Ring({ { 0, 0 }, { 1e-300, 0 }, { 1e100, 1e100 }, { 0, 1e-300 } }) } },
    { "beyond the kernel's range", { Ring({ { 0, 0 }, { 1, 0 }, { 1e300, 1e300 } }) } },
};

// Runs an operation; "Bad polygon" and "Bad line" are allowed answers, anything else fails.
void Survives(const char* what, const std::function<void()>& operation)
{
    // A throw leaves the operation at once, so later calls in the same lambda are skipped while
    // the next group still runs. The failures added here are not fatal, so the loop over shapes
    // goes on.
    try {
        operation();
    } catch (const char*) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what();
    } catch (...) {
        // An int ends up here, such as the one the kernel's Append throws for a NaN vertex, so a
        // kernel error that escapes the objects fails the test.
        ADD_FAILURE() << what << ": unexpected exception";
    }
}
} // namespace

TEST(DegenerateGeometry, EveryOperationOnEveryShape)
{
    const KRPolygon square(QVector<QPointF> { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } });
    // Runs through the middle of the square and across many shapes: it meets the bow tie's edges
    // at x = 0, 0.5, 1.5 and 2.
    const KRLine line(QVector<QPointF> { { -1, 0.5 }, { 3, 0.5 } });
    // A line of a single vertex has no segment; it lies at the same place as dot, the centre of
    // the square.
    const KRLine point(QVector<QPointF> { { 0.5, 0.5 } });
    const KRPoint dot(0.5, 0.5);
    // The fixed seed repeats the same draws on each run. The engine lives outside the loop, so
    // adding or moving a shape changes the random points of the shapes after it.
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    const std::function<double()> generator = [&] { return uniform(engine); };

    for (const Shape& shape : kShapes) {
        // Survives reports just the group's name; this trace adds which shape was being tried.
        SCOPED_TRACE(shape.name);
        KRPolygon p(shape.rings, -1);
        double x, y, area;
        Survives("measures", [&] {
            p.GetArea();
            p.Length();
            p.GetObjectBounds();
            p.GetCentroid(x, y);
            p.IsSimple();
        });
        // The list ends with p itself, so each predicate also meets two identical operands. Most
        // calls are made in both directions, to reach the code of either class.
        for (const KRObject* other : std::initializer_list<const KRObject*> { &square, &line, &point, &dot, &p }) {
            Survives("predicates", [&] {
                p.Overlaps(*other);
                other->Overlaps(p);
                p.Crosses(*other);
                other->Crosses(p);
                p.Contains(*other);
                other->ContainedByPolygon(p);
                p.SqrDistance(other);
                other->SqrDistance(&p);
                other->OverlapsPolygon(p, &area);
            });
        }
        Survives("polygon pairs", [&] {
            p.BordersPolygon(square, true);
            p.BordersPolygon(square, false);
            square.BordersPolygon(p, false);
            p.GetBorderEdges(square);
            p.GetBorderEdges(p);
            p.ContainsPolygon(square);
            square.ContainsPolygon(p);
            p.GetIntersectionArea(&square, area);
        });
        Survives("points and boxes", [&] {
            p.OverlapsPoint(QPointF(0.5, 0.5));
            p.CrossesPoint(QPointF(1, 1));
            p.ContainsPoint(0.5, 0.5);
            p.SqrDistance(0.5, 0.5);
            p.SqrDistance(QPointF(0, 0), QPointF(5, 5));
            p.OverlapsRect(Rect2D { 0.25, 0.75, 0.25, 0.75 });
            // Rect2D lists xmin, xmax, ymin, ymax: this box has zero width at x = 0.5, and the
            // next is a strip without limit in x.
            p.OverlapsRect(Rect2D { 0.5, 0.5, -1, 3 });
            p.OverlapsRect(Rect2D { -HUGE_VAL, HUGE_VAL, 0.5, 0.6 });
            p.SqrDistance(Rect2D { 3, 4, 3, 4 });
            p.ContainedByRect(Rect2D { -1, 3, -1, 3 });
            p.ContainedByCircle(0, 0, 2);
            p.OverlapsCircle(0.0, 0.0, 1.0);
            p.GetEdgeIntersections(QPointF(-1, 0.5), QPointF(3, 0.5));
        });
        Survives("set operations", [&] {
            std::unique_ptr<KRPolygon> a(KRPolygon::GetIntersection({ &p, &square }));
            std::unique_ptr<KRPolygon> b(KRPolygon::GetUnion({ &square, &p }));
            // The result may be null, which is an allowed answer for these shapes.
            if (a)
                a->GetArea();
        });
        Survives("pieces", [&] {
            QVector<KRPolygon*> triangles;
            QVector<const KRPolygon*> pieces;
            p.Triangulate(triangles);
            p.Decompose(pieces);
            // The vectors hold raw pointers that the caller owns, so the pieces are deleted here.
            qDeleteAll(triangles);
            qDeleteAll(pieces);
        });
        Survives("random points", [&] { p.GetRandomPoints(generator, 5); });
        Survives("holes", [&] {
            // The hole goes into a copy because the record group below still compares the ring
            // count of p with shape.rings.
            KRPolygon copy(p);
            copy.AddHole(&square);
            KRPolygon outer(QVector<QPointF> { { -5, -5 }, { 5, -5 }, { 5, 5 }, { -5, 5 } });
            outer.AddHole(&p);
        });
        Survives("record", [&] {
            const QByteArray bytes = Save(p);
            ReadStream in(bytes);
            std::unique_ptr<TreeObject> back(KRPolygon::sCreate(in.stream, 103000));
            // Rings must survive the round trip even when empty: the "empty ring" shape has to
            // come back with 2.
            EXPECT_EQ(static_cast<KRPolygon*>(back.get())->GetVertices().size(), shape.rings.size());
        });
    }
}
