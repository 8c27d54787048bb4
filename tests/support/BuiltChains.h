#pragma once
// Hand-made objects for a geometry builder: each object is a list of shapes, each over its time
// range, and becomes one chain.

#include "VELTBuilder.h"

#include <QPair>
#include <QVector>

#include <gtest/gtest.h>

using ObjectShapes = QVector<QPair<timeRange, TreeObject*>>;

inline void AddChains(VELTBuilder& builder, const QVector<ObjectShapes>& objects)
{
    for (const ObjectShapes& shapes : objects) {
        QVector<TreeObject*> batch;
        QVector<timeRange> times;
        for (const auto& shape : shapes) {
            times.append(shape.first);
            batch.append(shape.second);
        }
        EXPECT_NE(builder.CreateChain(batch, times, -1), nullptr);
    }
}
