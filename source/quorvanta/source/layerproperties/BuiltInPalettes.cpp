/*
 * Fills the palette lists once, in the constructor, from fixed colour tables and the named class
 * palettes. The pointer methods then expose the elements of those lists without copying them, so a
 * list must not be added to or removed from while its pointers are in use.
 */
#include "layerproperties/BuiltInPalettes.h"

#include "schemes/NamedClassPalettes.h"
#include "velt_error.h"

namespace {

// The anchors keep the order given, which sets the ramp's direction: "Black-white" and
// "White-black" differ in nothing else. QColor takes no alpha from a QRgb, so the colours are
// opaque.
ContinuousPalette Ramp(const char* name, std::initializer_list<QRgb> anchors)
{
    ContinuousPalette palette { QString::fromLatin1(name), {} };
    for (QRgb anchor : anchors)
        palette.mColors.append(QColor(anchor));
    return palette;
}

QList<ContinuousPalette> ContinuousRamps()
{
    return {
        Ramp("White-blue", { qRgb(241, 238, 246), qRgb(4, 90, 141) }),
        Ramp("Yellow-green", { qRgb(255, 255, 204), qRgb(0, 104, 55) }),
        Ramp("Yellow-red", { qRgb(255, 255, 178), qRgb(189, 0, 38) }),
        Ramp("Pinks", { qRgb(254, 235, 226), qRgb(122, 1, 119) }),
        Ramp("Greens", { qRgb(237, 248, 251), qRgb(0, 109, 44) }),
        Ramp("Green-white-purple", { qRgb(27, 120, 55), qRgb(255, 255, 255), qRgb(118, 42, 131) }),
        Ramp("Blue-yellow-red", { qRgb(69, 117, 180), qRgb(255, 255, 191), qRgb(215, 48, 39) }),
        Ramp("Green-Brown-Red", { qRgb(0, 64, 0), qRgb(194, 194, 135), qRgb(85, 0, 0) }),
        Ramp("Black-white", { qRgb(0, 0, 0), qRgb(255, 255, 255) }),
        Ramp("White-black", { qRgb(255, 255, 255), qRgb(0, 0, 0) }),
        Ramp("Spectrum", { qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                           qRgb(128, 0, 255) }),
        Ramp("Reverse spectrum", { qRgb(128, 0, 255), qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 0),
                                   qRgb(255, 128, 0), qRgb(255, 0, 0) }),
    };
}

MPalette Category(const char* name, int type) { return MPalette(QString::fromLatin1(name), type); }

} // namespace

BuiltInPalettes::BuiltInPalettes() : continuousPalettes(ContinuousRamps())
{
    // The named class ramps (their spectra hold one class per colour of the continuous spectra),
    // then a black ramp whose classes differ only in their dense patterns.
    for (const QString& name : NamedClassPalettes::Names())
        classPalettes.append(*NamedClassPalettes::Create(name));
    classPalettes.append(MClassPalette(QStringLiteral("Monochrome"), PaletteItem { Qt::black, Qt::Dense7Pattern, 1 },
                                       PaletteItem { Qt::black, Qt::SolidPattern, 1 }, true));
    // Eleven named palettes and "Monochrome" make twelve; adding or removing a named one means
    // changing this number too.
    VELT_ASSERT(classPalettes.size() == 12);

    // Each list its own palettes: a page's pointers stay with the list it was given.
    for (QList<MPalette>* list : { &pointColorPalettes, &linePalettes, &polygonFillPalettes, &rasterPalettes })
        *list = { Category("Bright colors", 1), Category("Pastels", 2) };
    // This has to follow the loop, which assigns whole lists and would drop an entry appended
    // earlier.
    polygonFillPalettes.append(Category("Patterns", 3));
}

QList<MClassPalette*> BuiltInPalettes::ClassPalettePointers()
{
    QList<MClassPalette*> pointers;
    // The loop variable must be a reference; the address of a copy would dangle after each turn.
    for (MClassPalette& palette : classPalettes)
        pointers.append(&palette);
    return pointers;
}

// The list is taken by non-const reference so that the pointers lead to the caller's own elements
// and can be used to change them.
QList<MPalette*> BuiltInPalettes::Pointers(QList<MPalette>& palettes)
{
    QList<MPalette*> pointers;
    for (MPalette& palette : palettes)
        pointers.append(&palette);
    return pointers;
}
