// A histogram in its animated graph window, over four points valued 1 to 4: the title and the
// dock's lines, the dock following selections, a value edited in the data moving a bar while the
// window keeps its one dock, the window's record bringing the bars and the dock back, and a dataset
// without values refused with its message and no graph.

#include "../mapcanvas/MapFixture.h"

#include "MDatum.h"
#include "LoadingVersionScope.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "plots/MHistogramWidget.h"
#include "graphwindows/MStatsView.h"
#include "map/MGeoLayerCanvas.h"
#include "ShownBarCounts.h"
#include "../variogram/CloudGestures.h"
#include "plots/HistogramBars.h"
#include "plots/MHistogramLayer.h"

#include <QBuffer>
#include <QMdiArea>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

} // namespace

class HistogramWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        GraphWindowSetup::InstallRebuilds();
        VELTBuilder builder(RectInT(Rect2D { 0, 4, 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 4; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        four = Register(builder, QStringLiteral("four"));
        ASSERT_TRUE(four);
        values = Values({ 1, 2, 3, 4 });
        window = new MAnimatedGraphWindow(DateAndTime);
        window->resize(600, 400);
    }
    void TearDown() override
    {
        delete window.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    DataId Values(const QVector<double>& slice, const QSet<int>& missing = {})
    {
        MVectorDataSource* source = four->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), slice, missing, true, true));
        return DataId(id);
    }
    MHistogramWidget* Graph() const { return dynamic_cast<MHistogramWidget*>(window->GetGraphWidget()); }

    MGeoVectorData* four = nullptr;
    DataId values;
    QPointer<MAnimatedGraphWindow> window;
    QStringList warnings;
};

TEST_F(HistogramWindowTest, TheWindowIsTitledByTheDatasetAndItsDockShowsTheGraphsLines)
{
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, four, QString()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Histogram: v (four)"));
    MHistogramWidget* graph = Graph();
    ASSERT_TRUE(graph);
    EXPECT_EQ(ShownBarCounts(graph), (QVector<int> { 1, 1, 1, 1 }));
    const QStringList lines = window->GetStatsView()->GetLabelTexts(false);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines, graph->GetStatEntries(false, window->GetCurrentTime()));
    // By hand: mean 2.5, sample deviation sqrt(5/3), no skew.
    EXPECT_EQ(lines[0], QStringLiteral("Number of data: 4"));
    EXPECT_EQ(lines[3], QStringLiteral("Mean: ") + FormatNumberToWidth(2.5, 8));
    EXPECT_EQ(lines[4], QStringLiteral("Std dev.: ") + FormatNumberToWidth(std::sqrt(5.0 / 3.0), 8));
    EXPECT_EQ(window->GetStatsView()->GetLabelTexts(true)[0], QStringLiteral("Number of data: 0"));
    // A user title keeps the kind's prefix.
    auto* titled = new MAnimatedGraphWindow(DateAndTime);
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *titled, four, QStringLiteral("Values")));
    EXPECT_EQ(titled->windowTitle(), QStringLiteral("Histogram: Values"));
    delete titled;
}

// Values that nearly tie make bars 7.5e-13 wide: the canvas's first brush also asks which bars its
// starting rectangle, (0, 0) to (1, 1), meets, an edge some 10^12 bins past them, and a brush from
// the second bar to the third selects their objects; a rectangle far past the bars on both sides
// meets all four. The bins [0, 3e-12] / 4 hold one value each, worked by hand.
TEST_F(HistogramWindowTest, BrushesFarOutOfNarrowBinsMeetTheRightBars)
{
    values = Values({ 0, 1e-12, 2e-12, 3e-12 });
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, four, QString()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    MHistogramWidget* graph = Graph();
    ASSERT_TRUE(graph);
    ASSERT_EQ(ShownBarCounts(graph), (QVector<int> { 1, 1, 1, 1 }));
    MHistogramLayer* layer = graph->GetHistogramLayer();
    const HistogramBars* bars = layer->ShownBars();
    auto selected = [this] {
        QVector<unsigned> ids = four->GetAttributes(0)->GetIdsByState(1, true);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const MLayerCanvas* canvas = graph->GetLayerCanvas();
    CloudGestures::Drag(canvas->viewport(), canvas->mapFromScene(QPointF(bars->BarRect(1).center().x(), 0.25)),
                        canvas->mapFromScene(QPointF(bars->BarRect(2).center().x(), 0.75)));
    EXPECT_EQ(selected(), (QVector<unsigned> { 1, 2 }));
    ASSERT_TRUE(layer->SelectInRects(QRectF(QPointF(-1e6, 0.25), QPointF(1e6, 0.75)), QRectF(), false));
    EXPECT_EQ(selected(), (QVector<unsigned> { 0, 1, 2, 3 }));
}

TEST_F(HistogramWindowTest, TheDockFollowsASelectionMadeForTheGeography)
{
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, four, QString()));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    four->GetAttributes(0)->SetAttributeIds(1, QVector<unsigned> { 2 }, true);
    QTRY_COMPARE_WITH_TIMEOUT(window->GetStatsView()->GetLabelTexts(true).value(0), QStringLiteral("Number of data: 1"),
                              5000);
    EXPECT_EQ(window->GetStatsView()->GetLabelTexts(true).value(1),
              QStringLiteral("Minimum: ") + FormatNumberToWidth(3, 8));
}

TEST_F(HistogramWindowTest, AnEditedValueMovesItsBarAndTheWindowKeepsItsOneDock)
{
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, four, QString()));
    window->show();
    MStatsView* dock = window->GetStatsView();
    MHistogramWidget* before = Graph();
    // The third value becomes 1: two in the first bin, none in the third; the bounds stay 1 and 4.
    MVectorDataSource* source = four->GetVectorDataSource();
    ASSERT_TRUE(source->AddTimeSliceValues(values, 0, TimeStamp(0, 100, true, true), QVector<double> { 1, 2, 1, 4 }, {},
                                           true, true));
    // The notice the geography's data source sends its views.
    const QList<DataId> changed { values };
    QMetaObject::invokeMethod(window, "DatasetsChangedSlot", Q_ARG(QList<DataId>, changed));
    QTRY_VERIFY_WITH_TIMEOUT(Graph() && Graph() != before, 5000);
    EXPECT_EQ(ShownBarCounts(Graph()), (QVector<int> { 2, 1, 0, 1 }));
    EXPECT_EQ(window->findChildren<MStatsView*>().size(), 1);
    EXPECT_EQ(window->GetStatsView(), dock);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Histogram: v (four)"));
    // The kept dock reads the new graph and hears its canvas.
    four->GetAttributes(0)->SetAttributeIds(1, QVector<unsigned> { 0, 2 }, true);
    QTRY_COMPARE_WITH_TIMEOUT(dock->GetLabelTexts(true).value(0), QStringLiteral("Number of data: 2"), 5000);
}

TEST_F(HistogramWindowTest, TheRecordBringsBackTheBarsTheKindAndTheHiddenDock)
{
    QMdiArea workspace;
    ASSERT_TRUE(GraphWindowSetup::SetupHistogram(4, values, *window, four, QString()));
    window->show();
    window->GetStatsAction()->trigger();
    ASSERT_FALSE(window->GetStatsView()->isVisible());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QDataStream out(&buffer);
        out << *window;
    }
    buffer.seek(0);
    QDataStream in(&buffer);
    LoadingVersionScope scope(serializationVersionNumber);
    VELT_Progress progress("Opening project", "", "Cancel");
    MSerial* record = nullptr;
    in >> record;
    auto* read = dynamic_cast<MAnimatedGraphWindow*>(record);
    ASSERT_TRUE(read);
    workspace.addSubWindow(read);
    read->ShowView();
    auto* graph = dynamic_cast<MHistogramWidget*>(read->GetGraphWidget());
    ASSERT_TRUE(graph);
    EXPECT_EQ(read->GetGraphKind(), int(MAnimatedGraphWindow::HistogramKind));
    EXPECT_EQ(ShownBarCounts(graph), (QVector<int> { 1, 1, 1, 1 }));
    ASSERT_TRUE(read->GetStatsView());
    EXPECT_TRUE(read->GetStatsView()->isHidden());
    EXPECT_FALSE(read->GetStatsAction()->isChecked());
}

TEST_F(HistogramWindowTest, ADatasetWithoutValidValuesGivesItsMessageAndNoGraph)
{
    const DataId missing = Values({ 0, 0, 0, 0 }, { 0, 1, 2, 3 });
    EXPECT_FALSE(GraphWindowSetup::SetupHistogram(4, missing, *window, four, QString()));
    EXPECT_EQ(warnings, QStringList { "Invalid dataset: The histogram could not be created.  The dataset is empty or "
                                      "contains no valid values." });
    EXPECT_EQ(window->GetStatsView(), nullptr);
}
