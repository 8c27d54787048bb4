// The "Graph statistics" dock beside a stand-in graph: its boxes and labels, when it refreshes (a
// hidden dock never, a visible one once per pass of the event loop however many notices came), the
// order of its close signals, its width limit, and a graph whose line count changes; the graph
// windows' dock and its action, whose check mark follows the dock however it comes and goes.

#include "ShellApplication.h"

#include "base/ErrorReporting.h"
#include "graphwindows/GraphStatsDock.h"
#include "graphwindows/MStatsView.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <functional>

namespace {

// googletest takes ownership of the registered object, so nothing here may delete it. The call
// sits in a variable's initialiser because that is what lets it run at namespace scope, ahead of
// the tests.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A graph as the dock sees it: lines for all and for the selected data, read through the dock's
// line function, and the canvas signal that a selection changed.
class StandInGraph : public QObject
{
    Q_OBJECT

public:
    // With value 5 and three lines, this gives "Count: 5", "Count: 6" and "Count: 7", so one look
    // at the texts tells which state was read and for which box.
    QStringList Lines(bool selected)
    {
        // One call counts as one read however many lines it returns. A full refresh asks for both
        // boxes and so adds two.
        ++reads;
        const QString prefix = selected ? QStringLiteral("Selected: ") : QStringLiteral("Count: ");
        QStringList lines;
        for (int i = 0; i < lineCount; ++i)
            lines << prefix + QString::number(value + i);
        return lines;
    }
    void Select(int newValue)
    {
        // The value is stored before the signal goes out, so a slot that reads the graph straight
        // away already finds the new state.
        value = newValue;
        emit selectionChangedSignal();
    }

    int value = 0;
    int lineCount = 3;
    int reads = 0;

signals:
    void selectionChangedSignal();
};

struct DockBeside
{
    // The lambda captures this, so the dock reads the graph of this very object. The window is the
    // dock's Qt parent and deletes it, which is why the raw pointer has no delete here.
    explicit DockBeside(bool limitWidth = false)
    {
        window.resize(700, 500);
        dock = new MStatsView(
            &window, [this](bool selected) { return graph.Lines(selected); }, &graph, limitWidth);
        window.addDockWidget(Qt::RightDockWidgetArea, dock);
        window.show();
    }
    QMainWindow window;
    StandInGraph graph;
    MStatsView* dock = nullptr;
};

// Builds the expected lines apart from the graph's own code: Texts(100, "Count: ") is 100, 101 and
// 102 behind the prefix. The default count has to agree with the graph's default lineCount.
QStringList Texts(int first, const QString& prefix, int count = 3)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << prefix + QString::number(first + i);
    return texts;
}

TEST(StatsView, BuildsOneLabelPerLineInABoxForAllDataAboveOneForTheSelectedData)
{
    DockBeside beside;
    MStatsView& dock = *beside.dock;
    EXPECT_EQ(dock.windowTitle(), QStringLiteral("Graph statistics"));
    EXPECT_EQ(dock.objectName(), QStringLiteral("Graph statistics"));
    EXPECT_EQ(dock.parentWidget(), &beside.window);
    const QList<QGroupBox*> boxes = dock.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 2);
    // The boxes are told apart by title, not by the order findChildren returns. If neither title
    // matched, boxes[1] would be taken and the title check below would fail.
    const QGroupBox* all = boxes[0]->title() == QStringLiteral("Stats for all data") ? boxes[0] : boxes[1];
    const QGroupBox* selected = all == boxes[0] ? boxes[1] : boxes[0];
    EXPECT_EQ(all->title(), QStringLiteral("Stats for all data"));
    EXPECT_EQ(selected->title(), QStringLiteral("Stats for selected data"));
    EXPECT_LT(all->geometry().top(), selected->geometry().top());
    QStringList allTexts, selectedTexts;
    // The comparison below is ordered, so the labels must also be found in the order of the
    // graph's lines.
    for (const QLabel* label : all->findChildren<QLabel*>())
        allTexts << label->text();
    for (const QLabel* label : selected->findChildren<QLabel*>())
        selectedTexts << label->text();
    EXPECT_EQ(allTexts, Texts(0, QStringLiteral("Count: ")));
    EXPECT_EQ(selectedTexts, Texts(0, QStringLiteral("Selected: ")));
    EXPECT_NE(qobject_cast<QScrollArea*>(dock.widget()), nullptr);
    EXPECT_EQ(dock.widget()->sizeHint(), QSize(200, 450));
    EXPECT_EQ(dock.sizeHint(), QSize(300, 450));
    EXPECT_EQ(dock.minimumSizeHint(), QSize(50, 50));
    EXPECT_EQ(dock.allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(dock.features(),
              QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
}

TEST(StatsView, OnlyThePlainWindowsDockIsKeptAtMostThreeHundredPixelsWide)
{
    for (const bool limit : { true, false }) {
        DockBeside beside(limit);
        // Asks for 600 of the window's 700 pixels. The unlimited case shows that this request can
        // really push a dock past 300, so the limited case cannot pass merely because the request
        // had no effect.
        beside.window.resizeDocks({ beside.dock }, { 600 }, Qt::Horizontal);
        QCoreApplication::processEvents();
        if (limit)
            EXPECT_LE(beside.dock->width(), 300);
        else
            EXPECT_GT(beside.dock->width(), 300);
    }
}

TEST(StatsView, AVisibleDockReadsTheGraphOnceForAllTheSelectionNoticesOfOnePass)
{
    DockBeside beside;
    // Runs whatever building and showing the window left in the queue, so that the count reset
    // next starts from a settled dock.
    QCoreApplication::processEvents();
    beside.graph.reads = 0;
    for (int i = 1; i <= 100; ++i)
        beside.graph.Select(i);
    // Nothing is read while the notices arrive; the pass's end reads the last state, once.
    EXPECT_EQ(beside.graph.reads, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(beside.graph.reads, 2); // the all-data and the selected-data lines
    EXPECT_EQ(beside.dock->GetLabelTexts(false), Texts(100, QStringLiteral("Count: ")));
    EXPECT_EQ(beside.dock->GetLabelTexts(true), Texts(100, QStringLiteral("Selected: ")));
    // A second pass shows that the merging of notices starts afresh after each refresh: two more
    // reads bring the count to 4.
    beside.graph.Select(7);
    QCoreApplication::processEvents();
    EXPECT_EQ(beside.graph.reads, 4);
    EXPECT_EQ(beside.dock->GetLabelTexts(true), Texts(7, QStringLiteral("Selected: ")));
}

TEST(StatsView, AHiddenDockKeepsItsTextsUntilTheWindowShowsItAndAsksForARefresh)
{
    DockBeside beside;
    QCoreApplication::processEvents();
    beside.dock->hide();
    beside.graph.reads = 0;
    beside.graph.Select(5);
    // The dock is hidden and the call passes no argument. The read count staying at 0 shows that
    // the default does not force a refresh.
    beside.dock->UpdateValuesSlot();
    QCoreApplication::processEvents();
    EXPECT_EQ(beside.graph.reads, 0);
    EXPECT_EQ(beside.dock->GetLabelTexts(true), Texts(0, QStringLiteral("Selected: ")));
    // A notice that found the dock visible but a hide before the pass ended reads nothing either.
    beside.dock->show();
    beside.graph.Select(6);
    beside.dock->hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(beside.graph.reads, 0);
    // The window's show-or-hide command: show, then the unforced refresh.
    beside.dock->show();
    // The texts go straight from 0 to 6, since the states 5 and 6 were both set without the dock
    // reading them.
    beside.dock->UpdateValuesSlot(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(beside.dock->GetLabelTexts(false), Texts(6, QStringLiteral("Count: ")));
    EXPECT_EQ(beside.dock->GetLabelTexts(true), Texts(6, QStringLiteral("Selected: ")));
}

TEST(StatsView, AForcedRefreshReadsTheGraphAtOnceEvenForAHiddenDock)
{
    DockBeside beside;
    beside.dock->hide();
    beside.graph.value = 40;
    // No events are processed before the checks, so a forced refresh that was merely queued would
    // fail here.
    beside.dock->UpdateValuesSlot(true);
    EXPECT_EQ(beside.dock->GetLabelTexts(false), Texts(40, QStringLiteral("Count: ")));
    EXPECT_EQ(beside.dock->GetLabelTexts(true), Texts(40, QStringLiteral("Selected: ")));
}

TEST(StatsView, ClosingSaysTheDockIsHiddenBeforeSayingItWasClosedAndShowingSaysItIsVisible)
{
    DockBeside beside;
    // Connecting after this point keeps the window's first showing out of the recorded list.
    QCoreApplication::processEvents();
    QStringList heard;
    QObject::connect(beside.dock, &MStatsView::StatsViewVisibilityChanged,
                     [&heard](bool visible) { heard << (visible ? "visible" : "hidden"); });
    QObject::connect(beside.dock, &MDockWidget::DockWindowClosed, [&heard, &beside](MDockWidget* dock) {
        heard << (dock == beside.dock ? "closed" : "closed another");
    });
    EXPECT_TRUE(beside.dock->close());
    EXPECT_EQ(heard, QStringList({ "hidden", "closed" }));
    EXPECT_FALSE(beside.dock->isVisible());
    heard.clear();
    beside.dock->show();
    // The whole list is compared, so a signal sent twice would fail as well as a missing one.
    EXPECT_EQ(heard, QStringList({ "visible" }));
}

TEST(StatsView, AGraphWhoseLineCountChangedIsReportedAndOnlyTheLinesBeforeTheFaultAreShown)
{
    struct Case
    {
        const char* name;
        int allCount, selectedCount;
        // Must match the checked expression in the view letter for letter, because the reported
        // error is expected to begin with it in quotes.
        const char* condition;
        // Tells whether the all-data box was already rewritten when the refresh stopped. With 4
        // all-data lines the first check fails and both boxes stay at 20; with 3 and 2 the
        // all-data box reaches 21 before the selected-data check fails.
        bool allTextsNew;
    };
    const Case cases[] = {
        { "more all-data lines", 4, 3, "allStatEntries.size() == mLabelWidgets.size()", false },
        { "fewer selected lines", 3, 2, "selStatEntries.size() == mSelLabelWidgets.size()", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockBeside beside;
        beside.graph.value = 20;
        auto* dock = new MStatsView(
            &beside.window,
            [&](bool selected) {
            // The value doubles as the switch: at 20 the dock is built with three lines per box,
            // and at 21 the case's counts apply.
            const bool changed = beside.graph.value == 21;
            const int count = !changed ? 3 : selected ? c.selectedCount : c.allCount;
            return Texts(beside.graph.value, selected ? QStringLiteral("Selected: ") : QStringLiteral("Count: "),
                         count);
            },
            nullptr, false);
        QStringList shown;
        const ErrorReporting::ExceptionDialog own = ErrorReporting::exceptionDialog;
        // Each report adds two strings, so a size of 2 below means exactly one report.
        ErrorReporting::exceptionDialog = [&shown](const QString& message, const QString& error, const QString&) {
            shown << message << error;
        };
        beside.graph.value = 21;
        dock->UpdateValuesSlot(true);
        // Restored before the ASSERT, which leaves the test at once on failure; otherwise the
        // handler would outlive the local list it refers to.
        ErrorReporting::exceptionDialog = own;
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[0], QStringLiteral("Quorvanta encountered an illegal internal condition calculating graph "
                                           "statistics.  We apologize for any inconvenience."));
        EXPECT_TRUE(shown[1].startsWith(QStringLiteral("\"%1\"").arg(QLatin1String(c.condition))))
            << qPrintable(shown[1]);
        EXPECT_EQ(dock->GetLabelTexts(false), Texts(c.allTextsNew ? 21 : 20, QStringLiteral("Count: ")));
        EXPECT_EQ(dock->GetLabelTexts(true), Texts(20, QStringLiteral("Selected: ")));
    }
}

TEST(GraphStatsDock, TheActionsCheckMarkFollowsTheDockAndAShownDockReadsTheGraph)
{
    QMainWindow window;
    window.resize(700, 500);
    StandInGraph graph;
    GraphStatsDock dock(
        window, [&graph](bool selected) { return graph.Lines(selected); }, &graph, false);
    dock.SetShown(true);
    window.show();
    QCoreApplication::processEvents();
    QAction* action = dock.GetAction();
    MStatsView* view = dock.GetView();
    ASSERT_TRUE(action && view);
    EXPECT_TRUE(action->isCheckable());
    EXPECT_EQ(action->text(), QStringLiteral("Graph statistics"));

    // The steps build on one another: each starts from the visibility the previous one left, so
    // trigger() hides first and shows second. Reordering them changes the expected results.
    const struct
    {
        const char* step;
        std::function<void()> act;
        bool shown;
    } steps[] = {
        { "the action hides it", [&] { action->trigger(); }, false },
        { "the action shows it", [&] { action->trigger(); }, true },
        { "its close button", [&] { view->close(); }, false },
        { "shown as a restored layout shows it", [&] { view->show(); }, true },
        { "hidden by the window", [&] { dock.SetShown(false); }, false },
        { "shown by the window", [&] { dock.SetShown(true); }, true },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        // Set directly, without Select, so no notice is sent. In the second step the texts must
        // start at 20 purely because the dock came into view.
        graph.value += 10;
        s.act();
        QCoreApplication::processEvents();
        EXPECT_EQ(view->isVisible(), s.shown);
        EXPECT_EQ(action->isChecked(), s.shown);
        // A dock that comes into view shows the graph's lines of now; a hidden one keeps its texts.
        if (s.shown)
            EXPECT_EQ(view->GetLabelTexts(false), Texts(graph.value, QStringLiteral("Count: ")));
    }

    // A hidden dock does not read the graph when its lines change.
    dock.SetShown(false);
    // Lets anything still pending finish before the count is taken, so that a later read could
    // only come from Refresh.
    QCoreApplication::processEvents();
    const int reads = graph.reads;
    dock.Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(graph.reads, reads);
}
} // namespace

#include "StatsViewTest.moc"
