// A method panel the program builds from descriptors like those of the local Moran method, used
// as a user would: the real widgets follow the chosen dataset, judge the run button and write the
// summary for the log; its start and end times keep what is typed through every other key.

#include "ChooseItem.h"
#include "DateFieldKeys.h"
#include "MVectorDataset.h"
#include "PluginAPI.h"
#include "InstalledController.h"
#include "PluginGeographies.h"
#include "DatasetParameter.h"
#include "IntegerParameter.h"
#include "methods/MethodWidget.h"
#include "ProjectFixture.h"
#include "ShellApplication.h"
#include "SpatialWeightSetParameter.h"
#include "StandardParameterWidgets.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

MethodParameterInfo Descriptor(const char* name, int type)
{
    MethodParameterInfo descriptor(name, type);
    descriptor.group = QStringLiteral("Input");
    return descriptor;
}

StatsMethodInfo MoranLike()
{
    StatsMethodInfo method;
    method.id = 100;
    method.name = QStringLiteral("Local Moran");
    MethodParameterInfo dataset = Descriptor("Dataset", ParType_Dataset);
    ParameterDataFilter filter;
    filter.dataType = 1795;
    filter.realizationType = 1;
    filter.geoType = 3;
    dataset.dataFilters = { filter };
    MethodParameterInfo start = Descriptor("Start time", ParType_Time);
    start.usage = MethodParameterInfo::StartTime;
    start.assPars = { 0 };
    MethodParameterInfo end = Descriptor("End time", ParType_Time);
    end.usage = MethodParameterInfo::EndTime;
    end.assPars = { 0 };
    MethodParameterInfo count = Descriptor("Number of randomizations", ParType_Integer);
    count.defaultValue = QStringLiteral("999");
    count.rangeString = QStringLiteral("[9,inf)");
    MethodParameterInfo weights = Descriptor("Spatial weight set", ParType_SpatialWeightSet);
    weights.assPars = { 0 };
    MethodParameterInfo alpha = Descriptor("Alpha level", ParType_Decimal);
    alpha.defaultValue = QStringLiteral("0.05");
    alpha.rangeString = QStringLiteral("(0.0,1.0)");
    MethodParameterInfo simes = Descriptor("Use Simes correction", ParType_Bool);
    simes.defaultValue = QStringLiteral("Yes");
    MethodParameterInfo folder = Descriptor("Output folder", ParType_String);
    folder.group = QStringLiteral("Output");
    folder.defaultValue = QStringLiteral("Moran(%1)");
    folder.assPars = { 0 };
    method.parameters = { dataset, start, end, count, weights, alpha, simes, folder };
    return method;
}

// A plain controller installed, holding the geographies built through the plug-in functions.
class MethodPanelOverAProject : public InstalledController
{
};

} // namespace

TEST(MethodPanelWidgets, AMoranPanelFollowsTheChosenDatasetAndJudgesTheRun)
{
    StandardParameterWidgets::Register();
    ProjectFixture project;
    project.geographies[0].timeBounds = TimeStamp(86400, 10 * 86400, true, false);
    MethodWidget panel(nullptr);
    ASSERT_TRUE(panel.BuildPanel(MoranLike(), {}));
    QSignalSpy runState(&panel, &ParameterList::updateRunButtonState);
    // The project's geographies arrive as the data library announces them.
    for (const GeoProps& geography : project.geographies)
        panel.geographiesChanged(geography, project.datasets.value(geography.id), 0);
    panel.show();
    auto* dataset = qobject_cast<DatasetParameter*>(panel.findParameter(0));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(Entries(dataset->geographyCombo()), (QStringList { "<select>", "Wells", "Counties" }));
    EXPECT_FALSE(panel.allParametersValid());

    ChooseItem(dataset->geographyCombo(), QStringLiteral("Wells"));
    ChooseItem(dataset->datasetCombo(), QStringLiteral("Depth"));
    auto* start = qobject_cast<TimeParameter*>(panel.findParameter(1));
    auto* end = qobject_cast<TimeParameter*>(panel.findParameter(2));
    EXPECT_EQ(start->getTime(), 86400);
    EXPECT_EQ(end->getTime(), 9 * 86400);
    EXPECT_EQ(qobject_cast<SpatialWeightSetParameter*>(panel.findParameter(4))->getValueString(),
              QStringLiteral("Five nearest"));
    EXPECT_EQ(qobject_cast<StringParameter*>(panel.findParameter(7))->editor()->text(),
              QStringLiteral("Moran(Wells: Depth)"));
    EXPECT_TRUE(panel.allParametersValid());
    ASSERT_GE(runState.count(), 1);
    EXPECT_TRUE(runState.last()[0].toBool());
    const QString summary = panel.getSettingsText();
    EXPECT_TRUE(summary.contains(QStringLiteral(" Number of randomizations = 999\n"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral(" Dataset = Wells: Depth\n"))) << summary.toStdString();

    // Too few randomizations turn the run off, with the reason in the summary.
    auto* count = qobject_cast<IntegerParameter*>(panel.findParameter(3));
    count->editor()->selectAll();
    QTest::keyClicks(count->editor(), QStringLiteral("8"));
    QTest::keyClick(count->editor(), Qt::Key_Return);
    EXPECT_FALSE(runState.last()[0].toBool());
    EXPECT_TRUE(panel.getSettingsText().contains(
        QStringLiteral(" Number of randomizations = <font color=\"red\">[Value not in the range: [9,inf) ]</font>\n")));
    count->editor()->selectAll();
    QTest::keyClicks(count->editor(), QStringLiteral("99"));
    QTest::keyClick(count->editor(), Qt::Key_Return);
    EXPECT_TRUE(runState.last()[0].toBool());

    // The values a run hands to the method, by descriptor.
    const QMultiMap<int, MethodParameter> values = panel.getParameterValues();
    EXPECT_EQ(values.value(0).integer, ProjectFixture::Id(1, 2));
    EXPECT_EQ(values.value(3).integer, 99);
    EXPECT_EQ(values.value(4).integer, ProjectFixture::Id(1, 2));
    EXPECT_DOUBLE_EQ(values.value(5).decimal, 0.05);
    EXPECT_EQ(values.value(6).text, QStringLiteral("Yes"));

    // The chosen dataset leaving moves the choice to the first one listed; the folder name follows.
    panel.datasetsChanged(1, { project.datasets[1][ProjectFixture::Id(1, 2)] }, 1);
    EXPECT_EQ(dataset->getValueString(), QStringLiteral("Wells: Arsenic"));
    EXPECT_EQ(qobject_cast<StringParameter*>(panel.findParameter(7))->editor()->text(),
              QStringLiteral("Moran(Wells: Arsenic)"));
}

TEST(MethodPanelWidgets, TypedStartAndEndTimesOutlastEveryOtherKey)
{
    StandardParameterWidgets::Register();
    struct Format
    {
        TimeFormat format;
        QString typed[2];
        qint64 time[2];
    };
    const Format formats[] = {
        { DateOnly,
          { QStringLiteral("6-1-1980"), QStringLiteral("7-4-1976") },
          { TimeAPI::ConvertFromDate(QDate(1980, 6, 1)), TimeAPI::ConvertFromDate(QDate(1976, 7, 4)) } },
        { TimeOfDay,
          { QStringLiteral("3:04:05 PM"), QStringLiteral("9:30:00 AM") },
          { 15 * 3600 + 4 * 60 + 5, 9 * 3600 + 30 * 60 } },
        { DateAndTime,
          { QStringLiteral("6-1-1980 3:04:05 PM"), QStringLiteral("7-4-1976 9:30:00 AM") },
          { TimeAPI::ConvertFromDate(QDate(1980, 6, 1)) + 15 * 3600 + 4 * 60 + 5,
            TimeAPI::ConvertFromDate(QDate(1976, 7, 4)) + 9 * 3600 + 30 * 60 } },
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(int(f.format));
        ProjectFixture project;
        project.geographies[0].timeBounds = TimeStamp(86400, 10 * 86400, true, false);
        project.geographies[0].timeFormat = f.format;
        MethodWidget panel(nullptr);
        ASSERT_TRUE(panel.BuildPanel(MoranLike(), {}));
        for (const GeoProps& geography : project.geographies)
            panel.geographiesChanged(geography, project.datasets.value(geography.id), 0);
        panel.show();
        auto* dataset = qobject_cast<DatasetParameter*>(panel.findParameter(0));
        ASSERT_TRUE(dataset);
        ChooseItem(dataset->geographyCombo(), QStringLiteral("Wells"));
        ChooseItem(dataset->datasetCombo(), QStringLiteral("Depth"));
        // The offscreen platform leaves the keyboard with the lists' closed pop-ups.
        QApplication::setActiveWindow(&panel);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
        for (const int id : { 1, 2 }) {
            auto* time = qobject_cast<TimeParameter*>(panel.findParameter(id));
            ASSERT_TRUE(time);
            SCOPED_TRACE(time->getParName().toStdString());
            ASSERT_EQ(time->timeFormat(), int(f.format));
            RolloverDateTimeEdit* editor = f.format == DateOnly    ? time->dateEditor()
                                           : f.format == TimeOfDay ? time->timeEditor()
                                                                   : time->dateTimeEditor();
            ASSERT_TRUE(editor->isVisible());
            DateFieldKeys::PressEach(editor, f.typed, [&](int which) { EXPECT_EQ(time->getTime(), f.time[which]); });
        }
        EXPECT_TRUE(panel.isVisible());
    }
}

// The panel the program opens for a method over a project: where the project holds exactly one
// geography of the kinds the dataset list takes, the list starts on it with its datasets offered,
// as though the user had picked it; with a second such geography the user picks.
TEST_F(MethodPanelOverAProject, AProjectOfOneGeographyNeedsNoPick)
{
    StandardParameterWidgets::Register();
    const qint64 tenDays = 10 * 86400;
    const int wells = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 } }, 0, tenDays);
    ASSERT_GE(wells, 0);
    const int depth = VELT_NewVectorDataset(wells, QStringLiteral("Depth"), MVectorDataset::TimeSlice,
                                            DataTypeCode::Decimal, 1, QString());
    ASSERT_TRUE(VELT_AddDataValues(depth, 0, Span(0, tenDays), QVector<double> { 1, 2, 3 }, {}, true, true));
    {
        MethodWidget panel(nullptr);
        ASSERT_TRUE(panel.BuildPanel(MoranLike(), {}));
        panel.show();
        auto* dataset = qobject_cast<DatasetParameter*>(panel.findParameter(0));
        ASSERT_TRUE(dataset);
        EXPECT_EQ(dataset->geographyCombo()->currentText(), QStringLiteral("built"));
        EXPECT_EQ(Entries(dataset->datasetCombo()), QStringList { "Depth" });
        EXPECT_TRUE(dataset->isValid());
        EXPECT_TRUE(panel.getSettingsText().contains(QStringLiteral(" Dataset = built: Depth\n")))
            << panel.getSettingsText().toStdString();
        // The time range follows the chosen geography at once.
        EXPECT_EQ(qobject_cast<TimeParameter*>(panel.findParameter(2))->getTime(), tenDays);
    }

    // A second point geography: the list waits for the user's pick.
    ASSERT_GE(PointGeography({ { 5, 5 } }, 0, tenDays), 0);
    MethodWidget panel(nullptr);
    ASSERT_TRUE(panel.BuildPanel(MoranLike(), {}));
    auto* dataset = qobject_cast<DatasetParameter*>(panel.findParameter(0));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->getGeographyId(), -1);
    EXPECT_EQ(dataset->datasetCombo()->count(), 0);
}
