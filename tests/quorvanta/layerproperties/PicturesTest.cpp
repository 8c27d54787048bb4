// The colour arithmetic and pictures the colouring pages share, against hand-worked pixels: a
// palette spread over more or fewer breaks, gradient columns, palette icons ten pixels a colour,
// and swatches of no line.

#include "ColouringData.h"

#include "layerproperties/LayerPropertiesHelpers.h"
#include "schemes/MPalette.h"
#include "schemes/NamedClassPalettes.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

TEST(PicturesTest, APaletteIsSpreadOverTheBreaksWithTruncatingSteps)
{
    struct Case
    {
        QList<QColor> palette;
        int n;
        QList<QColor> expected;
    };
    const QColor black(0, 0, 0), pink(255, 0, 100);
    const Case cases[] = {
        // Two colours over five breaks: k / 4 of the way, truncated.
        { { black, pink }, 5, { black, QColor(63, 0, 25), QColor(127, 0, 50), QColor(191, 0, 75), pink } },
        // Five colours over three breaks: colours 0, 2 and 4.
        { { Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta }, 3, { Qt::red, Qt::blue, Qt::magenta } },
        // As many colours as breaks: the colours themselves.
        { { Qt::red, Qt::green }, 2, { Qt::red, Qt::green } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadPaletteColors(ContinuousPalette { QStringLiteral("p"), c.palette }, c.n), c.expected);
}

TEST(PicturesTest, GradientColumnsInterpolateBetweenTheirTwoColours)
{
    struct Case
    {
        QList<QColor> colours;
        int x;
        QColor expected;
    };
    const Case cases[] = {
        { { QColor(0, 0, 0), QColor(200, 100, 50) }, 50, QColor(100, 50, 25) },
        // 0.99 * 50 = 49.5 cuts to 49.
        { { QColor(0, 0, 0), QColor(200, 100, 50) }, 99, QColor(198, 99, 49) },
        // t = 0.75 lies in the second of two stretches, half-way.
        { { QColor(0, 0, 0), QColor(100, 100, 100), QColor(200, 0, 0) }, 75, QColor(150, 50, 50) },
        { { QColor(0, 0, 0), QColor(100, 100, 100), QColor(200, 0, 0) }, 25, QColor(50, 50, 50) },
    };
    for (const Case& c : cases) {
        const QImage image = MakeGradientPixmap(c.colours).toImage();
        ASSERT_EQ(image.size(), QSize(100, 16));
        EXPECT_EQ(image.pixelColor(c.x, 8), c.expected) << c.x;
        EXPECT_EQ(image.pixelColor(c.x, 0), c.expected) << c.x;
    }
}

TEST(PicturesTest, PaletteIconsShowTenPixelsForEachOfAtMostTenColours)
{
    MPalette bright(QStringLiteral("Bright colors"), 1);
    const QImage brightIcon = MakePaletteIcon(bright).pixmap(QSize(200, 16)).toImage();
    EXPECT_EQ(brightIcon.width(), 90);
    EXPECT_EQ(brightIcon.pixelColor(15, 8), bright.GetPaletteItem(1).color);
    for (const int count : { 4, 10, 12 }) {
        MClassPalette ramp = *NamedClassPalettes::Create(QStringLiteral("Yellow-green"));
        ramp.SetClassCount(count);
        EXPECT_EQ(MakePaletteIcon(ramp).pixmap(QSize(200, 16)).width(), 10 * std::min(count, 10));
    }
}

TEST(PicturesTest, ASwatchOfNoLineIsItsFrameOnWhite)
{
    const QImage none = MakeLineSwatchPixmap(0, Qt::red).toImage();
    EXPECT_EQ(none.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(none.pixelColor(0, 20), QColor(Qt::black));
    EXPECT_EQ(none.pixelColor(39, 39), QColor(Qt::black));
    const QImage solid = MakeLineSwatchPixmap(1, Qt::red).toImage();
    EXPECT_EQ(solid.pixelColor(20, 20), QColor(Qt::red));
    const QImage fill = MakeSwatchPixmap(1, QColor(10, 200, 30)).toImage();
    EXPECT_EQ(fill.pixelColor(20, 20), QColor(10, 200, 30));
    EXPECT_EQ(fill.pixelColor(0, 0), QColor(Qt::black));
}
