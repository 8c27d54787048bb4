// Colour classes of two-dimensional histogram cells: equal classes by closed form, quantile classes
// that hold every value they are made of, palette colours in ascending order, white cells without
// value.

#include "plots/CellColourClasses.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The two ends are pure blue and pure red, so the tests can tell the first class from the last by
// colour.
MClassPalette BlueToRed()
{
    PaletteItem blue, red;
    blue.color = QColor(0, 0, 255);
    red.color = QColor(255, 0, 0);
    return MClassPalette(QStringLiteral("test"), blue, red, false);
}

TEST(CellColourClasses, EqualClassesSplitTheRangeAndTheLastHoldsTheLargestValue)
{
    MClassPalette palette = BlueToRed();
    // Only the smallest and largest values matter here: (10 - 0) / 4 gives a width of 2.5, however
    // unevenly the values lie between.
    const QList<AttributeClass> classes = CellColourClasses::EqualIntervals({ 0.0, 1.0, 2.5, 10.0 }, 4, palette);
    ASSERT_EQ(4, classes.size());
    const double lower[] = { 0.0, 2.5, 5.0, 7.5 };
    const double upper[] = { 2.5, 5.0, 7.5, 10.0 };
    // Read after the classes are made, when the palette holds one item for each class.
    const QList<PaletteItem> items = palette.GetPaletteItems();
    ASSERT_EQ(4, items.size());
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(lower[j], classes[j].minimum) << j;
        EXPECT_EQ(upper[j], classes[j].maximum) << j;
        // Neighbouring classes share a bound, so only the last one includes its maximum; otherwise
        // a shared bound would belong to two classes.
        EXPECT_EQ(j == 3, classes[j].inclusive) << j;
        EXPECT_EQ(items[j].color, classes[j].color) << j;
    }
    EXPECT_EQ(QColor(0, 0, 255), classes.first().color);
    EXPECT_EQ(QColor(255, 0, 0), classes.last().color);

    const MClassifiedColorScheme scheme(QString(), classes);
    struct Case
    {
        double value;
        int expectedClass;
    };
    // The bound 2.5 falls in class 1, not 0, and 7.5 in class 3. The largest value, 10, has no
    // class above it and stays in class 3.
    const Case cases[] = { { 0.0, 0 }, { 2.4, 0 }, { 2.5, 1 }, { 7.5, 3 }, { 10.0, 3 } };
    for (const Case& c : cases)
        EXPECT_EQ(classes[c.expectedClass].color, CellColourClasses::Fill(scheme, c.value)) << c.value;
}

TEST(CellColourClasses, QuantileClassesHoldEveryValueTheyAreMadeOf)
{
    // Runs of equal values, and a class count above the number of distinct values.
    const QList<QList<double>> cases = { { 1, 1, 2, 3, 3, 3, 7, 9, 9, 12 },
                                         { 0.5, 0.5, 0.75, 0.75, 0.75, 0.9 },
                                         { 4, 4, 4 } };
    for (const QList<double>& values : cases) {
        for (int count : { 1, 2, 3, 5 }) {
            // A fresh palette for each count, so that no case depends on what an earlier call left
            // in it.
            MClassPalette palette = BlueToRed();
            const QList<AttributeClass> classes = CellColourClasses::Quantiles(values, count, palette);
            ASSERT_FALSE(classes.isEmpty());
            // Fewer classes than asked for are allowed, since equal values stay together: 4, 4, 4
            // cannot fill five separate classes.
            EXPECT_LE(classes.size(), count);
            EXPECT_EQ(palette.GetPaletteItems().first().color, classes.first().color);
            const MClassifiedColorScheme scheme(QString(), classes);
            for (double value : values) {
                int holding = -1;
                // Both bounds count as held here, unlike in the equal classes. The check below
                // that classes do not touch means at most one can match, so keeping the last match
                // loses nothing.
                for (int j = 0; j < classes.size(); ++j)
                    if (classes[j].minimum <= value && value <= classes[j].maximum)
                        holding = j;
                ASSERT_GE(holding, 0) << value;
                EXPECT_EQ(classes[holding].color, CellColourClasses::Fill(scheme, value)) << value << " " << count;
            }
            // Strictly less: a shared bound would mean that a run of equal values touches two
            // classes.
            for (int j = 1; j < classes.size(); ++j)
                EXPECT_LT(classes[j - 1].maximum, classes[j].minimum);
        }
    }
}

TEST(CellColourClasses, CellsWithoutValueAreWhite)
{
    MClassPalette palette = BlueToRed();
    const MClassifiedColorScheme scheme(QString(), CellColourClasses::EqualIntervals({ 1.0, 2.0 }, 2, palette));
    // White is not among the colours between blue and red, so it cannot come from a class by
    // chance.
    EXPECT_EQ(QColor(255, 255, 255), CellColourClasses::Fill(scheme, std::numeric_limits<double>::quiet_NaN()));
    // No values means no range and no quantiles, and the result is an empty list even though three
    // classes were asked for.
    EXPECT_TRUE(CellColourClasses::EqualIntervals({}, 3, palette).isEmpty());
    EXPECT_TRUE(CellColourClasses::Quantiles({}, 3, palette).isEmpty());
}

} // namespace
