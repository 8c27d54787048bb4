// The plain graph windows as the main window's commands open them: a time plot and a scatterplot
// of one dataset at two times, each in the workspace at the graph windows' size and titled by the
// dataset, its times and its geography; a dataset without values to plot tells the user so and
// leaves no window behind.

#include "GraphOpening.h"
#include "ModalAnswerer.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"

#include "MVectorDataSource.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/MGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "plots/PolylineLayer.h"

#include <QMdiSubWindow>
#include <QMessageBox>

#include <cmath>
#include <limits>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class PlainGraphRequests : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        wells = controller->GetVectorGeography(
            geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells")));
        ASSERT_TRUE(wells);
    }

    // The wells' values before 40 and from 60 on; NaN stands for missing.
    DataId Values(const QVector<double>& early, const QVector<double>& late)
    {
        MVectorDataSource* source = wells->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        const QPair<TimeStamp, QVector<double>> slices[] = { { TimeStamp(0, 40, true, false), early },
                                                             { TimeStamp(60, 100, true, true), late } };
        for (const auto& slice : slices) {
            QSet<int> missing;
            for (int i = 0; i < slice.second.size(); ++i)
                if (std::isnan(slice.second[i]))
                    missing.insert(i);
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, slice.first, slice.second, missing, true, true));
        }
        return DataId(id);
    }

    QList<MGraphWindow*> GraphWindows() const
    {
        QList<MGraphWindow*> windows;
        for (QWidget* view : controller->GetViews())
            if (auto* window = qobject_cast<MGraphWindow*>(view))
                windows << window;
        return windows;
    }

    ProgramGeographies geographies;
    MGeoVectorData* wells = nullptr;
};

TEST_F(PlainGraphRequests, TimePlotsAndTwoTimeScatterplotsOpenInTheWorkspace)
{
    const DataId v = Values({ 1, 2, 4 }, { 2, 3, 7 });
    OpenGraph(*controller, MTimePlotWidget::kRecordTag, wells, { v });
    ASSERT_EQ(GraphWindows().size(), 1);
    MGraphWindow* timeWindow = GraphWindows().first();
    EXPECT_EQ(timeWindow->windowTitle(), QStringLiteral("Time plot: v (wells)"));
    auto* frame = qobject_cast<QMdiSubWindow*>(timeWindow->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(600, 450));
    auto* timePlot = dynamic_cast<MTimePlotWidget*>(timeWindow->GetGraphWidget());
    ASSERT_TRUE(timePlot);
    // Each well's two slices joined: one line a well.
    EXPECT_EQ(timePlot->GetTimePlotLayer()->ShownObjects(), (QSet<unsigned> { 0, 1, 2 }));

    OpenTwoTimeScatterplot(*controller, wells, v, 10, 70);
    ASSERT_EQ(GraphWindows().size(), 2);
    MGraphWindow* scatterWindow = GraphWindows().last();
    // The wells count time in days: both times fall on the first day.
    EXPECT_EQ(scatterWindow->windowTitle(), QStringLiteral("Scatterplot: v: 14 Sep 1752 vs. v: 14 Sep 1752 (wells)"));
    auto* scatter = dynamic_cast<M2TimeScatterPlotWidget*>(scatterWindow->GetGraphWidget());
    ASSERT_TRUE(scatter);
    EXPECT_EQ(scatter->GetFirstTime(), 10);
    EXPECT_EQ(scatter->GetSecondTime(), 70);
    ASSERT_TRUE(scatterWindow->GetStatsView());
    EXPECT_EQ(scatterWindow->GetStatsView()->GetLabelTexts(false).value(0), QStringLiteral("Number of points: 3"));
}

TEST_F(PlainGraphRequests, ADatasetWithoutValuesToPlotLeavesNoWindow)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // No well has a value at both times; the third has none at all.
    const DataId v = Values({ 1, NaN, NaN }, { NaN, 2, NaN });
    QStringList boxes;
    const ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        }
    });
    const int views = controller->GetViews().size();
    OpenTwoTimeScatterplot(*controller, wells, v, 10, 70);
    EXPECT_EQ(boxes, QStringList { "Invalid dataset: The scatterplot could not be created.  One or both datasets are "
                                   "empty or contain no valid values." });
    QTRY_COMPARE_WITH_TIMEOUT(controller->GetViews().size(), views, 5000);
    EXPECT_TRUE(GraphWindows().isEmpty());
    // The time plot of the same dataset draws the two wells that have values.
    OpenGraph(*controller, MTimePlotWidget::kRecordTag, wells, { v });
    EXPECT_EQ(GraphWindows().size(), 1);
}

} // namespace
