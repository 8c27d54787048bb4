// The 22 point symbols painted into images and checked at pixels worked out from their geometry: a
// pixel is painted when its centre (x + 0.5, y + 0.5) lies inside a shape.

#include "Canvas.h"
#include "layers/MPoint.h"
#include "schemes/PointSymbols.h"
#include "ShellApplication.h"
#include "layers/LayerLook.h"
#include "layers/WorldToPixelMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

QImage Symbol(int symbol, int size, int lineStyle = 1, const QString& label = QString())
{
    return Paint([&](QPainter& painter) {
        MPoint::DrawSymbol(&painter, QPointF(50, 50), label, symbol, size, lineStyle, 1, kFill, kLine);
    });
}

// 'F' fill colour, 'L' line colour, 'W' untouched, 'E' the line colour within two pixels.
struct Probe
{
    int dx;
    int dy;
    char expect;
};

struct SymbolCase
{
    int symbol;
    std::vector<Probe> probes;
};

// Size 20 about (50, 50): h = 10, so circles and squares span (40, 40, 21, 21) (circle centre
// (50.5, 50.5), radius 10.5); polygon vertices lie at radius 20 / 2 + 1 = 11 about (50, 50); the centre
// dot has g = 2.5. Diamond: |dx| + |dy| < 11 inside. Triangle up: apex (50, 39), base y = 55.5 from
// x 40.47 to 59.53. Triangle down: apex (50, 61), top y = 44.5. Pentagon: (50, 39), (60.46, 46.60),
// (56.47, 58.90), (43.53, 58.90), (39.54, 46.60). Cross: pen 20 / 7 + 1 = 3 along y = 50 and x = 50.
// X: pen 20 / 5 + 1 = 5 along the diagonals through (50, 50).
const std::vector<SymbolCase> kSymbolCases = {
    { 0, { { 0, 0, 'F' }, { 0, -8, 'F' }, { -8, -8, 'W' }, { 0, -10, 'E' } } },
    { 1, { { 0, 0, 'W' }, { 0, -8, 'W' }, { -8, -8, 'W' }, { 0, -10, 'E' } } },
    { 2, { { 0, 0, 'L' }, { 0, -7, 'F' }, { -8, -8, 'W' } } },
    { 3, { { 0, 0, 'F' }, { -8, -8, 'F' }, { -10, 0, 'E' }, { -12, -12, 'W' } } },
    { 4, { { 0, 0, 'F' }, { -8, -8, 'F' }, { -10, 0, 'F' }, { -12, 0, 'W' } } },
    { 5, { { 0, 0, 'W' }, { -8, -8, 'W' }, { -10, 0, 'E' } } },
    { 6, { { 0, 0, 'L' }, { -8, -8, 'F' } } },
    { 7, { { 0, 0, 'F' }, { 0, -7, 'F' }, { -8, -8, 'W' }, { -6, -6, 'E' } } },
    { 8, { { 0, 0, 'W' }, { 0, -7, 'W' }, { -8, -8, 'W' }, { -6, -6, 'E' } } },
    { 9, { { 0, 0, 'L' }, { 0, -7, 'F' }, { -8, -8, 'W' } } },
    { 10, { { 0, 0, 'F' }, { 0, -8, 'F' }, { 0, 8, 'W' } } },
    { 11, { { 0, 0, 'W' }, { 0, 8, 'W' }, { 0, 5, 'E' } } },
    { 12, { { 0, 0, 'L' }, { 0, -8, 'F' }, { 0, 8, 'W' } } },
    { 13, { { 0, 0, 'F' }, { 0, 8, 'F' }, { 0, -8, 'W' } } },
    { 14, { { 0, 0, 'W' }, { 0, -8, 'W' }, { 0, -6, 'E' } } },
    { 15, { { 0, 0, 'L' }, { 0, 8, 'F' }, { 0, -8, 'W' } } },
    { 16, { { 0, 0, 'F' }, { 0, 7, 'F' }, { -8, -8, 'W' } } },
    { 17, { { 0, 0, 'W' }, { 0, 7, 'W' }, { 0, 9, 'E' } } },
    { 18, { { 0, 0, 'L' }, { 0, 7, 'F' }, { -8, -8, 'W' } } },
    { 19, { { 0, 0, 'L' }, { -8, 0, 'L' }, { 0, 8, 'L' }, { -8, -8, 'W' }, { 5, 5, 'W' } } },
    { 20, { { 0, 0, 'L' }, { -8, -8, 'L' }, { 8, 8, 'L' }, { 0, -8, 'W' } } },
    { 21, { { 0, 0, 'F' }, { 0, -9, 'F' }, { -8, -8, 'W' } } },
};

TEST(PointSymbols, EverySymbolPaintsItsShape)
{
    ASSERT_EQ(kSymbolCases.size(), size_t(PointSymbols::kCount));
    for (const SymbolCase& c : kSymbolCases) {
        const QImage image = Symbol(c.symbol, 20);
        for (const Probe& p : c.probes) {
            const int x = 50 + p.dx;
            const int y = 50 + p.dy;
            SCOPED_TRACE(PointSymbols::Name(c.symbol).toStdString() + " at " + std::to_string(x) + ","
                         + std::to_string(y));
            switch (p.expect) {
            case 'F': EXPECT_EQ(At(image, x, y), kFill); break;
            case 'L': EXPECT_EQ(At(image, x, y), kLine); break;
            case 'W': EXPECT_EQ(At(image, x, y), kWhite); break;
            default: EXPECT_TRUE(Near(image, x, y, kLine)); break;
            }
        }
    }
}

TEST(PointSymbols, BorderlessSymbolsHaveNoOutline)
{
    for (int symbol : { 4, 21 })
        EXPECT_FALSE(Anywhere(Symbol(symbol, 20), kLine)) << symbol;
}

// "Filled triangle 2" of size 10 about (50, 50), no pen: vertices at radius 6, the first at (50, 56)
// below the centre, the top edge at y = 47 from x 44.80 to 55.20. Row 54 (centre 54.5) is 2 x 0.87
// wide there, so pixel (50, 54) is filled; at radius 5 (apex 55) it would be 2 x 0.29 wide and empty.
// "Filled triangle" is the same turned over: apex (50, 44), base y = 53.
TEST(PointSymbols, FilledTriangle2HasItsFirstVertexBelowAtRadiusSix)
{
    const QImage down = Symbol(13, 10, Qt::NoPen);
    EXPECT_EQ(At(down, 50, 54), kFill);
    EXPECT_EQ(At(down, 50, 47), kFill);
    EXPECT_EQ(At(down, 50, 46), kWhite);
    EXPECT_EQ(At(down, 50, 56), kWhite);
    EXPECT_EQ(At(down, 45, 47), kFill);
    EXPECT_EQ(At(down, 43, 47), kWhite);

    const QImage up = Symbol(10, 10, Qt::NoPen);
    EXPECT_EQ(At(up, 50, 45), kFill);
    EXPECT_EQ(At(up, 50, 54), kWhite);
}

// Size 6: the cross pen is 6 / 7 + 1 = 1 wide along y = 50 (rows 49.5 to 50.5), the X pen 6 / 5 + 1 = 2
// wide along y = x, which pixel (49, 50) (centre 0.71 from the diagonal) meets only with width 2.
TEST(PointSymbols, CrossAndXPenWidthsFollowTheSize)
{
    const QImage cross = Symbol(19, 6);
    EXPECT_EQ(At(cross, 48, 50), kLine);
    EXPECT_EQ(At(cross, 48, 51), kWhite);
    EXPECT_EQ(At(cross, 48, 49), kWhite);
    EXPECT_EQ(At(Symbol(20, 6), 49, 50), kLine);
}

TEST(PointSymbols, SizeZeroPaintsOnlyTheLabel)
{
    EXPECT_EQ(Symbol(0, 0), Paint([](QPainter&) {}));
    const QImage labelled = Paint([](QPainter& painter) {
        painter.setPen(QColor(0, 128, 0));
        MPoint::DrawSymbol(&painter, QPointF(50, 50), QStringLiteral("W"), 0, 0, 1, 1, kFill, kLine);
    });
    EXPECT_TRUE(Anywhere(labelled, QColor(0, 128, 0)));
}

// The label goes at (+3, -3) with the pen the symbol left: none for the borderless circle, the pen set
// before for the cross, whose painter restores the painter.
TEST(PointSymbols, LabelsUseThePenTheSymbolLeaves)
{
    auto labelled = [](int symbol) {
        return Paint([symbol](QPainter& painter) {
            painter.setPen(QColor(0, 128, 0));
            MPoint::DrawSymbol(&painter, QPointF(20, 50), QStringLiteral("WWW"), symbol, 6, 1, 1, kFill, kLine);
        });
    };
    const QImage borderless = labelled(21);
    EXPECT_FALSE(Anywhere(borderless, QColor(0, 128, 0)));
    EXPECT_FALSE(Anywhere(borderless, kLine));
    EXPECT_TRUE(Anywhere(labelled(19), QColor(0, 128, 0)));
    EXPECT_TRUE(Anywhere(labelled(0), kLine));
}

TEST(PointSymbols, NonFinitePositionPaintsNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const QImage image = Paint([nan](QPainter& painter) {
        MPoint::DrawSymbol(&painter, QPointF(nan, 50), QStringLiteral("label"), 0, 20, 1, 1, kFill, kLine);
        MPoint::DrawSymbol(&painter, QPointF(50, HUGE_VAL), QStringLiteral("label"), 0, 20, 1, 1, kFill, kLine);
    });
    EXPECT_EQ(image, Paint([](QPainter&) {}));
}

int gWarnings = 0;

void CountWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("Point symbol 22 ")))
        ++gWarnings;
}

// Four symbols outside the catalogue: nothing painted, nothing raised, one warning. Run in a program
// of its own, since a process logs only its first such symbol.
void PaintSymbolsOutsideTheCatalogue()
{
    const QtMessageHandler previous = qInstallMessageHandler(CountWarnings);
    QImage image;
    try {
        image = Paint([](QPainter& painter) {
            for (int symbol : { 22, -1, 22, 1000 })
                MPoint::DrawSymbol(&painter, QPointF(50, 50), QStringLiteral("label"), symbol, 20, 1, 1, kFill, kLine);
        });
    } catch (...) {
        std::exit(2);
    }
    qInstallMessageHandler(previous);
    std::exit(image == Paint([](QPainter&) {}) && gWarnings == 1 ? 0 : 1);
}

// Painting must never raise: a symbol outside the catalogue paints nothing, and only the first such
// symbol of the process is logged.
TEST(PointSymbols, SymbolOutsideTheCatalogueDrawsNothingAndIsLoggedOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(PaintSymbolsOutsideTheCatalogue(), ::testing::ExitedWithCode(0), "");
}

TEST(PointSymbols, SymbolListHasTheCatalogueInIdOrder)
{
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    const QList<QPixmap> returned = MPoint::GetSymbolList(ids, names, pixmaps);
    ASSERT_EQ(ids.size(), 22);
    ASSERT_EQ(names.size(), 22);
    ASSERT_EQ(pixmaps.size(), 22);
    EXPECT_EQ(returned.size(), 22);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(ids[i], i);
    EXPECT_EQ(names.first(), QStringLiteral("Filled circle"));
    EXPECT_EQ(names[4], QStringLiteral("Filled square (borderless)"));
    EXPECT_EQ(names[13], QStringLiteral("Filled triangle 2"));
    EXPECT_EQ(names[19], QStringLiteral("Cross"));
    EXPECT_EQ(names[20], QStringLiteral("X"));
    EXPECT_EQ(names.last(), QStringLiteral("Filled circle (borderless)"));
    // Previews: 16 x 16, white corners, a grey body at the centre (7, 7) of a filled symbol.
    EXPECT_EQ(pixmaps[0].size(), QSize(16, 16));
    const QImage filled = pixmaps[3].toImage();
    EXPECT_EQ(filled.pixelColor(0, 0), kWhite);
    EXPECT_EQ(filled.pixelColor(7, 7), QColor(150, 150, 150));
}

// d = size / 2 + 2 about the pixel position: size 5 gives 9 x 9, size 0 gives 5 x 5.
TEST(PointObject, RectangleFollowsTheSymbolSize)
{
    MPoint point(TimeStamp(0), 10, 20);
    point.TransformToView(WorldToPixelMapping(Rect2D { 0, 100, 0, 100 }, QRectF(0, 0, 200, 100)));
    EXPECT_EQ(point.GetPixelPos(), QPointF(20, 80));
    EXPECT_EQ(point.GetRect(), QRectF(16, 76, 9, 9));

    // No schemes and no linking: the point takes the layer's missing-value size, here 0.
    LayerLook look;
    look.mMissingPointSize = 0;
    EXPECT_TRUE(point.UpdateAttributes(look, nullptr, 0, 0, 0, false));
    EXPECT_EQ(point.GetAttributes().mSymbolSize, 0);
    EXPECT_EQ(point.GetRect(), QRectF(18, 78, 5, 5));
}
} // namespace
