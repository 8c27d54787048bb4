/*
 * Supplies two fallbacks for layer kinds: dataset colours go to the fill, and pixel margins fail.
 */
#include "layers/LayerKind.h"

#include "layers/MLayer.h"
#include "velt_error.h"

void LayerKind::ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const
{
    layer.SetFillColorScheme(scheme);
}

int LayerKind::PixelMargin(int, int, int, int) const { VELT_FAIL("Invalid geography type"); }
