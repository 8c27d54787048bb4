// The commands that the project tree's item menus start, chosen with the mouse: graph windows
// asked of the controller (recorded by a window maker of the test, with the input dialogs
// answered by the test or, for the PC plot, by clicks in the program's own dialog), and the map
// entries that open map windows or add layers to open ones.

#include "GraphOpening.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MVariogramCloudWidget.h"
#include "frames/GraphKindRegistry.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "DataViewFixture.h"
#include "ShellApplication.h"
#include "frames/GraphRequests.h"
#include "frames/MFrameWindow.h"
#include "frames/MLogView.h"
#include "frames/ViewKindRegistry.h"
#include "layers/MGeoLayer.h"
#include "layers/MMapLayer.h"
#include "map/MMapWindow.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MGraphWindow.h"
#include "shell/ActionAvailability.h"
#include "shell/GraphWindowMaker.h"
#include "shell/RegistryFacts.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "velt_error.h"

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// Mouse clicks on tree items and menu entries start the commands, and the tests look at what comes
// out: a request for a graph window, a message box, a note in the log or a changed map. Requests
// normally end in a recorder that turns each into one line of text, so whole outcomes can be
// compared as strings. The hooks that stand in for dialogs and the window maker belong to
// GraphRequests and outlive a test, so they are set for each test and cleared after it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class DataViewCommand : public DataViewFixture
{
protected:
    // The project gets one point geography, "wells", with two filled datasets and one without
    // values. The recorder is installed last, once the tree has been expanded and its pending
    // events are handled.
    void SetUp() override
    {
        DataViewFixture::SetUp();
        wells = AddGeography(QStringLiteral("wells"), ProgramGeographies::Points);
        a = AddDataset(wells, QStringLiteral("a"));
        b = AddDataset(wells, QStringLiteral("b"), {}, DataTypeCode::Integer);
        // No values are added to this dataset. The tests use it for the messages and the shorter
        // menu that a dataset without valid data gets.
        empty = DataId(Source(wells)->NewVectorDataset(QStringLiteral("empty"), DataTypeCode::Decimal,
                                                       MVectorDataset::TimeSlice, 1, QString()));
        Source(wells)->AnnounceNewDataset(empty, false);
        view->expandAll();
        // The dock's show and resize reach the tree as posted events, which mark the project modified.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The request is recorded before the throw, so a failing window still leaves its trace in
        // requests and last. The hook reads failure at each call, which lets a test switch it on
        // after SetUp.
        GraphRequests::windowMaker = [this](const GraphRequests::Request& request) {
            requests << Describe(request);
            last = request;
            if (failure)
                throw std::runtime_error("window");
        };
    }

    // The hooks capture this fixture or local variables of a test by reference. Left in place,
    // they would be called in a later test with objects that no longer exist, so they go before
    // the base class takes the project down.
    void TearDown() override
    {
        GraphRequests::windowMaker = nullptr;
        GraphRequests::scatterplotDialog = nullptr;
        GraphRequests::histogram2DDialog = nullptr;
        GraphRequests::variogramCloudDialog = nullptr;
        DataViewFixture::TearDown();
    }

    // An invalid id becomes "-" rather than an empty name, so an axis or cell left unchosen stays
    // visible, as in "2D histogram a,-".
    QString Name(DataId id)
    {
        return id.isValid() ? controller->GetGeography(id.GeoId())->GetDataSource()->GetDisplayName(id)
                            : QStringLiteral("-");
    }

    // One line stands for one request: kind, geography, datasets, then the fields that matter for
    // that kind alone. A 2D histogram of a and b with no cell dataset and 4 by 6 bins reads
    // "Histogram2D(wells: a,b,-; 4x6 quantiles)". A tag that is not in the map shows as "?", a
    // missing geography as "null". Colours and sizes are left out; a test that needs them reads
    // last.
    QString Describe(const GraphRequests::Request& request)
    {
        const QMap<int, QString> kinds {
            { MScatterPlotWidget::kRecordTag, QStringLiteral("Scatterplot") },
            { M2TimeScatterPlotWidget::kRecordTag, QStringLiteral("TwoTimeScatterplot") },
            { MHistogramWidget::kRecordTag, QStringLiteral("Histogram") },
            { M2DHistogramWidget::kRecordTag, QStringLiteral("Histogram2D") },
            { MTimePlotWidget::kRecordTag, QStringLiteral("TimePlot") },
            { MPCPlotWidget::kRecordTag, QStringLiteral("PCPlot") },
            { MBoxPlotWidget::kRecordTag, QStringLiteral("BoxPlot") },
            { MVariogramCloudWidget::kRecordTag, QStringLiteral("VariogramCloud") },
        };
        QStringList names;
        for (const DataId& id : request.datasets)
            names << Name(id);
        // The three texts go in with one call of arg, which replaces all places in a single pass,
        // so a percent sign in a name cannot be taken for a place. The bracket opened here is
        // closed in the return.
        QString text = QStringLiteral("%1(%2: %3")
                           .arg(kinds.value(request.kind, QStringLiteral("?")),
                                request.geography ? request.geography->GetName() : QStringLiteral("null"),
                                names.join(QLatin1Char(',')));
        if (request.kind == M2TimeScatterPlotWidget::kRecordTag)
            text += QStringLiteral("; %1..%2").arg(request.firstTime).arg(request.secondTime);
        if (request.kind == M2DHistogramWidget::kRecordTag)
            text += QStringLiteral("; %1x%2 %3")
                        .arg(request.horizontalBins)
                        .arg(request.verticalBins)
                        .arg(request.equalIntervals ? "equal" : "quantiles");
        if (request.kind == MVariogramCloudWidget::kRecordTag)
            text += QStringLiteral("; %1, %2, %3, %4")
                        .arg(request.range)
                        .arg(request.angle)
                        .arg(request.angleTolerance)
                        .arg(request.bandwidth);
        // The title comes last and in quotes, and only when there is one; a variogram cloud of b
        // ends in " 'b')".
        if (!request.title.isEmpty())
            text += QStringLiteral(" '") + request.title + QLatin1Char('\'');
        return text + QLatin1Char(')');
    }

    // The plain first click drops the earlier selection and the clicks with Control add to it. The
    // order of ids is therefore the order of selection, which decides the axes of a scatterplot.
    // An empty list clicks nothing and leaves the selection alone.
    void Select(const QList<DataId>& ids)
    {
        bool first = true;
        for (const DataId& id : ids) {
            Click(view->FindDatasetItem(id), first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
    }

    // Opens the item's menu with the right button and clicks the entry, through its submenu when
    // given as "submenu/entry"; false when an entry is missing or disabled.
    bool Choose(QTreeWidgetItem* item, const QString& path)
    {
        const QStringList steps = path.split(QLatin1Char('/'));
        bool chosen = false;
        // The clicks are queued before the menu is asked for, because a menu run in its own event
        // loop returns only when it closes. The timer then fires within that loop or in
        // processEvents below. It holds steps and chosen by reference, so it has to run before
        // Choose returns.
        QTimer::singleShot(0, [&] {
            QMenu* menu = nullptr;
            for (int step = 0; step < steps.size(); ++step) {
                // A submenu may take a moment to open, and until then its parent is still the
                // active popup. From the second step on the title is therefore compared too: for
                // "Create graph/Create histogram" step 1 waits for a menu titled "Create graph".
                // After two seconds without it the search ends.
                if (!QTest::qWaitFor(
                        [&] {
                    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                    return menu && (step == 0 || menu->title() == steps[step - 1]);
                        },
                        2000))
                    break;
                QAction* action = nullptr;
                // The text must match in full and the entry must be enabled, so a disabled entry
                // counts as missing.
                for (QAction* candidate : menu->actions())
                    if (candidate->text() == steps[step] && candidate->isEnabled())
                        action = candidate;
                if (!action)
                    break;
                // This is set before the click, since the click may run the whole command, dialogs
                // included. True means that the last entry was found enabled and clicked, not that
                // its command succeeded.
                if (step + 1 == steps.size())
                    chosen = true;
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            }
            // When an entry was missing, its menu is still open. Closing every popup ends the
            // menu's event loop, so that Choose can return false instead of hanging.
            while (QWidget* open = QApplication::activePopupWidget())
                open->close();
        });
        const QPoint at = Centre(item);
        // The event carries the place twice, in the coordinates of the viewport that receives it
        // and in those of the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        QCoreApplication::processEvents();
        return chosen;
    }

    QList<MMapWindow*> Maps() const { return controller->GetMapWindows(); }

    static QString Layers(MMapWindow* map)
    {
        QStringList names;
        for (MGeoLayer* layer : map->GetGeoLayers())
            names << layer->GetName();
        // Sorting makes the text independent of the order in which the map holds its layers.
        names.sort();
        return names.join(QLatin1Char(','));
    }

    // Gives null when no layer has the name, so callers test the result before they use it.
    static MGeoLayer* Layer(MMapWindow* map, const QString& name)
    {
        for (MGeoLayer* layer : map->GetGeoLayers())
            if (layer->GetName() == name)
                return layer;
        return nullptr;
    }

    int wells = -1;
    DataId a, b, empty;
    QStringList requests;
    // The latest request is kept whole, for the fields that Describe leaves out.
    GraphRequests::Request last;
    bool failure = false;
};

TEST_F(DataViewCommand, TwoSelectedDatasetsGiveAScatterplotAtOnceWithBlackPointsOfSizeFive)
{
    // b is clicked first although the menu is later opened on a, so the expected "b,a" shows that
    // the order of selection decides the axes, not the item under the mouse.
    Select({ b, a });
    int dialogs = 0;
    // The comma counts the call and returns false, which means cancelled. A dialog opened by
    // mistake would show both in the count and as a missing request.
    GraphRequests::scatterplotDialog = [&](const QMap<int, MGeoData*>&, DataId, DataId,
                                           GraphRequests::ScatterplotChoice&) { return ++dialogs, false; };
    controller->MarkProjectClean();
    ASSERT_TRUE(Choose(view->FindDatasetItem(a), QStringLiteral("Create scatterplot")));
    EXPECT_EQ(dialogs, 0);
    // The first selected dataset is the horizontal one.
    EXPECT_EQ(requests, QStringList { QStringLiteral("Scatterplot(wells: b,a)") });
    QColor colour;
    // Brush and pen start at -1, which is no Qt style, so a value that GetSingleColor leaves
    // untouched cannot pass for a match.
    int brush = -1;
    int pen = -1;
    auto* single = dynamic_cast<MSingleColorScheme*>(last.colors.GetScheme());
    ASSERT_TRUE(single);
    ASSERT_TRUE(single->GetSingleColor(&colour, &brush, &pen));
    EXPECT_EQ(colour, QColor(0, 0, 0, 255));
    EXPECT_EQ(brush, int(Qt::SolidPattern));
    EXPECT_EQ(pen, int(Qt::SolidLine));
    EXPECT_FALSE(last.colors.IsValid());
    auto* size = dynamic_cast<MSingleSizeScheme*>(last.sizes.GetScheme());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->GetSize(), 5);
    EXPECT_EQ(size->GetLabel(), QStringLiteral("Single size"));
    // The size scheme is tied to no dataset: one size serves for all points.
    EXPECT_FALSE(last.sizes.GetDataId().isValid());
    EXPECT_FALSE(controller->IsProjectDirty());
}

TEST_F(DataViewCommand, GraphEntriesRequestTheirWindowsWithTheDialogsChoices)
{
    // Each dialog hook writes down what it was opened with, then hands back the choice that the
    // case prepared. presets thus checks the way into the dialog and requests the way out of it.
    QStringList presets;
    bool accept = true;
    GraphRequests::ScatterplotChoice scatterplot;
    GraphRequests::scatterplotDialog = [&](const QMap<int, MGeoData*>& geographies, DataId first, DataId second,
                                           GraphRequests::ScatterplotChoice& choice) {
        presets << QStringLiteral("scatterplot %1 of %2: %3,%4")
                       .arg(geographies.size())
                       .arg(geographies.value(first.GeoId())->GetName(), Name(first), Name(second));
        // The choice is filled in even when the answer is a refusal. In the cancelled round below,
        // only the returned false can keep the request from being made.
        choice = scatterplot;
        return accept;
    };
    GraphRequests::Histogram2DChoice histogram;
    GraphRequests::histogram2DDialog =
        [&](const QMap<int, MGeoData*>&, DataId x, DataId y, GraphRequests::Histogram2DChoice& choice) {
        presets << QStringLiteral("2D histogram %1,%2").arg(Name(x), Name(y));
        choice = histogram;
        return accept;
    };
    GraphRequests::VariogramCloudChoice cloud;
    GraphRequests::variogramCloudDialog = [&](const QMap<int, MGeoVectorData*>& geographies, DataId dataset,
                                              GraphRequests::VariogramCloudChoice& choice) {
        presets << QStringLiteral("cloud %1 of %2").arg(Name(dataset)).arg(geographies.size());
        choice = cloud;
        return accept;
    };
    MGeoData* geography = controller->GetGeography(wells);
    // Each of these helpers empties its choice before filling it, so nothing carries over from one
    // case to the next. Without that, twoTimes set by one case would still be set in a later plain
    // scatterplot.
    const auto pair = [&](DataId x, DataId y) {
        scatterplot = {};
        scatterplot.geography = geography;
        scatterplot.x = x;
        scatterplot.y = y;
    };
    const auto times = [&](qint64 first, qint64 second) {
        scatterplot = {};
        scatterplot.geography = geography;
        scatterplot.twoTimes = true;
        scatterplot.timeDataset = a;
        scatterplot.firstTime = first;
        scatterplot.secondTime = second;
    };
    // The kind of interval follows from the cell dataset so that the table covers both: without a
    // cell the request reads "quantiles", with one "equal".
    const auto bins = [&](DataId x, DataId y, DataId cell) {
        histogram = {};
        histogram.geography = geography;
        histogram.x = x;
        histogram.y = y;
        histogram.cell = cell;
        histogram.horizontalBins = 4;
        histogram.verticalBins = 6;
        histogram.equalIntervals = cell.isValid();
    };
    // The range is passed as text, as typed. The cases expect " 1e3 " to arrive as 1000 despite
    // its spaces, and both "ten" and "inf" as 0. The dataset is b while the menu is opened on a,
    // so a title taken from the clicked item would be noticed.
    const auto variogram = [&](const char* range) {
        cloud = {};
        cloud.geography = geography;
        cloud.dataset = b;
        cloud.range = QString::fromLatin1(range);
        cloud.angle = 45;
        cloud.angleTolerance = 22.5;
        cloud.bandwidth = 0;
    };
    const QString none;
    const QString emptyHorizontal = QStringLiteral("Empty dataset: The horizontal axis dataset contains no valid data");
    // prepare sets the dialog's choice just before the menu is used. The three texts after it are
    // what the case must leave behind: what the dialog was offered, the request made and the
    // message boxes shown. An entry that needs no dialog expects no presets, and one stopped by an
    // empty dataset expects a box in place of a request.
    const struct
    {
        const char* entry;
        std::function<void()> prepare;
        QString presets;
        QString request;
        QString boxes;
    } cases[] = {
        { "Create graph/Create scatterplot", [&] { pair(b, a); }, "scatterplot 1 of wells: a,-",
          "Scatterplot(wells: b,a)", none },
        { "Create graph/Create scatterplot", [&] { times(10, 20); }, "scatterplot 1 of wells: a,-",
          "TwoTimeScatterplot(wells: a; 10..20)", none },
        { "Create graph/Create histogram", [] {}, none, "Histogram(wells: a)", none },
        { "Create graph/Create 2D histogram", [&] { bins(a, b, DataId()); }, "2D histogram a,-",
          "Histogram2D(wells: a,b,-; 4x6 quantiles)", none },
        { "Create graph/Create 2D histogram", [&] { bins(b, a, a); }, "2D histogram a,-",
          "Histogram2D(wells: b,a,a; 4x6 equal)", none },
        // The horizontal axis is tested first, even when both are empty.
        { "Create graph/Create 2D histogram", [&] { bins(empty, empty, DataId()); }, "2D histogram a,-", none,
          emptyHorizontal },
        { "Create graph/Create 2D histogram", [&] { bins(a, empty, DataId()); }, "2D histogram a,-", none,
          "Empty dataset: The vertical axis dataset contains no valid data" },
        { "Create graph/Create time plot", [] {}, none, "TimePlot(wells: a)", none },
        { "Create graph/Create boxplot", [] {}, none, "BoxPlot(wells: a)", none },
        // The window is titled with the dataset chosen in the dialog.
        { "Create graph/Create variogram cloud graph", [&] { variogram("250"); }, "cloud a of 1",
          "VariogramCloud(wells: b; 250, 45, 22.5, 0 'b')", none },
        { "Create graph/Create variogram cloud graph", [&] { variogram(" 1e3 "); }, "cloud a of 1",
          "VariogramCloud(wells: b; 1000, 45, 22.5, 0 'b')", none },
        { "Create graph/Create variogram cloud graph", [&] { variogram("ten"); }, "cloud a of 1",
          "VariogramCloud(wells: b; 0, 45, 22.5, 0 'b')", none },
        { "Create graph/Create variogram cloud graph", [&] { variogram("inf"); }, "cloud a of 1",
          "VariogramCloud(wells: b; 0, 45, 22.5, 0 'b')", none },
    };
    for (const auto& c : cases) {
        requests.clear();
        presets.clear();
        boxes.clear();
        c.prepare();
        Select({ a });
        // A message box would block the command until answered, so OK is pressed on it while the
        // command runs. A failed ASSERT inside this lambda leaves the lambda only; the checks
        // below it still run for the case.
        Answering(Press(QStringLiteral("OK")),
                  [&] { ASSERT_TRUE(Choose(view->FindDatasetItem(a), QString::fromLatin1(c.entry))) << c.entry; });
        // Joining with a bar keeps repeats visible: a dialog opened twice gives two entries and
        // fails the comparison.
        EXPECT_EQ(presets.join(QLatin1Char('|')), c.presets) << c.entry;
        EXPECT_EQ(requests.join(QLatin1Char('|')), c.request) << c.entry;
        EXPECT_EQ(boxes.join(QLatin1Char('|')), c.boxes) << c.entry;
    }

    // Cancelled dialogs ask for no window and leave the project as it was.
    accept = false;
    // The choices are valid ones that would lead to requests if accepted, so the refusal alone is
    // tested.
    pair(b, a);
    bins(a, b, DataId());
    variogram("250");
    controller->MarkProjectClean();
    for (const char* entry : { "Create graph/Create scatterplot", "Create graph/Create 2D histogram",
                               "Create graph/Create variogram cloud graph" }) {
        requests.clear();
        Select({ a });
        ASSERT_TRUE(Choose(view->FindDatasetItem(a), QString::fromLatin1(entry))) << entry;
        EXPECT_TRUE(requests.isEmpty()) << entry;
    }
    EXPECT_FALSE(controller->IsProjectDirty());
    // A command could leave traces without marking the project modified, so datasets and views are
    // compared as well.
    EXPECT_EQ(Source(wells)->GetDatasetIds(), QList<DataId>({ a, b, empty }));
    EXPECT_EQ(controller->GetViews().size(), 0);
}

TEST_F(DataViewCommand, ThePCPlotDialogOpensWithTheDatasetGraphedAndCancelChangesNothing)
{
    // With a second geography in the project the dialog has to pick one. The expected "wells: a"
    // shows that it opens on the geography of the clicked dataset.
    const int other = AddGeography(QStringLiteral("parcels"));
    AddDataset(other, QStringLiteral("area"));
    QStringList offered;
    // Builds the handler for one round. accept is copied into the inner lambda because the
    // parameter is gone once answer has returned; offered belongs to the test and can be held by
    // reference.
    const auto answer = [&](bool accept) {
        return [&, accept](QWidget* modal) {
            auto* used = modal->findChild<QListWidget*>(QStringLiteral("usedDSListBox"));
            auto* available = modal->findChild<QListWidget*>(QStringLiteral("availableDSListBox"));
            auto* combo = modal->findChild<QComboBox*>(QStringLiteral("geographyComboBox"));
            // Without its widgets the dialog is closed at once, since an open modal dialog would
            // keep the command waiting. The round then adds nothing to offered, and the comparison
            // at the end fails.
            if (!used || !available || !combo) {
                modal->close();
                return;
            }
            QStringList graphed;
            for (int row = 0; row < used->count(); ++row)
                graphed << used->item(row)->text();
            offered << combo->currentText() + QStringLiteral(": ") + graphed.join(QLatin1Char(','));
            // b is clicked in both rounds, also in the one that is cancelled. The second dialog
            // must again open with a alone, which shows that the cancelled pick was not kept.
            const QList<QListWidgetItem*> found = available->findItems(QStringLiteral("b"), Qt::MatchExactly);
            if (!found.isEmpty())
                QTest::mouseClick(available->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  available->visualItemRect(found.first()).center());
            // A button's text may hold an ampersand that marks its shortcut key, so it is removed
            // before comparing.
            for (QPushButton* button : modal->findChildren<QPushButton*>())
                if (button->text().remove(QLatin1Char('&'))
                    == (accept ? QStringLiteral("OK") : QStringLiteral("Cancel")))
                    button->click();
        };
    };
    Select({ a });
    controller->MarkProjectClean();
    // The result is 1 when a single dialog was answered, which also shows that no message box
    // followed it.
    EXPECT_EQ(Answering(answer(false),
                        [&] { Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create PC plot")); }),
              1);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(controller->IsProjectDirty());

    Select({ a });
    EXPECT_EQ(Answering(answer(true),
                        [&] { Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create PC plot")); }),
              1);
    // offered gathers both rounds, so one comparison covers the cancelled and the accepted dialog.
    EXPECT_EQ(offered, QStringList({ "wells: a", "wells: a" }));
    EXPECT_EQ(requests, QStringList { QStringLiteral("PCPlot(wells: a,b)") });
}

TEST_F(DataViewCommand, FailuresAreReportedWithTheCommandsActivity)
{
    // From here on the recorder throws for each request, after writing it down.
    failure = true;
    GraphRequests::Histogram2DChoice histogram;
    histogram.geography = controller->GetGeography(wells);
    histogram.x = a;
    histogram.y = b;
    GraphRequests::histogram2DDialog =
        [&](const QMap<int, MGeoData*>&, DataId, DataId, GraphRequests::Histogram2DChoice& choice) {
        choice = histogram;
        return true;
    };
    // Both dialogs are accepted with usable choices, so that each command gets as far as its
    // window and fails there.
    GraphRequests::VariogramCloudChoice cloud;
    cloud.geography = histogram.geography;
    cloud.dataset = a;
    GraphRequests::variogramCloudDialog =
        [&](const QMap<int, MGeoVectorData*>&, DataId, GraphRequests::VariogramCloudChoice& choice) {
        choice = cloud;
        return true;
    };
    // The text is the same for each command but for the activity, which tells the user what was
    // being done.
    const auto report = [](const char* activity) {
        return QStringLiteral("Application error: ") + applicationName
               + QStringLiteral(" encountered an illegal internal condition ") + QLatin1String(activity)
               + QStringLiteral(".  We apologize for any inconvenience.");
    };
    // Two selected datasets lead to the direct scatterplot entry, which opens no dialog; the other
    // two commands start from one dataset and pass through their dialog hooks.
    const struct
    {
        QList<DataId> selection;
        const char* entry;
        const char* activity;
    } cases[] = {
        { { a, b }, "Create scatterplot", "creating a scatterplot" },
        { { a }, "Create graph/Create 2D histogram", "creating the histogram" },
        { { a }, "Create graph/Create variogram cloud graph", "creating a variogram cloud plot" },
    };
    for (const auto& c : cases) {
        boxes.clear();
        Select(c.selection);
        Answering(Press(QStringLiteral("OK")),
                  [&] { ASSERT_TRUE(Choose(view->FindDatasetItem(a), QString::fromLatin1(c.entry))); });
        // The whole list is compared, so a failure must be reported in exactly one box.
        EXPECT_EQ(boxes, QStringList { report(c.activity) }) << c.entry;
    }
    // The PC plot's own dialog, accepted with a second dataset, then the failing window.
    boxes.clear();
    Select({ a });
    Answering(
        [&](QWidget* modal) {
        // This handler meets two windows in turn, the plot's dialog and then the error box. The
        // box has no dataset list, so it is recognised and answered before the lookups below,
        // which would find nothing in it.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
            return;
        }
        // A PC plot needs at least two datasets. The first one still available joins a, so that
        // the request is made and the failure comes from the window.
        auto* available = modal->findChild<QListWidget*>(QStringLiteral("availableDSListBox"));
        QTest::mouseClick(available->viewport(), Qt::LeftButton, Qt::NoModifier,
                          available->visualItemRect(available->item(0)).center());
        for (QPushButton* button : modal->findChildren<QPushButton*>())
            if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK"))
                button->click();
        },
        [&] { Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create PC plot")); });
    EXPECT_EQ(boxes, QStringList { report("creating a pc plot") });
}

// The program's own window maker in place of the test's: a request that cannot make its graph
// opens no window, and the log says what is wrong with it.
TEST_F(DataViewCommand, AGraphRequestThatCannotMakeItsGraphIsToldWhatIsWrong)
{
    GraphWindowMaker::Install(*controller);
    // Three requests that cannot work: one dataset where two are needed, a geography id that the
    // project does not have, and no geography at all. The two PC plots must get different notes,
    // each for its own reason.
    OpenGraph(*controller, MPCPlotWidget::kRecordTag, wells, { int(a) });
    OpenGraph(*controller, MPCPlotWidget::kRecordTag, wells + 1000, { int(a), int(b) });
    OpenGraph(*controller, MTimePlotWidget::kRecordTag, nullptr, { a });
    const QString log = controller->GetLogView()->toPlainText();
    // Each note must appear once, so a request reported twice fails as well as one that is passed
    // over. The log is printed with a failure to show what was written instead.
    for (const char* note : { "Note: the PC plot could not be opened: it needs at least two datasets, not 1.",
                              "Note: the PC plot could not be opened: it names no geography of the project.",
                              "Note: the time plot could not be opened: it names no geography of the project." })
        EXPECT_EQ(log.count(QString::fromUtf8(note)), 1) << note << "\n" << log.toStdString();
    // These kinds of graph do exist, so the log must give the fault of the request and not call
    // anything unavailable.
    EXPECT_FALSE(log.contains(QStringLiteral("not available"))) << log.toStdString();
    EXPECT_EQ(controller->GetViews().size(), 0);
}

TEST_F(DataViewCommand, MapEntriesOpenMapsAndAddLayersToOpenOnes)
{
    const int parcels = AddGeography(QStringLiteral("parcels"));
    const DataId area = AddDataset(parcels, QStringLiteral("area"));
    view->expandAll();
    MGeographyItem* geography = GeographyItem(wells);
    // No map is open yet, so there is nothing to add to and the entry is left out.
    EXPECT_FALSE(Menu(geography).join(QLatin1Char(',')).contains(QStringLiteral("Add to map")));
    // A geography's map shows no dataset; a dataset's map shows it, titled by its geography.
    ASSERT_TRUE(Choose(geography, QStringLiteral("Create map")));
    // The count is asserted before Maps() is indexed. The map opened first is expected at 0 and
    // the next at 1, and the rest of the test relies on that order.
    ASSERT_EQ(Maps().size(), 1);
    EXPECT_EQ(Layers(Maps()[0]), QStringLiteral("wells"));
    EXPECT_FALSE(Maps()[0]->GetGeoLayers()[0]->GetFillColorScheme().UsesDataId(a));
    // The title is read from the widget around the map window, not from the map window itself.
    EXPECT_EQ(Maps()[0]->parentWidget()->windowTitle(), QStringLiteral("Map: wells"));
    Select({ area });
    ASSERT_TRUE(Choose(view->FindDatasetItem(area), QStringLiteral("Create map")));
    ASSERT_EQ(Maps().size(), 2);
    EXPECT_EQ(Layers(Maps()[1]), QStringLiteral("area"));
    EXPECT_TRUE(Maps()[1]->GetGeoLayers()[0]->GetFillColorScheme().UsesDataId(area));
    EXPECT_EQ(Maps()[1]->parentWidget()->windowTitle(), QStringLiteral("Map: parcels"));

    // Both menus list the open maps by their windows' titles.
    const QString maps = QStringLiteral("Add to map[Map: wells,Map: parcels]");
    // Menu gives an entry with a submenu as its title followed by the submenu's entries in square
    // brackets. Only the first three entries are compared, so later ones may change freely.
    EXPECT_EQ(Menu(geography).mid(0, 3), QStringList({ "Create map", maps, "View table" }));
    Select({ a });
    EXPECT_EQ(Menu(view->FindDatasetItem(a)).mid(0, 3),
              QStringList({ "Create map", maps,
                            "Create graph[Create scatterplot,Create histogram,Create 2D histogram,Create time plot,"
                            "Create PC plot,Create boxplot,Create variogram cloud graph]" }));
    // Neither for a dataset without valid data.
    Select({ empty });
    // Maps are open by now, so the missing entry can only be due to the dataset.
    EXPECT_FALSE(Menu(view->FindDatasetItem(empty)).join(QLatin1Char(',')).contains(QStringLiteral("Add to map")));

    // The geography joins the other map under its own name; the dataset joins its geography's map
    // under a name that no layer there has, showing the dataset.
    ASSERT_TRUE(Choose(geography, QStringLiteral("Add to map/Map: parcels")));
    EXPECT_EQ(Layers(Maps()[1]), QStringLiteral("area,wells"));
    Select({ b });
    ASSERT_TRUE(Choose(view->FindDatasetItem(b), QStringLiteral("Add to map/Map: wells")));
    // The map already has a layer "wells", so the second layer made from that geography becomes
    // "wells 2".
    EXPECT_EQ(Layers(Maps()[0]), QStringLiteral("wells,wells 2"));
    ASSERT_TRUE(Layer(Maps()[0], QStringLiteral("wells 2")));
    EXPECT_TRUE(Layer(Maps()[0], QStringLiteral("wells 2"))->GetFillColorScheme().UsesDataId(b));
    // Adding layers must not open a map: there are still the two from before.
    EXPECT_EQ(Maps().size(), 2);
}

// A kind of graph registered here alone is one registration: its entry joins the dataset's
// "Create graph" menu, and its requests are answered with a window of its own in the workspace,
// before the window maker; other kinds' requests still go to the window maker, and once the kind
// has left the registry its entry is gone.
TEST_F(DataViewCommand, AGraphKindRegisteredAloneOffersItsCommandAndAnswersItsRequestsWithItsWindow)
{
    // The tag ties everything here together: window, graph and registration all carry "rdgp", and
    // requests, menus and dialogs are matched to the kind by it.
    class RidgePlot : public MFrameWindow
    {
    public:
        int GetSerialId() const override { return MSerial::Tag("rdgp"); }
    };
    QList<GraphRequests::Request> answered;
    GraphKindRegistry::Kind ridges;
    ridges.name = QStringLiteral("ridge plot");
    ridges.tag = MSerial::Tag("rdgp");
    ridges.create = []() -> MSerial* { return new RidgePlot; };
    ridges.datasetMenuText = QStringLiteral("Create ridge plot");
    // The command makes an ordinary request with the kind's tag. GraphRequests::Open then has to
    // find the kind's own open function, which is the path under test.
    ridges.datasetCommand = [](ProgramServices& services, const DataId& dataset, QWidget*) {
        GraphRequests::Open(
            services, GraphRequests::Of(MSerial::Tag("rdgp"), services.GetGeography(dataset.GeoId()), { dataset }));
    };
    // This holds local variables of the test by reference, as do the other functions of the kind,
    // so the kind must leave the registry before the test ends.
    ridges.open = [&](const GraphRequests::Request& request) {
        answered << request;
        controller->AddView(new RidgePlot);
    };
    // Its Graphics menu command wants points or polygons; the graph windows take its properties
    // dialog and rebuild from it.
    ridges.menuText = QStringLiteral("Ridge plot");
    ridges.menuNeeds.pointsOrPolygons = true;
    int dialogsInstalled = 0, rebuildsInstalled = 0;
    // The two installers only count their calls; what matters is that a registered kind is asked
    // once for each.
    ridges.installPropertiesDialog = [&] { ++dialogsInstalled; };
    ridges.installRebuild = [&] { ++rebuildsInstalled; };
    // The plain graph window runs the dialog it gives for a graph of its tag, over the window.
    class RidgeGraph : public MGraphWidget
    {
    public:
        explicit RidgeGraph(MVectorData* geography)
        {
            // A layer of the geography is all this graph holds, enough for the window to show it
            // as a graph with data.
            mCanvas->AddGeoLayer(new MMapLayer(MLayer::Points, geography), 0);
        }
        int GetSerialId() const override { return MSerial::Tag("rdgp"); }
        void ShowContextMenu(QMenu*) override {}
    };
    QList<QPair<MGraphWidget*, QWidget*>> plainDialogs;
    // The pair records which graph and which window the dialog was asked for, in place of opening
    // one.
    ridges.plainPropertiesDialog = [&](MGraphWidget& graph, QWidget* window) {
        plainDialogs << qMakePair(&graph, window);
    };
    // The kind is registered before the two install calls, because those pass over the registry
    // and would not reach a kind added later.
    GraphKindRegistry::Register(ridges);
    GraphWindowSetup::InstallPropertiesDialogs();
    GraphWindowSetup::InstallRebuilds();
    EXPECT_EQ(dialogsInstalled, 1);
    EXPECT_EQ(rebuildsInstalled, 1);
    {
        // The block ends the life of this plain window before the menu commands are tried, so it
        // plays no part in the later count of views.
        MGraphWindow plain;
        plain.InitializeWindow();
        auto* ridgeGraph = new RidgeGraph(qobject_cast<MVectorData*>(controller->GetGeography(wells)));
        plain.SetGraph(ridgeGraph, -1);
        plain.SetupToolsAndMenu(false, true);
        // The entry is triggered through the menu as a user would do it, so the path from menu to
        // the kind's dialog is covered.
        for (QAction* action : plain.GetGraphMenu()->actions())
            if (action->text() == QLatin1String("Properties"))
                action->trigger();
        ASSERT_EQ(plainDialogs.size(), 1);
        EXPECT_EQ(plainDialogs[0].first, ridgeGraph);
        EXPECT_EQ(plainDialogs[0].second, &plain);
    }
    // The points of "wells" make the command usable; an empty project or none leaves it disabled.
    EXPECT_TRUE(ActionAvailability::Enabled(QStringLiteral("Ridge plot"),
                                            RegistryFacts::Gather(controller->GetGeoData(), 0, true, false)));
    EXPECT_FALSE(ActionAvailability::Enabled(QStringLiteral("Ridge plot"), RegistryFacts::Gather({}, 0, true, false)));
    EXPECT_FALSE(ActionAvailability::Enabled(QStringLiteral("Ridge plot"), RegistryFacts::Gather({}, 0, false, false)));
    Select({ a });
    ASSERT_TRUE(Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create ridge plot")));
    // A kind that is not registered by this test goes along the usual way, to show that the new
    // one takes its own requests only.
    ASSERT_TRUE(Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create boxplot")));
    GraphKindRegistry::Unregister(MSerial::Tag("rdgp"));
    // Choose returns false here because the entry is missing, and closes the menu it had opened.
    EXPECT_FALSE(Choose(view->FindDatasetItem(a), QStringLiteral("Create graph/Create ridge plot")));
    EXPECT_FALSE(ViewKindRegistry::KindOf(MSerial::Tag("rdgp")));

    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered[0].geography, controller->GetGeography(wells));
    EXPECT_EQ(answered[0].datasets, QList<DataId> { a });
    int plots = 0;
    // Views of other types are passed over. The boxplot was only recorded and opened no window, so
    // the one ridge plot comes from the kind's own open function.
    for (QWidget* shown : controller->GetViews())
        plots += dynamic_cast<RidgePlot*>(shown) != nullptr;
    EXPECT_EQ(plots, 1);
    // Only the boxplot reached the recorder: the ridge plot's request was answered before the
    // window maker was asked.
    EXPECT_EQ(requests, QStringList({ "BoxPlot(wells: a)" }));
}

} // namespace
