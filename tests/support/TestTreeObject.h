/*
 * Writes a point to a stream as a four-byte tag, two coordinates and a number, and reads it back
 * in that order. Including the header registers Create under the tag, so the registry can build
 * such objects, and each build raises a shared count. The overlap and containment tests reduce to
 * squared distances from the point.
 */
#pragma once
// A small tree object for tests: a point with a number, stored under the tag 'ttst'.

#include "TreeObject.h"

#include <QDataStream>
#include <QtEndian>

#include <atomic>
#include <cmath>

class TestTreeObject : public TreeObject
{
public:
    static constexpr qint32 kTag = MakeObjectTag('t', 't', 's', 't');

    TestTreeObject(double px = 0, double py = 0, qint32 number = 0) : x(px), y(py), value(number) {}

    static void Register() { RegisterObjectType(kTag, &Create); }
    // How many objects the registry has made, to tell loading once from loading twice.
    static std::atomic<int>& Created()
    {
        // Only Create adds to this, not the constructor or Copy, and nothing here resets it, so
        // compare the count before and after a load.
        static std::atomic<int> count { 0 };
        return count;
    }

    bool SaveToStream(QDataStream& stream) override
    {
        char tag[4];
        // Low byte first whatever the stream's byte order, which the fields after the tag do
        // follow.
        qToLittleEndian(kTag, tag);
        stream.writeRawData(tag, 4);
        stream << x << y << value;
        SetDirty(false);
        return stream.status() == QDataStream::Ok;
    }
    bool RestoreFromStream(QDataStream& stream, int) override
    {
        char tag[4];
        if (stream.readRawData(tag, 4) != 4 || qFromLittleEndian<qint32>(tag) != kTag)
            return false;
        stream >> x >> y >> value;
        return stream.status() == QDataStream::Ok;
    }
    TreeObject* Copy() const override { return new TestTreeObject(*this); }

    double SqrDistance(const Rect2D& b) const override
    {
        // The gap along x, 0 between the sides: for sides 2 and 5, x = 7 gives max(-5, 0, 2) = 2.
        const double dx = std::max({ b.xmin - x, 0.0, x - b.xmax });
        const double dy = std::max({ b.ymin - y, 0.0, y - b.ymax });
        return dx * dx + dy * dy;
    }
    double SqrDistance(const TreeObject* other) const override { return SqrDistance(other->GetObjectBounds()); }
    double SqrDistance(double px, double py) const override { return (px - x) * (px - x) + (py - y) * (py - y); }
    bool OverlapsRect(const Rect2D& b) const override { return SqrDistance(b) == 0; }
    bool OverlapsCircle(double px, double py, double r) const override { return SqrDistance(px, py) <= r * r; }
    // A point has no extent, so overlapping the circle, edge included, is being contained by it.
    bool ContainedByCircle(double px, double py, double r) const override { return OverlapsCircle(px, py, r); }
    Rect2D GetObjectBounds() const override { return Rect2D { x, x, y, y }; }

    double x;
    double y;
    qint32 value;

private:
    static TreeObject* Create(QDataStream& stream, int version)
    {
        TestTreeObject* object = new TestTreeObject;
        object->RestoreFromStream(stream, version);
        ++Created();
        return object;
    }
};

inline const bool kTestTreeObjectRegistered = (TestTreeObject::Register(), true);
