// The animated graph window with a small graph of the squares geography whose kinds change over
// three time stamps: the graph's set-up by kind, the statistics dock and its action, playing and
// stopping through the animation toolbar, a time typed into its toolbar, the window's record read back (also from older
// versions and when cut short), and the window closing when its data goes.

#include "../mapcanvas/MapFixture.h"

#include "DateFieldKeys.h"
#include "GraphTypes.h"
#include "GraphRecords.h"
#include "LoadingVersionScope.h"
#include "ModalAnswerer.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "frames/GraphKindRegistry.h"
#include "frames/MAnimationToolBar.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MGraphWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "graphwindows/MStatsView.h"
#include "plots/MTimePlotWidget.h"
#include "graphwindows/ProgramGraphKinds.h"
#include "layers/MMapLayer.h"
#include "map/MGeoLayerCanvas.h"

#include <QBuffer>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "QtWaitsFailTests.h"

namespace {

// Puts a small graph into an animated graph window through GraphWindowSetup::Run, then drives the
// window by its time calls, toolbars, slots or saved record. The graph notes the last time it was
// set to and writes the time it is asked about into its statistics lines, so a change of time can
// be followed from the window to the graph, the dock and the painted pixels. The fixture registers
// creators for the tags of the graph and the window, and the reading tests rely on them. A window
// may delete itself during a test, so the fixture holds it by a QPointer and the tests wait for
// that to become null.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The same tag has to be returned by GetSerialId and used as the key in serialCreators, since a
// record names its graph by it.
constexpr int kStampGraphTag = MSerial::Tag("tsgr");

// The three stamps of the squares' kinds, inside the squares' life from 0 to 100 seconds: 0 to 29,
// 30 to 59 and 60 to 100.
const TimeStamp kStamps[] = { TimeStamp(0, 29, true, true), TimeStamp(30, 59, true, true),
                              TimeStamp(60, 100, true, true) };

// The squares at the time of any canvas window.
class StampLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    // The qualified call goes straight to MGeoLayer and passes over any answer of MMapLayer's own.
    qint64 GetTime() override { return MGeoLayer::GetTime(); }
};

// A graph of the squares whose statistics lines say the time it was last set to: "Time: t" for
// all data and "Selected at: t" for the selected data.
class StampGraph : public MGraphWidget
{
public:
    // The two axes may stretch differently, so a pixel has to be found through the canvas's own
    // mapping, as GraphPixel does.
    StampGraph() { mCanvas->SetKeepAspectRatio(false); }
    static MSerial* Create() { return new StampGraph; }
    int GetSerialId() const override { return kStampGraphTag; }
    void ShowContextMenu(QMenu* menu) override { AddContextMenuSkeleton(menu); }
    void RemoveGeographyLayers(MGeoData* geography) override
    {
        // The data ids are dropped only if a layer of this geography was really removed; otherwise
        // the graph still shows its data.
        if (RemoveLayersOf(geography))
            mFirstDataIds.clear();
    }
    void SetTime(qint64 time) override
    {
        MGraphWidget::SetTime(time);
        // Noted before the throw below, so shownTime also holds a time that the graph then fails
        // to show.
        shownTime = time;
        if (failAt == time)
            throw std::runtime_error("no bars for this time");
    }
    QStringList GetStatEntries(bool selected, qint64 time) const override
    {
        // The text takes the time passed in, not shownTime, so a label proves which time the
        // window asked for.
        return { (selected ? QStringLiteral("Selected at: ") : QStringLiteral("Time: ")) + QString::number(time) };
    }
    MGeoLayer* Show(MGeoVectorData* geography, const MLayerColorScheme& fills)
    {
        auto* layer = new StampLayer(MLayer::Polygons, geography);
        // An EXPECT and not an ASSERT, because ASSERT returns without a value and cannot stand in
        // a function that returns a layer.
        EXPECT_TRUE(layer->CreateGraphicsItems());
        mCanvas->AddGeoLayer(layer, 0);
        layer->SetFillColorScheme(fills);
        // The graph takes over the ids of the data behind its fills, here the kind dataset;
        // RemoveGeographyLayers clears them again.
        mFirstDataIds = fills.GetDataIds();
        return layer;
    }
    void Save(QDataStream& stream) override
    {
        // Restore reads these parts in the same order: base, axis fields, layers. A part added or
        // moved in one must be changed in the other, or the later fields are read from the wrong
        // bytes.
        MGraphWidget::Save(stream);
        SaveAxisFields(stream);
        SaveLayers(stream);
    }
    void Restore(QDataStream& stream) override
    {
        MGraphWidget::Restore(stream);
        RestoreAxisFields(stream);
        // The callback makes a layer for each saved geography; one that is no vector data gets
        // null instead of a layer.
        RestoreLayers(stream, [](MGeoData* geography) -> MGeoLayer* {
            auto* vector = qobject_cast<MGeoVectorData*>(geography);
            return vector ? new StampLayer(MLayer::Polygons, vector) : nullptr;
        });
    }

    // No time has been set yet; the squares' times start at 0, so -1 cannot be mistaken for one of
    // them.
    qint64 shownTime = -1;
    // Off by default: -2 is no time of the squares. A test sets it to the time at which SetTime
    // shall throw.
    qint64 failAt = -2;
};

bool Near(const QColor& a, const QColor& b)
{
    // Each channel may differ by 2, which allows for rounding in painting: 200 matches 202 but not
    // 203.
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

QStringList Texts(const QList<QAction*>& actions)
{
    QStringList texts;
    // Separators appear as "-", so a comparison also checks how the entries are grouped.
    for (QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class AnimatedGraphWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // Reading looks up a creator by the tag in the record, so both the window and the graph
        // inside it need an entry. TearDown takes both out again.
        serialCreators().insert(kStampGraphTag, &StampGraph::Create);
        serialCreators().insert(MSerial::Tag("angw"), &MAnimatedGraphWindow::Create);
        MVectorDataSource* source = squares->GetVectorDataSource();
        kinds = source->NewVectorDataset(QStringLiteral("kind"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        // Square A is red, green and blue at the three stamps.
        const QVector<int> values[] = { { 1, 2, 3 }, { 2, 3, 1 }, { 3, 1, 2 } };
        // Row i holds the kinds of the three squares at stamp i, so square A, the first of each
        // row, goes 1, 2, 3.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(source->AddTimeSliceValues(kinds, 0, kStamps[i], values[i], {}, true, true));
        // A window of dates and times over the squares' dates, so that it can step by seconds.
        window = new MAnimatedGraphWindow(DateAndTime);
        window->resize(600, 400);
    }
    void TearDown() override
    {
        // Null if the window has already closed itself, and then the delete does nothing. The
        // window goes before the base's tear-down because its graph shows the squares.
        delete window.data();
        serialCreators().remove(kStampGraphTag);
        serialCreators().remove(MSerial::Tag("angw"));
        MapFixture::TearDown();
    }

    MLayerColorScheme KindFills() const { return CategoryScheme(DataId(kinds)); }

    // A graph of the kind set up in the window as the program's commands do.
    MGeoLayer* SetUp(int kind, bool buildsLayer = true, const QString& title = QString())
    {
        // The fixture never deletes the graph, and the pointer is not cleared when the window
        // goes, so it may be used only while the window lives.
        graph = new StampGraph;
        GraphWindowSetup::Graph setup;
        setup.widget = graph;
        setup.defaultTitle = QStringLiteral("Stamps (squares)");
        setup.xAxisTitle = QStringLiteral("kind");
        setup.yAxisTitle = QStringLiteral("Frequency");
        setup.span = GraphWindowSetup::SharedSpan(squares, DataId(kinds));
        setup.realizations = 1;
        // The builder captures this copy, so it stays with its own graph even if a later call puts
        // another one into the member.
        StampGraph* built = graph;
        // Without a layer the builder returns null, which stands for a dataset with nothing to
        // draw; Run then returns null as well.
        setup.buildLayer = [this, built, buildsLayer]() -> MGeoLayer* {
            return buildsLayer ? built->Show(squares, KindFills()) : nullptr;
        };
        return GraphWindowSetup::Run(*window, kind, title, setup);
    }
    MGeoLayerCanvas* Canvas() const { return graph->GetLayerCanvas(); }
    QPoint GraphPixel(const QPointF& world) const
    {
        // From scene to viewport, then from viewport to the graph widget, since the grabbed image
        // begins at the graph's corner and not at the canvas's.
        return Canvas()->viewport()->mapTo(graph, Canvas()->mapFromScene(world));
    }
    // The scene point (5, 5) lies in square A, whose colour tells which of the three stamps is
    // painted.
    QColor SquareAColor() const { return graph->grab().toImage().pixelColor(GraphPixel({ 5, 5 })); }

    QByteArray Saved() const
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        QDataStream out(&buffer);
        out << *window;
        return buffer.data();
    }
    static std::unique_ptr<MAnimatedGraphWindow> Read(QByteArray bytes, bool& atEnd,
                                                      int version = serializationVersionNumber)
    {
        // atEnd tells whether the record was used up to its last byte; a reader that stops early
        // would leave some over.
        return ReadRecordAs<MAnimatedGraphWindow>(std::move(bytes), atEnd, version);
    }

    int kinds = -1;
    QPointer<MAnimatedGraphWindow> window;
    StampGraph* graph = nullptr;
};

TEST_F(AnimatedGraphWindowTest, AHistogramOpensAtTheFirstStampWithItsDockMenuAndTools)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stamps (squares)"));
    EXPECT_EQ(window->GetGraphKind(), int(MAnimatedGraphWindow::HistogramKind));
    EXPECT_EQ(graph->GetXAxisTitle(), QStringLiteral("kind"));
    EXPECT_EQ(graph->GetYAxisTitle(), QStringLiteral("Frequency"));
    // Set to -1 first, so a value that GetTimeState leaves untouched fails the checks.
    qint64 start = -1, end = -1, current = -1;
    window->GetTimeState(start, end, current);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 100);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(graph->shownTime, 0);
    ASSERT_TRUE(window->GetStatsView());
    EXPECT_TRUE(window->GetStatsAction()->isChecked());
    EXPECT_EQ(window->GetStatsView()->GetLabelTexts(false), QStringList { "Time: 0" });
    EXPECT_EQ(Texts(window->GetGraphMenu()->actions()),
              (QStringList { "Time synchronize", "-", "Select all", "Deselect all", "-", "Export animation",
                             "Copy\tCtrl+C", "Properties", "Print", "-", "Graph statistics" }));
    EXPECT_EQ(Texts(window->GetViewToolBar()->actions()), (QStringList { "Properties", "Print", "Graph statistics" }));
    EXPECT_EQ(window->GetViewToolBar()->windowTitle(), QStringLiteral("Graph tools"));
    // The window has not been shown, so isVisible would be false; isVisibleTo asks whether the
    // toolbar would appear along with the window.
    EXPECT_TRUE(window->GetAnimationToolBar()->isVisibleTo(window));
}

TEST_F(AnimatedGraphWindowTest, EachKindGetsItsToolsAndItsDockAsTheKindTableSays)
{
    struct Case
    {
        int kind;
        bool dock;
        bool dockShown;
        bool modeTools;
    };
    // A dock that exists need not be open: the last kind has one, with its action, but starts with
    // it hidden. The two kinds without a dock have no action either.
    const Case cases[] = {
        { MAnimatedGraphWindow::ScatterplotKind, true, true, true },
        { MAnimatedGraphWindow::BoxPlotKind, true, true, false },
        { MAnimatedGraphWindow::HistogramKind, true, true, false },
        { MAnimatedGraphWindow::PCPlotKind, false, false, false },
        { MAnimatedGraphWindow::VariogramCloudKind, false, false, true },
        { MAnimatedGraphWindow::Histogram2DKind, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each kind gets a fresh window, so no dock or tool of the kind before can be left over.
        delete window.data();
        window = new MAnimatedGraphWindow(DateAndTime);
        ASSERT_TRUE(SetUp(c.kind));
        EXPECT_EQ(window->GetStatsView() != nullptr, c.dock);
        EXPECT_EQ(window->GetStatsAction() != nullptr, c.dock);
        if (c.dock) {
            EXPECT_EQ(window->GetStatsView()->isVisibleTo(window), c.dockShown);
            EXPECT_EQ(window->GetStatsAction()->isChecked(), c.dockShown);
        }
        // The first action is enough to tell the toolbars apart: mode tools, where a kind has
        // them, stand before Properties.
        EXPECT_EQ(window->GetViewToolBar()->actions().value(0)->text(),
                  c.modeTools ? QStringLiteral("&Select") : QStringLiteral("Properties"));
    }
}

TEST_F(AnimatedGraphWindowTest, TheStatisticsActionAndTheDocksCloseButtonAgree)
{
    // This kind starts with its dock hidden, so the first trigger has to open it.
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::Histogram2DKind));
    window->show();
    MStatsView* dock = window->GetStatsView();
    QAction* action = window->GetStatsAction();
    ASSERT_FALSE(dock->isVisible());
    action->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(action->isChecked());
    // Closed from the dock's side, not by the action. If the action stayed checked, the next
    // trigger would uncheck it and the dock would not open.
    EXPECT_TRUE(dock->close());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(action->isChecked());
    action->trigger();
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(action->isChecked());
}

TEST_F(AnimatedGraphWindowTest, PlayRunsThroughTheStampsAndStopHoldsTheTime)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Painting follows through the event loop, so colours are polled for and not read once.
    QTRY_VERIFY_WITH_TIMEOUT(Near(SquareAColor(), kFillA), 5000);
    // Ten seconds a step, quickly.
    TimeStep tenSeconds;
    // From 0 the time goes 10, 20, 30: the third step reaches the second stamp and the sixth, at
    // 60, the last one.
    tenSeconds.seconds = 10;
    window->SetTimeStep(tenSeconds);
    window->GetTimer()->setInterval(20);
    MAnimationToolBar* toolbar = window->GetAnimationToolBar();
    toolbar->GetStartButton()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(window->GetCurrentTime() >= 30, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Near(SquareAColor(), kFillB), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(window->GetCurrentTime() >= 60, 5000);
    toolbar->GetStopButton()->trigger();
    EXPECT_FALSE(window->IsPlaying());
    // Taken after the stop; the graph, the label and the later reading must all agree with it.
    const qint64 stopped = window->GetCurrentTime();
    EXPECT_EQ(graph->shownTime, stopped);
    QTRY_COMPARE_WITH_TIMEOUT(window->GetStatsView()->GetLabelTexts(false),
                              QStringList { QStringLiteral("Time: ") + QString::number(stopped) }, 5000);
    // Five intervals of 20 ms: a timer still running would have moved the time by now.
    QTest::qWait(100);
    EXPECT_EQ(window->GetCurrentTime(), stopped);
    QTRY_VERIFY_WITH_TIMEOUT(Near(SquareAColor(), kFillC), 5000);
}

TEST_F(AnimatedGraphWindowTest, ATypedDateAndTimeOutlastsEveryOtherKeyAndMovesTheGraph)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    // Typed keys go to the widget with the focus, which needs an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* box = window->GetAnimationToolBar()->findChild<RolloverDateTimeEdit*>(QStringLiteral("mDateTimeDisplay"));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->isVisible());
    // 30 and 70 seconds into the squares' first day, in the second and third stamps.
    const QString typed[] = { QStringLiteral("9-14-1752 12:00:30 AM"), QStringLiteral("9-14-1752 12:01:10 AM") };
    const qint64 times[] = { 30, 70 };
    // The callback gets the index of the text just typed, which picks the time it stands for:
    // 12:01:10 AM is 60 + 10 = 70 seconds.
    DateFieldKeys::PressEach(box, typed, [&](int which) {
        EXPECT_EQ(window->GetCurrentTime(), times[which]);
        EXPECT_EQ(graph->shownTime, times[which]);
    });
    EXPECT_TRUE(window->isVisible());
}

TEST_F(AnimatedGraphWindowTest, TheTimeAlreadyShownChangesNothing)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    int changes = 0;
    QObject::connect(window, &MAnimatedGraphWindow::GraphTimeChangedSignal, [&changes] { ++changes; });
    // With false, a time equal to the current one is passed over without a signal; with true the
    // same time is announced once more.
    window->UpdateTime(window->GetCurrentTime(), false);
    EXPECT_EQ(changes, 0);
    window->UpdateTime(window->GetCurrentTime(), true);
    EXPECT_EQ(changes, 1);
}

TEST_F(AnimatedGraphWindowTest, AGraphThatCannotShowATimeIsReportedAndItsWindowCloses)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    window->show();
    // Set only after the set-up, so that the graph opens normally at 0 and fails later, at 30.
    graph->failAt = 30;
    QStringList shown;
    int boxes = 0;
    // A modal box would hold up the test until it is answered, so each one is counted and closed.
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        ++boxes;
        modal->close();
    });
    window->UpdateTime(30, false);
    // The window must be deleted, not just hidden, for the pointer to become null. From here on
    // the graph is not touched either.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    EXPECT_EQ(boxes, 1);
}

TEST_F(AnimatedGraphWindowTest, AGraphWithoutDrawableDataTellsTheUserUnlessTheyCancelled)
{
    QStringList boxes;
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
        modal->close();
    });
    // The builder returns null, so Run fails and one message, worded for a histogram, must follow.
    EXPECT_FALSE(SetUp(MAnimatedGraphWindow::HistogramKind, false));
    QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 5000);
    EXPECT_EQ(boxes.value(0), QStringLiteral("Invalid dataset: The histogram could not be created.  The dataset is "
                                             "empty or contains no valid values."));
    // A user who cancels the progress is told nothing.
    boxes.clear();
    GraphWindowSetup::Graph setup;
    setup.widget = new StampGraph;
    setup.buildLayer = []() -> MGeoLayer* {
        // The builder fails as in the first half, by returning null; the cancel request before it
        // is what must keep the message away.
        VELT_Progress::RequestCancel();
        VELT_Progress::UpdateProgress(50, nullptr);
        return nullptr;
    };
    EXPECT_FALSE(GraphWindowSetup::Run(*window, MAnimatedGraphWindow::BoxPlotKind, QString(), setup));
    // Gives a box that is shown late the time to appear before its absence is checked.
    QTest::qWait(50);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(AnimatedGraphWindowTest, TheRecordBringsBackTheKindTheDockAndTheTime)
{
    // Before the window read, so that the window goes first.
    QMdiArea workspace;
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    window->show();
    // Neither the start nor the end of the span, so a window read back with a default time would
    // not pass.
    window->GoToTime(45, true, false);
    // A histogram opens with its dock shown, so finding it hidden after reading proves that the
    // state came from the record.
    window->GetStatsView()->close();
    window->SetName(QStringLiteral("Kinds"));
    bool atEnd = false;
    std::unique_ptr<MAnimatedGraphWindow> read = Read(Saved(), atEnd);
    ASSERT_TRUE(read);
    EXPECT_TRUE(atEnd);
    workspace.addSubWindow(read.get());
    read->ShowView();
    EXPECT_EQ(read->GetGraphKind(), int(MAnimatedGraphWindow::HistogramKind));
    auto* restored = dynamic_cast<StampGraph*>(read->GetGraphWidget());
    ASSERT_TRUE(restored);
    EXPECT_EQ(read->GetCanvas(), restored->GetLayerCanvas());
    EXPECT_EQ(read->GetCurrentTime(), 45);
    EXPECT_EQ(restored->shownTime, 45);
    ASSERT_TRUE(read->GetStatsView());
    EXPECT_FALSE(read->GetStatsView()->isVisibleTo(read.get()));
    EXPECT_FALSE(read->GetStatsAction()->isChecked());
    // Opening the dock after reading must fill its labels for the restored time, not for the
    // start.
    read->GetStatsAction()->trigger();
    EXPECT_EQ(read->GetStatsView()->GetLabelTexts(false),
              QStringList { QStringLiteral("Time: ") + QString::number(45) });
}

// The window's record with its payload replaced: the tag, the flags, the new length and payload.
QByteArray Reframed(const QByteArray& record, const QByteArray& payload)
{
    // The first 8 bytes are the tag and the flags, 4 each. The length written after them is that
    // of the new payload, so a reader can still find the end of a damaged record.
    QByteArray framed = record.left(8);
    QDataStream(&framed, QIODevice::Append) << quint32(payload.size());
    return framed + payload;
}

TEST_F(AnimatedGraphWindowTest, ARecordCutShortOrOfAnUnknownKindIsLeftOutAndTheNextViewStillRestores)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    window->show();
    const QByteArray whole = Saved();
    // 12 bytes of header: tag, flags and length, 4 bytes each.
    const QByteArray payload = whole.mid(12);
    // The kind stands before the layout, a 32-bit length and its bytes.
    const int kindAt = payload.size() - 4 - window->saveState(0).size() - 4;
    QByteArray unknownKind = payload;
    // The size 4 must be given, because the text starts with zero bytes and would otherwise count
    // as empty. The stream's default byte order puts the highest byte first, so these four read as
    // 3.
    unknownKind.replace(kindAt, 4, QByteArray("\0\0\0\3", 4));
    QByteArray kindSix = payload;
    kindSix.replace(kindAt, 4, QByteArray("\0\0\0\6", 4));
    struct Case
    {
        const char* name;
        QByteArray payload;
    };
    // The cuts fall in different parts; the third leaves 2 of the 4 bytes of the kind.
    const Case cases[] = {
        { "cut in the animation part", payload.left(40) },
        { "cut in the graph", payload.left(payload.size() / 2) },
        { "cut before the kind", payload.left(kindAt + 2) },
        { "kind 3", unknownKind },
        { "kind 6", kindSix },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An intact record follows the damaged one. It can be read only if the reader moves on by
        // the damaged record's length, however far it got inside it.
        QByteArray bytes = Reframed(whole, c.payload) + whole;
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        QDataStream stream(&in);
        LoadingVersionScope scope(serializationVersionNumber);
        VELT_Progress progress("Opening project", "", "Cancel");
        MSerial* first = nullptr;
        stream >> first;
        EXPECT_EQ(first, nullptr);
        // Null when the test passes; this frees the object only if the expectation above failed.
        delete first;
        MSerial* second = nullptr;
        stream >> second;
        std::unique_ptr<MAnimatedGraphWindow> next(dynamic_cast<MAnimatedGraphWindow*>(second));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->GetGraphKind(), int(MAnimatedGraphWindow::HistogramKind));
        // The second record must have been read to its end, with nothing skipped or left over.
        EXPECT_TRUE(stream.atEnd());
    }
}

TEST_F(AnimatedGraphWindowTest, ARecordInATimeFormatItsGeographyCannotShowIsLeftOutAlone)
{
    ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
    // Plain numbers over the squares' dates: no program writes it, a damaged file may hold it.
    MAnimatedGraphWindow numbers(PlainNumber);
    auto* numbered = new StampGraph;
    numbered->Show(squares, KindFills());
    // The graph is handed over directly, not through GraphWindowSetup::Run, to get a window whose
    // time format does not suit the squares.
    numbers.SetGraph(numbered, MAnimatedGraphWindow::HistogramKind);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QDataStream out(&buffer);
        out << numbers << *window;
    }
    // Writing left the buffer at its end, so reading has to start over from 0.
    buffer.seek(0);
    QDataStream in(&buffer);
    LoadingVersionScope scope(serializationVersionNumber);
    VELT_Progress progress("Opening project", "", "Cancel");
    MSerial* first = nullptr;
    // The clash of formats must come out as a null object; an exception here would also lose the
    // window stored after it.
    EXPECT_NO_THROW(in >> first);
    EXPECT_EQ(first, nullptr);
    delete first;
    MSerial* second = nullptr;
    in >> second;
    std::unique_ptr<MAnimatedGraphWindow> next(dynamic_cast<MAnimatedGraphWindow*>(second));
    EXPECT_TRUE(next);
}

TEST_F(AnimatedGraphWindowTest, AChangedDatasetOfAKindWithoutARebuildKeepsItsGraphAndShowsNoBox)
{
    for (const int kind : { int(MAnimatedGraphWindow::VariogramCloudKind) }) {
        SCOPED_TRACE(kind);
        delete window.data();
        window = new MAnimatedGraphWindow(DateAndTime);
        ASSERT_TRUE(SetUp(kind));
        int boxes = 0;
        ModalAnswerer answerer([&boxes](QWidget* modal) {
            ++boxes;
            modal->close();
        });
        // The layer is remembered so that the check below can tell the same layer from a newly
        // built one.
        MGeoLayer* layer = Canvas()->GetGeoLayers().value(0);
        const QList<DataId> changed { DataId(kinds) };
        QMetaObject::invokeMethod(window, "DatasetsChangedSlot", Q_ARG(QList<DataId>, changed));
        // Lets a rebuild, a box or a closing that was put off to the event loop happen before the
        // checks.
        QTest::qWait(50);
        ASSERT_FALSE(window.isNull());
        EXPECT_EQ(window->GetGraphWidget(), graph);
        EXPECT_EQ(Canvas()->GetGeoLayers(), QList<MGeoLayer*> { layer });
        EXPECT_EQ(boxes, 0);
    }
}

TEST_F(AnimatedGraphWindowTest, TheWindowClosesWhenItsGeographyOrItsDatasetGoes)
{
    for (const bool geography : { true, false }) {
        SCOPED_TRACE(geography);
        delete window.data();
        window = new MAnimatedGraphWindow(DateAndTime);
        ASSERT_TRUE(SetUp(MAnimatedGraphWindow::HistogramKind));
        if (geography) {
            // Q_ARG matches arguments by type name, and the slot takes a MGeoData*, so the pointer
            // is first converted to that type.
            MGeoData* going = squares;
            QMetaObject::invokeMethod(window, "GeographyDying", Q_ARG(MGeoData*, going));
        } else {
            const QList<DataId> other { DataId(kinds + 1) }, mine { DataId(kinds) };
            // The loss of a dataset the graph does not use must leave the window open; only its
            // own id closes it.
            QMetaObject::invokeMethod(window, "DatasetsDyingSlot", Q_ARG(QList<DataId>, other));
            ASSERT_FALSE(window.isNull());
            QMetaObject::invokeMethod(window, "DatasetsDyingSlot", Q_ARG(QList<DataId>, mine));
        }
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
    }
}

TEST(GraphKinds, TheGraphCodesOfPlugInsNameTheProgramsKindsOfGraph)
{
    // The kinds must be registered before ForPluginCode can find them.
    ProgramGraphKinds::Register();
    struct Case
    {
        GraphTypes code;
        int tag;
        bool animated;
    };
    const Case cases[] = {
        { ScatterPlotGraph, MScatterPlotWidget::kRecordTag, true },
        { BoxPlotGraph, MBoxPlotWidget::kRecordTag, true },
        { HistogramGraph, MHistogramWidget::kRecordTag, true },
        // The plug-ins' code 3 is the parallel-coordinate plot.
        { ParallelCoordinatePlotGraph, MPCPlotWidget::kRecordTag, true },
        // The time plot has the plain graph window.
        { TimePlotGraph, MTimePlotWidget::kRecordTag, false },
    };
    for (const Case& c : cases) {
        const GraphKindRegistry::Kind* kind = GraphKindRegistry::ForPluginCode(c.code);
        // Stops here on an unknown code, since the next lines read through the pointer.
        ASSERT_TRUE(kind) << int(c.code);
        EXPECT_EQ(kind->tag, c.tag) << int(c.code);
        EXPECT_EQ(kind->animated, c.animated) << int(c.code);
    }
    // No kind answers a code plug-ins do not send.
    EXPECT_FALSE(GraphKindRegistry::ForPluginCode(-1));
    EXPECT_FALSE(GraphKindRegistry::ForPluginCode(5));
}
