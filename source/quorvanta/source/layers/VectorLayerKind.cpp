/*
 * Does the shared work of the vector kinds, which differ here only through Geometry() and Code().
 */
#include "layers/VectorLayerKind.h"

#include "Kestrels.h"
#include "MVectorData.h"
#include "layers/MMapLayer.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

bool VectorLayerKind::Draws(const MGeoData& geography) const
{
    const auto* vector = qobject_cast<const MVectorData*>(&geography);
    const Kestrels* store = vector ? vector->GetKestrels() : nullptr;
    // A geography that is no vector, or has no store, is refused rather than treated as an error.
    return store && store->GetGeographyType() == Geometry();
}

MMapLayer* VectorLayerKind::NewMapLayer(MGeoData* geography) const
{
    auto* vector = qobject_cast<MVectorData*>(geography);
    VELT_ASSERT_MSG(vector, "vd");
    // The code tells the map layer which kind it draws.
    return new MMapLayer(Code(), vector);
}

MLayerColorScheme VectorLayerKind::SingleColor(const QColor& color)
{
    return MLayerColorScheme(new MSingleColorScheme(color, 1, 1), DataId());
}
