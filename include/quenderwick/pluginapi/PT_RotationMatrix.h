#pragma once
// A 2 x 2 matrix through which points pass before they enter a point tree, for searches in an
// anisotropic space: (x, y) becomes (m11 x + m12 y, m21 x + m22 y).

#include "quenderwick_export.h"

#include <QPointF>

struct QUENDERWICK_EXPORT PT_RotationMatrix
{
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;

    QPointF Apply(const QPointF& p) const { return QPointF(m11 * p.x() + m12 * p.y(), m21 * p.x() + m22 * p.y()); }
};
