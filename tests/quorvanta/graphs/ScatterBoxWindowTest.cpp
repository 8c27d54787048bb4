// Scatterplots and box plots in their animated graph windows, over four points: a request opens
// the window with its title, axis titles, dock and reference lines; bad input gives the kind's
// message and no half-built graph; an edited value rebuilds the graph with its settings; a
// cancelled progress leaves no graph and no message, and "Reverse axes" keeps the old points. A
// histogram in the plain graph window is rebuilt the same way.

#include "../mapcanvas/MapFixture.h"

#include "VELT_Progress.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramBars.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"

#include <QGraphicsRectItem>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

// The initializer runs before main, so the environment is registered before the first test starts.
// GoogleTest takes ownership of the object, and it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Both messages are written as "title: text", the form in which the hook in SetUp records a
// warning, so one comparison covers the title and the text. The double spaces between sentences
// are part of the expected text.
const QString kScatterFailure = QStringLiteral("Invalid dataset: The scatterplot could not be created.  One or both "
                                               "datasets are empty or contain no valid values.");
const QString kBoxFailure = QStringLiteral("Invalid dataset: The box plot could not be created.  The dataset is empty "
                                           "or contains no valid values.");

} // namespace

// Each test gets two geographies of four points, the datasets x and y = 2x on the first of them,
// and one animated window with no graph set up in it yet. Warnings go to a list instead of a
// message box, so a test can check that exactly one was raised, or none.
class ScatterBoxWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // The hook captures this fixture, so it must not outlive it; TearDown resets it.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphWindowSetup::InstallRebuilds();
        four = Points(QStringLiteral("four"));
        other = Points(QStringLiteral("other"));
        // A failed assertion here ends SetUp early and GoogleTest skips the test body, but
        // TearDown still runs, with a window pointer that is still null.
        ASSERT_TRUE(four && other);
        x = Values(four, QStringLiteral("x"), { 1, 2, 3, 4 });
        y = Values(four, QStringLiteral("y"), { 2, 4, 6, 8 });
        // The window has no parent, so the fixture deletes it unless a test hands it to another
        // owner.
        window = new MAnimatedGraphWindow(DateAndTime);
        window->resize(600, 400);
    }
    void TearDown() override
    {
        // The pointer may already be null: a window put into a QMdiArea is destroyed with that
        // area at the end of the test. QPointer notices this, and deleting null does nothing, so
        // there is no double deletion.
        delete window.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // Builds four chains of one point each, at (0, 0.5), (1, 0.5), (2, 0.5) and (3, 0.5), all
    // lasting from 0 to 100. Slices written for this geography therefore hold four values, one for
    // each chain.
    MGeoVectorData* Points(const QString& name)
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 4, 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        return Register(builder, name);
    }
    // A dataset of the geography with the values over the stamp, missing where asked.
    DataId Values(MGeoVectorData* geography, const QString& name, const QVector<double>& slice,
                  const QSet<int>& missing = {}, const TimeStamp& stamp = TimeStamp(0, 100, true, true))
    {
        // The dataset has a single realization, and the slice goes to its index 0. The missing set
        // holds positions in the slice; the numbers at those positions are mere fillers.
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // EXPECT is used because ASSERT needs a function that returns void. A failure is reported,
        // but the id is still returned and the test goes on.
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamp, slice, missing, true, true));
        return DataId(id);
    }
    // The geography is set to the first one whatever the datasets are. Title, reference point,
    // colours and sizes keep their defaults until a test sets them.
    GraphRequests::Request ScatterRequest(DataId horizontal, DataId vertical) const
    {
        GraphRequests::Request request;
        request.kind = MScatterPlotWidget::kRecordTag;
        request.geography = four;
        request.datasets = { horizontal, vertical };
        return request;
    }
    // Looks the graph up anew at each call, so after a rebuild it gives the new widget. The result
    // is null when the window shows no graph or one of another kind.
    MScatterPlotWidget* Scatter() const { return dynamic_cast<MScatterPlotWidget*>(window->GetGraphWidget()); }
    MBoxPlotWidget* Box() const { return dynamic_cast<MBoxPlotWidget*>(window->GetGraphWidget()); }
    // Overwrites the slice that Values wrote, with the same stamp and realization 0, and then
    // notifies only the fixture's window. A test with a window of its own must send the notice
    // itself. If the write fails, the assertion leaves this helper before the notice, but the
    // calling test continues.
    void Change(const DataId& id, const QVector<double>& slice)
    {
        ASSERT_TRUE(four->GetVectorDataSource()->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), slice, {},
                                                                    true, true));
        // The notice the geography's data source sends its views.
        QMetaObject::invokeMethod(window, "DatasetsChangedSlot", Q_ARG(QList<DataId>, QList<DataId> { id }));
    }

    MGeoVectorData* four = nullptr;
    MGeoVectorData* other = nullptr;
    DataId x;
    DataId y;
    QPointer<MAnimatedGraphWindow> window;
    QStringList warnings;
};

TEST_F(ScatterBoxWindowTest, AScatterplotRequestOpensItsWindowWithTitlesDockSchemesAndReferenceLines)
{
    GraphRequests::Request request = ScatterRequest(x, y);
    request.referencePoint = QPointF(2, 3);
    request.colors =
        MLayerColorScheme(new MSingleColorScheme(QColor(200, 0, 0), Qt::SolidPattern, Qt::SolidLine), DataId());
    request.sizes = MLayerSizeScheme(new MSingleSizeScheme(7), DataId(), false);
    // The cast gives null both when the setup fails and when it returns a layer of another type,
    // so the assertion below covers the two cases.
    auto* layer = qobject_cast<ScatterPointLayer*>(GraphWindowSetup::SetUp(*window, request));
    ASSERT_TRUE(layer);
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: x vs. y (four)"));
    EXPECT_EQ(window->GetGraphKind(), int(MAnimatedGraphWindow::ScatterplotKind));
    MScatterPlotWidget* graph = Scatter();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetXVariable(), x);
    EXPECT_EQ(graph->GetYVariable(), y);
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("x"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("y"));
    EXPECT_TRUE(graph->GetShowReferenceLines());
    EXPECT_TRUE(graph->GetMarkReferenceValues());
    EXPECT_EQ(graph->GetReferencePoint(), QPointF(2, 3));
    EXPECT_EQ(layer->PointCount(), 4u);
    EXPECT_EQ(layer->GetPointFill(), QColor(200, 0, 0));
    EXPECT_EQ(layer->GetPointSize(), 7);
    // y = 2x exactly: r is 1 and the line has slope 2 through the origin.
    ASSERT_TRUE(window->GetStatsView());
    const QStringList lines = window->GetStatsView()->GetLabelTexts(false);
    // The lines are the number of points, mean and standard deviation of x, the same two for y,
    // then r and rho. That makes seven, with r at index 5.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], QStringLiteral("Number of points: 4"));
    EXPECT_EQ(lines[5], QStringLiteral("Corr. coeff. (r): ") + FormatNumberToWidth(1.0, 8));
    EXPECT_DOUBLE_EQ(graph->GetSlope(), 2.0);
    // The intercept is mean y minus slope times mean x, 5 - 2 * 2.5 = 0. EXPECT_DOUBLE_EQ allows
    // only a few units in the last place, which around zero is next to nothing, so an absolute
    // tolerance is used here.
    EXPECT_NEAR(graph->GetIntercept(), 0.0, 1e-12);
    // A user title keeps the kind's prefix; no reference point leaves the lines off.
    auto* titled = new MAnimatedGraphWindow(DateAndTime);
    // The same request is used again, so its datasets, colours and sizes stay as they were; only
    // the reference point is removed and a title added.
    request.referencePoint.reset();
    request.title = QStringLiteral("Mine");
    ASSERT_TRUE(GraphWindowSetup::SetUp(*titled, request));
    // The user's title replaces the dataset names and also the geography's name in brackets.
    EXPECT_EQ(titled->windowTitle(), QStringLiteral("Scatterplot: Mine"));
    EXPECT_FALSE(dynamic_cast<MScatterPlotWidget*>(titled->GetGraphWidget())->GetShowReferenceLines());
    // The fixture deletes only its own window, so this second one is deleted here.
    delete titled;
}

TEST_F(ScatterBoxWindowTest, ABoxPlotRequestOpensItsWindowTitledByItsDataset)
{
    GraphRequests::Request request;
    request.kind = MBoxPlotWidget::kRecordTag;
    request.geography = four;
    request.datasets = { x };
    ASSERT_TRUE(GraphWindowSetup::CanSetUp(request));
    ASSERT_TRUE(GraphWindowSetup::SetUp(*window, request));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Box plot: x (four)"));
    EXPECT_EQ(window->GetGraphKind(), int(MAnimatedGraphWindow::BoxPlotKind));
    MBoxPlotWidget* graph = Box();
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetDatasetName(), QStringLiteral("x"));
    // Four values 1..4: the box runs from (1 + 2) / 2 to (3 + 4) / 2.
    EXPECT_EQ(graph->GetBox()->rect(), QRectF(-0.4, 1.5, 0.8, 2.0));
    ASSERT_TRUE(window->GetStatsView());
    EXPECT_EQ(window->GetStatsView()->GetLabelTexts(false).value(0), QStringLiteral("Number of data: 4"));
    // A box plot's context menu holds only copying, its properties and printing.
    QMenu menu;
    graph->ShowContextMenu(&menu);
    QStringList entries;
    for (QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    // The loop writes a separator as "|", so this list also proves that the menu has none. The tab
    // divides an action's text from its shortcut.
    EXPECT_EQ(entries, (QStringList { "Copy\tCtrl+C", "Properties", "Print" }));
}

TEST_F(ScatterBoxWindowTest, BadInputGivesTheKindsMessageAndNoHalfBuiltGraph)
{
    // Each of the four positions is marked missing, so the zeros must not count as data.
    const DataId allMissing = Values(four, QStringLiteral("none"), { 0, 0, 0, 0 }, { 0, 1, 2, 3 });
    // None of these is marked missing, so the setup has to reject them for not being finite.
    const DataId notFinite = Values(four, QStringLiteral("nan"), { kNaN, kInfinity, -kInfinity, kNaN });
    // Only the first object has a value. Against y this leaves the single pair (5, 2), which is
    // still enough for a scatterplot.
    const DataId oneValue = Values(four, QStringLiteral("one"), { 5, 0, 0, 0 }, { 1, 2, 3 });
    const DataId constant = Values(four, QStringLiteral("same"), { 3, 3, 3, 3 });
    // This dataset ends at 40 and the next one begins at 60. Each has valid values, but at no time
    // do both have one, so no pair can be formed.
    const DataId early = Values(four, QStringLiteral("early"), { 1, 2, 3, 4 }, {}, TimeStamp(0, 40, true, true));
    const DataId late = Values(four, QStringLiteral("late"), { 1, 2, 3, 4 }, {}, TimeStamp(60, 100, true, true));
    const DataId elsewhere = Values(other, QStringLiteral("elsewhere"), { 1, 2, 3, 4 });
    // An empty warning marks a case that must succeed. Box plots use only the first dataset, so
    // their second is left as a default id.
    const struct
    {
        const char* name;
        bool scatter;
        DataId first;
        DataId second;
        QString warning;
    } cases[] = {
        { "all missing", false, allMissing, DataId(), kBoxFailure },
        { "all missing", true, allMissing, y, kScatterFailure },
        { "NaN and infinite values", false, notFinite, DataId(), kBoxFailure },
        { "NaN and infinite values", true, x, notFinite, kScatterFailure },
        { "no common stamp", true, early, late, kScatterFailure },
        { "a dataset of another geography", true, x, elsewhere, kScatterFailure },
        { "a dataset of another geography", false, elsewhere, DataId(), kBoxFailure },
        { "one value", false, oneValue, DataId(), QString() },
        { "one value", true, oneValue, y, QString() },
        { "constant data", false, constant, DataId(), QString() },
        { "constant data", true, constant, y, QString() },
    };
    for (const auto& c : cases) {
        // Warnings are cleared and a new window is made for each case, so that neither a message
        // nor a layer left by an earlier case can affect the result.
        warnings.clear();
        auto* target = new MAnimatedGraphWindow(DateAndTime);
        MGeoLayer* layer =
            c.scatter ? GraphWindowSetup::SetupScatterPlot(c.first, c.second, *target, four, nullptr, QString())
                      : GraphWindowSetup::SetupBoxPlot(c.first, QString(), *target, four);
        const QString what = QString::fromLatin1(c.name) + (c.scatter ? " scatterplot" : " box plot");
        if (c.warning.isEmpty()) {
            EXPECT_TRUE(layer) << qPrintable(what);
            EXPECT_TRUE(warnings.isEmpty()) << qPrintable(what);
            EXPECT_TRUE(target->GetStatsView()) << qPrintable(what);
        } else {
            EXPECT_FALSE(layer) << qPrintable(what);
            // Comparing with a list of one entry also fails when the message is raised twice.
            EXPECT_EQ(warnings, QStringList { c.warning }) << qPrintable(what);
            // Nothing of the graph stays: no layer on the canvas, no dock.
            ASSERT_TRUE(target->GetGraphWidget()) << qPrintable(what);
            // The graph widget itself may remain after a failure; what must be gone is its layer
            // and, below, the statistics dock.
            EXPECT_TRUE(target->GetGraphWidget()->GetLayerCanvas()->GetGeoLayers().isEmpty()) << qPrintable(what);
            EXPECT_FALSE(target->GetStatsView()) << qPrintable(what);
        }
        delete target;
    }
}

TEST_F(ScatterBoxWindowTest, AnEditedValueRebuildsTheScatterplotWithItsDatasetsAndReferencePoint)
{
    GraphRequests::Request request = ScatterRequest(x, y);
    request.referencePoint = QPointF(1, 1);
    ASSERT_TRUE(GraphWindowSetup::SetUp(*window, request));
    window->show();
    MStatsView* dock = window->GetStatsView();
    // Kept only to tell the old graph from the new one. It is not dereferenced after the change,
    // since the rebuild may destroy the widget.
    MScatterPlotWidget* before = Scatter();
    // y becomes 8, 6, 4, 2: the line turns to slope -2 through (0, 10).
    Change(y, { 8, 6, 4, 2 });
    // The rebuild need not be finished when the notice returns, so the condition is polled while
    // events are processed. Scatter() is called anew each time and may be null in between.
    QTRY_VERIFY_WITH_TIMEOUT(Scatter() && Scatter() != before, 5000);
    MScatterPlotWidget* graph = Scatter();
    EXPECT_EQ(graph->GetXVariable(), x);
    EXPECT_EQ(graph->GetYVariable(), y);
    EXPECT_TRUE(graph->GetShowReferenceLines());
    EXPECT_EQ(graph->GetReferencePoint(), QPointF(1, 1));
    // The means are 2.5 and 5, and the centred sums are Sxy = -10 and Sxx = 5. The slope is -10 /
    // 5 = -2 and the intercept 5 + 2 * 2.5 = 10.
    EXPECT_DOUBLE_EQ(graph->GetSlope(), -2.0);
    EXPECT_DOUBLE_EQ(graph->GetIntercept(), 10.0);
    // The rebuild must keep the dock that was there. The count on the next line also rules out a
    // second dock beside it.
    EXPECT_EQ(window->GetStatsView(), dock);
    EXPECT_EQ(window->findChildren<MStatsView*>().size(), 1);
    // The kept dock reads the new graph's lines, not those of a graph without points.
    QTRY_COMPARE_WITH_TIMEOUT(dock->GetLabelTexts(false).value(5),
                              QStringLiteral("Corr. coeff. (r): ") + FormatNumberToWidth(-1.0, 8), 5000);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: x vs. y (four)"));
    // A change of a dataset the graph does not show leaves it alone.
    const DataId unrelated = Values(four, QStringLiteral("u"), { 0, 0, 0, 0 });
    Change(unrelated, { 1, 1, 1, 1 });
    // Runs the event loop for a moment, so that a rebuild wrongly queued by the notice would have
    // a chance to happen before the check.
    QTest::qWait(20);
    EXPECT_EQ(Scatter(), graph);
}

TEST_F(ScatterBoxWindowTest, AnEditedValueRebuildsTheBoxPlotAndARenameRetitlesIt)
{
    ASSERT_TRUE(GraphWindowSetup::SetupBoxPlot(x, QString(), *window, four));
    window->show();
    MBoxPlotWidget* before = Box();
    // 1, 2, 3, 9: the box now runs from 1.5 to 6.
    Change(x, { 1, 2, 3, 9 });
    QTRY_VERIFY_WITH_TIMEOUT(Box() && Box() != before, 5000);
    EXPECT_EQ(Box()->GetDataset(), x);
    // The arguments are x, y, width and height. The upper edge is now (3 + 9) / 2 = 6, so the
    // height is 6 - 1.5 = 4.5.
    EXPECT_EQ(Box()->GetBox()->rect(), QRectF(-0.4, 1.5, 0.8, 4.5));
    EXPECT_EQ(window->findChildren<MStatsView*>().size(), 1);
    // The name below the plot follows the dataset's new name.
    MVectorDataSource* source = four->GetVectorDataSource();
    ASSERT_TRUE(source->SetDisplayName(int(x), "renamed"));
    // The graph is told of the new name by a direct call; this test does not rely on the data
    // source to pass it on.
    Box()->DatasetChanged(x);
    EXPECT_EQ(Box()->GetDatasetName(), QStringLiteral("renamed"));
}

TEST_F(ScatterBoxWindowTest, ACancelledProgressLeavesNoGraphNoMessageAndTheOldPoints)
{
    {
        // The block limits the life of the progress. RequestCancel is static and names no object,
        // so the progress must exist before the call and be gone before the later steps that are
        // expected to succeed.
        VELT_Progress progress("Scatterplot", "Creating scatterplot...", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(GraphWindowSetup::SetupScatterPlot(x, y, *window, four, nullptr, QString()));
    }
    {
        VELT_Progress progress("Box plot", "Creating box plot...", "Cancel");
        VELT_Progress::RequestCancel();
        EXPECT_FALSE(GraphWindowSetup::SetupBoxPlot(x, QString(), *window, four));
    }
    // A cancel is the user's choice and not bad input, so it must not raise the message for
    // invalid datasets.
    EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join('\n'));
    EXPECT_FALSE(window->GetStatsView());
    // "Reverse axes" cancelled: the old layer, both datasets and the world rectangle stay.
    ASSERT_TRUE(GraphWindowSetup::SetupScatterPlot(x, y, *window, four, nullptr, QString()));
    MScatterPlotWidget* graph = Scatter();
    // value(0) gives null for an empty list, where indexing would not be allowed.
    MGeoLayer* layer = graph->GetLayerCanvas()->GetGeoLayers().value(0);
    const QRectF world = graph->GetLayerCanvas()->GetWorldRect();
    {
        VELT_Progress progress("Scatterplot", "Reversing axes...", "Cancel");
        VELT_Progress::RequestCancel();
        graph->toggleAxes();
    }
    EXPECT_EQ(graph->GetXVariable(), x);
    EXPECT_EQ(graph->GetYVariable(), y);
    // The layers are compared by pointer, so a new layer with equal points would fail as well.
    EXPECT_EQ(graph->GetLayerCanvas()->GetGeoLayers(), QList<MGeoLayer*> { layer });
    EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect(), world);
    // Not cancelled, it reverses them.
    graph->toggleAxes();
    EXPECT_EQ(graph->GetXVariable(), y);
}

TEST_F(ScatterBoxWindowTest, AnEditedValueRebuildsAHistogramInThePlainGraphWindow)
{
    auto* plain = new MGraphWindow;
    // This window is initialized explicitly before the histogram is opened in it.
    plain->InitializeWindow();
    // The 4 is the number of bins, which the rebuild has to keep.
    MGeoLayer* first = HistogramSetup::Open(plain, four, x, 4, QString());
    ASSERT_TRUE(first);
    // Set on the layer before the edit, to show below that the rebuilt layer takes it over.
    first->SetName(QStringLiteral("Bars of x"));
    MHistogramWidget* before = dynamic_cast<MHistogramWidget*>(plain->GetGraphWidget());
    // The Change helper would notify the fixture's window, so the write and the notice are done
    // here for the plain one.
    ASSERT_TRUE(four->GetVectorDataSource()->AddTimeSliceValues(x, 0, TimeStamp(0, 100, true, true),
                                                                QVector<double> { 1, 1, 1, 4 }, {}, true, true));
    QMetaObject::invokeMethod(plain, "DatasetsChangedSlot", Q_ARG(QList<DataId>, QList<DataId> { x }));
    // Read straight after the call with no polling: in this window the rebuild has to be complete
    // when the slot returns.
    auto* graph = dynamic_cast<MHistogramWidget*>(plain->GetGraphWidget());
    ASSERT_TRUE(graph && graph != before);
    QVector<int> counts;
    const HistogramBars* shown = graph->GetHistogramLayer()->ShownBars();
    // Without bars the loop does not run, and the comparison below fails on an empty list instead
    // of reading through null. Each bin is (4 - 1) / 4 = 0.75 wide, so the three ones fall in the
    // first bin and the 4, the upper limit of the range, belongs to the last.
    for (int b = 0; shown && b < shown->BinCount(); ++b)
        counts << shown->Count(b);
    // The same four bins over 1 to 4.
    EXPECT_EQ(counts, (QVector<int> { 3, 0, 0, 1 }));
    // The layer's properties come over, and the window takes the layer's name as its title.
    EXPECT_EQ(graph->GetHistogramLayer()->GetName(), QStringLiteral("Bars of x"));
    EXPECT_EQ(plain->windowTitle(), QStringLiteral("Bars of x"));
    delete plain;
}

TEST_F(ScatterBoxWindowTest, APluginsColourSchemeColoursEachPointByItsObject)
{
    // Labels 1, 2, 1, 2 coloured as the map fixture colours its categories.
    MVectorDataSource* source = four->GetVectorDataSource();
    const int labels =
        source->NewVectorDataset(QStringLiteral("label"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(labels, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 1, 2 }, {},
                                           true, true));
    GraphRequests::Request request = ScatterRequest(x, y);
    request.colors = CategoryScheme(DataId(labels));
    ASSERT_TRUE(GraphWindowSetup::SetUp(*window, request));
    window->show();
    // The test reads pixels, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Room round the points, so that none lies on the plot's edge.
    Scatter()->SetWorldRect(QRectF(0, 0, 5, 10));
    MGeoLayerCanvas* canvas = Scatter()->GetLayerCanvas();
    // Grabs the viewport afresh at each call, so polling sees the latest painting. World
    // coordinates serve as scene coordinates, which mapFromScene turns into a viewport pixel.
    const auto colourAt = [canvas](const QPointF& world) {
        return canvas->viewport()->grab().toImage().pixelColor(canvas->mapFromScene(world));
    };
    // Only the first point is polled. Once it shows its colour the points have been painted, and
    // the others are read at once.
    QTRY_COMPARE_WITH_TIMEOUT(colourAt({ 1, 2 }), kFillA, 5000);
    EXPECT_EQ(colourAt({ 2, 4 }), kFillB);
    EXPECT_EQ(colourAt({ 3, 6 }), kFillA);
    EXPECT_EQ(colourAt({ 4, 8 }), kFillB);
}

TEST_F(ScatterBoxWindowTest, AGraphWindowKeepsItsFrameInsideTheWorkspace)
{
    QMdiArea workspace;
    workspace.resize(500, 400);
    workspace.show();
    ASSERT_TRUE(GraphWindowSetup::SetupBoxPlot(x, QString(), *window, four));
    // The area takes ownership of the frame and the window in it, and both go when the local
    // workspace is destroyed.
    QMdiSubWindow* frame = workspace.addSubWindow(window);
    frame->show();
    const QSize room = workspace.contentsRect().size();
    // Partly beyond the right and bottom edges: moved back in, its size kept.
    frame->setGeometry(room.width() - 100, room.height() - 50, 200, 150);
    window->FitIntoWorkspace();
    // The frame reached 100 pixels past each of the two edges: width - 100 + 200 and height - 50 +
    // 150. It is moved by just that much, left to width - 200 and up to height - 150.
    EXPECT_EQ(frame->geometry(), QRect(room.width() - 200, room.height() - 150, 200, 150));
    // Larger than the workspace: as large as it, at its corner.
    frame->setGeometry(30, 40, 900, 700);
    window->FitIntoWorkspace();
    EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), room));
}

TEST_F(ScatterBoxWindowTest, TheRealizationsOfferedAreThoseOfEveryDatasetThePointsFollow)
{
    MVectorDataSource* source = four->GetVectorDataSource();
    const TimeStamp stamp(0, 100, true, true);
    // Writes one slice for each realization over the same stamp. Only the first value differs
    // between them: 1, 2, 3, 4 for realization 0 and 3, 2, 3, 4 for realization 2.
    const auto realizations = [&](const char* name, int count) {
        const int id = source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal,
                                                MVectorDataset::TimeSlice, count);
        for (int r = 0; r < count; ++r)
            EXPECT_TRUE(source->AddTimeSliceValues(id, r, stamp, QVector<double> { 1.0 + r, 2, 3, 4 }, {}, true, true));
        return DataId(id);
    };
    const DataId across = realizations("across", 3);
    const DataId up = realizations("up", 3);
    ASSERT_TRUE(GraphWindowSetup::SetupScatterPlot(across, up, *window, four, nullptr, QString()));
    EXPECT_EQ(Scatter()->GetRealizationCount(), 3);
    // Points coloured by a dataset of one realization have no colour in the others.
    const int labels =
        source->NewVectorDataset(QStringLiteral("label"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(labels, 0, stamp, QVector<int> { 1, 2, 1, 2 }, {}, true, true));
    GraphRequests::Request request = ScatterRequest(across, up);
    request.colors = CategoryScheme(DataId(labels));
    ASSERT_TRUE(GraphWindowSetup::SetUp(*window, request));
    // The axes have realizations 0 to 2 but the labels only 0, so just that one is common to the
    // three datasets and the count drops from 3 to 1. The second setup reuses the window that
    // already held a graph.
    EXPECT_EQ(Scatter()->GetRealizationCount(), 1);
}
