// The plain graph window with a small graph of the squares geography: the graph's canvas between
// its four strips in the grabbed image, a click on the graph selecting a square for the whole
// geography, the window's record read back through its tag, the tools, dock and properties dialog
// that a kind of graph registered in the test alone gives the window, the window closing when its
// geography or dataset goes; and the base's text, tick-label and page-fitting helpers.

#include "../mapcanvas/MapFixture.h"

#include "GraphRecords.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WindowCommand.h"
#include "frames/GraphKindRegistry.h"
#include "graphwindows/MGraphWindow.h"
#include "layers/MMapLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"

#include <QBuffer>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kTestGraphTag = MSerial::Tag("tgrf");

// The squares as a graph shows them: at the time of any canvas window, where a map takes only an
// animated window's.
class SquaresLayer : public MMapLayer
{
public:
    using MMapLayer::MMapLayer;
    qint64 GetTime() override { return MGeoLayer::GetTime(); }
};

// The smallest graph: the squares as a polygon layer, the world filling the plot, the base's strips
// unless told to paint them, and a record of the shared frame around a test field.
class SquaresGraph : public MGraphWidget
{
public:
    SquaresGraph() { mCanvas->SetKeepAspectRatio(false); }

    static MSerial* Create() { return new SquaresGraph; }

    void ShowContextMenu(QMenu* menu) override { AddContextMenuSkeleton(menu); }
    void RemoveGeographyLayers(MGeoData* geography) override
    {
        if (RemoveLayersOf(geography))
            mFirstDataIds.clear();
    }
    int GetSerialId() const override { return kTestGraphTag; }

    void Show(MGeoVectorData* geography, const MLayerColorScheme& fills)
    {
        auto* layer = new SquaresLayer(MLayer::Polygons, geography);
        ASSERT_TRUE(layer->CreateGraphicsItems());
        mCanvas->AddGeoLayer(layer, 0);
        layer->SetFillColorScheme(fills);
        mFirstDataIds = fills.GetDataIds();
    }

    void DrawLeftAxis(QPainter* painter, const QRectF& rect) override { Paint(painter, rect, Qt::blue, leftRects); }
    void DrawBottomAxis(QPainter* painter, const QRectF& rect) override
    {
        Paint(painter, rect, Qt::magenta, bottomRects);
    }
    // Notes the rectangle; paints it in the colour when told to, else as the base does.
    void Paint(QPainter* painter, const QRectF& rect, Qt::GlobalColor color, QList<QRectF>& rects)
    {
        rects << rect;
        if (paintStrips)
            painter->fillRect(rect, color);
        else
            MGraphWidget::DrawLeftAxis(painter, rect);
    }
    QSize GetLeftAxisSize(QPaintDevice* device) const override
    {
        return labelledLeft ? QSize(LabelledAxisBreadth(device), 0) : MGraphWidget::GetLeftAxisSize(device);
    }

    void Save(QDataStream& stream) override
    {
        MGraphWidget::Save(stream);
        SaveAxisFields(stream);
        stream << testField;
        SaveLayers(stream);
    }
    void Restore(QDataStream& stream) override
    {
        MGraphWidget::Restore(stream);
        RestoreAxisFields(stream);
        stream >> testField;
        RestoreLayers(stream, [](MGeoData* geography) -> MGeoLayer* {
            auto* vector = qobject_cast<MGeoVectorData*>(geography);
            return vector ? new SquaresLayer(MLayer::Polygons, vector) : nullptr;
        });
    }

    bool paintStrips = false;
    bool labelledLeft = false;
    qint32 testField = 0;
    QList<QRectF> leftRects;
    QList<QRectF> bottomRects;
};

bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2
           && std::abs(a.blue() - b.blue()) <= 2;
}

} // namespace

class GraphWindowTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        serialCreators().insert(kTestGraphTag, &SquaresGraph::Create);
        window = new MGraphWindow;
        window->InitializeWindow();
        graph = new SquaresGraph;
        graph->Show(squares, SquareFills());
        window->SetGraph(graph, MGraphWindow::TimePlotGraph);
        window->AttachGraphLayer(Layer());
        graph->SetTime(0);
        window->SetupToolsAndMenu(false, true);
        window->resize(500, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Drawn once square A shows in its fill.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
            return Near(graph->grab().toImage().pixelColor(GraphPixel({ 5, 5 })), kFillA);
            },
            5000));
    }

    void TearDown() override
    {
        delete window.data();
        serialCreators().remove(kTestGraphTag);
        MapFixture::TearDown();
    }

    MGeoLayerCanvas* Canvas() const { return graph->GetLayerCanvas(); }
    SquaresLayer* Layer() const { return static_cast<SquaresLayer*>(Canvas()->GetGeoLayers().value(0)); }
    // The graph-widget pixel over a world point of the plot.
    QPoint GraphPixel(const QPointF& world) const
    {
        return Canvas()->viewport()->mapTo(graph, Canvas()->mapFromScene(world));
    }

    QPointer<MGraphWindow> window;
    SquaresGraph* graph = nullptr;
};

TEST_F(GraphWindowTest, PlotSitsBetweenTenPixelWhiteStrips)
{
    const QImage image = graph->grab().toImage();
    const int w = image.width(), h = image.height();
    for (const QPoint& p : { QPoint(4, h / 2), QPoint(w - 5, h / 2), QPoint(w / 2, 4), QPoint(w / 2, h - 5) })
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    EXPECT_EQ(graph->GetLeftStrip()->width(), 10);
    EXPECT_EQ(graph->GetRightStrip()->width(), 10);
    EXPECT_EQ(graph->GetTopStrip()->height(), 10);
    EXPECT_EQ(graph->GetBottomStrip()->height(), 10);
    // The squares fill the plot's width: A red in the left fifth, B green, C blue.
    EXPECT_TRUE(Near(image.pixelColor(GraphPixel({ 5, 5 })), kFillA));
    EXPECT_TRUE(Near(image.pixelColor(GraphPixel({ 21, 5 })), kFillB));
    EXPECT_TRUE(Near(image.pixelColor(GraphPixel({ 45, 5 })), kFillC));
    EXPECT_EQ(image.pixelColor(GraphPixel({ 15, 5 })), QColor(Qt::white));
}

TEST_F(GraphWindowTest, StripsPaintThroughTheGraphsPainters)
{
    graph->paintStrips = true;
    graph->leftRects.clear();
    graph->update();
    QTRY_VERIFY_WITH_TIMEOUT(!graph->leftRects.isEmpty(), 5000);
    const QImage image = graph->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, image.height() / 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() - 5), QColor(Qt::magenta));
    // Each painter is given its strip's whole rectangle.
    EXPECT_EQ(graph->leftRects.last(), QRectF(0, 0, 10, graph->GetLeftStrip()->height()));
}

TEST_F(GraphWindowTest, WiderLabelFontWidensTheLabelledStrip)
{
    graph->labelledLeft = true;
    graph->SetLabelFont(QFont(QStringLiteral("lucida"), 8));
    const int narrow = graph->GetLeftStrip()->minimumSizeHint().width();
    const QFontMetrics small(QFont(QStringLiteral("lucida"), 8), graph);
    const QFontMetrics title(graph->GetTitleFont(), graph);
    EXPECT_EQ(narrow, small.height() + 5 + title.height() / 2 + title.height());
    graph->SetLabelFont(QFont(QStringLiteral("lucida"), 30));
    QTRY_VERIFY_WITH_TIMEOUT(graph->GetLeftStrip()->width() > narrow, 5000);
}

TEST_F(GraphWindowTest, ClickOnTheGraphSelectsTheSquareForTheGeography)
{
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::NoModifier, Canvas()->mapFromScene(QPointF(25, 8)));
    QTRY_VERIFY_WITH_TIMEOUT(squares->GetAttributes(0)->GetAttribute(1, 1u), 5000);
    EXPECT_FALSE(squares->GetAttributes(0)->GetAttribute(1, 0u));
    EXPECT_FALSE(squares->GetAttributes(0)->GetAttribute(1, 2u));
    QTRY_COMPARE_WITH_TIMEOUT(window->GetSelectionText(), QStringLiteral("1 object selected"), 5000);
    QTest::mouseClick(Canvas()->viewport(), Qt::LeftButton, Qt::ShiftModifier, Canvas()->mapFromScene(QPointF(45, 8)));
    QTRY_COMPARE_WITH_TIMEOUT(window->GetSelectionText(), QStringLiteral("Objects selected: 2"), 5000);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Objects selected: 2")));
}

TEST_F(GraphWindowTest, ContextMenuOffersTheSelectionCommandsItsSelectionAllows)
{
    auto texts = [this] {
        QMenu menu;
        window->ShowContextMenu(&menu);
        QStringList list;
        for (QAction* action : menu.actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return list;
    };
    EXPECT_EQ(texts(), (QStringList { "Select all", "Deselect all", "-", "Copy\tCtrl+C", "Properties", "Print" }));
    Layer()->SetObjectSelected(0, true);
    EXPECT_EQ(texts(), (QStringList { "Select all", "Deselect all", "Invert selection", "New geography from selected",
                                      "Remove selected objects", "-", "Copy\tCtrl+C", "Properties", "Print" }));
    Layer()->SelectAll();
    EXPECT_EQ(texts(), (QStringList { "Select all", "Deselect all", "Invert selection", "New geography from selected",
                                      "-", "Copy\tCtrl+C", "Properties", "Print" }));
}

TEST_F(GraphWindowTest, GraphMenuHoldsTheCommandsOfAWindowWithoutToolModes)
{
    QStringList texts;
    for (QAction* action : window->GetGraphMenu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts, (QStringList { "Select all", "Deselect all", "-", "Copy\tCtrl+C", "Properties", "Print", "-" }));
    EXPECT_EQ(window->GetViewToolBar()->windowTitle(), QStringLiteral("Graph tools"));
    window->SetupToolsAndMenu(true, false);
    EXPECT_EQ(window->GetGraphMenu()->actions().value(0)->text(), QStringLiteral("&Select"));
    EXPECT_EQ(window->GetGraphMenu()->actions().value(9)->text(), QStringLiteral("Export animation"));
}

TEST_F(GraphWindowTest, RecordReadsBackUnderItsTagAndItsOlderTag)
{
    graph->SetXAxisTitle(QStringLiteral("Crime"));
    graph->SetYAxisTitle(QStringLiteral("Count"));
    graph->SetXTickCount(7);
    graph->SetTickLength(9);
    graph->testField = 4242;
    window->SetName(QStringLiteral("Crime graph"));
    QByteArray bytes = SavedRecord(*window);
    for (const char* tag : { "tmgw", "tmgf" }) {
        bytes.replace(0, 4, QByteArray(tag, 4));
        bool atEnd = false;
        std::unique_ptr<MGraphWindow> read = ReadWindowRecord(bytes, atEnd);
        ASSERT_TRUE(read) << tag;
        EXPECT_TRUE(atEnd);
        auto* restored = dynamic_cast<SquaresGraph*>(read->GetGraphWidget());
        ASSERT_TRUE(restored);
        EXPECT_EQ(read->GetGraphType(), int(MGraphWindow::TimePlotGraph));
        EXPECT_EQ(restored->GetXAxisTitle(), QStringLiteral("Crime"));
        EXPECT_EQ(restored->GetYAxisTitle(), QStringLiteral("Count"));
        EXPECT_EQ(restored->GetXTickCount(), 7);
        EXPECT_EQ(restored->GetTickLength(), 9);
        EXPECT_EQ(restored->testField, 4242);
        ASSERT_EQ(restored->GetLayerCanvas()->GetGeoLayers().size(), 1);
        EXPECT_EQ(restored->GetLayerCanvas()->GetGeoLayers().first()->GetGeoData(), squares);
        EXPECT_EQ(read->GetCanvas(), restored->GetLayerCanvas());
    }
}

// A kind of graph registered here alone tells the plain window what to show for the code its
// records keep: the canvas tools when its animation controls change and when its record is read
// back, the statistics dock when read back, and the properties dialog that the window's Properties
// command runs over the window for a graph of the kind's tag. Before the registration and after
// it has left, the window shows none of them for the code.
TEST_F(GraphWindowTest, AKindRegisteredAloneGivesThePlainWindowItsToolsDockAndDialog)
{
    constexpr int kSquaresCode = 9;
    const auto toolsShown = [](MGraphWindow& shown) {
        for (QAction* action : shown.GetViewToolBar()->actions())
            if (action->text() == QLatin1String("&Select"))
                return true;
        return false;
    };
    QList<QPair<MGraphWidget*, QWidget*>> dialogs;
    const auto check = [&](bool registered) {
        dialogs.clear();
        window->ShowAnimationControls(false);
        EXPECT_EQ(toolsShown(*window), registered);
        TriggerWindowCommand(window, QStringLiteral("Properties"));
        EXPECT_EQ(dialogs.size(), registered ? 1 : 0);
        if (registered && dialogs.size() == 1) {
            EXPECT_EQ(dialogs[0].first, graph);
            EXPECT_EQ(dialogs[0].second, window.data());
        }
        bool atEnd = false;
        std::unique_ptr<MGraphWindow> read = ReadWindowRecord(SavedRecord(*window), atEnd);
        ASSERT_TRUE(read);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(read->GetGraphType(), kSquaresCode);
        EXPECT_EQ(read->GetStatsView() != nullptr, registered);
        EXPECT_EQ(toolsShown(*read), registered);
    };
    window->SetGraph(graph, kSquaresCode);
    check(false);

    GraphKindRegistry::Kind squaresGraphs;
    squaresGraphs.name = QStringLiteral("squares graph");
    squaresGraphs.tag = kTestGraphTag;
    squaresGraphs.create = &SquaresGraph::Create;
    squaresGraphs.animated = false;
    squaresGraphs.plainWindowKind = kSquaresCode;
    squaresGraphs.plainModeTools = true;
    squaresGraphs.plainStatistics = true;
    squaresGraphs.plainPropertiesDialog = [&dialogs](MGraphWidget& shown, QWidget* over) {
        dialogs << qMakePair(&shown, over);
    };
    GraphKindRegistry::Register(squaresGraphs);
    check(true);

    // Leaving the registry takes the graph's creator with it; the fixture's own stays for the reader.
    GraphKindRegistry::Unregister(kTestGraphTag);
    serialCreators().insert(kTestGraphTag, &SquaresGraph::Create);
    check(false);
}

TEST_F(GraphWindowTest, RecordWhoseGraphHasNoLayerIsRefused)
{
    auto* empty = new SquaresGraph;
    window->SetGraph(empty, MGraphWindow::TimePlotGraph);
    graph = empty;
    bool atEnd = false;
    EXPECT_FALSE(ReadWindowRecord(SavedRecord(*window), atEnd));
    // The refused record is passed over by its length, so the reader goes on after it.
    EXPECT_TRUE(atEnd);
}

TEST_F(GraphWindowTest, OldRecordsSkipFourIntsAfterTheTitles)
{
    struct Case
    {
        int version;
        int extras;
    };
    for (const Case& c : { Case { 112000, 4 }, Case { 112001, 0 } }) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(3) << QFont(QStringLiteral("lucida"), 8) << qint32(1) << qint32(4) << qint32(5)
                << QStringLiteral("X title") << QStringLiteral("Y title");
            for (int i = 0; i < c.extras; ++i)
                out << qint32(99);
            out << qint32(77);
        }
        struct Reader : SquaresGraph
        {
            void Read(QDataStream& in)
            {
                RestoreAxisFields(in);
                in >> testField;
            }
        } reader;
        LoadingVersionScope scope(c.version);
        QDataStream in(bytes);
        reader.Read(in);
        EXPECT_EQ(in.status(), QDataStream::Ok) << c.version;
        EXPECT_EQ(reader.testField, 77) << c.version;
        EXPECT_EQ(reader.GetYTickCount(), 5) << c.version;
        EXPECT_EQ(reader.GetYAxisTitle(), QStringLiteral("Y title")) << c.version;
    }
}

TEST_F(GraphWindowTest, WindowClosesWhenItsGeographyGoes)
{
    MGeoData* going = squares;
    QMetaObject::invokeMethod(window, "GeographyDying", Q_ARG(MGeoData*, going));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
}

TEST_F(GraphWindowTest, WindowClosesWhenItsDatasetGoesAndStaysForAnother)
{
    const DataId shown = graph->GetDataIds(false).value(0);
    const QList<DataId> other { DataId(int(shown) + 1) }, mine { shown };
    QMetaObject::invokeMethod(window, "DatasetsDyingSlot", Q_ARG(QList<DataId>, other));
    QTest::qWait(50);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(Canvas()->GetLayerCount(), 1);
    QMetaObject::invokeMethod(window, "DatasetsDyingSlot", Q_ARG(QList<DataId>, mine));
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
}

TEST_F(GraphWindowTest, PositionTextIsTheGraphs)
{
    EXPECT_EQ(window->FormatPosition(QPointF(1.5, -2)), QStringLiteral("(1.500000, -2.000000)"));
}

TEST(GraphWidgetHelpers, AxisNumbersKeepToSixCharactersSevenWhenNegative)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Rounded by hand to the width.
    for (const Case& c : { Case { 123456.789, "123457" }, Case { -123456.789, "-123457" }, Case { 0.5, "0.5" },
                           Case { 12.25, "12.25" } }) {
        const QString text = MGraphWidget::FormatAxisNumber(c.value);
        EXPECT_LE(text.size(), c.value < 0 ? 7 : 6) << c.value;
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value;
    }
}

TEST_F(GraphWindowTest, RenderOntoANarrowPageShrinksBothSidesEqually)
{
    struct Case
    {
        int width;
        int left;
    };
    // Strips of 10 and 10: a page of 15 takes (20 - 15) / 2 + 1 = 3 from each, a page of 100 none.
    for (const Case& c : { Case { 15, 7 }, Case { 100, 10 } }) {
        QImage page(c.width, 200, QImage::Format_ARGB32);
        page.fill(Qt::gray);
        graph->leftRects.clear();
        graph->bottomRects.clear();
        {
            QPainter painter(&page);
            graph->Render(&painter, false);
        }
        ASSERT_EQ(graph->leftRects.size(), 1) << c.width;
        EXPECT_EQ(graph->leftRects.first().x(), 0) << c.width;
        EXPECT_EQ(graph->leftRects.first().width(), c.left) << c.width;
        const int plot = c.width - 2 * c.left;
        EXPECT_GE(plot, 1);
        EXPECT_EQ(graph->bottomRects.first().x(), c.left) << c.width;
        EXPECT_EQ(graph->bottomRects.first().width(), plot + 1) << c.width;
        // The plot's frame is black on its left edge.
        EXPECT_EQ(page.pixelColor(c.left, 100), QColor(Qt::black)) << c.width;
    }
}
