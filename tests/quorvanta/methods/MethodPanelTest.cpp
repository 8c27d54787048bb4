// The panel the program builds for a method and the task manager's tabs: pages by group, the
// height cut, page lights, when Run is allowed, the time check of a run, and the tab section of
// the project file.

#include "FreshBlockStore.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "TestParameter.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodWidget.h"
#include "methods/MethodsInterface.h"
#include "methods/TaskTab.h"
#include "shell/Controller.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDataStream>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Registered while the program's statics are initialized, so googletest sets the environment up
// before the first test runs. Googletest takes ownership of the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Counts the calls of the function that Method() installs. Nothing resets it between tests, so a
// test that reads it sets it to 0 first.
int runs = 0;

// The value becomes the parameter's default, which is how a test opens a panel with an invalid
// value. The group decides the page; an empty group is allowed and gets a page titled with a
// blank.
MethodParameterInfo Parameter(const char* name, int type, const char* group, const char* value = "1")
{
    MethodParameterInfo info(name, type);
    info.group = QString::fromLatin1(group);
    info.defaultValue = QString::fromLatin1(value);
    return info;
}

// Key and name are derived from the id, so 12 gives "Key12" and "Method 12", and expected log
// texts can be written out. The installed function reads none of its values, counts the call and
// succeeds; a test that needs failures replaces it.
StatsMethodInfo Method(int id, const QVector<MethodParameterInfo>& parameters)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QStringLiteral("Key%1").arg(id);
    method.name = QStringLiteral("Method %1").arg(id);
    method.parameters = parameters;
    method.function = [](const QVector<MethodParameter>&, MethodReport*) {
        ++runs;
        return true;
    };
    return method;
}

// QIcon has no comparison of its own, so icons are rendered at one fixed size and compared as
// images, pixel by pixel.
QImage Picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// A geography of 3 objects whose one integer dataset has a single time slice [10, 20) in realization 0.
class OneSliceGeography : public MGeoData
{
public:
    OneSliceGeography() : MGeoData(QStringLiteral("g"), DateOnly, QString())
    {
        // The geography's id goes into the upper 16 bits and leaves the lower 16 for the datasets:
        // id 1 gives 0x10000. The mask drops bit 15 of the id, which the shift would otherwise
        // move into the sign bit.
        auto* source = new Source((mId & 0x7fff) << 16);
        mDataSource = source;
        datasetId = source->Add();
        // The cast holds because Add() has just stored an MVectorDataset under this id.
        auto* dataset = static_cast<MVectorDataset*>(source->GetDataset(datasetId));
        slice = new TimeSliceData<int>({ 1, 2, 3 }, {});
        dataset->GetRealizationData(0)->timeSliceIntegerData.insert(TimeStamp(10, 20, true, false), slice);
    }

    bool IsValid() const override { return true; }
    GeoProps GetProperties() const override { return GeoProps(); }
    // Must agree with the three values of the slice and with the count of 3 that Add() passes to
    // the dataset.
    unsigned GetObjectCount() const override { return 3; }
    TimeStamp GetTimeBounds() const override { return TimeStamp(); }
    RectInT GetBoundingRect() const override { return RectInT(); }
    bool HasObjectsWithMissingData(int) const override { return false; }
    void SelectObjectsByValue(int, int, qint64, const QSet<MDatum>&, int) override {}
    void SelectObjectsByRange(int, int, qint64, double, double, int) override {}

    int datasetId = -1;
    // The same object that realization 0 of the dataset holds, kept here so that a test can read
    // its check-out count. This class does not delete it.
    TimeSliceData<int>* slice = nullptr;

private:
    class Source : public MDataSource
    {
    public:
        explicit Source(int firstId) : MDataSource(QString(), firstId) { mType = VectorSource; }
        int Add()
        {
            // The id is drawn first because the dataset takes it in its constructor and is then
            // stored under it.
            const int id = GetNewDatasetId();
            StoreDataset(
                new MVectorDataset(this, MVectorDataset::TimeSlice, id, 2, QStringLiteral("d"), QString(), 3, 1));
            return id;
        }
    };
};

// Caught by a handler for std::bad_alloc like the standard exception, but with a what() of its
// own. It drives the case in which the message has no text in parentheses.
struct EmptyBadAlloc : std::bad_alloc
{
    const char* what() const noexcept override { return ""; }
};

class MethodPanel : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        // The widget factory is reached through static calls and outlives a test, and one test
        // below unregisters a kind. The kinds are therefore registered before each test and not
        // once for the program.
        TestParameter::RegisterKinds();
    }

    RecordingController controller;
    // Declared after the controller because it is built with the controller's address; members are
    // destroyed in reverse order, so the host also goes first.
    MethodsInterface host { &controller };
};

} // namespace

TEST_F(MethodPanel, EachRunOfOneGroupIsAPageAndReviewComesLast)
{
    MethodWidget panel(nullptr);
    ASSERT_TRUE(panel.BuildPanel(
        Method(1, { Parameter("a", 3, "Input"), Parameter("b", 3, "Input"), Parameter("c", 3, "Advanced"),
                    Parameter("d", 3, "Input"), Parameter("e", 3, "") }),
        {}));
    QStringList titles;
    for (int i = 0; i < panel.count(); ++i)
        titles.append(panel.itemText(i));
    // Only neighbours share a page. "a" and "b" fill page 0 and "c" page 1; "d" names Input again
    // but does not return to page 0, it opens page 2. "e" has no group and gets the blank title on
    // page 3.
    EXPECT_EQ(titles, (QStringList { "Input", "Advanced", "Input", " ", "Review settings" }));
    EXPECT_EQ(panel.findParameter(3)->parentWidget(), panel.widget(2));

    MethodWidget empty(nullptr);
    ASSERT_TRUE(empty.BuildPanel(Method(2, {}), {}));
    // Without parameters only the review page is left.
    EXPECT_EQ(empty.count(), 1);
}

TEST_F(MethodPanel, AKindWithoutAWidgetKeepsTheMethodClosedAndIsLogged)
{
    // Has to happen before BuildPanel, which looks for a widget for the parameter's kind and gives
    // up with false when there is none.
    ParameterWidgetFactory::Unregister(10);
    MethodWidget panel(nullptr);
    EXPECT_FALSE(panel.BuildPanel(Method(3, { Parameter("Weights", 10, "Input") }), {}));
    EXPECT_EQ(controller.log, QStringList { "<b>Method error:</b> The method Method 3 cannot be opened: its parameter "
                                            "Weights is of kind 10, for which there is no parameter widget." });
}

TEST_F(MethodPanel, APanelTallerThan700PixelsIsCutTo700)
{
    // The natural height grows with the number of pages and, within a page's scroll area, with the
    // height of its row: search both for panels of natural height 700 and 701.
    auto build = [](int pages, int row) {
        // The groups alternate between A and B because equal neighbours would merge into one page.
        // Only the first row takes the height under test, the others have height 1, so the page
        // count and the row height can be varied independently.
        QVector<MethodParameterInfo> parameters;
        for (int i = 0; i < pages; ++i) {
            parameters.append(Parameter("row", 3, i % 2 ? "B" : "A"));
            parameters.last().rangeString = QStringLiteral("h=%1").arg(i == 0 ? row : 1);
        }
        auto panel = std::make_unique<MethodWidget>(nullptr);
        panel->BuildPanel(Method(4, parameters), {});
        // The size hint gives the natural height, the second number the height the panel was
        // really given. The cut shows as a difference between the two.
        return std::make_pair(panel->sizeHint().height(), panel->height());
    };
    QMap<int, int> heightOf; // natural height -> height after the build
    for (int pages = 1; pages <= 60 && !(heightOf.contains(700) && heightOf.contains(701)); ++pages) {
        // Heights grow with the row, so rows 400 and 1 give the tallest and the shortest panel for
        // this number of pages. If the tallest is below 700 or the shortest above 701, the 400
        // builds of the inner loop cannot hit either height.
        if (build(pages, 400).first < 700 || build(pages, 1).first > 701)
            continue;
        for (int row = 1; row <= 400; ++row) {
            const auto sizes = build(pages, row);
            heightOf.insert(sizes.first, sizes.second);
        }
    }
    // QMap::value() gives 0 for an absent key, so the search must have found both heights before
    // the results are compared.
    ASSERT_TRUE(heightOf.contains(700) && heightOf.contains(701));
    // The two sides of the limit: 701 is the smallest height that is cut, and 700 is kept as it
    // is.
    EXPECT_EQ(heightOf.value(701), 700);
    EXPECT_EQ(heightOf.value(700), 700);
}

TEST_F(MethodPanel, PagesLightUpWhenVisitedAndRunWaitsForEveryPage)
{
    // Three groups give pages 0 to 2 and the review page is 3. Only "b" on page 1 starts with an
    // invalid value, so it alone can hold Run back once the pages are seen.
    ASSERT_TRUE(host.RegisterMethod(Method(
        10, { Parameter("a", 3, "Input"), Parameter("b", 3, "Advanced", "invalid"), Parameter("c", 3, "Output") })));
    MTaskManagerView manager(&host, nullptr);
    EXPECT_FALSE(manager.helpButton()->isEnabled());
    TaskTab* tab = manager.ShowTaskTab(10, false);
    ASSERT_NE(tab, nullptr);
    auto* panel = tab->findChild<MethodWidget*>();
    const QImage none = Picture(QIcon(QStringLiteral(":/checkboxes/nolight.png")));
    const QImage green = Picture(QIcon(QStringLiteral(":/checkboxes/greenlight.png")));
    const QImage yellow = Picture(QIcon(QStringLiteral(":/checkboxes/yellowlight.png")));
    // An icon that did not load would give a null image, and two null images compare equal, so the
    // checks below would pass without proving anything.
    ASSERT_FALSE(none.isNull());
    // Page 0 is open from the start and counts as visited, and its value is valid, hence green.
    // Pages 1 and 2 carry the unlit picture, while the review page has no icon.
    EXPECT_EQ(Picture(panel->itemIcon(0)), green);
    EXPECT_EQ(Picture(panel->itemIcon(1)), none);
    EXPECT_EQ(Picture(panel->itemIcon(2)), none);
    EXPECT_TRUE(panel->itemIcon(3).isNull());
    EXPECT_TRUE(manager.helpButton()->isEnabled());
    EXPECT_FALSE(manager.backButton()->isEnabled());
    EXPECT_TRUE(manager.nextButton()->isEnabled());
    EXPECT_FALSE(manager.runButton()->isEnabled());

    manager.nextButton()->click();
    // A visited page with an invalid value turns yellow, not green.
    EXPECT_EQ(Picture(panel->itemIcon(1)), yellow);
    EXPECT_TRUE(manager.backButton()->isEnabled());
    manager.nextButton()->click();
    manager.nextButton()->click();
    // Three clicks in all lead from page 0 to the review page, the last one, so Next has nowhere
    // left to go.
    EXPECT_EQ(panel->currentIndex(), 3);
    EXPECT_FALSE(manager.nextButton()->isEnabled());
    EXPECT_FALSE(manager.runButton()->isEnabled()); // every page seen, one value invalid

    static_cast<TestParameter*>(panel->findParameter(1))->value = QStringLiteral("fine");
    // Writing the widget's value directly tells the panel nothing. This call makes it check the
    // values again, and Run depends on the result.
    panel->processChangedParameter(panel->findParameter(1));
    EXPECT_TRUE(manager.runButton()->isEnabled());
    manager.backButton()->click();
    manager.backButton()->click();
    // Two steps back from page 3 reach page 1, whose value is now valid.
    EXPECT_EQ(Picture(panel->itemIcon(1)), green);

    // A second tab of the method starts with the pages seen in the first.
    TaskTab* second = manager.ShowTaskTab(10, true);
    // The second argument true opens another tab although one for method 10 exists already.
    EXPECT_EQ(manager.tabWidget()->count(), 2);
    auto* secondPanel = second->findChild<MethodWidget*>();
    EXPECT_EQ(Picture(secondPanel->itemIcon(1)), yellow); // seen before, its own value is invalid
    EXPECT_EQ(Picture(secondPanel->itemIcon(2)), green);
    // The visited pages are shared between the tabs but the values are not: this tab starts from
    // the default "invalid". The buttons follow the tab that is showing, so Run is off again
    // although the first tab could run.
    EXPECT_FALSE(manager.runButton()->isEnabled());
    static_cast<TestParameter*>(secondPanel->findParameter(1))->value = QStringLiteral("fine");
    secondPanel->processChangedParameter(secondPanel->findParameter(1));
    EXPECT_TRUE(manager.runButton()->isEnabled());

    manager.RemoveAllTaskTabs();
    // With no tab left the buttons have no panel to act on, so all four must be off, Help
    // included.
    for (QPushButton* button :
         { manager.backButton(), manager.nextButton(), manager.runButton(), manager.helpButton() })
        EXPECT_FALSE(button->isEnabled()) << qPrintable(button->text());
}

TEST_F(MethodPanel, AMethodWithoutParameterPagesRunsAtOnce)
{
    ASSERT_TRUE(host.RegisterMethod(Method(11, {})));
    MTaskManagerView manager(&host, nullptr);
    manager.ShowTaskTab(11, false);
    // The review page is the only page and is open at once, so nothing is left to visit and no
    // value can be invalid.
    EXPECT_TRUE(manager.runButton()->isEnabled());
}

TEST_F(MethodPanel, AStartAfterTheEndStopsTheRunBeforeTheLog)
{
    MethodParameterInfo start = Parameter("Start", 7, "Input", "101");
    // The usage, not the name, marks a parameter as the start or the end of the time range. The
    // panel reports the positions as startTimeIndex() and endTimeIndex().
    start.usage = MethodParameterInfo::StartTime;
    MethodParameterInfo end = Parameter("End", 7, "Input", "100");
    end.usage = MethodParameterInfo::EndTime;
    MethodWidget panel(nullptr);
    ASSERT_TRUE(panel.BuildPanel(Method(12, { start, end }), {}));
    EXPECT_EQ(panel.startTimeIndex(), 0);
    EXPECT_EQ(panel.endTimeIndex(), 1);
    controller.log.clear();
    QStringList boxes;
    // Run() shows modal boxes and would wait for a user. The answerer notes title and text of each
    // box and closes it.
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        boxes.append(modal->windowTitle() + QLatin1Char('|') + static_cast<QMessageBox*>(modal)->text());
        modal->close();
    });
    runs = 0;
    panel.Run();
    // 101 is greater than 100, so the run ends with this box; neither the log nor the method is
    // reached.
    EXPECT_EQ(boxes, QStringList { "Invalid parameters|The start time can't be greater than the end time" });
    EXPECT_TRUE(controller.log.isEmpty());
    EXPECT_EQ(runs, 0);

    // Equal times are allowed, only a greater start is refused. Run() reads the widgets when it is
    // called, so the new value counts without processChangedParameter().
    static_cast<TestParameter*>(panel.findParameter(0))->value = QStringLiteral("100");
    panel.Run();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(boxes.last(),
              QStringLiteral("Method completed|Method 12 completed.  See the Log view for more information"));
    const QString separator = QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    ASSERT_EQ(controller.log.size(), 3);
    EXPECT_EQ(controller.log[0], separator);
    EXPECT_TRUE(controller.log[1].startsWith(QStringLiteral("Method 12 method invoked on ")));
    // Only the start and the end of the entry are compared because the time of the run stands
    // between them.
    EXPECT_TRUE(controller.log[1].endsWith(QStringLiteral(".\nInput parameters:\n Start = 100\n End = 100\n")));
    EXPECT_EQ(controller.log[2], separator);
}

TEST_F(MethodPanel, TabsTravelWithTheirKeysAndMissingMethodsAreReportedOnce)
{
    ASSERT_TRUE(host.RegisterMethod(Method(20, { Parameter("a", 3, "Input", "first") })));
    MTaskManagerView manager(&host, nullptr);
    // The counter is returned by reference and can be set. Keys 3 and 7 leave a gap, so tabs that
    // were merely renumbered on restoring would be noticed.
    MTaskManagerView::nextTaskTabKey() = 3;
    manager.ShowTaskTab(20, true);
    MTaskManagerView::nextTaskTabKey() = 7;
    TaskTab* second = manager.ShowTaskTab(20, true);
    static_cast<TestParameter*>(second->findChild<MethodWidget*>()->findParameter(0))->value = QStringLiteral("<b>");
    EXPECT_EQ(MTaskManagerView::nextTaskTabKey(), 8);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        manager.SaveToStream(out);
        // A tab of a method that is gone, framed the same way.
        out << qint32(9) << qint32(-1) << QStringLiteral(":Gone") << qint32(3);
        out.writeRawData("xyz", 3);
        // A marker behind the tab section. Reading it back after the restore proves that the
        // reader consumed the section exactly, with the 3 bytes of the unknown tab skipped by
        // their stored length.
        out << qint32(0x5eed);
    }
    // One more tab in the count: the gone one above.
    QByteArray edited = bytes;
    {
        // ReadWrite keeps the existing bytes, so only the count is overwritten. It is the 32-bit
        // number at offset 4 and goes from the 2 saved tabs to 3.
        QDataStream patch(&edited, QIODevice::ReadWrite);
        patch.device()->seek(4);
        patch << qint32(3);
    }
    manager.RemoveAllTaskTabs();
    // Set back so that the 8 expected later can only come from the restored keys.
    MTaskManagerView::nextTaskTabKey() = 0;

    // The warning goes through the program's message hook: a project opened without a user must
    // not wait on a box of its own.
    QStringList boxes, warnings;
    ModalAnswerer answerer([&boxes](QWidget* modal) {
        boxes.append(modal->windowTitle());
        modal->close();
    });
    // The hook is static and shared by the whole program, so the old one is kept and put back
    // right after the restore.
    const Controller::WarningBox savedWarning = Controller::warningBox;
    Controller::warningBox = [&warnings](const QString& title, const QString& text) {
        warnings.append(title + QLatin1Char('|') + text);
    };
    QBuffer buffer(&edited);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    manager.RestoreFromStream(in, 150000);
    Controller::warningBox = savedWarning;
    // Handles events still waiting, so that a box posted for later would reach the answerer before
    // its count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.Count(), 0) << qPrintable(boxes.join('\n'));
    qint32 next = 0;
    in >> next;
    EXPECT_EQ(next, 0x5eed);
    ASSERT_EQ(manager.tabWidget()->count(), 2);
    auto* first = static_cast<TaskTab*>(manager.tabWidget()->widget(0));
    auto* restored = static_cast<TaskTab*>(manager.tabWidget()->widget(1));
    EXPECT_EQ(first->tabKey(), 3);
    EXPECT_EQ(restored->tabKey(), 7);
    EXPECT_EQ(static_cast<TestParameter*>(restored->findChild<MethodWidget*>()->findParameter(0))->value,
              QStringLiteral("<b>"));
    // One above the larger restored key, 7 + 1. The record that was dropped does not move the
    // counter, although it begins with 9.
    EXPECT_EQ(MTaskManagerView::nextTaskTabKey(), 8);
    EXPECT_EQ(warnings, QStringList { "Missing methods|Quorvanta was unable to restore one or more method tabs in the "
                                      "task manager because the methods aren't available." });
    // The next new tab continues from there and cannot collide with keys 3 and 7.
    EXPECT_EQ(manager.ShowTaskTab(20, true)->tabKey(), 8);
}

TEST_F(MethodPanel, ARunThatFailsIsFramedAndReportedWithoutTheCompletedBoxAndChecksItsDatasetBackIn)
{
    struct Case
    {
        const char* how;
        const char* entry; // the log entry between the invocation and the closing separator, empty for none
        const char* box;   // title of the one box shown, empty for none
    };
    // Only a return value of true brings the completed box. A plain false ends without box or
    // entry, while an exception gives both. The two memory messages come without the "Method
    // error" prefix.
    const Case cases[] = {
        { "true", "", "Method completed" },
        { "false", "", "" },
        { "velt_error", "<b>Method error:</b> Method 30 terminated unexpectedly", "Application error" },
        { "C string",
          "<b>Method error:</b> Method 30 encountered an illegal internal condition and was terminated "
          "(stop).  We apologize for any inconvenience.",
          "Method error" },
        { "int",
          "<b>Method error:</b> Method 30 encountered an illegal internal condition and was terminated.  We "
          "apologize for any inconvenience.",
          "Method error" },
        { "bad_alloc",
          "There is insufficient memory to run Method 30 (std::bad_alloc).  We apologize for any "
          "inconvenience.",
          "Method error" },
        { "bad_alloc without text",
          "There is insufficient memory to run Method 30.  We apologize for any "
          "inconvenience.",
          "Method error" },
    };
    // The chosen dataset's slice must be checked out exactly once while the method runs.
    static const TimeSliceData<int>* chosenSlice = nullptr;
    // Static, like the slice pointer, so that the lambda can use it without a capture. The value
    // -1 stands for a method that was not reached.
    static int checkOutsDuringRun = -1;
    StatsMethodInfo method = Method(30, { Parameter("How", 3, "Input"), Parameter("Data", 6, "Input") });
    method.function = [](const QVector<MethodParameter>& values, MethodReport*) -> bool {
        // Recorded before anything is thrown, so the count is known for the failing cases too.
        checkOutsDuringRun = chosenSlice->GetCheckOutCount();
        const QString how = values.value(0).text;
        if (how == QLatin1String("velt_error"))
            throw velt_error("\"values.isEmpty()\"\n(Method30.cpp, line 3)", "  frame\n");
        if (how == QLatin1String("C string"))
            throw "stop";
        if (how == QLatin1String("int"))
            throw 3;
        if (how == QLatin1String("bad_alloc"))
            throw std::bad_alloc();
        if (how == QLatin1String("bad_alloc without text"))
            throw EmptyBadAlloc();
        return how == QLatin1String("true");
    };
    auto geography = std::make_unique<OneSliceGeography>();
    // The controller's map gets a plain pointer while the unique_ptr keeps ownership. The entry
    // lets the chosen dataset id be traced to its geography.
    controller.GetGeoData().insert(geography->GetId(), geography.get());
    chosenSlice = geography->slice;
    const QString separator = QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        MethodWidget panel(nullptr);
        ASSERT_TRUE(panel.BuildPanel(method, {}));
        static_cast<TestParameter*>(panel.findParameter(0))->value = QString::fromLatin1(c.how);
        static_cast<TestParameter*>(panel.findParameter(1))->datasetId = geography->datasetId;
        controller.log.clear();
        // Reset for each case, otherwise the 1 of the case before would hide a method that did not
        // run.
        checkOutsDuringRun = -1;
        QStringList titles;
        ModalAnswerer answerer([&titles](QWidget* modal) {
            titles.append(modal->windowTitle());
            modal->close();
        });
        panel.Run();
        // The whole list is compared, so a completed box shown in addition to the error box would
        // fail the case.
        EXPECT_EQ(titles, *c.box ? QStringList { QString::fromLatin1(c.box) } : QStringList());
        // Opening separator, invocation and closing separator make 3 entries; an error text
        // between the last two makes 4.
        ASSERT_EQ(controller.log.size(), *c.entry ? 4 : 3);
        EXPECT_EQ(controller.log.first(), separator);
        EXPECT_TRUE(controller.log[1].startsWith(QStringLiteral("Method 30 method invoked on ")));
        if (*c.entry) {
            EXPECT_EQ(controller.log[2], QString::fromLatin1(c.entry));
        }
        EXPECT_EQ(controller.log.last(), separator);
        EXPECT_EQ(checkOutsDuringRun, 1);
        // The slice must be checked in again on each way out of the run, exceptions included.
        EXPECT_EQ(chosenSlice->GetCheckOutCount(), 0);
    }
    // Taken out before the unique_ptr deletes the geography at the end of the test; the controller
    // belongs to the fixture and lives longer, so it would keep a dangling pointer.
    controller.GetGeoData().remove(geography->GetId());
}
