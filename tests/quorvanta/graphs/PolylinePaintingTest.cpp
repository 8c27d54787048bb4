// Many polylines of a graph layer painted at once, where the painter shares them out between
// threads, give the pixels of the same polylines painted in batches small enough for one thread
// each: the picture of the whole is the union of the batches' pictures, unselected and selected.
// A plot stretched far along one axis, whose item's bounds then map beyond the range of pixel
// coordinates, still draws its lines.

#include "../mapcanvas/MapFixture.h"

#include "MAttributes.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"
#include "plots/PolylineLayer.h"

#include <QMenu>

#include <functional>
#include <memory>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// More polylines than eight threads share (4,096 a thread at least), and batches of fewer than
// one thread takes.
constexpr int kLines = 40000;
constexpr int kBatch = 4000;

// A graph that shows one polyline layer of the squares on a canvas that fills its viewport.
class LinesGraph : public MGraphWidget
{
public:
    LinesGraph() { mCanvas->SetKeepAspectRatio(false); }
    int GetSerialId() const override { return MSerial::Tag("tlgr"); }
    void ShowContextMenu(QMenu*) override {}
    // The polylines from .. to of the line function, of the objects i % 3, in the world given.
    PolylineLayer* Show(MGeoVectorData* geography, int from, int to, const std::function<QVector<QPointF>(int)>& line,
                        const QRectF& world)
    {
        auto* layer = new PolylineLayer(geography);
        layer->SetSingleLook(Qt::black, 1, 2);
        PolylineLayer::Builder lines;
        const unsigned range = lines.Range(TimeStamp(0, 100, true, true));
        for (int i = from; i < to; ++i)
            lines.Add(i % 3, range, line(i));
        layer->SetPolylines(std::move(lines));
        layer->SetTimeSpan(TimeStamp(0, 100, true, true));
        mCanvas->AddGeoLayer(layer, 0);
        layer->PlaceItemIn(mCanvas->scene());
        layer->SetVisible(true);
        layer->UpdateTime(50);
        mCanvas->SetWorldRect(world);
        return layer;
    }

    // The i-th polyline: three points from a fixed pseudo-random place in the plot of 1000 x 1000,
    // a few pixels long, with level, upright and slanted segments, so that the lines cover a part of
    // the plot and not all of it.
    static QVector<QPointF> ShortLine(int i)
    {
        unsigned state = 2654435761u * unsigned(i + 1);
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return double((state >> 8) % 100000) / 100.0;
        };
        const QPointF start(next(), next());
        const QPointF steps[] = { { 4, 0 }, { 0, 5 }, { 4, 5 }, { -3, 4 } };
        return { start, start + steps[i % 4], start + steps[i % 4] + steps[(i / 4) % 4] };
    }
};

class PolylinePainting : public MapFixture
{
protected:
    // The canvas's picture of the polylines from .. to.
    QImage Picture(int from, int to, const std::function<QVector<QPointF>(int)>& line = &LinesGraph::ShortLine,
                   const QRectF& world = QRectF(0, 0, 1000, 1000))
    {
        LinesGraph graph;
        graph.resize(800, 600);
        graph.Show(squares, from, to, line, world);
        graph.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
        graph.GetLayerCanvas()->ZoomToFit();
        QCoreApplication::processEvents();
        return graph.GetLayerCanvas()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

} // namespace

TEST_F(PolylinePainting, ManyLinesAtOnceGiveTheUnionOfTheirBatches)
{
    squares->GetAttributes(0)->SetAttribute(1, 1u, true);
    const QImage whole = Picture(0, kLines);
    QImage batches;
    for (int from = 0; from < kLines; from += kBatch) {
        const QImage part = Picture(from, from + kBatch);
        ASSERT_EQ(part.size(), whole.size());
        if (batches.isNull()) {
            batches = part;
            continue;
        }
        // A pixel the batch drew stays drawn: white gives way to black, black to the selection's colour.
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                const QRgb mine = part.pixel(x, y), before = batches.pixel(x, y);
                if (before == qRgb(255, 255, 255) || (before == qRgb(0, 0, 0) && mine != qRgb(255, 255, 255)))
                    batches.setPixel(x, y, mine);
            }
    }
    int differing = 0, drawn = 0, selected = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            differing += whole.pixel(x, y) != batches.pixel(x, y);
            drawn += whole.pixel(x, y) == qRgb(0, 0, 0);
            selected += whole.pixel(x, y) != qRgb(0, 0, 0) && whole.pixel(x, y) != qRgb(255, 255, 255);
        }
    EXPECT_EQ(differing, 0);
    // Both passes painted something, and neither covered everything.
    EXPECT_GT(drawn, 0);
    EXPECT_GT(selected, 0);
    EXPECT_LT(drawn + selected, whole.width() * whole.height());
}

TEST_F(PolylinePainting, APlotStretchedFarAlongOneAxisDrawsItsLines)
{
    // Level lines at a tenth, a half and nine tenths of the height, across ten million units of
    // time and one unit of value: the item reaches a hundred million units above and below them.
    const struct
    {
        QRectF world;
        std::function<QVector<QPointF>(int)> line;
        bool upright;
    } cases[] = {
        { QRectF(0, 0, 1e7, 1), [](int i) { return QVector<QPointF> { { 0, 0.1 + 0.4 * i }, { 1e7, 0.1 + 0.4 * i } }; },
          false },
        { QRectF(0, 0, 1, 1e7), [](int i) { return QVector<QPointF> { { 0.1 + 0.4 * i, 0 }, { 0.1 + 0.4 * i, 1e7 } }; },
          true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.upright ? "upright" : "level");
        const QImage image = Picture(0, 3, c.line, c.world);
        ASSERT_FALSE(image.isNull());
        // Each line darkens a row (or column) of pixels across most of the plot.
        for (double at : { 0.1, 0.5, 0.9 }) {
            int best = 0;
            const int length = c.upright ? image.height() : image.width();
            const int across = c.upright ? image.width() : image.height();
            const int centre = int(at * across);
            for (int k = std::max(0, centre - 3); k <= std::min(across - 1, centre + 3); ++k) {
                int dark = 0;
                for (int t = 0; t < length; ++t)
                    dark += qGray(c.upright ? image.pixel(k, t) : image.pixel(t, k)) < 128;
                best = std::max(best, dark);
            }
            EXPECT_GT(best, length * 9 / 10) << at;
        }
    }
}
