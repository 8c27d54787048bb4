// The Q and Qf tabs of the TolvernQ plug-in in the task manager, driven as a new user drives them:
// a fresh tab's defaults and review (of both tabs), the exposure sub-page and output folder following the exposure
// type and the window drawing that type's editors,
// ages out of order keeping Run disabled, the focus geography kept apart from the case
// geography, and a retrospective run filled in field by field whose datasets hold the figures of
// tests/data/qstat/reference.R.

#include "../parameters/ChooseItem.h"
#include "../../methods/tolvernq/qstat/QStatData.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "FreshBlockStore.h"
#include "GeographyParameter.h"
#include "LoggingController.h"
#include "IntegerParameter.h"
#include "MVectorDataset.h"
#include "ModalAnswerer.h"
#include "ParameterList.h"
#include "PluginAPI.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"
#include "methods/MethodsInterface.h"

#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <memory>

#include "QtWaitsFailTests.h"

namespace {
// Runs during static initialization, so the environment is registered before the tests start.
// GoogleTest takes ownership of the pointer; the variable exists to give the call a place at
// namespace scope and must not be deleted.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Fixture for the tab tests. SetUp registers the geographies and datasets first and opens the
// window over them; a test then calls Open, which sets the panel that Find, and through it Choose,
// Review, Stack and Folder, search. Calling one of these before Open would dereference a null
// panel.
class QStatTab : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        InitializeCInterface(&controller);
        qint64 start = 0;
        qint64 end = 0;
        // PointChains fills start and end, and the datasets and the focus geography below reuse
        // them so that all cover the same period as the residences.
        residential = PointChains(BaltimResidences(), start, end);
        ASSERT_GE(residential, 0);
        QVector<int> status;
        QVector<int> diagnosis;
        // Column 1 is the case status and column 2 the diagnosis. The values are handed over as
        // plain vectors without object ids, so the row order of the file has to match the order of
        // the residential objects.
        for (const QStringList& row : QStatRows(QStringLiteral("status.csv"))) {
            status.append(row[1].toInt());
            diagnosis.append(row[2].toInt());
        }
        caseDataset = Integers(residential, "case", status, start, end);
        // The same status stamped as the residences are, up to their last end and without it.
        const int id = VELT_NewVectorDataset(residential, QStringLiteral("case to the end"), MVectorDataset::TimeSlice,
                                             DataTypeCode::Integer, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(start, end, true, false), status, {}, true, true));
        // Kept because the dataset just made leaves this instant out of its stamp, while the
        // residences still reach it. The default window test compares the end time editor with it.
        historyEnd = end;
        Integers(residential, "diagnosis", diagnosis, start, end);
        // A vector geography is built in three steps: start it, add a chain and its point for each
        // object, then finish it to get the id. The two focus points stay in place for the whole
        // period.
        ASSERT_TRUE(VELT_StartNewVectorGeography(QRectF(0, 0, 2000, 2000), start, end, -1));
        for (const QPointF& at : { QPointF(900, 540), QPointF(920, 560) })
            ASSERT_TRUE(VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), at, Span(start, end)));
        focus = VELT_FinishVectorGeography(QStringLiteral("sources"), QStringLiteral("focus points"), DateOnly);
        ASSERT_GE(focus, 0);
        // The window is given a raw pointer to the host, so the host is created, and its plug-ins
        // scanned, before the window is.
        host = std::make_unique<MethodsInterface>(&controller);
        host->ScanPlugins(TestPaths::MethodsFolder());
        manager = std::make_unique<MTaskManagerView>(host.get(), nullptr);
        manager->resize(520, 760);
        manager->show();
    }
    void TearDown() override
    {
        // Teardown reverses the setup: the window goes before the host it points to, and the C
        // interface lets go of the controller last, before the base fixture cleans up. qDeleteAll
        // frees the geographies but leaves their pointers in the container, hence the clear that
        // follows.
        manager.reset();
        qDeleteAll(controller.GetGeoData());
        controller.GetGeoData().clear();
        host.reset();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // Makes a one-variable integer dataset stamped with the whole period. A failed insertion is
    // recorded with EXPECT, not ASSERT, because the function returns a value and ASSERT needs a
    // void one.
    static int Integers(int geography, const char* name, const QVector<int>& values, qint64 start, qint64 end)
    {
        const int id = VELT_NewVectorDataset(geography, QString::fromLatin1(name), MVectorDataset::TimeSlice,
                                             DataTypeCode::Integer, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(start, end), values, {}, true, true));
        return id;
    }

    // May be called again in a test to switch to another method; tab and panel then refer to the
    // latest tab, and the helpers follow.
    void Open(int methodId)
    {
        tab = qobject_cast<CustomTaskTab*>(manager->ShowTaskTab(methodId, true));
        ASSERT_NE(tab, nullptr);
        panel = qobject_cast<ParameterList*>(tab->pluginWidget());
        ASSERT_NE(panel, nullptr);
    }

    // Looks in the open panel, then in the whole window. With the tabs of methods 350 and 360 both
    // open, a window-wide search for "exposureTypeParameter" could return the one in the tab left
    // behind. A name found in neither place is recorded as a failure and gives null.
    template <class Widget>
    Widget* Find(const char* name) const
    {
        // The open tab's own first: another tab in the window has widgets of the same names.
        auto* widget = panel->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            widget = panel->window()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Choose(const char* parameter, const QString& entry) const
    {
        ChooseItem(Find<ComboBoxParameter>(parameter)->combo(), entry);
    }
    void Answer(const char* parameter, const char* answer) const
    {
        ChooseItem(Find<BoolParameter>(parameter)->combo(), QString::fromLatin1(answer));
    }
    // Picks the geography before the dataset, as the dataset is then chosen by its name alone.
    // When the widget shows no geography combo, the geography argument has no effect.
    void ChooseDataset(const char* parameter, int geography, const char* dataset) const
    {
        auto* widget = Find<DatasetParameter>(parameter);
        if (widget->getShowGeoCombo())
            ChooseItem(widget->geographyCombo(), VELT_GetGeographyProperties(geography).name);
        ChooseItem(widget->datasetCombo(), QString::fromLatin1(dataset));
    }
    // Selecting all first makes the typed keys replace the old text: 30 typed over 10 gives 30,
    // not 1030. Return ends the edit as a user would, so that the line edit emits its finished
    // signal.
    static void Type(QLineEdit* editor, const QString& text)
    {
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Trims the lines and drops the empty ones, so tests can compare whole lines and rely on first
    // and last being real text.
    QStringList Review() const
    {
        QStringList lines = Find<QTextEdit>("settingsBrowser")->toPlainText().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        lines.removeAll(QString());
        return lines;
    }
    QStackedWidget* Stack() const { return Find<QStackedWidget>("exposureStack"); }
    QString Folder() const { return Find<StringParameter>("stringParameter")->editor()->text(); }
    // Next until the exposure page is on screen.
    void ShowExposurePage() const
    {
        // isVisible is true when the widget and its ancestors are shown, so it tells whether the
        // wizard has reached the page holding the stack. A disabled Next button ends the loop as
        // well, and the assertion then reports that the page was never reached.
        while (!Stack()->isVisible() && manager->nextButton()->isEnabled())
            QTest::mouseClick(manager->nextButton(), Qt::LeftButton);
        ASSERT_TRUE(Stack()->isVisible());
    }
    // The window's grabbed image, and where a widget sits in it.
    QImage Drawn() const { return Stack()->window()->grab().toImage(); }
    // A point inside the field past short, left-aligned text.
    static QPoint InsideRightEnd(const QWidget* widget)
    {
        // The result is in window coordinates, to match the image from Drawn. A field 100 wide and
        // 20 high gives its own point (96, 10) before mapping: inside the frame, and clear of the
        // text.
        return widget->mapTo(widget->window(), QPoint(widget->width() - 4, widget->height() / 2));
    }
    void VisitEveryPage() const
    {
        while (manager->nextButton()->isEnabled())
            QTest::mouseClick(manager->nextButton(), Qt::LeftButton);
    }
    // Run clicked; the run's closing message box must say it completed.
    void RunToCompletion() const
    {
        QStringList boxes;
        // The answerer has to exist before the click, since a modal box may open while the click
        // is still being handled. It notes title and text, then accepts the box so that the run
        // can go on.
        ModalAnswerer answerer([&boxes](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
                box->accept();
            }
        });
        QTest::mouseClick(manager->runButton(), Qt::LeftButton);
        // Keeps processing events for up to 60 seconds, so the run may end after the click has
        // returned.
        QTRY_VERIFY_WITH_TIMEOUT(!boxes.isEmpty(), 60000);
        EXPECT_EQ(QStringLiteral("Method completed: The Q method completed.  See the Log view for more information"),
                  boxes.first());
    }

    LoggingController controller;
    int residential = -1;
    int caseDataset = -1;
    qint64 historyEnd = 0;
    int focus = -1;
    std::unique_ptr<MethodsInterface> host;
    std::unique_ptr<MTaskManagerView> manager;
    // Not owned here: Open finds both through the manager, and they are not valid once TearDown
    // has reset it.
    CustomTaskTab* tab = nullptr;
    ParameterList* panel = nullptr;
};
} // namespace

TEST_F(QStatTab, AFreshQTabShowsContinuousExposureAndItsReview)
{
    Open(350);
    EXPECT_EQ(0, Stack()->currentIndex());
    EXPECT_EQ(QStringLiteral("Q(Continuous)"), Folder());
    const QStringList review = Review();
    ASSERT_FALSE(review.isEmpty());
    EXPECT_EQ(QStringLiteral("Input parameters:"), review.first());
    EXPECT_TRUE(review.contains(QStringLiteral("Number of neighbors (k) = 5"))) << qPrintable(review.join('|'));
    EXPECT_TRUE(review.contains(QStringLiteral("Number of randomizations for num(Q*) distributions = 99")));
    EXPECT_TRUE(review.contains(QStringLiteral("Exposure period type = Continuous")));
    EXPECT_EQ(QStringLiteral("Output folder name = Q(Continuous)"), review.last());
    // Parameters that do not apply to the default choices must be left out of the review. Matching
    // the start of the line catches them whatever value they show.
    for (const char* hidden : { "Neighbor range", "Case weight dataset", "Exposure duration", "Start age" })
        for (const QString& line : review)
            EXPECT_FALSE(line.startsWith(QLatin1String(hidden))) << hidden;
    EXPECT_EQ(24, panel->getParameterValues().size());
}

TEST_F(QStatTab, FreshTabsReviewTheirDefaultsInParameterOrder)
{
    // The defaults of each dialog's parameter table, as "name = value" in the order of the ids.
    const QStringList shared = { "Randomization method = Id shuffling",
                                 "Number of randomizations = 99",
                                 "Alpha level = 0.05",
                                 "Neighbor determination = k nearest neighbors",
                                 "Number of neighbors (k) = 5",
                                 "Test for number of significant statistics = Yes" };
    struct Case
    {
        int method;
        QStringList lines;
    };
    const Case cases[] = {
        { 350, shared
                   + QStringList { "Number of randomizations for num(Q*) distributions = 99",
                                   "Exposure period type = Continuous", "Output folder name = Q(Continuous)" } },
        { 360, shared
                   + QStringList { "Number of randomizations for num(Qf*) distributions = 99",
                                   "Exposure period type = Continuous", "Output folder name = Qf(Continuous)" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Open(c.method);
        const QStringList review = Review();
        int at = -1;
        for (const QString& line : c.lines) {
            // Searching from just past the last match checks order as well as presence: after a
            // match at 4, a line standing at 2 is not found and gives -1. The max below keeps the
            // position at 4 then, so one missing line does not spoil the checks after it.
            const int found = review.indexOf(line, at + 1);
            EXPECT_GT(found, at) << qPrintable(line) << " in " << qPrintable(review.join('|'));
            at = std::max(at, found);
        }
    }
}

TEST_F(QStatTab, TheExposureTypeChoosesTheSubPageAndTheFolder)
{
    Open(350);
    struct TypeCase
    {
        const char* type;
        int subPage;
        const char* reviewLine;
    };
    // Continuous comes last because a fresh tab already shows it; here it has to be switched back
    // to from another type, which a first place in the list would not test.
    const TypeCase cases[] = {
        { "By age", 2, "Start age (years) = 10" },
        { "Retrospective", 1, "Latency duration (years) = 10" },
        { "By cohort", 3, "Exposure period type = By cohort" },
        { "Continuous", 0, "Exposure period type = Continuous" },
    };
    for (const TypeCase& c : cases) {
        Choose("exposureTypeParameter", QString::fromLatin1(c.type));
        EXPECT_EQ(c.subPage, Stack()->currentIndex()) << c.type;
        EXPECT_EQ(QStringLiteral("Q(%1)").arg(QLatin1String(c.type)), Folder()) << c.type;
        EXPECT_TRUE(Review().contains(QString::fromLatin1(c.reviewLine))) << c.type << "\n"
                                                                          << qPrintable(Review().join('\n'));
    }
}

// The window draws the chosen type's editors, the field's white inside each, and for continuous exposure, which has none, nothing of that white where the
// sub-pages sit.
TEST_F(QStatTab, EachTabDrawsTheEditorsOfTheChosenExposureType)
{
    struct TypeCase
    {
        int method;
        const char* type;
        int editors;
    };
    // In the order a user might go through them, one tab after the other.
    const TypeCase cases[] = { { 350, "Retrospective", 2 }, { 350, "By age", 2 },        { 350, "By cohort", 2 },
                               { 350, "Continuous", 0 },    { 360, "Retrospective", 2 }, { 360, "Continuous", 0 } };
    int open = -1;
    for (const TypeCase& c : cases) {
        const std::string what = std::to_string(c.method) + " " + c.type;
        // The tab is opened and brought to the exposure page once per method. Later cases of the
        // same method only change the type, so leftovers from the previous type would show up in
        // the image.
        if (open != c.method) {
            Open(c.method);
            ChooseDataset("ccDatasetParameter", residential, "case");
            ShowExposurePage();
            open = c.method;
        }
        Choose("exposureTypeParameter", QString::fromLatin1(c.type));
        const QImage drawn = Drawn();
        QWidget* page = Stack()->currentWidget();
        int editors = 0;
        QColor white;
        // The search also returns line edits that are hidden on the page, so those are skipped and
        // the count covers what the user sees.
        for (QLineEdit* editor : page->findChildren<QLineEdit*>()) {
            if (!editor->isVisible())
                continue;
            ++editors;
            white = editor->palette().color(QPalette::Base);
            // Widget coordinates are used directly as image pixels, which holds at a device pixel
            // ratio of 1.
            EXPECT_EQ(white.rgb(), drawn.pixel(InsideRightEnd(editor))) << what << " " << editor->text().toStdString();
        }
        EXPECT_EQ(c.editors, editors) << what;
        if (c.editors > 0)
            continue;
        white = Stack()->palette().color(QPalette::Base);
        // QRect's bottom and right are the last row and column inside it, so the loops with <=
        // cover the area exactly: top 50 and height 100 give rows 50 to 149.
        const QRect place(Stack()->mapTo(Stack()->window(), QPoint(0, 0)), Stack()->size());
        int whitePixels = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                whitePixels += drawn.pixel(x, y) == white.rgb();
        EXPECT_EQ(0, whitePixels) << what;
    }
}

TEST_F(QStatTab, AStartAgeNotBelowTheEndAgeKeepsRunDisabled)
{
    Open(350);
    ChooseDataset("ccDatasetParameter", residential, "case");
    Choose("exposureTypeParameter", QStringLiteral("By age"));
    // Run is first shown to be enabled with the default ages, the start age being 10. That leaves
    // the typed 30 as the cause when it is disabled below.
    VisitEveryPage();
    EXPECT_TRUE(manager->runButton()->isEnabled());
    Type(Find<IntegerParameter>("integerParameter_4")->editor(), QStringLiteral("30"));
    EXPECT_FALSE(manager->runButton()->isEnabled());
    // With another type the ages no longer count.
    Choose("exposureTypeParameter", QStringLiteral("By cohort"));
    EXPECT_TRUE(manager->runButton()->isEnabled());
}

TEST_F(QStatTab, TheFocusTabKeepsTheFocusGeographyApartFromTheCases)
{
    Open(360);
    EXPECT_EQ(QStringLiteral("Qf(Continuous)"), Folder());
    // Compares the whole list in order, so it also proves that the focus tab does not offer "By
    // age", which the other tab does.
    EXPECT_EQ(QStringList({ "Continuous", "Retrospective", "By cohort" }),
              Entries(Find<ComboBoxParameter>("exposureTypeParameter")->combo()));
    ChooseDataset("ccDatasetParameter", residential, "case");
    auto* focusWidget = Find<GeographyParameter>("focusGeographyParameter");
    ChooseItem(focusWidget->geographyCombo(), VELT_GetGeographyProperties(focus).name);
    EXPECT_EQ(focus, focusWidget->getGeographyId());
    EXPECT_EQ(residential, Find<DatasetParameter>("ccDatasetParameter")->getGeographyId());
    // Choosing the case geography as the focus moves the case side off it.
    ChooseItem(focusWidget->geographyCombo(), VELT_GetGeographyProperties(residential).name);
    EXPECT_NE(Find<DatasetParameter>("ccDatasetParameter")->getGeographyId(), focusWidget->getGeographyId());
    const QMultiMap<int, MethodParameter> values = panel->getParameterValues();
    EXPECT_EQ(21, values.size());
}

TEST_F(QStatTab, TheDefaultWindowTakesInTheLastDayOfTheResidentialHistories)
{
    // A case dataset whose span leaves out its end: the window must still close at that end, or
    // the last day of every residence that reaches it drops out of the sums.
    Open(350);
    ChooseDataset("ccDatasetParameter", residential, "case to the end");
    EXPECT_EQ(historyEnd, Find<TimeParameter>("endTimeParameter")->getTime());
    VisitEveryPage();
    ASSERT_TRUE(manager->runButton()->isEnabled()) << qPrintable(Review().join('\n'));
    ASSERT_NO_FATAL_FAILURE(RunToCompletion());
    // The global Q over the whole of every residence, by tests/data/qstat/reference.R.
    double global = std::numeric_limits<double>::quiet_NaN();
    for (const QStringList& row : QStatRows(QStringLiteral("expected.csv")))
        if (row[0] == QLatin1String("continuous_k5") && row[1] == QLatin1String("global"))
            global = row[7].toDouble();
    const QString log = controller.log.join(QLatin1Char('\n'));
    // The divisor, 365 x 86400, turns the reference sum into the log's case-years: a sum of
    // 63072000 would be looked for as "2.000000".
    EXPECT_TRUE(log.contains(QString::asprintf("Global Q: %f case-years.", global / 31536000))) << qPrintable(log);
}

TEST_F(QStatTab, ARetrospectiveRunFilledInByTheUserGivesTheReferenceFigures)
{
    Open(350);
    ChooseDataset("ccDatasetParameter", residential, "case");
    Choose("exposureTypeParameter", QStringLiteral("Retrospective"));
    Answer("boolParameter_3", "No");
    ChooseDataset("datasetParameter", residential, "diagnosis");
    Type(Find<DecimalParameter>("decimalParameter_2")->editor(), QStringLiteral("10"));
    Type(Find<DecimalParameter>("decimalParameter_3")->editor(), QStringLiteral("5"));
    VisitEveryPage();
    ASSERT_TRUE(manager->runButton()->isEnabled()) << qPrintable(Review().join('\n'));
    ASSERT_NO_FATAL_FAILURE(RunToCompletion());
    const QString log = controller.log.join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Q method invoked on "))) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("Most significant Qi cluster: person ")));
    EXPECT_TRUE(log.contains(QStringLiteral("The number of significant Qi statistics(")));
    EXPECT_TRUE(log.contains(QString(80, QLatin1Char('-'))));
    // The dataset's name carries the neighbor count, which this test leaves at its default of 5.
    // If several had the name the last would be taken; -1 means the run stored none.
    int qi = -1;
    for (const DataId& id : VELT_GetGeographyProperties(residential).datasetIds)
        if (VELT_GetDatasetProperties(id).name == QLatin1String("Qi (k=5)"))
            qi = id;
    ASSERT_GE(qi, 0);
    int compared = 0;
    for (const QStringList& row : QStatRows(QStringLiteral("expected.csv"))) {
        if (row[0] != QLatin1String("retrospective_k5") || row[1] != QLatin1String("qi"))
            continue;
        // Starting from NaN makes a value that was never filled in fail, because a comparison with
        // NaN is false.
        double value = std::numeric_limits<double>::quiet_NaN();
        VELT_GetDataValue(qi, 0, unsigned(row[2].toInt()),
                          VELT_GetGeographyProperties(residential).timeBounds.startTime, value);
        const double expected = row[7].toDouble();
        // The tolerance is relative above 1 and absolute below it: an expected 250 allows a
        // difference of 2.5e-10, an expected 0.2 allows 1e-12.
        EXPECT_LE(std::fabs(value - expected), 1e-12 * std::max(1.0, std::fabs(expected))) << row[2].toStdString();
        ++compared;
    }
    // Guards against an empty comparison: if the scenario or statistic names in the file stopped
    // matching, the loop would check nothing and pass.
    EXPECT_EQ(19, compared);
}
