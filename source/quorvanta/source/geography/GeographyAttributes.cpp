/*
 * Gives a new attribute set its starting layers; after a null result the caller's pointer is
 * already deleted.
 */
#include "geography/GeographyAttributes.h"

#include "MAttributes.h"

MAttributes* GeographyAttributes::CreateLayers(MAttributes* attributes)
{
    for (int layer = 0; layer < 3; ++layer) {
        if (attributes->AddAttribute() < 0) {
            delete attributes;
            return nullptr;
        }
    }
    attributes->SetAllAttribute(0, true);
    return attributes;
}
