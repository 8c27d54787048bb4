#pragma once
// A nested variogram at one time: the sum of its basic structures, kept in order.

#include "quenderwick_export.h"

#include "VariogramBasicModel.h"

#include <QVector>

class QUENDERWICK_EXPORT VariogramModelAtT
{
public:
    // A nugget and a spherical structure, every parameter 0.
    VariogramModelAtT();

    bool operator==(const VariogramModelAtT& other) const { return basicModels == other.basicModels; }
    bool operator!=(const VariogramModelAtT& other) const { return !(*this == other); }

    // Every structure but the nuggets has a positive contribution and positive ranges.
    bool isValid() const;
    // Divides every contribution by the factor.
    void rescale(double factor);
    // Sum of the contributions; -1 when a power structure makes the model unbounded.
    double GetSill() const;
    double GetModelValue(double h, double direction) const;
    // The largest practical range of the structures, each at epsilon / structure count; false with
    // +infinity when a power structure has none.
    bool GetEpsilonRange(double epsilon, double& range) const;

    QVector<VariogramBasicModel> basicModels;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const VariogramModelAtT& model);
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, VariogramModelAtT& model);
