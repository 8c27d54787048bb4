#pragma once
// One basic structure of a nested variogram (nugget, spherical, exponential, Gaussian, power or cubic),
// with geometric anisotropy: the range varies with direction between a minimum and a maximum range.

#include "quenderwick_export.h"

#include <QtGlobal>

class QDataStream;

class QUENDERWICK_EXPORT VariogramBasicModel
{
public:
    enum ModelType : qint32 { Nugget = 0, Spherical = 1, Exponential = 2, Gaussian = 3, Power = 4, Cubic = 5 };

    VariogramBasicModel() = default;
    VariogramBasicModel(ModelType type, double contribution, double azimuth, double minimumRange, double maximumRange);

    bool operator==(const VariogramBasicModel& other) const;
    bool operator!=(const VariogramBasicModel& other) const { return !(*this == other); }

    // A nugget always; any other structure needs a positive contribution and positive ranges.
    bool isValid() const;
    // The structure's semivariance at lag h in direction (radians, same origin as the azimuth).
    double GetBasicModelValue(double h, double direction) const;
    // The lag at which the structure reaches 1 - epsilon of its contribution, from the maximum range.
    double GetEpsilonRange(double epsilon) const;

    // Sill contribution; the slope of a power structure.
    double contribution = 0.0;
    // Direction of the maximum range, radians.
    double azimuth = 0.0;
    // Range perpendicular to the azimuth; for a power structure the exponent divided by the ratio by
    // which distances across the azimuth count more than along it.
    double minimumRange = 0.0;
    // Range along the azimuth; the exponent of a power structure.
    double maximumRange = 0.0;
    ModelType type = Nugget;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, const VariogramBasicModel& model);
// A type code outside the six kinds marks the stream as corrupt.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, VariogramBasicModel& model);
