// The P-field tab in the task manager, filled as a new user fills it: the estimate's geography and
// dataset picked from their lists, the variance and a probability field of several realizations
// from the same geography, the range and the output's name typed; Run makes the realizations
// (values worked by hand), frames the log and tells the user; a start after the end is refused
// before anything is logged; the two method buttons open kriging and simulation on the estimate's
// geography; and the values travel with the tab's record.

#include "../parameters/ChooseItem.h"

#include "DatasetParameter.h"
#include "PluginAPI.h"
#include "../../methods/varigon/kriging/KrigingTestData.h"
#include "HostedVarigon.h"
#include "ModalAnswerer.h"
#include "ParameterList.h"
#include "ShellApplication.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "methods/CustomTaskTab.h"
#include "methods/MTaskManagerView.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "QtWaitsFailTests.h"

namespace {

// Drives the P-field tab through its real widgets and checks the outcome in the log, the message
// boxes and the stored datasets. The fixture first builds two geographies with known values, then
// opens the tab in a task manager and keeps its parameter panel. The helpers find each editor by
// object name and work it with clicks and keys. The estimate has to be chosen before the other two
// datasets, because their lists follow its geography.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class PFieldTab : public HostedVarigon
{
protected:
    void SetUp() override
    {
        HostedVarigon::SetUp();
        places = NumberedPoints(QStringLiteral("wells"), 3);
        elsewhere = NumberedPoints(QStringLiteral("springs"), 3);
        // The three datasets fit each other: the variances 4, 1 and 0.25 have the exact roots 2, 1
        // and 0.5, which scale the field's values before the estimate is added.
        estimate = Realizations(places, "kriged", { { 10, 1, 5 } });
        variance = Realizations(places, "kriged variance", { { 4, 1, 0.25 } });
        field = Realizations(places, "field", { { 0.5, -1, 2 }, { -2, 0, 4 } });
        // The ids of these two are dropped: they exist so that the lists have something to leave
        // out, one for having a single realization, the other for lying on another geography.
        Realizations(places, "one realization", { { 0, 0, 0 } });
        Realizations(elsewhere, "other variance", { { 1, 1, 1 } });
        manager = std::make_unique<MTaskManagerView>(host.get(), nullptr);
        manager->resize(600, 700);
        // The window has to be shown, since a widget counts as visible only when its parents are,
        // and TypeTime asserts that.
        manager->show();
        tab = qobject_cast<CustomTaskTab*>(manager->ShowTaskTab(815, false));
        // A fatal failure here keeps the test body from running, so the tests may use tab and
        // panel without checking them.
        ASSERT_NE(tab, nullptr);
        panel = qobject_cast<ParameterList*>(tab->pluginWidget());
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // The manager was given a pointer to the host, so it goes before the base takes its own
        // things down.
        manager.reset();
        HostedVarigon::TearDown();
    }

    // Points whose times are plain numbers, each over [0, 100].
    static int NumberedPoints(const QString& name, int count)
    {
        // For three points the bounds run from -10 to 40 in x, which leaves room around the points
        // at 0, 10 and 20. The result is -1 when the geography can't be started.
        if (!VELT_StartNewVectorGeography(QRectF(-10, -10, 20 + 10 * count, 20), 0, 100, -1))
            return -1;
        for (int i = 0; i < count; ++i)
            VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), QPointF(10 * i, 0), Span(0, 100));
        return VELT_FinishVectorGeography(name, QString(), PlainNumber);
    }
    // The outer vector holds the realizations and the inner ones a value for each point, so { { 4,
    // 1, 0.25 } } is one realization over three points. All values hold over the single span [0,
    // 100].
    static int Realizations(int geography, const char* name, const QVector<QVector<double>>& values)
    {
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, values.size(), QString());
        for (int r = 0; r < values.size(); ++r)
            EXPECT_TRUE(VELT_AddDataValues(id, r, Span(0, 100), values[r], {}, true, true));
        return id;
    }

    template <class Widget>
    Widget* Find(const char* name) const
    {
        // A missing widget is reported with EXPECT, because ASSERT can't be used in a function
        // that returns a value.
        auto* widget = panel->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    DatasetParameter* Chooser(const char* name) const { return Find<DatasetParameter>(name); }
    void Choose(const char* parameter, const char* datasetName) const
    {
        DatasetParameter* chooser = Chooser(parameter);
        // A chooser that follows another one hides its geography list, so only the estimate's
        // chooser gets a geography picked, and before its dataset.
        if (chooser->getShowGeoCombo())
            ChooseItem(chooser->geographyCombo(), QStringLiteral("wells"));
        ChooseItem(chooser->datasetCombo(), QString::fromUtf8(datasetName));
    }
    static void TypeInto(QWidget* editor, const QString& text)
    {
        editor->setFocus();
        // Selecting all first makes the typed text replace the old one, such as the default output
        // name.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        // Tab moves the focus away, which ends the editing as it does for a user.
        QTest::keyClick(editor, Qt::Key_Tab);
    }
    void TypeTime(const char* parameter, int time) const
    {
        QSpinBox* box = Find<TimeParameter>(parameter)->numberEditor();
        ASSERT_TRUE(box->isVisible()) << parameter;
        TypeInto(box, QString::number(time));
    }
    void FillAll(int start, int end, const char* output) const
    {
        Choose("estimateDatasetParameter", "kriged");
        Choose("varianceDatasetParameter", "kriged variance");
        Choose("SGSDatasetParameter", "field");
        TypeTime("timeParameter", start);
        TypeTime("timeParameter_2", end);
        TypeInto(Find<StringParameter>("outputNameParameter")->editor(), QString::fromUtf8(output));
    }
    // The boxes the user is shown while Run works, as "title|text", each closed with OK.
    QStringList PressRun() const
    {
        QStringList boxes;
        // The answerer must be in place before the click: a modal box holds up the click until it
        // is closed. Every modal is closed, but only message boxes are recorded.
        ModalAnswerer answerer([&boxes](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            modal->close();
        });
        QTest::mouseClick(manager->runButton(), Qt::LeftButton);
        return boxes;
    }

    int places = -1;
    int elsewhere = -1;
    int estimate = -1;
    int variance = -1;
    int field = -1;
    std::unique_ptr<MTaskManagerView> manager;
    CustomTaskTab* tab = nullptr;
    ParameterList* panel = nullptr;
};

} // namespace

TEST_F(PFieldTab, ANewUserFillsItInAndRunMakesTheRealizations)
{
    EXPECT_FALSE(manager->runButton()->isEnabled());
    EXPECT_EQ(Find<StringParameter>("outputNameParameter")->editor()->text(), QStringLiteral("P field"));
    // The second and third choosers follow the estimate's geography and offer only its datasets.
    EXPECT_FALSE(Chooser("varianceDatasetParameter")->getShowGeoCombo());
    EXPECT_FALSE(Chooser("SGSDatasetParameter")->getShowGeoCombo());
    // This choice gives the other two choosers their geography. "other variance" belongs to the
    // springs and so must not be offered.
    Choose("estimateDatasetParameter", "kriged");
    EXPECT_FALSE(
        Entries(Chooser("varianceDatasetParameter")->datasetCombo()).contains(QStringLiteral("other variance")));
    // Only a dataset of several realizations can be a probability field.
    const QStringList fields = Entries(Chooser("SGSDatasetParameter")->datasetCombo());
    EXPECT_TRUE(fields.contains(QStringLiteral("field")));
    EXPECT_FALSE(fields.contains(QStringLiteral("one realization")));
    EXPECT_FALSE(fields.contains(QStringLiteral("kriged")));

    FillAll(0, 100, "sims");
    // The button may be enabled a little later than the last key, so the check is repeated for up
    // to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(manager->runButton()->isEnabled(), 2000);
    // Only the entries added after this point belong to the run.
    const int before = controller.log.size();
    EXPECT_EQ(PressRun(), QStringList { QStringLiteral("Method completed|The P field method completed.  See the Log "
                                                       "view for more information") });
    EXPECT_TRUE(manager->runButton()->isEnabled());
    const QStringList run = controller.log.mid(before);
    // At least two entries are needed for the opening line and the closing rule to be separate
    // ones.
    ASSERT_GE(run.size(), 2);
    EXPECT_TRUE(run.first().startsWith(QStringLiteral("P field method invoked on "))) << run.first().toStdString();
    EXPECT_TRUE(run.first().contains(QStringLiteral("Output dataset name = sims"))) << run.first().toStdString();
    EXPECT_EQ(run.last(), QString(80, QLatin1Char('-')) + QLatin1Char('\n'));

    const int output = VELT_GetDatasetByName(places, QStringLiteral("sims"));
    ASSERT_GE(output, 0);
    // 10 + 2 x 0.5, 1 + 1 x -1, 5 + 0.5 x 2; then 10 + 2 x -2, 1 + 0, 5 + 0.5 x 4.
    const double expected[2][3] = { { 11, 0, 6 }, { 6, 1, 7 } };
    for (int r = 0; r < 2; ++r) {
        // Time 50 lies inside the span [0, 100] that the inputs share, and r picks the
        // realization.
        const VELT_ConstDataContainer values(output, 50, r, false);
        ASSERT_EQ(values.count(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(values.value(i), expected[r][i], 1e-12) << r << " " << i;
    }
}

TEST_F(PFieldTab, AStartAfterTheEndIsRefusedBeforeAnythingIsLogged)
{
    // The start is later by just one. Run is still enabled, so the order of the times is checked
    // when it is pressed.
    FillAll(61, 60, "late");
    QTRY_VERIFY_WITH_TIMEOUT(manager->runButton()->isEnabled(), 2000);
    const int before = controller.log.size();
    EXPECT_EQ(PressRun(),
              QStringList { QStringLiteral("Invalid parameters|The start time can't be greater than the end time") });
    EXPECT_EQ(controller.log.size(), before);
    EXPECT_EQ(VELT_GetDatasetByName(places, QStringLiteral("late")), -1);

    // Equal times are a range of one instant, and run.
    TypeTime("timeParameter", 60);
    // value(0) gives an empty string when no box was shown, so that case fails the comparison
    // instead of reading past the list. Only the title before the bar is compared.
    EXPECT_EQ(PressRun().value(0).section(QLatin1Char('|'), 0, 0), QStringLiteral("Method completed"));
    EXPECT_GE(VELT_GetDatasetByName(places, QStringLiteral("late")), 0);
}

TEST_F(PFieldTab, TheMethodButtonsOpenKrigingAndSimulationOnTheEstimatesGeography)
{
    Choose("estimateDatasetParameter", "kriged");
    // The geography comes last in the values, after a number of unset ones: for method 800 the
    // indexes 0 to 4 are unset and index 5 holds it, for 810 it is index 6.
    const struct
    {
        const char* button;
        int method;
        int unsetValues;
    } buttons[] = { { "krigingButton", 800, 5 }, { "SGSButton", 810, 6 } };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        // Cleared for each button, so that the one entry expected below comes from this click.
        controller.shown.clear();
        QTest::mouseClick(Find<QPushButton>(b.button), Qt::LeftButton);
        ASSERT_EQ(controller.shown.size(), 1);
        EXPECT_EQ(controller.shown[0].first, b.method);
        const QVector<MethodParameter>& values = controller.shown[0].second;
        ASSERT_EQ(values.size(), b.unsetValues + 1);
        for (int i = 0; i < b.unsetValues; ++i)
            EXPECT_EQ(values[i].unset, 1) << i;
        EXPECT_EQ(values.last().unset, 0);
        EXPECT_EQ(values.last().integer, places);
    }
}

TEST_F(PFieldTab, TheValuesTravelWithTheTabsRecord)
{
    FillAll(10, 90, "kept name");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        tab->saveSettings(out);
    }
    // Two values are changed after saving, so a restore that did nothing would leave "kriged" and
    // "changed" behind and fail the checks.
    Choose("varianceDatasetParameter", "kriged");
    TypeInto(Find<StringParameter>("outputNameParameter")->editor(), QStringLiteral("changed"));
    QDataStream in(bytes);
    EXPECT_TRUE(tab->restoreSettings(in, in.version()));
    EXPECT_EQ(Chooser("varianceDatasetParameter")->getDatasetId(), variance);
    EXPECT_EQ(Chooser("SGSDatasetParameter")->getDatasetId(), field);
    EXPECT_EQ(Find<TimeParameter>("timeParameter")->getTime(), 10);
    EXPECT_EQ(Find<TimeParameter>("timeParameter_2")->getTime(), 90);
    EXPECT_EQ(Find<StringParameter>("outputNameParameter")->editor()->text(), QStringLiteral("kept name"));
    // Checked without waiting: a restored tab is ready to run at once.
    EXPECT_TRUE(manager->runButton()->isEnabled());
}
