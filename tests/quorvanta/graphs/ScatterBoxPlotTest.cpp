// The scatterplot and the box plot of datasets of the squares, each in a graph window beside the
// squares' map: points, least-squares line, box and median at the pixels the canvas's transform
// gives them in the grabbed image, "Reverse axes" done twice, clicks and rubber bands that select
// squares in the map, following time; and the inputs that give no graph.

#include "../mapcanvas/MapFixture.h"

#include "../layers/ProbeLayer.h"
#include "LoadingVersionScope.h"
#include "graphwindows/MGraphWindow.h"
#include "layers/MLayerProperties.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"

#include <QAction>
#include <QBuffer>
#include <QPainter>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QPointer>

#include <climits>
#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
const QColor kPointFill(128, 128, 128);
const QColor kSliceFill(100, 100, 100);

// Each channel may be off by 2, so a grey of 128 matches 126 to 130; alpha is not compared.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

// The limit of 90 lies below both fills, 100 and 128, so a filled slice or point does not count as
// dark and only outlines and lines do.
bool IsDark(const QColor& color) { return color.red() < 90 && color.green() < 90 && color.blue() < 90; }

// A line drawn one pixel wide may fall on either pixel row next to the transformed point.
bool DarkNear(const QImage& image, const QPoint& pixel)
{
    // Only the pixel's own column is searched, three rows of it, which suits a line that crosses
    // the column rather than one that runs along it.
    for (int dy = -1; dy <= 1; ++dy)
        if (IsDark(image.pixelColor(pixel + QPoint(0, dy))))
            return true;
    return false;
}

// The scatterplot's own record fields, written and read alone.
class ScatterFields : public MScatterPlotWidget
{
public:
    QByteArray Write() const
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        SaveScatterFields(out);
        return bytes;
    }
    // True needs both an accepted record and no byte left over, so a version that reads fewer
    // fields than it was handed fails as well as one that wants more.
    bool Read(const QByteArray& bytes, int version)
    {
        LoadingVersionScope scope(version);
        QDataStream in(bytes);
        return RestoreScatterFields(in) && in.atEnd();
    }
};

} // namespace

class ScatterBoxPlotTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // The map selects in its top layer: the squares, not the wells.
        ShowSelectableMap(map);
    }

    void TearDown() override
    {
        // The pointer is null when a test never called Show or the window has already gone, and
        // deleting null does nothing. The window goes before the base class takes down its own
        // data.
        delete window.data();
        MapFixture::TearDown();
    }

    // A decimal dataset of the squares, one value per square at each stamp; NaN stands for missing.
    int Dataset(const QString& name, const QList<QPair<TimeStamp, QVector<double>>>& stamps)
    {
        // The id travels as a plain int; callers turn it back with DataId(id).
        return int(SquaresDataset(name, stamps));
    }
    // The span includes 50, the time that Show sets, so datasets with this stamp have values as
    // soon as the graph is up.
    static TimeStamp Whole() { return TimeStamp(0, 100, true, true); }

    // The graph in a graph window beside the map, at the map's time 50.
    void Show(MGraphWidget* graph, MGeoLayer* layer)
    {
        // From here on the member holds the window, and TearDown deletes it even if the ASSERT
        // below leaves this function early.
        window = new MGraphWindow;
        window->InitializeWindow();
        window->SetGraph(graph, 0);
        window->AttachGraphLayer(layer);
        window->SetupToolsAndMenu(false, true);
        graph->SetTime(50);
        window->resize(500, 400);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Fitting comes after the window is exposed because the transform depends on the
        // viewport's final size, and Pixel reads that transform.
        graph->GetLayerCanvas()->ZoomToFit();
    }

    // A null result comes with a failure already recorded; callers still assert on the pointer so
    // as to stop before they use it.
    MScatterPlotWidget* ShowScatter(int x, int y)
    {
        auto* graph = new MScatterPlotWidget;
        MGeoLayer* layer =
            graph->AddScatterLayer(squares, DataId(x), DataId(y), QStringLiteral("X"), QStringLiteral("Y"), nullptr);
        EXPECT_TRUE(layer);
        if (!layer) {
            // The graph has not been handed to a window yet, so nothing else would delete it.
            delete graph;
            return nullptr;
        }
        Show(graph, layer);
        return graph;
    }

    // Goes through the window, so this and the helpers built on it need Show to have run first.
    MGeoLayerCanvas* Canvas() const { return window->GetGraphWidget()->GetLayerCanvas(); }
    // Grabs anew at each call. Inside the QTRY macros the whole expression is evaluated again at
    // each poll, so a late repaint is picked up.
    QImage GraphImage() const { return Canvas()->viewport()->grab().toImage(); }
    // Takes data coordinates and rounds to a whole viewport pixel by the transform of the moment;
    // a pixel kept from before a zoom or an axis change would point elsewhere.
    QPoint Pixel(const QPointF& world) const { return Canvas()->mapFromScene(world); }
    QColor MapColorOf(int square) const
    {
        // Square 1 is sampled at (21.5, 5) and square 2 at (41.5, 5), near the left edge of each,
        // as the squares start 20 apart.
        return map.canvas->viewport()->grab().toImage().pixelColor(
            map.canvas->mapFromScene(QPointF(square * 20 + 1.5, 5)));
    }
    // Reads the selection from the geography's attributes, not from a view, so it tells whether a
    // click in one window reached the data that both windows share.
    bool Selected(int square) const { return squares->GetAttributes(0)->GetAttribute(1, unsigned(square)); }

    // The one weight-set entry under "Show object neighbors" of a menu with one layer of one set.
    static QAction* OnlyNeighbourEntry(const QMenu& menu)
    {
        // The first submenu with the right text decides the result: null unless it holds exactly
        // one layer with exactly one set. The action belongs to the menu and must not be used
        // after it.
        for (QAction* action : menu.actions()) {
            if (!action->menu() || action->text() != QStringLiteral("Show object neighbors"))
                continue;
            const QList<QAction*> layers = action->menu()->actions();
            // A layer entry may have no submenu of its own, so sub can be null here even with one
            // layer.
            QMenu* sub = layers.size() == 1 ? layers.first()->menu() : nullptr;
            return sub && sub->actions().size() == 1 ? sub->actions().first() : nullptr;
        }
        return nullptr;
    }

    StandInMapWindow map;
    QPointer<MGraphWindow> window;
};

// x = (1, 2, 4), y = (2, 3, 7): mean x 7/3, mean y 4, Sxx = 14/3 and Sxy = 8, so the least-squares
// line is y = 12 x / 7 through the origin.
TEST_F(ScatterBoxPlotTest, ScatterplotDrawsItsPointsAndLineWhereTheTransformPutsThem)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // The world is the tight bounds of the points: x from 1 to 4 and y from 2 to 7, given as
    // corner, width and height.
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(1, 2, 3, 5));
    graph->ShowRegressionLines(true);
    EXPECT_NEAR(12.0 / 7.0, graph->GetSlope(), 1e-12);
    EXPECT_NEAR(0.0, graph->GetIntercept(), 1e-12);
    // B's point in the middle of the plot, grey with a dark outline 2 pixels away.
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), kPointFill), 5000);
    EXPECT_TRUE(IsDark(GraphImage().pixelColor(Pixel({ 2, 3 }) + QPoint(2, 0))));
    // Six pixels from the centre the marker has ended; white here rules out a plot that is grey
    // all over.
    EXPECT_TRUE(Near(GraphImage().pixelColor(Pixel({ 2, 3 }) + QPoint(6, 0)), Qt::white));
    // The line where it crosses x = 3 (no point near), and nothing a few pixels beside it.
    QTRY_VERIFY_WITH_TIMEOUT(DarkNear(GraphImage(), Pixel({ 3, 36.0 / 7.0 })), 5000);
    EXPECT_TRUE(Near(GraphImage().pixelColor(Pixel({ 3, 36.0 / 7.0 }) + QPoint(0, 6)), Qt::white));
    // The line reaches one plot width past each side: x from 1 - 3 = -2 to 4 + 3 = 7, where 12 x /
    // 7 gives -24/7 and 12.
    const QLineF line = graph->GetRegressionLine()->line();
    EXPECT_NEAR(-2.0, line.x1(), 1e-12);
    EXPECT_NEAR(-24.0 / 7.0, line.y1(), 1e-12);
    EXPECT_NEAR(7.0, line.x2(), 1e-12);
    EXPECT_NEAR(12.0, line.y2(), 1e-12);
    // value(0) gives an empty string for an empty list, so missing statistics fail the comparison
    // instead of reading out of range.
    EXPECT_EQ(graph->GetStatEntries(false, 50).value(0), QStringLiteral("Number of points: 3"));
}

TEST_F(ScatterBoxPlotTest, ReverseAxesTwiceGivesBackTheGraph)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // Both ids are copied before the first reversal, since the graph's own variables change
    // places.
    const DataId x = graph->GetXVariable(), y = graph->GetYVariable();
    // Square C is selected through the map's layer, to see below that two reversals leave the
    // selection as it was.
    squareLayer->SetObjectSelected(2, true);
    squareLayer->UpdateLinkedViews();
    QAction* reverse = graph->GetReverseAxesAction();
    ASSERT_TRUE(reverse);
    reverse->trigger();
    EXPECT_EQ(graph->GetXVariable(), y);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("Y"));
    // Width and height change places with the corner: x now runs from 2 to 7 and y from 1 to 4.
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(2, 1, 5, 3));
    // B's point now at (3, 2).
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 3, 2 })), kPointFill), 5000);
    reverse->trigger();
    EXPECT_EQ(graph->GetXVariable(), x);
    EXPECT_EQ(graph->GetYVariable(), y);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("X"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("Y"));
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(1, 2, 3, 5));
    EXPECT_TRUE(Selected(2));
    EXPECT_FALSE(Selected(0));
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), kPointFill), 5000);
    // A count of 1 shows that reversing does not leave the earlier point layer behind beside the
    // new one.
    EXPECT_EQ(Canvas()->GetGeoLayers().size(), 1);
}

TEST_F(ScatterBoxPlotTest, ClickAndDragOnTheScatterplotSelectSquaresInTheMap)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // B is the second square, index 1, and its point stands at x = 2, y = 3.
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, Pixel({ 2, 3 }));
    QTRY_VERIFY_WITH_TIMEOUT(Selected(1), 5000);
    EXPECT_FALSE(Selected(0));
    EXPECT_FALSE(Selected(2));
    QTRY_COMPARE_WITH_TIMEOUT(MapColorOf(1), kHighlight, 5000);
    EXPECT_EQ(graph->GetStatEntries(true, 50).value(0), QStringLiteral("Number of points: 1"));
    // A rubber band from the lower left corner past B takes A and B instead.
    QWidget* viewport = Canvas()->viewport();
    // The band starts three pixels outside A's point at (1, 2), so that A falls within it, and
    // ends beyond B at (2, 3) but well short of C at (4, 7).
    const QPoint from = Pixel({ 1, 2 }) + QPoint(-3, 3), to = Pixel({ 2.5, 3.5 });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + (to - from) / 2);
    DragTo(viewport, to);
    // The release is at the last drag position, so the band ends with the rectangle that the moves
    // gave it.
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    QTRY_VERIFY_WITH_TIMEOUT(Selected(0) && Selected(1), 5000);
    EXPECT_FALSE(Selected(2));
    QTRY_COMPARE_WITH_TIMEOUT(MapColorOf(0), kHighlight, 5000);
    EXPECT_EQ(graph->GetStatEntries(true, 50).value(0), QStringLiteral("Number of points: 2"));
    // A selection made in the map shows in the graph: C's point takes the selection outline.
    QTest::mouseClick(map.canvas->viewport(), Qt::LeftButton, Qt::NoModifier, map.canvas->mapFromScene(QPointF(45, 5)));
    // The polled condition includes A's release: a plain click replaces the earlier selection and
    // does not add to it.
    QTRY_VERIFY_WITH_TIMEOUT(Selected(2) && !Selected(0), 5000);
    // Polled as well, because the graph hears of the map's click only through the shared
    // selection.
    QTRY_COMPARE_WITH_TIMEOUT(graph->GetStatEntries(true, 50).value(0), QStringLiteral("Number of points: 1"), 5000);
}

TEST_F(ScatterBoxPlotTest, ScatterplotFollowsTime)
{
    const int x = Dataset(
        "x", { { TimeStamp(0, 40, true, false), { 1, 2, 4 } }, { TimeStamp(40, 100, true, true), { 4, 2, 1 } } });
    // The values of y are the same in both spans, but they are given at the stamps of x: datasets
    // without a common stamp give no scatter layer, as InputsThatGiveNoGraph checks.
    const int y = Dataset(
        "y", { { TimeStamp(0, 40, true, false), { 2, 3, 7 } }, { TimeStamp(40, 100, true, true), { 2, 3, 7 } } });
    MScatterPlotWidget* graph = ShowScatter(x, y);
    ASSERT_TRUE(graph);
    // At time 50, (4, 2), (2, 3) and (1, 7): the line falls.
    EXPECT_LT(graph->GetSlope(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), kPointFill), 5000);
    graph->SetTime(10);
    // The slope is read straight after SetTime without polling, so the fit must be renewed within
    // that call.
    EXPECT_NEAR(12.0 / 7.0, graph->GetSlope(), 1e-12);
}

TEST_F(ScatterBoxPlotTest, BoxPlotDrawsBoxMedianAndSlicesAndSelectsInTheMap)
{
    auto* graph = new MBoxPlotWidget;
    // 1, 4 and 9: the halves without the median are 1 and 9, the median 4.
    const int id = Dataset(
        "v", { { TimeStamp(0, 40, true, false), { 9, 1, 4 } }, { TimeStamp(60, 100, true, true), { 2, 3, 1 } } });
    MGeoLayer* layer = graph->CreateBoxPlotLayer(squares, DataId(id), QStringLiteral("Values"));
    ASSERT_TRUE(layer);
    Show(graph, layer);
    // Show left the graph at time 50, which lies in the gap between the two stamps; the box exists
    // only once the time is moved into the first.
    graph->SetTime(10);
    // The box reaches from the first quartile 1 to the third quartile 9, hence a height of 8, and
    // is centred on x = 0. The median line is a little wider than the box, 0.45 against 0.4 to
    // each side.
    EXPECT_EQ(graph->GetBox()->rect(), QRectF(-0.4, 1, 0.8, 8));
    EXPECT_EQ(graph->GetMedianLine()->line(), QLineF(-0.45, 4, 0.45, 4));
    // The fence stands at 9 + 12 = 21, far above the largest value: it is drawn at the computed
    // limit and not pulled back to the data.
    EXPECT_EQ(graph->GetUpperFenceLine()->line().y1(), 9 + 1.5 * 8);
    // The deviation divides by n - 1: the squares about the mean 14/3 add up to 32.67, half of
    // that is 16.33, and its root is 4.041452.
    EXPECT_EQ(graph->GetStatEntries(false, 10).join('|'),
              QStringLiteral("Number of data: 3|Minimum: 1.0|Maximum: 9.0|Mean: 4.666667|Std dev.: 4.041452|"
                             "First quartile: 1.0|Median: 4.0|Third quartile: 9.0"));
    // 4 lies strictly inside the box: its slice runs from 2.5 to 6.5, filled.
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 0.1, 5.5 })), kSliceFill), 5000);
    EXPECT_TRUE(IsDark(GraphImage().pixelColor(Pixel({ 0, 4 }) + QPoint(0, 0))));
    // A click on the slice selects square C, whose value 4 it is.
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, Pixel({ 0.2, 5.5 }));
    QTRY_VERIFY_WITH_TIMEOUT(Selected(2), 5000);
    EXPECT_FALSE(Selected(0) || Selected(1));
    QTRY_COMPARE_WITH_TIMEOUT(MapColorOf(2), kHighlight, 5000);
    // Statistics of the selection count C alone.
    EXPECT_EQ(graph->GetStatEntries(true, 10).value(0), QStringLiteral("Number of data: 1"));
    // Between the stamps no value: no box instead of one at 0.
    graph->SetTime(50);
    EXPECT_FALSE(graph->GetBox()->isVisible());
    EXPECT_FALSE(graph->GetMedianLine()->isVisible());
    EXPECT_EQ(graph->GetStatEntries(false, 50).value(0), QStringLiteral("Number of data: 0"));
    graph->SetTime(70);
    EXPECT_TRUE(graph->GetBox()->isVisible());
    // The second stamp holds 2, 3 and 1, so the quartiles are 1 and 3 and the height is 2. The box
    // also has to become visible again after the empty time.
    EXPECT_EQ(graph->GetBox()->rect(), QRectF(-0.4, 1, 0.8, 2));
}

TEST_F(ScatterBoxPlotTest, InputsThatGiveNoGraph)
{
    // The scatterplot loop uses both datasets, made and points; the box plot loop takes x alone
    // and works out for itself whether a layer is due. Points stays empty where no layer is made.
    struct Case
    {
        const char* what;
        QList<QPair<TimeStamp, QVector<double>>> x, y;
        bool made;
        QString points;
    };
    // The two stamps leave 40 to 60 uncovered and share no time, so each dataset has values but no
    // pair of them can be formed.
    const TimeStamp early(0, 40, true, false), late(60, 100, true, true);
    const Case cases[] = {
        { "all missing", { { Whole(), { NaN, NaN, NaN } } }, { { Whole(), { 1, 2, 3 } } }, false, {} },
        { "no common stamp", { { early, { 1, 2, 3 } } }, { { late, { 1, 2, 3 } } }, false, {} },
        { "only values that are not finite",
          { { Whole(), { Infinity, -Infinity, Infinity } } },
          { { Whole(), { 1, 2, 3 } } },
          false,
          {} },
        { "one value",
          { { Whole(), { 1, NaN, NaN } } },
          { { Whole(), { 5, 6, 7 } } },
          true,
          "Number of points: 1|X mean: 1.0|X std. dev.: -|Y mean: 5.0|Y std. dev.: -|Corr. coeff. (r): -|Rank corr. coeff. (rho): -" },
        { "constant data",
          { { Whole(), { 2, 2, 2 } } },
          { { Whole(), { 1, 2, 6 } } },
          true,
          "Number of points: 3|X mean: 2.0|X std. dev.: 0.0|Y mean: 3.0|Y std. dev.: 2.645751|Corr. coeff. (r): -|Rank corr. coeff. (rho): -" },
        { "one infinite value",
          { { Whole(), { 1, Infinity, 3 } } },
          { { Whole(), { 2, 4, 6 } } },
          true,
          "Number of points: 2|X mean: 2.0|X std. dev.: 1.414214|Y mean: 4.0|Y std. dev.: 2.828427|Corr. coeff. (r): 1.0|Rank corr. coeff. (rho): 1.0" },
    };
    // A square counts only if both its values are finite. With x = (1, inf, 3) and y = (2, 4, 6)
    // the pairs (1, 2) and (3, 6) remain; y's deviation is then 2.828427, where keeping the 4
    // would give 2.
    for (const Case& c : cases) {
        auto graph = std::make_unique<MScatterPlotWidget>();
        MGeoLayer* layer = graph->AddScatterLayer(squares, DataId(Dataset("x", c.x)), DataId(Dataset("y", c.y)),
                                                  QStringLiteral("X"), QStringLiteral("Y"), nullptr);
        EXPECT_EQ(c.made, layer != nullptr) << c.what;
        if (!layer) {
            // A refused dataset pair must leave the canvas without a layer, not with an empty one.
            EXPECT_TRUE(graph->GetLayerCanvas()->GetGeoLayers().isEmpty()) << c.what;
            continue;
        }
        // These graphs have no window to give them a time, so it is set by hand before the
        // statistics are read.
        graph->SetTime(50);
        EXPECT_EQ(c.points.toStdString(), graph->GetStatEntries(false, 50).join('|').toStdString()) << c.what;
        // No line without a finite r and slope.
        graph->ShowRegressionLines(true);
        // The expected text doubles as the condition: just the case with r = 1.0 contains "r):
        // 1.0". With one point or constant x the line stays hidden although it was asked for.
        EXPECT_EQ(c.points.contains("r): 1.0"), graph->GetRegressionLine()->isVisible()) << c.what;
    }
    for (const Case& c : cases) {
        auto graph = std::make_unique<MBoxPlotWidget>();
        MGeoLayer* layer = graph->CreateBoxPlotLayer(squares, DataId(Dataset("v", c.x)), QStringLiteral("v"));
        // The case without a common stamp does give a box plot, as one dataset needs no partner.
        // The names are compared through std::string because == on two char pointers would compare
        // addresses.
        const bool anyValue =
            c.what != std::string("all missing") && c.what != std::string("only values that are not finite");
        EXPECT_EQ(anyValue, layer != nullptr) << c.what;
        if (!layer) {
            EXPECT_TRUE(graph->GetLayerCanvas()->GetGeoLayers().isEmpty()) << c.what;
        }
    }
}

TEST_F(ScatterBoxPlotTest, ScatterplotRecordReadsBackWithItsLayerAndFlags)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // The flags, the point and the title are set away from what a new graph has, so that reading
    // back a default cannot pass for reading the record.
    graph->ShowRegressionLines(true);
    graph->toggleDiagonal(true);
    graph->SetReferencePoint(QPointF(1.5, 3));
    graph->SetReferenceLinesVisible(true);
    graph->SetXAxisTitle(QStringLiteral("Crime"));
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        graph->Save(out);
    }
    // Restore depends on the version being loaded, so the scope has to stand before the reading
    // starts and last until it is done.
    LoadingVersionScope scope(serializationVersionNumber);
    QDataStream in(bytes);
    MScatterPlotWidget read;
    read.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // An Ok status alone would not show it if Restore stopped short of what Save wrote; the stream
    // must also be used up.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.GetXVariable(), graph->GetXVariable());
    EXPECT_EQ(read.GetYVariable(), graph->GetYVariable());
    EXPECT_EQ(read.GetXAxisTitle(), QStringLiteral("Crime"));
    EXPECT_TRUE(read.GetShowRegressionLines());
    EXPECT_TRUE(read.GetShowDiagonal());
    // The action's text follows the restored flag: with the diagonal shown, it offers to hide it.
    EXPECT_EQ(read.GetDiagonalAction()->text(), QStringLiteral("Hide X=Y"));
    // Saved with its reference lines shown, the graph comes back marking the reference values.
    EXPECT_TRUE(read.GetShowReferenceLines());
    EXPECT_TRUE(read.GetMarkReferenceValues());
    EXPECT_EQ(read.GetReferencePoint(), QPointF(1.5, 3));
    ASSERT_EQ(read.GetLayerCanvas()->GetGeoLayers().size(), 1);
    EXPECT_EQ(read.GetLayerCanvas()->GetWorldRect(), QRectF(1, 2, 3, 5));
    // Its window gives it its time.
    read.SetTime(50);
    EXPECT_NEAR(12.0 / 7.0, read.GetSlope(), 1e-12);
}

TEST_F(ScatterBoxPlotTest, OlderScatterplotRecordsLackTheLaterFlags)
{
    ScatterFields written;
    // The two ids agree in their upper 16 bits, which name the geography; the mixed record at the
    // end differs there, 1 against 2.
    written.SetXVariable(DataId(0x00010002));
    written.SetYVariable(DataId(0x00010003));
    written.ShowRegressionLines(true);
    written.toggleDiagonal(true);
    const QByteArray all = written.Write();
    // Ids, the point and two flags; then the regression and reserved flags; then the diagonal's.
    ASSERT_EQ(all.size(), 4 + 4 + 8 + 8 + 1 + 1 + 2 + 1);
    struct Case
    {
        int version;
        int bytes;
        bool regression, diagonal;
    };
    // The versions come in pairs, the last without a flag and the first with it: 180062 and 180063
    // for regression, 400005 and 400006 for the diagonal.
    for (const Case& c : { Case { 180062, 26, false, false }, Case { 180063, 28, true, false },
                           Case { 400005, 28, true, false }, Case { 400006, 29, true, true } }) {
        ScatterFields read;
        // Read also demands the end of the bytes, so each version must take exactly its own
        // length.
        EXPECT_TRUE(read.Read(all.left(c.bytes), c.version)) << c.version;
        EXPECT_EQ(read.GetXVariable(), DataId(0x00010002)) << c.version;
        // The flags were written as true, so a false here means that the older reader left them at
        // their default.
        EXPECT_EQ(read.GetShowRegressionLines(), c.regression) << c.version;
        EXPECT_EQ(read.GetShowDiagonal(), c.diagonal) << c.version;
        EXPECT_EQ(read.GetDiagonalLine()->isVisible(), c.diagonal) << c.version;
    }
    // A record without datasets, or with datasets of two geographies, is corrupt.
    ScatterFields empty;
    // Each reading starts from a new object, so no ids from an earlier record can help it through.
    EXPECT_FALSE(ScatterFields().Read(empty.Write(), serializationVersionNumber));
    ScatterFields mixed;
    mixed.SetXVariable(DataId(0x00010002));
    mixed.SetYVariable(DataId(0x00020003));
    EXPECT_FALSE(ScatterFields().Read(mixed.Write(), serializationVersionNumber));
}

TEST_F(ScatterBoxPlotTest, RecordsOverAGeographyTheProjectLacksGiveNoLayer)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // The box plot uses the scatterplot's x dataset, so both records refer to the same geography
    // and one damage serves for both.
    auto box = std::make_unique<MBoxPlotWidget>();
    ASSERT_TRUE(box->CreateBoxPlotLayer(squares, graph->GetXVariable(), QStringLiteral("x values")));
    for (MGraphWidget* written : std::initializer_list<MGraphWidget*> { graph, box.get() }) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            written->Save(out);
        }
        LoadingVersionScope scope(serializationVersionNumber);
        {
            // The undamaged record is read first as a control: the failure further down then comes
            // from the changed id alone.
            QDataStream in(bytes);
            // The cast gives both branches the common type MGraphWidget*; two pointers to
            // unrelated derived classes have none of their own.
            std::unique_ptr<MGraphWidget> read(written == graph ? static_cast<MGraphWidget*>(new MScatterPlotWidget)
                                                                : new MBoxPlotWidget);
            read->Restore(in);
            EXPECT_EQ(in.status(), QDataStream::Ok);
            EXPECT_EQ(read->GetLayerCanvas()->GetGeoLayers().size(), 1);
        }
        // The geography's id as the layer count's follower, changed to one the project lacks.
        const QByteArray id = [&] {
            // A stream writes the pattern, so its byte order is that of the record being searched.
            QByteArray b;
            QDataStream out(&b, QIODevice::WriteOnly);
            out << qint32(1) << qint32(squares->GetId());
            return b;
        }();
        // The last match is taken, as the same eight bytes could also turn up earlier in the
        // record.
        const int at = bytes.lastIndexOf(id);
        ASSERT_GE(at, 0);
        QByteArray damaged = bytes;
        {
            QBuffer buffer(&damaged);
            buffer.open(QIODevice::ReadWrite);
            // Skips the four bytes of the count, so just the id is overwritten. The record keeps
            // its length and everything before the id still reads as it did.
            buffer.seek(at + 4);
            QDataStream out(&buffer);
            out << qint32(9999);
        }
        QDataStream in(damaged);
        std::unique_ptr<MGraphWidget> read(written == graph ? static_cast<MGraphWidget*>(new MScatterPlotWidget)
                                                            : new MBoxPlotWidget);
        read->Restore(in);
        // Both are required: the stream reports the failure to whoever is loading, and no layer
        // without a geography stays on the canvas.
        EXPECT_NE(in.status(), QDataStream::Ok);
        EXPECT_TRUE(read->GetLayerCanvas()->GetGeoLayers().isEmpty());
    }
}

TEST_F(ScatterBoxPlotTest, BoxPlotRecordReadsBackItsDatasetAndName)
{
    auto box = std::make_unique<MBoxPlotWidget>();
    const int id = Dataset("v", { { Whole(), { 9, 1, 4 } } });
    ASSERT_TRUE(box->CreateBoxPlotLayer(squares, DataId(id), QStringLiteral("Values")));
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        box->Save(out);
    }
    LoadingVersionScope scope(serializationVersionNumber);
    QDataStream in(bytes);
    MBoxPlotWidget read;
    read.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.GetDataset(), DataId(id));
    EXPECT_EQ(read.GetDatasetName(), QStringLiteral("Values"));
    ASSERT_EQ(read.GetLayerCanvas()->GetGeoLayers().size(), 1);
    // The restored plot has a layer but no window and so no time; its box is asked for only after
    // one is set.
    read.SetTime(50);
    EXPECT_EQ(read.GetBox()->rect(), QRectF(-0.4, 1, 0.8, 8));
}

TEST_F(ScatterBoxPlotTest, ScatterplotContextMenuAndItsNeighbourEntries)
{
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    // Fills the menu it is given and returns the texts in order, with "-" for a separator. Each
    // check uses a new menu, since entries are added to what is there.
    const auto texts = [graph](QMenu& menu) {
        graph->ShowContextMenu(&menu);
        QStringList list;
        for (QAction* action : menu.actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    {
        QMenu menu;
        EXPECT_EQ(texts(menu), (QStringList { "Inspect this location", "-", "Select all", "Deselect all",
                                              "Copy\tCtrl+C", "Properties", "Print" }));
    }
    // With an object selected the menu gains four entries and a separator; without one, those that
    // need a selection are left out and not greyed.
    squareLayer->SetObjectSelected(1, true);
    {
        QMenu menu;
        EXPECT_EQ(texts(menu), (QStringList { "Inspect this location", "-", "Zoom to selected", "Select all",
                                              "Deselect all", "Invert selection", "New geography from selected",
                                              "Remove selected objects", "-", "Copy\tCtrl+C", "Properties", "Print" }));
    }
    // With a weight set the menu offers it, and choosing it shows the selection's neighbours
    // through that set.
    ASSERT_TRUE(squares->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(squares, false)));
    const int weights = squares->GetSpatialWeightsIds().first();
    MGeoLayer* layer = Canvas()->GetGeoLayers().first();
    // This menu stays alive to the end of the test, because entry, taken from it, is triggered
    // twice.
    QMenu menu;
    const QStringList entries = texts(menu);
    ASSERT_TRUE(entries.contains(QStringLiteral("Show object neighbors")));
    QAction* entry = OnlyNeighbourEntry(menu);
    ASSERT_TRUE(entry);
    // The entry carries both the layer's id and the set's id in its data, so the choice does not
    // depend on its place in the menu.
    const LayerWeightSetChoice choice = entry->data().value<LayerWeightSetChoice>();
    EXPECT_EQ(choice.layerId, layer->GetLayerId());
    EXPECT_EQ(choice.weightSetId, weights);
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    EXPECT_TRUE(layer->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(layer->GetSelectedObjectWeightSetId(), weights);
    // A second trigger of the same entry takes the neighbours away again: it works as a switch.
    entry->trigger();
    EXPECT_FALSE(layer->GetUseSelectedObjectWeightSet());
}

// Layer ids grow for the whole session: a scatterplot made after 32,767 other layers still offers
// its weight set and shows the selection's neighbours through it.
TEST_F(ScatterBoxPlotTest, NeighbourEntriesServeLayersOfAnyId)
{
    // Each temporary layer takes an id and is destroyed at once, and ids are not given out again.
    // The loop ends when one reaches 32,767, so the scatterplot's layer gets a higher one.
    while (ProbeLayer().GetLayerId() < SHRT_MAX) {
    }
    ASSERT_TRUE(squares->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(squares, false)));
    const int weights = squares->GetSpatialWeightsIds().first();
    MScatterPlotWidget* graph =
        ShowScatter(Dataset("x", { { Whole(), { 1, 2, 4 } } }), Dataset("y", { { Whole(), { 2, 3, 7 } } }));
    ASSERT_TRUE(graph);
    MGeoLayer* layer = Canvas()->GetGeoLayers().first();
    // Checks the premise: the id no longer fits into 16 signed bits, where 32,768 would turn into
    // -32,768 and match no layer.
    ASSERT_GT(layer->GetLayerId(), SHRT_MAX);
    squareLayer->SetObjectSelected(1, true);
    QMenu menu;
    graph->ShowContextMenu(&menu);
    QAction* entry = OnlyNeighbourEntry(menu);
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_TRUE(layer->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(layer->GetSelectedObjectWeightSetId(), weights);
}

TEST_F(ScatterBoxPlotTest, AxisTicksStandAtEvenSpacesAcrossTheStrip)
{
    // 5 ticks on a strip 101 pixels long: at 0, 25, 50, 75 and 100, from the side the plot is on.
    MScatterPlotWidget graph;
    // Five ticks leave four spaces, (101 - 1) / 4 = 25 pixels each, with the first and last tick
    // on the strip's end pixels.
    graph.SetXTickCount(5);
    graph.SetYTickCount(5);
    graph.SetTickLength(5);
    QImage bottom(101, 40, QImage::Format_ARGB32);
    {
        // The painter must be finished before the image's pixels are read, hence the block around
        // it.
        QPainter painter(&bottom);
        graph.DrawBottomAxis(&painter, QRectF(0, 0, 101, 40));
    }
    QImage left(40, 101, QImage::Format_ARGB32);
    {
        QPainter painter(&left);
        graph.DrawLeftAxis(&painter, QRectF(0, 0, 40, 101));
    }
    // Every position is checked and not just the five ticks, so a stray or doubled tick fails too.
    for (int at = 0; at <= 100; ++at) {
        const bool tick = at % 25 == 0;
        // The plot lies above this strip, so ticks 5 long start at row 0 and row 2 cuts through
        // them.
        EXPECT_EQ(tick, IsDark(bottom.pixelColor(at, 2))) << "bottom " << at;
        // The plot lies to the right of this strip, so its ticks end at column 39 and column 37
        // cuts through them; 100 - at counts upwards from the bottom.
        EXPECT_EQ(tick, IsDark(left.pixelColor(37, 100 - at))) << "left " << at;
    }
}
