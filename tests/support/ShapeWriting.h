#pragma once
// Writes shapes with shapelib's own writer, as other programs make the shapefiles we read: each
// shape is a list of parts, each part a list of vertices.

#include <QPointF>

#include <shapefil.h>

#include <vector>

typedef std::vector<std::vector<QPointF>> Shape;

inline void WriteShapes(SHPHandle out, int type, const std::vector<Shape>& shapes)
{
    for (const Shape& shape : shapes) {
        std::vector<int> starts;
        std::vector<double> xs, ys;
        for (const auto& part : shape) {
            starts.push_back(int(xs.size()));
            for (const QPointF& p : part) {
                xs.push_back(p.x());
                ys.push_back(p.y());
            }
        }
        SHPObject* object = SHPCreateObject(type, -1, int(starts.size()), starts.data(), nullptr, int(xs.size()),
                                            xs.data(), ys.data(), nullptr, nullptr);
        SHPWriteObject(out, -1, object);
        SHPDestroyObject(object);
    }
}
