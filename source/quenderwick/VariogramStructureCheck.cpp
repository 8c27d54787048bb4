/*
 * Scans the structures of a summary and stops at the first degenerate one, for a single time or
 * across all times.
 */
#include "VariogramStructureCheck.h"

bool HasZeroStructure(const VariogramModelAtTProps& model)
{
    for (const VariogramBasicModelProps& structure : model.structures) {
        // Type code 0 is the nugget, which may have zero ranges.
        if (structure.modelType == 0)
            continue;
        if (structure.sill == 0.0 || structure.minRange == 0.0 || structure.maxRange == 0.0)
            return true;
    }
    return false;
}

bool HasZeroStructureAtAnyTime(const VariogramModelProps& model)
{
    for (auto entry = model.models.constBegin(); entry != model.models.constEnd(); ++entry)
        if (HasZeroStructure(entry.value()))
            return true;
    return false;
}
