// Point items and their 22 markers painted offscreen at size 20 around the pixel (50, 50), with the
// pixels worked out from each marker's geometry: circles in (c - 10, c - 10, 21, 21), squares in
// (c - 10, c - 10, 20, 20), polygons on the circle of radius 11 (first vertex at the start angle,
// device y down), centre dots of radius 3, a cross of pen width 3 and an X of pen width 5.

#include "ItemFixtures.h"
#include "WidgetApplication.h"
#include "layers/MGraphicsPoint.h"
#include "layers/PointMarker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

const QColor kFill(10, 200, 30);
const QColor kLine(200, 10, 30);
const QColor kWhite(Qt::white);
const QColor kBlack(Qt::black);

QImage PaintMarker(int symbol, int size, const QColor& fill = kFill, const QColor& outline = kLine)
{
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(50, 50);
    PointMarker::Draw(&painter, symbol, size, fill, outline);
    return image;
}

bool HasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

// The rightmost painted pixel of a row.
int RightEdge(const QImage& image, int y)
{
    for (int x = image.width() - 1; x >= 0; --x)
        if (image.pixelColor(x, y) != kWhite)
            return x;
    return -1;
}

struct Pixel
{
    int x;
    int y;
    QColor colour;
};

struct MarkerCase
{
    int symbol;
    // Whether the outline colour shows somewhere (markers with a border).
    bool outlined;
    // The right edge of row 50 from the geometry, to within a pixel.
    double edge;
    std::vector<Pixel> pixels;
};

// (50, 50): the centre, covered by the fill, the dot (outline colour) or nothing.
// (57, 43): inside circle (distance 9.9 < 10.5) and square; outside diamond (|7| + |7| > 11),
//           triangles and pentagon.
// (50, 41): inside the apex of the upward triangle; (50, 58) inside the apex of the downward one.
// (55, 50)/(54, 50): outside the centre dot (radius 3 around 50.5 or 50), still inside the body.
// (50, 57): inside the pentagon (its bottom edge at y 58.9), below the upward triangle's base (55.5).
const std::vector<MarkerCase>& MarkerCases()
{
    static const std::vector<MarkerCase> cases {
        { 0, true, 61, { { 50, 50, kFill }, { 57, 43, kFill }, { 42, 42, kWhite } } },
        { 1, true, 61, { { 50, 50, kWhite }, { 57, 43, kWhite } } },
        { 2, true, 61, { { 50, 50, kLine }, { 55, 50, kFill }, { 42, 42, kWhite } } },
        { 3, true, 60, { { 50, 50, kFill }, { 57, 43, kFill }, { 42, 42, kFill }, { 62, 50, kWhite } } },
        { 4, false, 59, { { 50, 50, kFill }, { 42, 42, kFill }, { 40, 40, kFill }, { 60, 50, kWhite } } },
        { 5, true, 60, { { 50, 50, kWhite }, { 42, 42, kWhite } } },
        { 6, true, 60, { { 50, 50, kLine }, { 55, 50, kFill }, { 42, 42, kFill } } },
        { 7, true, 61, { { 50, 50, kFill }, { 57, 50, kFill }, { 57, 43, kWhite } } },
        { 8, true, 61, { { 50, 50, kWhite }, { 57, 43, kWhite } } },
        { 9, true, 61, { { 50, 50, kLine }, { 54, 50, kFill }, { 57, 43, kWhite } } },
        { 10, true, 56.6, { { 50, 50, kFill }, { 50, 41, kFill }, { 50, 58, kWhite }, { 50, 57, kWhite } } },
        { 11, true, 56.6, { { 50, 50, kWhite }, { 50, 58, kWhite } } },
        { 12, true, 56.6, { { 50, 50, kLine }, { 54, 50, kFill }, { 50, 41, kFill } } },
        { 13, true, 56.1, { { 50, 50, kFill }, { 50, 58, kFill }, { 50, 41, kWhite } } },
        { 14, true, 56.1, { { 50, 50, kWhite }, { 50, 41, kWhite } } },
        { 15, true, 56.1, { { 50, 50, kLine }, { 54, 50, kFill }, { 50, 58, kFill } } },
        { 16, true, 59.2, { { 50, 50, kFill }, { 50, 41, kFill }, { 50, 57, kFill }, { 57, 43, kWhite } } },
        { 17, true, 59.2, { { 50, 50, kWhite }, { 50, 57, kWhite } } },
        { 18, true, 59.2, { { 50, 50, kLine }, { 54, 50, kFill }, { 50, 57, kFill } } },
        // Cross: lines (40, 50)-(61, 50) and (50, 40)-(50, 61), width 3, square caps to x 62.5.
        { 19, false, 62, { { 45, 50, kBlack }, { 50, 45, kBlack }, { 50, 50, kBlack }, { 45, 45, kWhite } } },
        // X: diagonals through (39, 39)-(61, 61) and (39, 61)-(61, 39), width 5.
        { 20, false, 53, { { 45, 45, kBlack }, { 55, 45, kBlack }, { 50, 45, kWhite }, { 45, 50, kWhite } } },
        { 21, false, 61, { { 50, 50, kFill }, { 57, 43, kFill }, { 42, 42, kWhite } } },
    };
    return cases;
}

TEST(PointMarker, EachOfThe22MarkersAtPixelsFromItsGeometry)
{
    ASSERT_EQ(MarkerCases().size(), size_t(PointMarker::kSymbolCount));
    for (const MarkerCase& marker : MarkerCases()) {
        const QImage image = PaintMarker(marker.symbol, 20);
        for (const Pixel& pixel : marker.pixels)
            EXPECT_EQ(image.pixelColor(pixel.x, pixel.y), pixel.colour)
                << "symbol " << marker.symbol << " at " << pixel.x << "," << pixel.y;
        EXPECT_NEAR(RightEdge(image, 50), marker.edge, 1.0) << "symbol " << marker.symbol;
        EXPECT_EQ(HasColour(image, kLine), marker.outlined) << "symbol " << marker.symbol;
    }
}

TEST(PointMarker, CrossAndXStayBlackWhateverTheColours)
{
    for (int symbol : { 19, 20 }) {
        const QImage image = PaintMarker(symbol, 20, Qt::yellow, Qt::magenta);
        EXPECT_FALSE(HasColour(image, Qt::yellow)) << symbol;
        EXPECT_FALSE(HasColour(image, Qt::magenta)) << symbol;
        EXPECT_EQ(image.pixelColor(50, 50), kBlack) << symbol;
    }
}

TEST(PointMarker, SizeZeroDrawsNothingForAnySymbol)
{
    for (int symbol = 0; symbol < PointMarker::kSymbolCount; ++symbol) {
        const QImage image = PaintMarker(symbol, 0);
        EXPECT_EQ(RightEdge(image, 50), -1) << symbol;
        EXPECT_FALSE(HasColour(image, kBlack)) << symbol;
    }
}

TEST(PointMarker, SymbolOutsideTheCatalogueDrawsNothing)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(PointMarker::Draw(&painter, 22, 6, kFill, kLine));
    EXPECT_FALSE(PointMarker::Draw(&painter, -1, 6, kFill, kLine));
    painter.end();
    EXPECT_EQ(image.pixelColor(0, 0), kWhite);
}

TEST(GraphicsPoint, BoundsFollowTheSize)
{
    // Side s + 1 with its corner at -((s + 1) div 2).
    struct Case
    {
        int size;
        QRectF bounds;
    } cases[] = { { 6, QRectF(-3, -3, 7, 7) }, { 7, QRectF(-4, -4, 8, 8) }, { 0, QRectF(0, 0, 1, 1) } };
    for (const Case& c : cases) {
        MGraphicsPoint point(timeRange(0, 1, true, true), nullptr, 0, 30, 40);
        EXPECT_EQ(point.boundingRect(), QRectF(-1, -1, 2, 2));
        auto attributes = Attributes(1);
        point.ApplyLook(SingleLook(kFill, kLine, c.size), attributes.get());
        EXPECT_EQ(point.GetSize(), c.size);
        EXPECT_EQ(point.boundingRect(), c.bounds) << c.size;
        EXPECT_EQ(point.GetSceneBoundingRect(), c.bounds.translated(30, 40)) << c.size;
    }
}

TEST(GraphicsPoint, SelectionKeepsTheBoundsAndDrawsItsOwnSize)
{
    // The bounds hold the marker at its size selected and not, the larger of the two squares of
    // side size + 1, so that selecting a point does not make its scene index it again; what is
    // drawn, and the shape a click meets, keep the size of the state.
    const QRectF six(-3, -3, 7, 7), ten(-5, -5, 11, 11);
    struct Case
    {
        const char* name;
        bool useSelectedSize;
        int selectedSize;
        QRectF bounds;
        int sizeSelected;
    } cases[] = {
        { "selected points larger", true, 10, ten, 10 },
        { "selected points smaller", true, 4, six, 4 },
        { "selected points keep their size", false, 10, six, 6 },
    };
    for (const Case& c : cases) {
        SingleLook look(kFill, kLine, 6);
        look.mUseSelectedPointSize = c.useSelectedSize;
        look.mSelectedPointSize = c.selectedSize;
        MGraphicsPoint point(timeRange(0, 1, true, true), nullptr, 0, 20, 20);
        auto plain = Attributes(1);
        auto selected = Attributes(1, { 0 });
        point.ApplyLook(look, plain.get());
        EXPECT_EQ(point.GetSize(), 6) << c.name;
        EXPECT_EQ(point.boundingRect(), c.bounds) << c.name;
        EXPECT_EQ(point.shape().boundingRect(), six) << c.name;
        point.ApplyLook(look, selected.get());
        EXPECT_EQ(point.GetSize(), c.sizeSelected) << c.name;
        EXPECT_EQ(point.boundingRect(), c.bounds) << c.name;
        EXPECT_EQ(point.GetSceneBoundingRect(), c.bounds.translated(20, 20)) << c.name;
        const int half = (c.sizeSelected + 1) / 2;
        EXPECT_EQ(point.shape().boundingRect(), QRectF(-half, -half, c.sizeSelected + 1, c.sizeSelected + 1)) << c.name;
        point.ApplyLook(look, plain.get());
        EXPECT_EQ(point.boundingRect(), c.bounds) << c.name;
    }

    // Drawn: a circle of size 10 in the square (c - 5, c - 5, 11, 11) reaches 5 pixels right of its
    // centre; one of size 6, in (c - 3, c - 3, 7, 7) with its outline a pixel beyond, does not.
    SingleLook look(kFill, kLine, 6);
    look.mUseSelectedPointSize = true;
    look.mSelectedPointSize = 10;
    auto attributes = Attributes(2, { 1 });
    MGraphicsPoint plainPoint(timeRange(0, 1, true, true), nullptr, 0, 20, 20);
    MGraphicsPoint selectedPoint(timeRange(0, 1, true, true), nullptr, 1, 60, 20);
    plainPoint.ApplyLook(look, attributes.get());
    selectedPoint.ApplyLook(look, attributes.get());
    const QImage image = RenderItems({ &plainPoint, &selectedPoint }, 80, 40);
    EXPECT_EQ(image.pixelColor(25, 20), kWhite);
    EXPECT_NE(image.pixelColor(65, 20), kWhite);
}

TEST(GraphicsPoint, PrintedMarkersScaleByTheResolutionRatio)
{
    EXPECT_EQ(MGraphicsPoint::PrintedSize(6, 600, 96), 37);
    EXPECT_EQ(MGraphicsPoint::PrintedSize(6, 96, 96), 6);
}

TEST(GraphicsPoint, NeighboursDrawAboveSelectedPoints)
{
    // Two points on one spot: object 0 selected, object 1 a neighbour of it. With the fill switch on,
    // the neighbour is pure blue and covers the selected point.
    SingleLook look(kFill, kLine, 10);
    look.mUseSelectedFillColor = true;
    look.mCanvasLayerCount = 3;
    auto attributes = Attributes(2, { 0 }, { 1 });
    MGraphicsPoint neighbour(timeRange(0, 1, true, true), nullptr, 1, 20, 20);
    MGraphicsPoint selected(timeRange(0, 1, true, true), nullptr, 0, 20, 20);
    neighbour.ApplyLook(look, attributes.get());
    selected.ApplyLook(look, attributes.get());
    EXPECT_EQ(selected.zValue(), 4.0);
    EXPECT_EQ(neighbour.zValue(), 5.0);
    const QImage image = RenderItems({ &neighbour, &selected }, 40, 40);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0, 255));
}

TEST(GraphicsPoint, InvalidSymbolPaintsNothingAndDoesNotThrow)
{
    MGraphicsPoint point(timeRange(0, 1, true, true), nullptr, 0, 10, 10);
    auto attributes = Attributes(1);
    point.ApplyLook(SingleLook(kFill, kLine, 6, 22), attributes.get());
    EXPECT_EQ(point.GetSymbol(), 22);
    QImage image;
    EXPECT_NO_THROW(image = RenderItems({ &point }, 20, 20));
    EXPECT_FALSE(HasColour(image, kFill));
    EXPECT_FALSE(HasColour(image, kLine));
}

} // namespace
