// Every graph with its scale, in its animated graph window at 1024 x 768 and 1600 x 1000 over eight
// points with a = 1 .. 8, b = 2, 4 .. 16, c = 8 .. 1 and d of two values: the box plot's value axis, the PC plot's
// range on every axis, the 2-D histogram's colour legend, the histogram's labels on twelve bin
// breaks and the scatterplot's extreme points, each checked where the grabbed picture shows it:
// tick labels written, inside their strip and apart from each other, and the points whole inside
// the plot's frame with the axes still ending at them. The time plot and the variogram cloud with
// many ticks in a small window and at 1024 x 768: every tick drawn, labels that would overprint left
// out, the first and last kept. The pictures are kept as artefacts.

#include "../importdialogs/DialogScript.h"
#include "../mapcanvas/MapFixture.h"
#include "ArtefactPicture.h"
#include "InkedBox.h"
#include "DrawnGraph.h"
#include "UserTyping.h"

#include "graphproperties/HistogramPropertiesDlg.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/CellColourLegend.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "plots/MVariogramCloudWidget.h"
#include "plots/ScatterPointLayer.h"
#include "plots/ValueAxisPainter.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QSize sizes[] = { QSize(1024, 768), QSize(1600, 1000) };

QString SizeName(const QSize& size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

// Boxes of written labels: each inked in the strip's picture, inside the strip, none meeting another.
void ExpectWrittenApart(QWidget* strip, const QVector<QRect>& boxes, const std::string& what)
{
    const QImage image = strip->grab().toImage();
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(InkedBox(image, boxes[i])) << what << ": label " << i << " not written";
        EXPECT_TRUE(strip->rect().contains(boxes[i])) << what << ": label " << i << " outside its strip";
        for (int j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << what << ": labels " << i << " and " << j << " meet";
    }
}

QVector<QRect> Boxes(const QVector<ValueAxisPainter::TickLabel>& labels)
{
    QVector<QRect> boxes;
    for (const ValueAxisPainter::TickLabel& label : labels)
        boxes << label.box;
    return boxes;
}

QStringList Texts(const QVector<ValueAxisPainter::TickLabel>& labels)
{
    QStringList texts;
    for (const ValueAxisPainter::TickLabel& label : labels)
        texts << label.text;
    return texts;
}

QRectF StripRect(QWidget* strip) { return QRectF(strip->rect()); }

const QSize smallAndLarge[] = { QSize(420, 320), QSize(1024, 768) };

// Labels written apart, the texts of the first and last tick among them, fewer than the ticks
// where the strip is too short for all.
void ExpectEndsKeptAndRoomLeft(QWidget* strip, const QVector<ValueAxisPainter::TickLabel>& labels, int ticks,
                               const QString& first, const QString& last, bool crowded, const std::string& what)
{
    ASSERT_GE(labels.size(), 2) << what;
    EXPECT_EQ(labels.first().text, first) << what;
    EXPECT_EQ(labels.last().text, last) << what;
    if (crowded) {
        EXPECT_LT(labels.size(), ticks) << what << ": the short strip has no room for every label";
    }
    ExpectWrittenApart(strip, Boxes(labels), what);
}

// Every tick of a left strip drawn along its right edge, as the axis spaces them over its height.
void ExpectLeftTicks(QWidget* strip, int ticks, int length, const std::string& what)
{
    const QImage image = strip->grab().toImage();
    const int height = strip->height(), right = strip->width() - 1;
    for (int i = 0; i < ticks; ++i) {
        const int y = height - i * (height - 1) / (ticks - 1) - 1;
        EXPECT_TRUE(InkedBox(image, QRect(right - length + 1, y, length - 1, 1))) << what << ": tick " << i;
    }
}

// Sets the graph's tick counts in its properties dialog and presses OK.
void TypeTickCounts(DialogScript& script, const char* dialog, int across, int up)
{
    script.On(dialog, [across, up](QWidget* modal) {
        auto* x = modal->findChild<QSpinBox*>(QStringLiteral("mXTicksSpinBox"));
        auto* y = modal->findChild<QSpinBox*>(QStringLiteral("mYTicksSpinBox"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        ASSERT_TRUE(x && y && ok);
        Retype(x, QString::number(across));
        Retype(y, QString::number(up));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
}

void Toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

} // namespace

class GraphScalesTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        GraphWindowSetup::InstallPropertiesDialogs();
        eight = EightPoints(QStringLiteral("eight"), DateOnly);
        ASSERT_TRUE(eight);
        a = Values("a", { 1, 2, 3, 4, 5, 6, 7, 8 });
        b = Values("b", { 2, 4, 6, 8, 10, 12, 14, 16 });
        c = Values("c", { 8, 7, 6, 5, 4, 3, 2, 1 });
        d = Values("d", { 1, 1, 1, 8, 1, 8, 8, 8 });
        window = new MAnimatedGraphWindow(DateAndTime);
    }
    void TearDown() override
    {
        delete window.data();
        delete plainWindow.data();
        MapFixture::TearDown();
    }

    // Eight points along y = 0.5 at x = 0 .. 7, all over the times 0 .. 100.
    MGeoVectorData* EightPoints(const QString& name, TimeFormat format)
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 8, 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < 8; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        return Register(builder, name, format);
    }

    DataId Values(const char* name, const QVector<double>& slice) { return Values(eight, name, slice); }
    DataId Values(MGeoVectorData* geography, const char* name, const QVector<double>& slice)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QString::fromLatin1(name), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), slice, {}, true, true));
        return DataId(id);
    }

    template <class Graph>
    Graph* Open(const GraphRequests::Request& request)
    {
        EXPECT_TRUE(GraphWindowSetup::SetUp(*window, request));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return dynamic_cast<Graph*>(window->GetGraphWidget());
    }
    GraphRequests::Request Request(int kind, const QList<DataId>& datasets) const
    {
        GraphRequests::Request request;
        request.kind = kind;
        request.geography = eight;
        request.datasets = datasets;
        return request;
    }

    // The window at the size, drawn, and its picture kept.
    QImage ShowAt(const QSize& size, const QString& name) { return ShowAt(window.data(), size, name); }
    template <class Window>
    QImage ShowAt(Window* shown, const QSize& size, const QString& name)
    {
        shown->resize(size);
        const QImage graph = DrawnGraph(shown->GetGraphWidget());
        KeepArtefactPicture(shown->grab().toImage(), QStringLiteral("graphs"),
                            name + QLatin1Char('-') + SizeName(size));
        return graph;
    }

    // The window's Properties command from its "&Graph" menu; returns when the dialog has closed.
    void Properties() { Properties(window.data()); }
    template <class Window>
    void Properties(Window* shown)
    {
        for (QAction* action : shown->GetGraphMenu()->actions())
            if (action->text() == QLatin1String("Properties")) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no Properties entry";
    }

    using BottomLabelsOf = std::function<QVector<ValueAxisPainter::TickLabel>(QWidget*, const QRectF&)>;
    // The graph's properties dialog given 31 ticks across and 25 up; then at each size its value axis
    // and, by the labels the bottom strip writes, its axis across, each keeping its ends.
    template <class Window>
    void CheckManyTicks(Window* shown, MGraphWidget* graph, const char* dialog, const QString& picture,
                        const BottomLabelsOf& bottomLabels, const QString& firstAcross, const QString& lastAcross)
    {
        DialogScript script;
        TypeTickCounts(script, dialog, 31, 25);
        Properties(shown);
        EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
        ASSERT_EQ(graph->GetXTickCount(), 31);
        ASSERT_EQ(graph->GetYTickCount(), 25);
        for (const QSize& size : smallAndLarge) {
            const std::string name = picture.toStdString() + " " + SizeName(size).toStdString();
            ShowAt(shown, size, picture);
            const QRectF world = graph->GetLayerCanvas()->GetWorldRect();
            QWidget* left = graph->GetLeftStrip();
            ExpectLeftTicks(left, 25, graph->GetTickLength(), name + " up");
            ExpectEndsKeptAndRoomLeft(
                left, ValueAxisPainter::StripLeftLabels(*graph, left, StripRect(left), world.y(), world.height()), 25,
                MGraphWidget::FormatAxisNumber(world.top()), MGraphWidget::FormatAxisNumber(world.bottom()),
                size.height() < 400, name + " up");
            QWidget* bottom = graph->GetBottomStrip();
            ExpectEndsKeptAndRoomLeft(bottom, bottomLabels(bottom, StripRect(bottom)), 31, firstAcross, lastAcross,
                                      size.width() < 500, name + " across");
        }
    }

    MGeoVectorData* eight = nullptr;
    DataId a, b, c, d;
    QPointer<MAnimatedGraphWindow> window;
    // The plain graph window a time plot opens in.
    QPointer<MGraphWindow> plainWindow;
};

TEST_F(GraphScalesTest, TheBoxPlotHasAValueAxisOverItsValues)
{
    MBoxPlotWidget* graph = Open<MBoxPlotWidget>(Request(MBoxPlotWidget::kRecordTag, { a }));
    ASSERT_TRUE(graph);
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("boxplot"));
        QWidget* strip = graph->GetLeftStrip();
        const QVector<ValueAxisPainter::TickLabel> labels =
            ValueAxisPainter::LeftLabels(*graph, strip, StripRect(strip), graph->GetLayerCanvas()->GetWorldRect());
        // Five heights over 1 .. 8, a quarter of 7 apart.
        EXPECT_EQ(Texts(labels), (QStringList { "1.0", "2.75", "4.5", "6.25", "8.0" })) << SizeName(size).toStdString();
        ExpectWrittenApart(strip, Boxes(labels), "box plot " + SizeName(size).toStdString());
    }
}

TEST_F(GraphScalesTest, ThePCPlotWritesEveryAxissRangeAtItsEnds)
{
    MPCPlotWidget* graph = Open<MPCPlotWidget>(Request(MPCPlotWidget::kRecordTag, { a, b, c }));
    ASSERT_TRUE(graph);
    // a runs 1 .. 8, b 2 .. 16, c 1 .. 8.
    EXPECT_EQ(graph->AxisBoundTexts(true), (QStringList { "8.0", "16.0", "8.0" }));
    EXPECT_EQ(graph->AxisBoundTexts(false), (QStringList { "1.0", "2.0", "1.0" }));
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("pcplot"));
        for (bool upper : { true, false }) {
            QWidget* strip = upper ? graph->GetTopStrip() : graph->GetBottomStrip();
            const QFontMetrics labels(graph->GetLabelFont(), strip);
            const int baseline = upper ? strip->height() - 1 - labels.descent() : 1 + labels.ascent();
            const QVector<QRect> boxes =
                graph->AxisRowBoxes(strip, StripRect(strip), graph->AxisBoundTexts(upper), baseline);
            ASSERT_EQ(boxes.size(), 3);
            ExpectWrittenApart(strip, boxes, (upper ? "maxima " : "minima ") + SizeName(size).toStdString());
            // Each range stands at its axis: the first from the left, the middle one centred, the last at the right.
            EXPECT_EQ(boxes[0].left(), 0);
            EXPECT_NEAR(boxes[1].center().x(), strip->width() / 2, 2);
            EXPECT_NEAR(boxes[2].right(), strip->width() - 1, 2);
        }
    }
}

TEST_F(GraphScalesTest, TheTwoDimensionalHistogramHasAColourLegendOfItsShares)
{
    // a across and d up in 2 x 2 bins: a 1 .. 4 with d 1, 1, 1, 8 on the left, a 5 .. 8 with d 1,
    // 8, 8, 8 on the right, so three points of eight in the lower left and upper right cells and
    // one in the others: shares 0.375 and 0.125, four equal colour classes between them.
    GraphRequests::Request request = Request(M2DHistogramWidget::kRecordTag, { a, d, DataId() });
    request.horizontalBins = 2;
    request.verticalBins = 2;
    request.equalIntervals = true;
    M2DHistogramWidget* graph = Open<M2DHistogramWidget>(request);
    ASSERT_TRUE(graph);
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("histogram2d"));
        QWidget* strip = graph->GetRightStrip();
        const CellColourLegend legend = graph->ColourLegend();
        const QVector<CellColourLegend::Label> labels = legend.Labels(strip, StripRect(strip));
        ASSERT_GE(labels.size(), 2);
        EXPECT_EQ(labels.first().text, QStringLiteral("0.125")) << "the lowest class starts at the smallest share";
        EXPECT_EQ(labels.last().text, QStringLiteral("0.375")) << "the highest ends at the largest";
        if (labels.size() == 5) {
            EXPECT_EQ(labels.at(2).text, QStringLiteral("0.25")) << "the middle bound halfway";
        }
        QVector<QRect> boxes;
        for (const CellColourLegend::Label& label : labels)
            boxes << label.box;
        ExpectWrittenApart(strip, boxes, "legend " + SizeName(size).toStdString());
        // The bar shows the palette's ends: blue at the bottom, red at the top.
        const QImage image = strip->grab().toImage();
        const QRect bar = legend.Bar(strip, StripRect(strip));
        EXPECT_EQ(image.pixelColor(bar.center().x(), bar.bottom() - 2), QColor(69, 117, 180));
        EXPECT_EQ(image.pixelColor(bar.center().x(), bar.top() + 2), QColor(215, 48, 39));
    }
}

TEST_F(GraphScalesTest, TwelveLabelledBinsKeepTheirLabelsApart)
{
    MHistogramWidget* graph = Open<MHistogramWidget>(Request(MHistogramWidget::kRecordTag, { a }));
    ASSERT_TRUE(graph);
    DialogScript script;
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        Retype(dialog->mBinCountSpinBox, QStringLiteral("12"));
        if (!dialog->mLabelBinsCheckBox->isChecked())
            Toggle(dialog->mLabelBinsCheckBox);
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    ASSERT_EQ(graph->GetXTickCount(), 13);
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("histogram-12-bins"));
        QWidget* strip = graph->GetBottomStrip();
        const QVector<ValueAxisPainter::TickLabel> labels =
            ValueAxisPainter::BottomLabels(*graph, strip, StripRect(strip), graph->GetLayerCanvas()->GetWorldRect());
        // At these widths every break has room for its label.
        EXPECT_EQ(labels.size(), 13) << SizeName(size).toStdString();
        ExpectWrittenApart(strip, Boxes(labels), "histogram " + SizeName(size).toStdString());
    }
    // A narrow window leaves labels out rather than write them over each other; both ends stay.
    window->resize(420, 320);
    DrawnGraph(graph);
    QWidget* strip = graph->GetBottomStrip();
    const QVector<ValueAxisPainter::TickLabel> labels =
        ValueAxisPainter::BottomLabels(*graph, strip, StripRect(strip), graph->GetLayerCanvas()->GetWorldRect());
    EXPECT_LT(labels.size(), 13);
    EXPECT_GE(labels.size(), 3);
    ExpectWrittenApart(strip, Boxes(labels), "histogram 420x320");
    KeepArtefactPicture(window->grab().toImage(), QStringLiteral("graphs"),
                        QStringLiteral("histogram-12-bins-420x320"));
}

TEST_F(GraphScalesTest, TheScatterplotsExtremePointsLieWholeInsideItsFrame)
{
    MScatterPlotWidget* graph = Open<MScatterPlotWidget>(Request(MScatterPlotWidget::kRecordTag, { a, b }));
    ASSERT_TRUE(graph);
    auto* layer = qobject_cast<ScatterPointLayer*>(graph->GetLayerCanvas()->GetGeoLayers().value(0));
    ASSERT_TRUE(layer);
    const int side = layer->GetPointSize();
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("scatterplot"));
        MGeoLayerCanvas* canvas = graph->GetLayerCanvas();
        const QImage image = canvas->viewport()->grab().toImage();
        // (1, 2) lies at the lower left, (8, 16) at the upper right of the data.
        for (const QPointF& point : { QPointF(1, 2), QPointF(8, 16) }) {
            // The marker as drawn: the box of its black outline around where the point maps.
            const QPoint centre = canvas->mapFromScene(point);
            QRect outline;
            for (int y = centre.y() - side; y <= centre.y() + side; ++y)
                for (int x = centre.x() - side; x <= centre.x() + side; ++x)
                    if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 60)
                        outline |= QRect(x, y, 1, 1);
            EXPECT_EQ(outline.size(), QSize(side, side))
                << SizeName(size).toStdString() << ": the marker of (" << point.x() << ", " << point.y()
                << ") is drawn " << outline.width() << "x" << outline.height() << " at " << outline.x() << ","
                << outline.y() << " in the frame of " << image.width() << "x" << image.height();
            EXPECT_TRUE(image.rect().adjusted(1, 1, -1, -1).contains(outline)) << SizeName(size).toStdString();
            EXPECT_EQ(image.pixelColor(outline.center()), QColor(128, 128, 128)) << SizeName(size).toStdString();
        }
        for (QWidget* strip : { graph->GetLeftStrip(), graph->GetBottomStrip() }) {
            const QRectF range = canvas->GetWorldRect();
            const QVector<ValueAxisPainter::TickLabel> labels =
                strip == graph->GetLeftStrip() ? ValueAxisPainter::LeftLabels(*graph, strip, StripRect(strip), range)
                                               : ValueAxisPainter::BottomLabels(*graph, strip, StripRect(strip), range);
            ExpectWrittenApart(strip, Boxes(labels), "scatterplot axis " + SizeName(size).toStdString());
        }
        // The axes still run over the data, 1 .. 8 across and 2 .. 16 up, their ends at the points.
        EXPECT_EQ(canvas->GetWorldRect(), QRectF(1, 2, 7, 14));
        const QVector<ValueAxisPainter::TickLabel> across = ValueAxisPainter::BottomLabels(
            *graph, graph->GetBottomStrip(), StripRect(graph->GetBottomStrip()), canvas->GetWorldRect());
        ASSERT_EQ(Texts(across), (QStringList { "1.0", "8.0" }));
        // The first label starts at its tick, under the leftmost point.
        const int tick = graph->GetBottomStrip()->mapTo(graph, across.first().box.topLeft()).x();
        const int leftmost = canvas->viewport()->mapTo(graph, canvas->mapFromScene(QPointF(1, 2))).x();
        EXPECT_NEAR(tick, leftmost, 2) << SizeName(size).toStdString();
    }
}

// The plots a regression or local Moran opens: a reference point at (0, 0) marked on both axes,
// its values' labels clear of the bounds' and of the frame, each under its reference line from
// the first drawing on, and the axis titles whole inside their strips or shortened to fit.
TEST_F(GraphScalesTest, AReferencePointsLabelsStandAtItsLinesClearOfTheBounds)
{
    // Predicted values across (-0.0178 .. 0.9) and z-scores up (-1.5 .. 0.04), so that each zero
    // lies a few pixels from a bound; a title too long for the left strip.
    const DataId across = Values("Predicted", { -0.0178, 0.05, 0.2, 0.35, 0.5, 0.65, 0.8, 0.9 });
    const DataId up = Values("LAG_CRIME(Z): Mean neighbor values of the standardized crime rate over the "
                             "neighbors of the first order by contiguity of queen type, row standardized",
                             { -1.5, -1, -0.5, -0.25, -0.1, -0.05, 0, 0.04 });
    GraphRequests::Request request = Request(MScatterPlotWidget::kRecordTag, { across, up });
    request.referencePoint = QPointF(0, 0);
    // Opened at a desktop's size, so that its first drawing is the one a user sees.
    window->resize(sizes[0]);
    MScatterPlotWidget* graph = Open<MScatterPlotWidget>(request);
    ASSERT_TRUE(graph);
    ASSERT_TRUE(graph->GetMarkReferenceValues());
    const auto check = [graph](const std::string& name) {
        MGeoLayerCanvas* canvas = graph->GetLayerCanvas();
        QWidget* left = graph->GetLeftStrip();
        QWidget* bottom = graph->GetBottomStrip();
        const QVector<ValueAxisPainter::TickLabel> upLabels = graph->LeftAxisLabels(left, StripRect(left));
        const QVector<ValueAxisPainter::TickLabel> acrossLabels = graph->BottomAxisLabels(bottom, StripRect(bottom));
        // The zero's label is written last, after the bounds' that keep clear of it.
        ASSERT_GE(upLabels.size(), 2) << name << " in a strip of " << left->width() << "x" << left->height();
        ASSERT_GE(acrossLabels.size(), 2) << name;
        EXPECT_EQ(upLabels.last().text, QStringLiteral("0.0")) << name;
        EXPECT_EQ(acrossLabels.last().text, QStringLiteral("0.0")) << name;
        // A bound whose label would meet the zero's gives way to it; the other bound stays.
        EXPECT_EQ(Texts(acrossLabels), (QStringList { "0.9", "0.0" })) << name;
        EXPECT_EQ(Texts(upLabels), (QStringList { "-1.5", "0.0" })) << name;
        const QPoint zero = canvas->viewport()->mapTo(graph, canvas->mapFromScene(QPointF(0, 0)));
        EXPECT_NEAR(bottom->mapTo(graph, acrossLabels.last().box.center()).x(), zero.x(), 2)
            << name << ": the zero across stands under its line";
        EXPECT_NEAR(left->mapTo(graph, upLabels.last().box.center()).y(), zero.y(), 2)
            << name << ": the zero up stands beside its line";
        const QVector<ValueAxisPainter::TickLabel> upTitle = ValueAxisPainter::LeftTitle(*graph, left, StripRect(left));
        const QVector<ValueAxisPainter::TickLabel> acrossTitle =
            ValueAxisPainter::BottomTitle(*graph, bottom, StripRect(bottom));
        ASSERT_EQ(upTitle.size(), 1);
        ASSERT_EQ(acrossTitle.size(), 1);
        EXPECT_TRUE(upTitle.first().text.startsWith(QStringLiteral("LAG_CRIME(Z): Mean neighbor values"))) << name;
        EXPECT_EQ(acrossTitle.first().text, QStringLiteral("Predicted")) << name;
        ExpectWrittenApart(left, Boxes(upLabels) + Boxes(upTitle), name + " up");
        ExpectWrittenApart(bottom, Boxes(acrossLabels) + Boxes(acrossTitle), name + " across");
    };
    // The first drawing, as the window opens.
    DrawnGraph(graph);
    check("first drawing");
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("scatterplot-reference-point"));
        check(SizeName(size).toStdString());
    }
}

// The histogram's count axis numbers whole counts: more than its ends at the window's size, and
// whole ones still when the properties ask for many ticks. Four values in each of two bins.
TEST_F(GraphScalesTest, TheHistogramsCountAxisWritesWholeCounts)
{
    GraphRequests::Request request = Request(MHistogramWidget::kRecordTag, { d });
    request.horizontalBins = 2;
    MHistogramWidget* graph = Open<MHistogramWidget>(request);
    ASSERT_TRUE(graph);
    const auto check = [graph](const QStringList& expected, const std::string& name) {
        QWidget* strip = graph->GetLeftStrip();
        const QVector<ValueAxisPainter::TickLabel> labels =
            ValueAxisPainter::CountLeftLabels(*graph, strip, StripRect(strip), graph->GetLayerCanvas()->GetWorldRect());
        EXPECT_EQ(Texts(labels), expected) << name;
        ExpectWrittenApart(strip, Boxes(labels) + Boxes(ValueAxisPainter::LeftTitle(*graph, strip, StripRect(strip))),
                           name);
    };
    ASSERT_EQ(graph->GetLayerCanvas()->GetWorldRect().height(), 4);
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("histogram-counts"));
        check({ "0", "1", "2", "3", "4" }, SizeName(size).toStdString());
    }
    DialogScript script;
    script.On("HistogramPropertiesDlg", [](QWidget* modal) {
        auto* dialog = qobject_cast<HistogramPropertiesDlg*>(modal);
        ASSERT_TRUE(dialog);
        Retype(dialog->mYTicksSpinBox, QStringLiteral("25"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    Properties();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    ASSERT_EQ(graph->GetYTickCount(), 25);
    for (const QSize& size : sizes) {
        ShowAt(size, QStringLiteral("histogram-counts-25-ticks"));
        check({ "0", "1", "2", "3", "4" }, SizeName(size).toStdString() + " with 25 ticks");
    }
}

TEST_F(GraphScalesTest, TheTimePlotLeavesOutLabelsThatWouldOverprintAndKeepsBothEnds)
{
    // Times in plain numbers, which the time axis writes as they are.
    MGeoVectorData* counted = EightPoints(QStringLiteral("counted"), PlainNumber);
    ASSERT_TRUE(counted);
    const DataId values = Values(counted, "a", { 1, 2, 3, 4, 5, 6, 7, 8 });
    plainWindow = new MGraphWindow;
    plainWindow->InitializeWindow();
    ASSERT_TRUE(MGraphWindow::SetupTimePlot(values, QString(), plainWindow, counted));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(plainWindow));
    auto* graph = dynamic_cast<MTimePlotWidget*>(plainWindow->GetGraphWidget());
    ASSERT_TRUE(graph);
    // The one slice runs over the times 0 .. 100.
    CheckManyTicks(
        plainWindow.data(), graph, "TimePlotPropertiesDlg", QStringLiteral("timeplot-many-ticks"),
        [graph](QWidget* strip, const QRectF& rect) { return graph->TimeAxisLabels(strip, rect); }, QStringLiteral("0"),
        QStringLiteral("100"));
}

TEST_F(GraphScalesTest, TheVariogramCloudLeavesOutLabelsThatWouldOverprintAndKeepsBothEnds)
{
    GraphRequests::Request request = Request(MVariogramCloudWidget::kRecordTag, { a });
    request.range = 8;
    request.angle = 0;
    request.angleTolerance = 90;
    MVariogramCloudWidget* graph = Open<MVariogramCloudWidget>(request);
    ASSERT_TRUE(graph);
    // Distances from 0 to the range.
    CheckManyTicks(
        window.data(), graph, "VariogramPropertiesDlg", QStringLiteral("variogram-cloud-many-ticks"),
        [graph](QWidget* strip, const QRectF& rect) { return graph->BottomAxisLabels(strip, rect); },
        QStringLiteral("0.0"), QStringLiteral("8.0"));
}
