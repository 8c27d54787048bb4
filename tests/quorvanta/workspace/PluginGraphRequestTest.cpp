// A plug-in's scatterplot and box plot requests, as a local Moran run sends them, open animated
// graph windows in the workspace: the scatterplot with the reference lines through the point it
// gives, at the time and in the world rectangle it asks for, titled by its title; the box plot at
// its time.

#include "GraphOpening.h"
#include "ColorSchemeInfo.h"
#include "GraphTypes.h"
#include "ProgramGeographies.h"
#include "ShellApplication.h"
#include "ShellFixture.h"

#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "geography/MGeoVectorData.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MScatterPlotWidget.h"

#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// Drives the controller's CreateGraphWindow with dataset ids and reads the result back from the
// window it made. The fixture adds one point geography with two datasets and keeps their ids,
// which the tests pass in as a plug-in would. The id that comes back is looked up among the
// controller's views, and the title, time and plot settings are checked there. The last test opens
// its second graph through OpenGraph instead, to see which time a linked window takes.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

class PluginGraphRequestTest : public ShellFixture
{
protected:
    // The base set-up and Start run first because the rest works through the controller. A failed
    // geography id stops here, and the test body is then skipped.
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        geographyId = geographies.AddVector(*controller, ProgramGeographies::Points, QStringLiteral("wells"));
        ASSERT_GE(geographyId, 0);
        MVectorDataSource* source = controller->GetVectorGeography(geographyId)->GetVectorDataSource();
        // Adds one decimal dataset with a single slice from 0 to 100, so the times 30, 40 and 60
        // asked for below all fall inside it. The check is an EXPECT because an ASSERT cannot
        // return from a lambda that yields an int.
        const auto values = [source](const char* name, const QVector<double>& slice) {
            const int id = source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal,
                                                    MVectorDataset::TimeSlice, 1);
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), slice, {}, true, true));
            return id;
        };
        z = values("z", { -1, 0, 1 });
        lag = values("lag", { -0.5, 0.25, 0.5 });
    }

    // Gives null both for an id that no view has and for a view that is not an animated graph
    // window.
    MAnimatedGraphWindow* View(int id) const
    {
        return qobject_cast<MAnimatedGraphWindow*>(controller->GetViews().value(id, nullptr));
    }

    ProgramGeographies geographies;
    int geographyId = -1;
    int z = -1;
    int lag = -1;
};

TEST_F(PluginGraphRequestTest, AScatterplotRequestOpensAtItsTimeWithItsReferenceLinesAndRectangle)
{
    const QPointF origin(0, 0);
    // Left, top, width and height: x runs from -2 to 2 and y from -1 to 1, which holds all the z
    // and lag values.
    const QRectF rect(-2, -1, 4, 2);
    const int id = controller->CreateGraphWindow(ScatterPlotGraph, { z, lag }, 40, QStringLiteral("Local Moran"),
                                                 ColorSchemeInfo(), &origin, &rect);
    ASSERT_GE(id, 0);
    MAnimatedGraphWindow* window = View(id);
    ASSERT_TRUE(window);
    auto* graph = dynamic_cast<MScatterPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Scatterplot: Local Moran"));
    EXPECT_EQ(graph->GetXVariable(), DataId(z));
    EXPECT_EQ(graph->GetYVariable(), DataId(lag));
    EXPECT_TRUE(graph->GetShowReferenceLines());
    EXPECT_EQ(graph->GetReferencePoint(), origin);
    EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect(), rect);
    EXPECT_EQ(window->GetCurrentTime(), 40);
    EXPECT_EQ(graph->GetLayerCanvas()->GetGeoLayers().size(), 1);
}

TEST_F(PluginGraphRequestTest, ABoxPlotRequestOpensAtItsTime)
{
    const int id = controller->CreateGraphWindow(BoxPlotGraph, { z }, 30, QStringLiteral("Spread"), ColorSchemeInfo(),
                                                 nullptr, nullptr);
    ASSERT_GE(id, 0);
    MAnimatedGraphWindow* window = View(id);
    ASSERT_TRUE(window);
    auto* graph = dynamic_cast<MBoxPlotWidget*>(window->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Box plot: Spread"));
    EXPECT_EQ(graph->GetDatasetName(), QStringLiteral("z"));
    EXPECT_EQ(window->GetCurrentTime(), 30);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), QSize(400, 440));
}

TEST_F(PluginGraphRequestTest, WithEveryViewLinkedANewGraphOpensAtTheFirstAnimatedViewsTime)
{
    ASSERT_TRUE(controller->AreAllViewsLinked());
    const int first =
        controller->CreateGraphWindow(BoxPlotGraph, { z }, 60, QString(), ColorSchemeInfo(), nullptr, nullptr);
    ASSERT_GE(first, 0);
    // OpenGraph is given no time, so the 60 expected below has to come from the first window.
    OpenGraph(*controller, MBoxPlotWidget::kRecordTag, controller->GetGeography(geographyId), { DataId(lag) });
    MAnimatedGraphWindow* second = nullptr;
    // The new window's id is not at hand, so it is found as the animated view whose key differs
    // from the first.
    for (auto it = controller->GetViews().cbegin(); it != controller->GetViews().cend(); ++it)
        if (it.key() != first && View(it.key()))
            second = View(it.key());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetCurrentTime(), 60);
}
