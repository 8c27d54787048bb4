// The palettes a host of the colour pages builds: the anchors of every continuous and class ramp
// as listed in the user documentation's palette tables, the class counts they start with, the
// black "Monochrome" ramp that differs only in pattern, and which pages get "Patterns".

#include "layerproperties/BuiltInPalettes.h"

#include <gtest/gtest.h>

namespace {

using Rgb = std::vector<QRgb>;

// Turns colours into plain QRgb values so that they compare directly with a row's anchors.
// QColor's own equality also looks at the colour model and at 16-bit components, so two colours
// with the same 8-bit red, green and blue could still differ.
std::vector<QRgb> Anchors(const QList<QColor>& colors)
{
    std::vector<QRgb> rgb;
    for (const QColor& c : colors) {
        // rgb() reports every colour as opaque, so a translucent colour would slip through the
        // comparison if its alpha were not tested here.
        EXPECT_EQ(c.alpha(), 255);
        rgb.push_back(c.rgb());
    }
    return rgb;
}

// Both ramp tables use these six anchors, so a change here alters the expectation for continuous
// and class ramps alike.
const Rgb kSpectrum { qRgb(255, 0, 0), qRgb(255, 128, 0), qRgb(255, 255, 0),
                      qRgb(0, 255, 0), qRgb(0, 0, 255),   qRgb(128, 0, 255) };
// Built from kSpectrum during static initialisation, which runs from top to bottom within a source
// file, so it has to stay below it.
const Rgb kReverseSpectrum(kSpectrum.rbegin(), kSpectrum.rend());

} // namespace

// Rows and palettes are matched by index, so a reordered palette fails even if its name and
// colours are right.
TEST(BuiltInPalettesTest, ContinuousRampsAreTheTwelveListedInOrder)
{
    struct Row
    {
        const char* name;
        Rgb anchors;
    };
    const Row rows[] = {
        { "White-blue", { qRgb(241, 238, 246), qRgb(4, 90, 141) } },
        { "Yellow-green", { qRgb(255, 255, 204), qRgb(0, 104, 55) } },
        { "Yellow-red", { qRgb(255, 255, 178), qRgb(189, 0, 38) } },
        { "Pinks", { qRgb(254, 235, 226), qRgb(122, 1, 119) } },
        { "Greens", { qRgb(237, 248, 251), qRgb(0, 109, 44) } },
        { "Green-white-purple", { qRgb(27, 120, 55), qRgb(255, 255, 255), qRgb(118, 42, 131) } },
        { "Blue-yellow-red", { qRgb(69, 117, 180), qRgb(255, 255, 191), qRgb(215, 48, 39) } },
        { "Green-Brown-Red", { qRgb(0, 64, 0), qRgb(194, 194, 135), qRgb(85, 0, 0) } },
        { "Black-white", { qRgb(0, 0, 0), qRgb(255, 255, 255) } },
        { "White-black", { qRgb(255, 255, 255), qRgb(0, 0, 0) } },
        { "Spectrum", kSpectrum },
        { "Reverse spectrum", kReverseSpectrum },
    };
    const BuiltInPalettes palettes;
    // Stops the test on a mismatch, because the loop runs over the palettes and an extra one would
    // read past the end of rows.
    ASSERT_EQ(palettes.continuousPalettes.size(), int(std::size(rows)));
    for (int i = 0; i < palettes.continuousPalettes.size(); ++i) {
        EXPECT_EQ(palettes.continuousPalettes[i].mName, QLatin1String(rows[i].name)) << i;
        EXPECT_EQ(Anchors(palettes.continuousPalettes[i].mColors), rows[i].anchors) << rows[i].name;
    }
}

TEST(BuiltInPalettesTest, ClassRampsStartWithOneClassPerAnchor)
{
    const int solid = Qt::SolidPattern;
    struct Row
    {
        const char* name;
        bool interpolatePatterns;
        Rgb anchors;
        // When given, it needs one entry per anchor, since it is indexed by class below.
        std::vector<int> patterns; // empty: all solid
    };
    const Row rows[] = {
        { "Yellow-green", false, { qRgb(255, 255, 204), qRgb(0, 104, 55) }, {} },
        { "Yellow-red", false, { qRgb(255, 255, 178), qRgb(189, 0, 38) }, {} },
        { "Pinks", false, { qRgb(254, 235, 226), qRgb(122, 1, 119) }, {} },
        { "Greens", false, { qRgb(237, 248, 251), qRgb(0, 109, 44) }, {} },
        { "Green-white-purple", false, { qRgb(27, 120, 55), qRgb(255, 255, 255), qRgb(118, 42, 131) }, {} },
        { "Blue-yellow-red", false, { qRgb(69, 117, 180), qRgb(255, 255, 191), qRgb(215, 48, 39) }, {} },
        { "Green-Brown-Red", false, { qRgb(0, 64, 0), qRgb(194, 194, 135), qRgb(85, 0, 0) }, {} },
        { "Spectrum", false, kSpectrum, {} },
        { "Reverse spectrum", false, kReverseSpectrum, {} },
        { "White to black", false, { qRgb(240, 240, 240), qRgb(0, 0, 0) }, {} },
        { "Black to white", false, { qRgb(0, 0, 0), qRgb(240, 240, 240) }, {} },
        { "Monochrome", true, { qRgb(0, 0, 0), qRgb(0, 0, 0) }, { Qt::Dense7Pattern, solid } },
    };
    // Not const, because the last palette's class count is changed in place at the end.
    BuiltInPalettes palettes;
    ASSERT_EQ(palettes.classPalettes.size(), int(std::size(rows)));
    for (int i = 0; i < palettes.classPalettes.size(); ++i) {
        const Row& row = rows[i];
        MClassPalette& palette = palettes.classPalettes[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(palette.GetName(), QLatin1String(row.name));
        EXPECT_EQ(palette.GetType(), 0);
        // A new ramp has as many classes as anchors: two for "Pinks", three for
        // "Green-white-purple", six for "Spectrum".
        EXPECT_EQ(palette.GetClassCount(), int(row.anchors.size()));
        EXPECT_EQ(palette.GetInterpolatePatterns(), row.interpolatePatterns);
        const QList<PaletteItem> items = palette.GetPaletteItems();
        // The loop below indexes row.patterns by item, so a wrong count must end the test first.
        ASSERT_EQ(items.size(), int(row.anchors.size()));
        QList<QColor> colors;
        for (int k = 0; k < items.size(); ++k) {
            colors << items[k].color;
            EXPECT_EQ(items[k].brush, row.patterns.empty() ? solid : row.patterns[k]) << k;
            EXPECT_EQ(items[k].pen, int(Qt::SolidLine)) << k;
        }
        // With one class per anchor nothing lies in between, so the items must give back the
        // anchors exactly.
        EXPECT_EQ(Anchors(colors), row.anchors);
    }
    // Spread over more classes, "Monochrome" stays black and steps through the dense patterns from
    // the seventh to solid, one pattern per class for eight classes.
    MClassPalette& monochrome = palettes.classPalettes.last();
    // Has to come after the loop, which expects this palette still to have its two starting
    // classes.
    monochrome.SetClassCount(8);
    const QList<PaletteItem> spread = monochrome.GetPaletteItems();
    ASSERT_EQ(spread.size(), 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(spread[k].color, QColor(Qt::black)) << k;
        // Dense7Pattern is 8 and SolidPattern is 1 in Qt, with the denser patterns in between, so
        // class 0 expects 8, class 1 expects 7 and class 7 expects 1, which is solid.
        EXPECT_EQ(spread[k].brush, int(Qt::Dense7Pattern) - k) << k;
    }
}

TEST(BuiltInPalettesTest, OnlyThePolygonFillPageGetsPatterns)
{
    BuiltInPalettes palettes;
    struct Row
    {
        const char* page;
        // Points into the palettes object above, which therefore has to outlive the rows.
        QList<MPalette>* list;
        QStringList names;
    };
    const QStringList colors { QStringLiteral("Bright colors"), QStringLiteral("Pastels") };
    const Row rows[] = {
        { "point colour", &palettes.pointColorPalettes, colors },
        { "line", &palettes.linePalettes, colors },
        { "polygon fill", &palettes.polygonFillPalettes, colors + QStringList { QStringLiteral("Patterns") } },
        { "raster", &palettes.rasterPalettes, colors },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        QStringList names;
        QList<int> types;
        for (MPalette* palette : BuiltInPalettes::Pointers(*row.list)) {
            names << palette->GetName();
            types << palette->GetType();
        }
        EXPECT_EQ(names, row.names);
        // Only the first two types are compared, because the polygon fill list has a third
        // palette, whose type is tested after the loop.
        EXPECT_EQ(types.mid(0, 2), (QList<int> { 1, 2 }));
        // The first bright and pastel colours, and nine of each.
        EXPECT_EQ((*row.list)[0].GetPaletteItem(0).color, QColor(228, 26, 28));
        EXPECT_EQ((*row.list)[1].GetPaletteItem(0).color, QColor(141, 211, 199));
        EXPECT_EQ((*row.list)[0].GetItemCount(), 9);
        EXPECT_EQ((*row.list)[1].GetItemCount(), 9);
    }
    EXPECT_EQ(palettes.polygonFillPalettes[2].GetType(), 3);
    // The pages' pointers are the lists' own palettes.
    const QList<MClassPalette*> classes = palettes.ClassPalettePointers();
    ASSERT_EQ(classes.size(), 12);
    // Compares addresses rather than contents: a copy with equal colours would fail, and a change
    // made through the pointer would then not reach the list.
    EXPECT_EQ(classes[5], &palettes.classPalettes[5]);
}
