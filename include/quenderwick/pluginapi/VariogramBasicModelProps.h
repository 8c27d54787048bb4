#pragma once
// Read-only summary of one variogram structure, as plug-ins and parameter widgets see it.

#include "quenderwick_export.h"

#include <QtGlobal>

struct QUENDERWICK_EXPORT VariogramBasicModelProps
{
    qint32 modelType = 0;
    // The contribution; for a power structure its value at the geography's diagonal.
    double sill = 0.0;
    double azimuth = 0.0;
    // Ranges; the exponents of a power structure.
    double minRange = 0.0;
    double maxRange = 0.0;
    // Practical range at epsilon 1e-6.
    double effectiveRange = 0.0;
    // The contribution of a power structure, 0 for the others.
    double slope = 0.0;
};
