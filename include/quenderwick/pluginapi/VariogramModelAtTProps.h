#pragma once
// Read-only summary of a nested variogram model at one time.

#include "quenderwick_export.h"

#include "VariogramBasicModelProps.h"

#include <QVector>

#include <cmath>

struct QUENDERWICK_EXPORT VariogramModelAtTProps
{
    // Sum of the contributions; -1 once a power structure makes the model unbounded.
    double sill = 0.0;
    // Sum of the power structures' values.
    double powerValue = 0.0;
    // Largest practical range; +infinity with a power structure.
    double range = -HUGE_VAL;
    QVector<VariogramBasicModelProps> structures;
    bool hasPowerModel = false;
    bool isAnisotropic = false;
};
