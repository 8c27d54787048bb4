// The parallel-coordinate plot of three datasets of the squares in its animated graph window beside
// the squares' map: the middle axis at half the plot's width, each square's polyline at its share
// of every dataset's range in the grabbed image, a square without a value at a time without its
// polyline then, a click on a polyline selecting its square in the map; the datasets that give no
// plot and their message; and the window's record read back, and a plot record of one axis refused.

#include "../mapcanvas/MapFixture.h"

#include "LoadingVersionScope.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/ProgramServices.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MPCPlotWidget.h"
#include "plots/PolylineLayer.h"

#include <QBuffer>
#include <QGraphicsLineItem>
#include <QPointer>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The canvas draws the axes antialiased: a line between two pixel columns greys both.
bool Dark(const QColor& c) { return c.red() < 160 && c.green() < 160 && c.blue() < 160; }

// A line one pixel wide may fall on either pixel next to the transformed point.
bool DarkNear(const QImage& image, const QPoint& pixel)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Dark(image.pixelColor(pixel + QPoint(dx, dy))))
                return true;
    return false;
}

} // namespace

class PCPlotWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        window = new MAnimatedGraphWindow(DateOnly);
        window->resize(500, 400);
    }
    void TearDown() override
    {
        delete window.data();
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // a runs 0, 5, 10 and b 4, 2, 0 over the whole time; c is 1, 2 and missing before 40, and 3,
    // 1, 2 from 60 on. Before 40 square A lies at 0, 1 and 0 on the three axes, B at 0.5 on each.
    QList<DataId> ThreeDatasets()
    {
        const TimeStamp whole(0, 100, true, true), early(0, 40, true, false), late(60, 100, true, true);
        return { SquaresDataset("a", { { whole, { 0, 5, 10 } } }), SquaresDataset("b", { { whole, { 4, 2, 0 } } }),
                 SquaresDataset("c", { { early, { 1, 2, NaN } }, { late, { 3, 1, 2 } } }) };
    }

    MPCPlotWidget* Graph() const { return dynamic_cast<MPCPlotWidget*>(window->GetGraphWidget()); }
    MGeoLayerCanvas* Canvas() const { return Graph()->GetLayerCanvas(); }
    QImage GraphImage() const { return Canvas()->viewport()->grab().toImage(); }
    QPoint Pixel(const QPointF& world) const { return Canvas()->mapFromScene(world); }
    bool Selected(int square) const { return squares->GetAttributes(0)->GetAttribute(1, unsigned(square)); }

    QPointer<MAnimatedGraphWindow> window;
    QStringList warnings;
};

TEST_F(PCPlotWindowTest, ThreeAxesStandAtEqualDistancesAndEachSquareCrossesThemAtItsShare)
{
    StandInMapWindow map;
    ShowSelectableMap(map);

    MGeoLayer* layer = GraphWindowSetup::SetupPCPlot(QString(), *window, squares, ThreeDatasets());
    ASSERT_TRUE(layer);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PC Plot: squares"));
    EXPECT_EQ(Graph()->GetXAxisTitle(), QStringLiteral("Variables"));
    EXPECT_EQ(Graph()->GetYAxisTitle(), QStringLiteral("Value"));
    EXPECT_EQ(Canvas()->GetWorldRect(), QRectF(0, 0, 1, 1));
    ASSERT_EQ(Graph()->GetInteriorAxes().size(), 1);
    EXPECT_EQ(Graph()->GetInteriorAxes().first()->line(), QLineF(0.5, 0, 0.5, 1));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Canvas()->ZoomToFit();
    window->UpdateTime(10, true);

    auto* lines = dynamic_cast<PolylineLayer*>(layer);
    ASSERT_TRUE(lines);
    // C has no value of c before 40: only A and B have polylines then; from 60 on all three.
    EXPECT_EQ(lines->ShownObjects(), (QSet<unsigned> { 0, 1 }));
    // The middle axis at half the plot's width, where no polyline passes; A alone an eighth across.
    QTRY_VERIFY_WITH_TIMEOUT(DarkNear(GraphImage(), Pixel({ 0.5, 0.25 })), 5000);
    EXPECT_NEAR(Pixel({ 0.5, 0.25 }).x(), Canvas()->viewport()->width() / 2.0, 1.0);
    EXPECT_TRUE(DarkNear(GraphImage(), Pixel({ 0.125, 0.25 })));
    EXPECT_FALSE(DarkNear(GraphImage(), Pixel({ 0.125, 0.375 })));
    EXPECT_FALSE(DarkNear(GraphImage(), Pixel({ 0.25, 0.25 })));
    // B level at half height.
    EXPECT_TRUE(DarkNear(GraphImage(), Pixel({ 0.3, 0.5 })));

    // A click on A's polyline selects square A in the map.
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, Pixel({ 0.125, 0.25 }));
    QTRY_VERIFY_WITH_TIMEOUT(Selected(0), 5000);
    EXPECT_FALSE(Selected(1) || Selected(2));
    QTRY_COMPARE_WITH_TIMEOUT(
        map.canvas->viewport()->grab().toImage().pixelColor(map.canvas->mapFromScene(QPointF(1.5, 5))), kHighlight,
        5000);

    window->UpdateTime(70, true);
    EXPECT_EQ(lines->ShownObjects(), (QSet<unsigned> { 0, 1, 2 }));
    window->UpdateTime(50, true);
    EXPECT_TRUE(lines->ShownObjects().isEmpty());
    // Each polyline holds over its interval: [0, 40) and [60, 100].
    QSet<QString> ranges;
    for (const TimeStamp& range : lines->GetRanges())
        ranges << QStringLiteral("%1 %2 %3 %4")
                      .arg(range.startTime)
                      .arg(range.endTime)
                      .arg(range.inclusiveStart)
                      .arg(range.inclusiveEnd);
    EXPECT_EQ(ranges, (QSet<QString> { "0 40 1 0", "60 100 1 1" }));
}

TEST_F(PCPlotWindowTest, DatasetsWithoutValuesInCommonGiveTheMessageAndNoPlot)
{
    const TimeStamp early(0, 40, true, false), late(60, 100, true, true);
    struct Case
    {
        const char* what;
        QList<QPair<TimeStamp, QVector<double>>> first, second;
        bool made;
    };
    const Case cases[] = {
        { "values at one time", { { early, { 1, 2, 3 } } }, { { early, { 3, 2, 1 } } }, true },
        { "no time in common", { { early, { 1, 2, 3 } } }, { { late, { 3, 2, 1 } } }, false },
        { "all missing", { { early, { NaN, NaN, NaN } } }, { { early, { 3, 2, 1 } } }, false },
        { "no square of both values", { { early, { 1, NaN, NaN } } }, { { early, { NaN, 2, 1 } } }, false },
    };
    for (const Case& c : cases) {
        warnings.clear();
        MAnimatedGraphWindow target(DateOnly);
        const QList<DataId> ids { SquaresDataset("x", c.first), SquaresDataset("y", c.second) };
        EXPECT_EQ(c.made, GraphWindowSetup::SetupPCPlot(QString(), target, squares, ids) != nullptr) << c.what;
        EXPECT_EQ(warnings, c.made ? QStringList()
                                   : QStringList { "Invalid dataset: The PC plot could not be created.  One or more "
                                                   "datasets are empty or contain no valid values." })
            << c.what;
    }
}

TEST_F(PCPlotWindowTest, TheRecordBringsThePlotBackAndAPlotOfOneAxisIsRefused)
{
    const QList<DataId> ids = ThreeDatasets();
    ASSERT_TRUE(GraphWindowSetup::SetupPCPlot(QString(), *window, squares, ids));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        QDataStream out(&buffer);
        out << *window;
    }
    const QByteArray bytes = buffer.data();
    LoadingVersionScope scope(serializationVersionNumber);
    {
        QDataStream in(bytes);
        VELT_Progress progress("Opening project", "", "Cancel");
        MSerial* record = nullptr;
        in >> record;
        std::unique_ptr<MAnimatedGraphWindow> read(dynamic_cast<MAnimatedGraphWindow*>(record));
        ASSERT_TRUE(read);
        EXPECT_TRUE(in.atEnd() && in.status() == QDataStream::Ok);
        auto* graph = dynamic_cast<MPCPlotWidget*>(read->GetGraphWidget());
        ASSERT_TRUE(graph);
        EXPECT_EQ(graph->GetDatasets(), ids);
        ASSERT_TRUE(graph->GetPCPlotLayer());
        EXPECT_EQ(graph->GetPCPlotLayer()->GetPolylines().size(), 5u);
        EXPECT_EQ(graph->GetInteriorAxes().size(), 1);
    }
    // Cut short anywhere, the record gives no window that claims to be whole.
    const int step = std::max(1, int(bytes.size() / 97));
    for (int length = 0; length < bytes.size(); length += step) {
        QDataStream in(bytes.left(length));
        VELT_Progress progress("Opening project", "", "Cancel");
        MSerial* record = nullptr;
        in >> record;
        EXPECT_FALSE(record && in.atEnd() && in.status() == QDataStream::Ok) << length;
        delete record;
    }
    // Plots of fewer than two axes, or of two geographies, cannot be drawn.
    const DataId wellsDataset((wells->GetId() << 16) | 1);
    for (const QList<DataId>& datasets :
         { QList<DataId> { ids.first() }, QList<DataId> {}, QList<DataId> { ids.first(), wellsDataset } }) {
        struct Plot : MPCPlotWidget
        {
            explicit Plot(const QList<DataId>& datasets) { mDatasetsToWrite = datasets; }
            void Save(QDataStream& stream) override
            {
                MGraphWidget::Save(stream);
                SaveAxisFields(stream);
                stream << qint32(mDatasetsToWrite.size());
                for (const DataId& id : mDatasetsToWrite)
                    stream << id;
                stream << qint32(0);
            }
            QList<DataId> mDatasetsToWrite;
        } plot(datasets);
        QBuffer written;
        written.open(QIODevice::ReadWrite);
        {
            QDataStream out(&written);
            out << static_cast<MSerial&>(plot);
        }
        QDataStream in(written.data());
        MSerial* record = nullptr;
        in >> record;
        EXPECT_FALSE(record && in.status() == QDataStream::Ok) << datasets.size();
        delete record;
    }
}
