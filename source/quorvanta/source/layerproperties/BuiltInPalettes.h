#pragma once
// The palettes that the colour pages of a layer's properties offer: continuous ramps, class ramps
// and, for each kind of page, its category palettes. A host builds them once and hands each page
// the lists it shows; the pages keep copies, and settings name a palette by its name.

#include "layerproperties/ContinuousPalette.h"
#include "schemes/MClassPalette.h"

#include <QList>

class BuiltInPalettes
{
public:
    BuiltInPalettes();

    // The lists as the pages take them: pointers into this object, valid while it lives unchanged.
    QList<MClassPalette*> ClassPalettePointers();
    static QList<MPalette*> Pointers(QList<MPalette>& palettes);

    QList<ContinuousPalette> continuousPalettes;
    QList<MClassPalette> classPalettes;
    // Category palettes of the fill page of a point layer, of every line page, of the fill page of
    // a polygon layer (the only one with "Patterns") and of the raster page.
    QList<MPalette> pointColorPalettes;
    QList<MPalette> linePalettes;
    QList<MPalette> polygonFillPalettes;
    QList<MPalette> rasterPalettes;
};
