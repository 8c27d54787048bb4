// The start and end times of the method panels, as a user reads them after opening each method
// on columbus and choosing the geography where the panel asks for it: every shown time takes the
// geography's date format and its span, the imported default stamp [1 Jan 2001, 1 Jan 2002). A
// start (and a time of general use) is the span's included start, 1-1-2001; an end is one day
// before the span's open end, 12-31-2001 (worked by hand from the stamp).

#include "FirstHourFixture.h"

#include "DatasetParameter.h"
#include "GeographyParameter.h"
#include "RolloverDateTimeEdit.h"
#include "TimeParameter.h"

#include <set>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class MethodTimeSpan : public FirstHourFixture
{
protected:
    // Whether the time follows a geography list where nothing is chosen yet.
    static bool FollowsNoGeography(TimeParameter* time)
    {
        if (time->associatedParameters().isEmpty())
            return false;
        auto* geography = qobject_cast<GeographyParameter*>(time->associatedParameters().first());
        return geography && geography->type() == 5 && geography->getCurrentGeoProps().id < 0;
    }

    // Whether the time follows a dataset list where nothing is chosen (the case-control panels'
    // times follow their case dataset, which columbus does not have).
    static bool FollowsNoDataset(TimeParameter* time)
    {
        if (time->associatedParameters().isEmpty())
            return false;
        auto* dataset = qobject_cast<DatasetParameter*>(time->associatedParameters().first());
        return dataset && dataset->getCurrentDatasetProps().id < 0;
    }

    // The geography chosen in the list of the parameter the panel's times follow, where none is
    // chosen yet.
    static void ChooseFollowedGeography(QWidget* panel, const QString& name)
    {
        for (TimeParameter* time : panel->findChildren<TimeParameter*>()) {
            if (time->associatedParameters().isEmpty())
                continue;
            auto* geography = qobject_cast<GeographyParameter*>(time->associatedParameters().first());
            if (!geography || geography->getCurrentGeoProps().id >= 0)
                continue;
            QComboBox* list = geography->findChild<QComboBox*>();
            if (list && list->findText(name) >= 0) {
                ChooseItem(list, name);
                QCoreApplication::processEvents();
            }
            return;
        }
    }
};

} // namespace

TEST_P(MethodTimeSpan, EveryPanelShowsTheSpanOfTheChosenGeography)
{
    ASSERT_TRUE(ImportShapefile(QStringLiteral("spdata"), QStringLiteral("columbus")));
    ASSERT_TRUE(ImportShapefile(QStringLiteral("spdata"), QStringLiteral("baltim")));
    // A panel that needs a weight set offers to make one as it opens; this user declines.
    script.Always("CreateAdjacencySetDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] { static_cast<QDialog*>(dialog)->reject(); });
    });
    controller->UpdateActions();
    QStringList methods;
    for (QAction* action : controller->findChildren<QAction*>())
        if (action->data().isValid() && !methods.contains(action->text()))
            methods << action->text();

    std::set<std::string> checked;
    for (const QString& method : methods) {
        SCOPED_TRACE(method.toStdString());
        const int tabs = TaskManager()->tabWidget()->count();
        MethodEntry(method)->trigger();
        if (!QTest::qWaitFor([&] { return TaskManager()->tabWidget()->count() > tabs; }, 3000))
            continue;
        QWidget* panel = TaskManager()->tabWidget()->currentWidget();
        // Before a geography is chosen the times keep the date-and-time editor's first value.
        for (TimeParameter* time : panel->findChildren<TimeParameter*>())
            if (FollowsNoGeography(time)) {
                EXPECT_EQ(time->timeFormat(), 2) << time->getParName().toStdString();
                EXPECT_EQ(time->dateTimeEditor()->text(), QStringLiteral("1-1-2001 12:00:00 AM"));
            }
        ChooseFollowedGeography(panel, QStringLiteral("columbus"));
        for (TimeParameter* time : panel->findChildren<TimeParameter*>()) {
            if (time->shownPage() == 4 || FollowsNoDataset(time))
                continue; // hidden for timeless data, or waiting for a dataset
            SCOPED_TRACE(time->getParName().toStdString());
            EXPECT_FALSE(FollowsNoGeography(time)) << "no geography to choose";
            checked.insert(method.toStdString());
            EXPECT_EQ(time->timeFormat(), 0) << "the time does not take the geography's date format";
            EXPECT_EQ(time->shownPage(), 0);
            const bool end = time->usage() == TimeParameter::EndTime;
            EXPECT_EQ(time->dateEditor()->text(), end ? QStringLiteral("12-31-2001") : QStringLiteral("1-1-2001"));
            EXPECT_EQ(time->getValueString(), end ? QStringLiteral("31 Dec 2001") : QStringLiteral("1 Jan 2001"));
        }
    }
    // The panels whose times were reported to disagree, and one that agreed, are among those read.
    for (const char* method : { "Kriging", "Aspatial regression", "Spatial regression", "Principal components",
                                "Univariate local Moran", "Geographically weighted regression" })
        EXPECT_TRUE(checked.count(method)) << method << " was not read";
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(MainWindowSizes, MethodTimeSpan, ::testing::Values(QSize(1600, 1000)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
    return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
});
