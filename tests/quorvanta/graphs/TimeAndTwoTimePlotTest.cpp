// The time plot and the two-time scatterplot of a dataset of the squares, each set up in its plain
// graph window beside the squares' map as the program's commands set them up: line and point
// pixels where the canvas's transform puts them in the grabbed image, a click in the map drawing
// that square's line in the selection colour, a click on a line selecting its square, "Reverse
// axes" done twice from the toolbar, the statistics against R's cor(); the inputs that give no plot
// and their messages; and both windows' records read back, cut short or naming datasets that
// cannot be drawn.

#include "../mapcanvas/MapFixture.h"

#include "GraphRecords.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "plots/PolylineLayer.h"
#include "plots/ScatterPointLayer.h"

#include <QAction>
#include <QPointer>
#include <QToolBar>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
const QColor kPointFill(128, 128, 128);

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

// A line one or two pixels wide may fall on either pixel row next to the transformed point.
// A line at the top or bottom of the plot lies on the canvas's edge.
bool ColourNear(const QImage& image, const QPoint& pixel, const QColor& colour)
{
    for (int dy = -1; dy <= 1; ++dy) {
        const QPoint at(pixel.x(), std::clamp(pixel.y() + dy, 0, image.height() - 1));
        if (Near(image.pixelColor(at), colour))
            return true;
    }
    return false;
}

// An upright line may fall on either pixel column next to the transformed point.
bool UprightNear(const QImage& image, const QPoint& pixel, const QColor& colour)
{
    return Near(image.pixelColor(pixel), colour) || Near(image.pixelColor(pixel - QPoint(1, 0)), colour);
}

// The number after ": " of a statistics line.
double LineValue(const QString& line) { return line.mid(line.indexOf(QStringLiteral(": ")) + 2).toDouble(); }

} // namespace

class PlainGraphWindowTest : public MapFixture
{
protected:
    // The plots count time in plain numbers, which their titles and axes write as they are.
    PlainGraphWindowTest() { squaresTimeFormat = PlainNumber; }

    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphWindowSetup::InstallRebuilds();
        ShowSelectableMap(map);
        window = new MGraphWindow;
        window->InitializeWindow();
        window->resize(520, 420);
    }

    void TearDown() override
    {
        delete window.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // Square A rises 1, 2, 3 over the three slices, B goes 3, 1, 2 and C 2, 3, 1.
    DataId ThreeSlices()
    {
        return SquaresDataset("v", { { TimeStamp(0, 10, true, false), { 1, 3, 2 } },
                                     { TimeStamp(10, 20, true, false), { 2, 1, 3 } },
                                     { TimeStamp(20, 30, true, true), { 3, 2, 1 } } });
    }
    // x = (1, 2, 4) at the first slice, y = (2, 3, 7) at the second.
    DataId TwoSlices()
    {
        return SquaresDataset(
            "v", { { TimeStamp(0, 10, true, false), { 1, 2, 4 } }, { TimeStamp(20, 30, true, true), { 2, 3, 7 } } });
    }

    void Expose()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        Canvas()->ZoomToFit();
    }

    MGeoLayerCanvas* Canvas() const { return window->GetGraphWidget()->GetLayerCanvas(); }
    QImage GraphImage() const { return Canvas()->viewport()->grab().toImage(); }
    QPoint Pixel(const QPointF& world) const { return Canvas()->mapFromScene(world); }
    bool Selected(int square) const { return squares->GetAttributes(0)->GetAttribute(1, unsigned(square)); }
    void ClickSquareInMap(int square)
    {
        QTest::mouseClick(map.canvas->viewport(), Qt::LeftButton, Qt::NoModifier,
                          map.canvas->mapFromScene(QPointF(square * 20 + 1.5, 5)));
    }
    QAction* ToolbarAction(const QString& text) const
    {
        for (QAction* action : window->GetViewToolBar()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    StandInMapWindow map { QStringLiteral("Squares map"), PlainNumber };
    QPointer<MGraphWindow> window;
    QStringList warnings;
};

TEST_F(PlainGraphWindowTest, TimePlotDrawsEachSquaresLineAndAMapClickHighlightsIt)
{
    const DataId v = ThreeSlices();
    MGeoLayer* layer = MGraphWindow::SetupTimePlot(v, QString(), window, squares);
    ASSERT_TRUE(layer);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Time plot: v (squares)"));
    auto* graph = dynamic_cast<MTimePlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_TRUE(graph->GetConnectObservations());
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("Time"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("v"));
    EXPECT_EQ(window->GetDataIds(), QList<DataId> { v });
    // From the first start to one unit after the last end, over the values 1 to 3.
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(0, 1, 31, 2));
    // A time plot window has neither the statistics dock nor the tool modes.
    EXPECT_EQ(window->GetStatsView(), nullptr);
    EXPECT_EQ(ToolbarAction(QStringLiteral("&Select")), nullptr);
    Expose();

    // Halfway through each slice every square's line is black at its value, white between them.
    const QColor black(0, 0, 0);
    const double middles[3] = { 5, 15, 25 };
    const double values[3][3] = { { 1, 2, 3 }, { 3, 1, 2 }, { 2, 3, 1 } };
    QTRY_VERIFY_WITH_TIMEOUT(ColourNear(GraphImage(), Pixel({ 5, 2 }), black), 5000);
    {
        const QImage image = GraphImage();
        for (int square = 0; square < 3; ++square)
            for (int slice = 0; slice < 3; ++slice)
                EXPECT_TRUE(ColourNear(image, Pixel({ middles[slice], values[square][slice] }), black))
                    << square << slice;
        EXPECT_TRUE(Near(image.pixelColor(Pixel({ 5, 1.5 })), Qt::white));
        EXPECT_TRUE(Near(image.pixelColor(Pixel({ 15, 2.5 })), Qt::white));
        // A's join from 1 to 2 stands upright at 10, halfway up.
        EXPECT_TRUE(UprightNear(image, Pixel({ 10, 1.5 }), black));
    }

    // A click on square B in the map (beside its hole) draws B's line in the selection colour, A's stays black.
    ClickSquareInMap(1);
    QTRY_VERIFY_WITH_TIMEOUT(Selected(1), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ColourNear(GraphImage(), Pixel({ 5, 3 }), kHighlight), 5000);
    EXPECT_TRUE(ColourNear(GraphImage(), Pixel({ 15, 1 }), kHighlight));
    EXPECT_FALSE(ColourNear(GraphImage(), Pixel({ 5, 1 }), kHighlight));
    EXPECT_TRUE(ColourNear(GraphImage(), Pixel({ 5, 1 }), black));

    // A click on C's line in the second slice selects C alone, in the map too.
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, Pixel({ 15, 3 }));
    QTRY_VERIFY_WITH_TIMEOUT(Selected(2) && !Selected(1), 5000);
    EXPECT_FALSE(Selected(0));
    EXPECT_EQ(window->GetSelectionText(), QStringLiteral("1 object selected"));
    QTRY_VERIFY_WITH_TIMEOUT(
        Near(map.canvas->viewport()->grab().toImage().pixelColor(map.canvas->mapFromScene(QPointF(41.5, 5))),
             kHighlight),
        5000);
}

TEST_F(PlainGraphWindowTest, TimePlotWithoutConnectedObservationsDrawsOnlyTheLevels)
{
    ASSERT_TRUE(MGraphWindow::SetupTimePlot(ThreeSlices(), QStringLiteral("Own title"), window, squares));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Own title"));
    auto* graph = dynamic_cast<MTimePlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    Expose();
    const QPoint join = Pixel({ 10, 1.5 });
    QTRY_VERIFY_WITH_TIMEOUT(UprightNear(GraphImage(), join, Qt::black), 5000);
    graph->SetConnectObservations(false);
    // Three segments a square, none joined: nothing upright at 10.
    EXPECT_EQ(graph->GetTimePlotLayer()->GetPolylines().size(), 9u);
    QTRY_VERIFY_WITH_TIMEOUT(!UprightNear(GraphImage(), join, Qt::black), 5000);
    EXPECT_TRUE(ColourNear(GraphImage(), Pixel({ 5, 1 }), Qt::black));
}

TEST_F(PlainGraphWindowTest, TwoTimeScatterplotPlotsTheFirstTimeAcrossAndReversesFromTheToolbar)
{
    const DataId v = TwoSlices();
    MGeoLayer* layer = MGraphWindow::SetupScatterPlot(5, 25, window, squares, v, nullptr, QString());
    ASSERT_TRUE(layer);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: v: 5 vs. v: 25 (squares)"));
    auto* graph = dynamic_cast<M2TimeScatterPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("v: 5"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("v: 25"));
    EXPECT_EQ(graph->GetFirstTime(), 5);
    EXPECT_EQ(graph->GetSecondTime(), 25);
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(1, 2, 3, 5));
    ASSERT_TRUE(window->GetStatsView());
    ASSERT_TRUE(window->GetStatsAction());
    EXPECT_TRUE(ToolbarAction(QStringLiteral("&Select")));
    Expose();
    // R: cor(c(1, 2, 4), c(2, 3, 7)) = 0.9897433; the rank correlation of agreeing orders is 1.
    const QStringList lines = window->GetStatsView()->GetLabelTexts(false);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Number of points: 3"));
    EXPECT_NEAR(LineValue(lines[5]), 0.9897433, 1e-5);
    EXPECT_NEAR(LineValue(lines[6]), 1.0, 1e-12);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), kPointFill), 5000);

    // A map click selects B, whose point takes the selection outline; the dock counts it.
    ClickSquareInMap(1);
    QTRY_COMPARE_WITH_TIMEOUT(window->GetStatsView()->GetLabelTexts(true).value(0),
                              QStringLiteral("Number of points: 1"), 5000);

    QAction* reverse = ToolbarAction(QStringLiteral("Reverse axes"));
    ASSERT_TRUE(reverse);
    reverse->trigger();
    EXPECT_EQ(graph->GetFirstTime(), 25);
    EXPECT_EQ(graph->GetSecondTime(), 5);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("v: 25"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: v: 25 vs. v: 5 (squares)"));
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(2, 1, 5, 3));
    EXPECT_TRUE(Selected(1));
    // B's point, selected, now at (3, 2): its fill in the middle of its larger marker.
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 3, 2 })), kPointFill), 5000);
    EXPECT_TRUE(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), Qt::white));
    // The coefficients stay; the means change places.
    const QStringList reversed = graph->GetStatEntries(false, 0);
    EXPECT_NEAR(LineValue(reversed[5]), 0.9897433, 1e-5);
    EXPECT_EQ(reversed[1].mid(reversed[1].indexOf(':')), lines[3].mid(lines[3].indexOf(':')));
    EXPECT_EQ(graph->GetStatEntries(true, 0).value(0), QStringLiteral("Number of points: 1"));
    reverse->trigger();
    EXPECT_EQ(graph->GetFirstTime(), 5);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("v: 5"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("v: 25"));
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(1, 2, 3, 5));
    EXPECT_EQ(Canvas()->GetGeoLayers().size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(Near(GraphImage().pixelColor(Pixel({ 2, 3 })), kPointFill), 5000);

    // "Graph statistics" hides the dock and shows it again.
    window->GetStatsAction()->trigger();
    EXPECT_TRUE(window->GetStatsView()->isHidden());
    EXPECT_FALSE(window->GetStatsAction()->isChecked());
    window->GetStatsAction()->trigger();
    EXPECT_FALSE(window->GetStatsView()->isHidden());
}

TEST_F(PlainGraphWindowTest, DatesOfTheTwoTimesStandInTheTitles)
{
    // The wells count time in days since 14 September 1752; Python's datetime gives
    // (date(2000, 1, 1) - date(1752, 9, 14)).days * 86400 = 7803907200, and 7835529600 for 2001.
    MVectorDataSource* source = wells->GetVectorDataSource();
    const DataId rate(
        source->NewVectorDataset(QStringLiteral("Rate"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1));
    EXPECT_EQ(M2TimeScatterPlotWidget::TimeTitle(wells, rate, 7803907200), QStringLiteral("Rate: 1 Jan 2000"));
    EXPECT_EQ(M2TimeScatterPlotWidget::TimeTitle(wells, rate, 7835529600), QStringLiteral("Rate: 1 Jan 2001"));
    // A dataset without values still titles its window before the user hears that it has none.
    EXPECT_FALSE(MGraphWindow::SetupScatterPlot(7803907200, 7835529600, window, wells, rate, nullptr, QString()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: Rate: 1 Jan 2000 vs. Rate: 1 Jan 2001 (wells)"));
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(PlainGraphWindowTest, InputsThatGiveNoPlotTellTheUserWhy)
{
    const QString scatterFailure = QStringLiteral("Invalid dataset: The scatterplot could not be created.  One or both "
                                                  "datasets are empty or contain no valid values.");
    const QString timeFailure = QStringLiteral("Invalid dataset: The time plot could not be created.  The dataset is "
                                               "empty or contains no valid values.");
    struct Case
    {
        const char* what;
        QVector<double> first, second;
        bool scatter, timePlot;
    };
    const Case cases[] = {
        { "a value at both times", { 1, NaN, NaN }, { 5, NaN, 7 }, true, true },
        { "no square with a value at both times", { 1, NaN, NaN }, { NaN, 2, 3 }, false, true },
        { "all missing", { NaN, NaN, NaN }, { NaN, NaN, NaN }, false, false },
        { "values that are not numbers", { Infinity, -Infinity, 2 }, { 1, 2, Infinity }, false, true },
        // A time plot's range would span the infinities, and no line would be drawn.
        { "only infinite values", { Infinity, -Infinity, Infinity }, { -Infinity, Infinity, NaN }, false, false },
    };
    for (const Case& c : cases) {
        const DataId v = SquaresDataset(
            "v", { { TimeStamp(0, 10, true, false), c.first }, { TimeStamp(20, 30, true, true), c.second } });
        warnings.clear();
        MGraphWindow scatterWindow;
        scatterWindow.InitializeWindow();
        EXPECT_EQ(c.scatter,
                  MGraphWindow::SetupScatterPlot(5, 25, &scatterWindow, squares, v, nullptr, QString()) != nullptr)
            << c.what;
        EXPECT_EQ(warnings, c.scatter ? QStringList() : QStringList { scatterFailure }) << c.what;
        warnings.clear();
        MGraphWindow timeWindow;
        timeWindow.InitializeWindow();
        EXPECT_EQ(c.timePlot, MGraphWindow::SetupTimePlot(v, QString(), &timeWindow, squares) != nullptr) << c.what;
        EXPECT_EQ(warnings, c.timePlot ? QStringList() : QStringList { timeFailure }) << c.what;
        EXPECT_EQ(timeWindow.GetGraphWidget()->GetLayerCanvas()->GetGeoLayers().size(), c.timePlot ? 1 : 0) << c.what;
    }
}

TEST_F(PlainGraphWindowTest, OneValueStillGetsAPlotOfSomeSize)
{
    // Every square keeps 2: the plots span 1 to 3 where their range would have no size.
    const DataId v = SquaresDataset(
        "v", { { TimeStamp(0, 10, true, false), { 2, 2, 2 } }, { TimeStamp(20, 30, true, true), { 2, 2, 2 } } });
    ASSERT_TRUE(MGraphWindow::SetupTimePlot(v, QString(), window, squares));
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(0, 1, 31, 2));
    MGraphWindow scatterWindow;
    scatterWindow.InitializeWindow();
    ASSERT_TRUE(MGraphWindow::SetupScatterPlot(5, 25, &scatterWindow, squares, v, nullptr, QString()));
    EXPECT_EQ(scatterWindow.GetGraphWidget()->GetLayerCanvas()->GetWorldRect(), QRectF(1, 1, 2, 2));
}

TEST_F(PlainGraphWindowTest, ChangedValuesRebuildTheScatterplotWithItsTimes)
{
    const DataId v = TwoSlices();
    ASSERT_TRUE(MGraphWindow::SetupScatterPlot(5, 25, window, squares, v, nullptr, QString()));
    MVectorDataSource* source = squares->GetVectorDataSource();
    ASSERT_TRUE(source->AddTimeSliceValues(int(v), 0, TimeStamp(20, 30, true, true), QVector<double> { 7, 3, 2 }, {},
                                           true, true));
    QMetaObject::invokeMethod(window, "DatasetsChangedSlot", Q_ARG(QList<DataId>, QList<DataId> { v }));
    auto* graph = dynamic_cast<M2TimeScatterPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetFirstTime(), 5);
    EXPECT_EQ(graph->GetSecondTime(), 25);
    // R: cor(c(1, 2, 4), c(7, 3, 2)) = -0.8660254, that is -7 / sqrt(14 / 3 * 14).
    EXPECT_NEAR(LineValue(graph->GetStatEntries(false, 0).value(5)), -0.8660254, 1e-5);
    EXPECT_EQ(window->findChildren<MStatsView*>().size(), 1);
    EXPECT_EQ(window->GetStatsView()->GetLabelTexts(false), graph->GetStatEntries(false, 0));
}

TEST_F(PlainGraphWindowTest, BothWindowsReadBackFromTheirRecords)
{
    const DataId v = ThreeSlices();
    ASSERT_TRUE(MGraphWindow::SetupTimePlot(v, QString(), window, squares));
    auto* graph = dynamic_cast<MTimePlotWidget*>(window->GetGraphWidget());
    graph->SetConnectObservations(false);
    graph->SetDateFormat(QStringLiteral("d/M/yy"));
    bool atEnd = false;
    const QByteArray timeRecord = SavedRecord(*window);
    {
        std::unique_ptr<MGraphWindow> read = ReadWindowRecord(timeRecord, atEnd);
        ASSERT_TRUE(read);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(read->GetGraphType(), int(MGraphWindow::TimePlotGraph));
        auto* readGraph = dynamic_cast<MTimePlotWidget*>(read->GetGraphWidget());
        ASSERT_TRUE(readGraph);
        EXPECT_EQ(readGraph->GetVariable(), v);
        EXPECT_FALSE(readGraph->GetConnectObservations());
        EXPECT_EQ(readGraph->GetDateFormat(), QStringLiteral("d/M/yy"));
        EXPECT_EQ(readGraph->GetTimePlotLayer()->GetPolylines().size(), 9u);
        EXPECT_EQ(readGraph->GetTimePlotLayer()->ShownLines().size(), 9u);
        EXPECT_EQ(read->GetStatsView(), nullptr);
    }

    MGraphWindow scatterWindow;
    scatterWindow.InitializeWindow();
    const DataId pairs = TwoSlices();
    const QPointF reference(2, 3);
    ASSERT_TRUE(MGraphWindow::SetupScatterPlot(5, 25, &scatterWindow, squares, pairs, &reference, QString()));
    const QByteArray scatterRecord = SavedRecord(scatterWindow);
    {
        std::unique_ptr<MGraphWindow> read = ReadWindowRecord(scatterRecord, atEnd);
        ASSERT_TRUE(read);
        EXPECT_TRUE(atEnd);
        auto* readGraph = dynamic_cast<M2TimeScatterPlotWidget*>(read->GetGraphWidget());
        ASSERT_TRUE(readGraph);
        EXPECT_EQ(readGraph->GetVariable(), pairs);
        EXPECT_EQ(readGraph->GetFirstTime(), 5);
        EXPECT_EQ(readGraph->GetSecondTime(), 25);
        EXPECT_EQ(readGraph->GetXAxisTitle(), QStringLiteral("v: 5"));
        EXPECT_TRUE(readGraph->GetShowReferenceLines());
        EXPECT_EQ(readGraph->GetReferencePoint(), reference);
        EXPECT_EQ(readGraph->GetStatEntries(false, 0).value(0), QStringLiteral("Number of points: 3"));
        ASSERT_TRUE(read->GetStatsView());
    }

    // Cut short anywhere, neither record gives a window that claims to be whole.
    for (const QByteArray& record : { timeRecord, scatterRecord }) {
        const int step = std::max(1, int(record.size() / 97));
        for (int length = 0; length < record.size(); length += step) {
            std::unique_ptr<MGraphWindow> read = ReadWindowRecord(record.left(length), atEnd);
            EXPECT_FALSE(read && atEnd) << length;
        }
    }
}

TEST_F(PlainGraphWindowTest, GraphRecordsThatNameDatasetsTheyCannotDrawAreRefused)
{
    const DataId v = TwoSlices(), w = ThreeSlices();
    struct Case
    {
        const char* what;
        DataId x, y;
    };
    const Case cases[] = {
        { "one dataset", v, v },
        { "no dataset", DataId(), DataId() },
        { "no second dataset", v, DataId() },
        { "two datasets", v, w },
    };
    for (const Case& c : cases) {
        M2TimeScatterPlotWidget graph;
        graph.SetXVariable(c.x);
        graph.SetYVariable(c.y);
        QByteArray bytes = SavedRecord(graph);
        QDataStream in(bytes);
        LoadingVersionScope scope(serializationVersionNumber);
        MSerial* record = nullptr;
        in >> record;
        const bool sound = c.x.isValid() && c.x == c.y;
        EXPECT_EQ(sound, in.status() == QDataStream::Ok && record != nullptr) << c.what;
        delete record;
    }
    // A time plot's record whose dataset belongs to another geography than its layer's.
    ASSERT_TRUE(MGraphWindow::SetupTimePlot(w, QString(), window, squares));
    auto* graph = dynamic_cast<MTimePlotWidget*>(window->GetGraphWidget());
    graph->SetVariable(DataId((wells->GetId() << 16) | 1));
    bool atEnd = true;
    std::unique_ptr<MGraphWindow> read = ReadWindowRecord(SavedRecord(*window), atEnd);
    EXPECT_FALSE(read && atEnd);
}
