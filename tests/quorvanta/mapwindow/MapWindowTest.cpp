// The map window on the known geography of the map-canvas tests: default fills read at pixels, the
// fitted transform, a click selecting square B in two maps of the geography with the selection
// colour and the status text in both, a click on empty ground clearing, a rubber band; mixed time
// formats; the map closing when the dataset of its last layer goes.

#include "../mapcanvas/MapFixture.h"

#include "AdjacencySet.h"
#include "map/DefaultColorSchemes.h"
#include "map/MMapWindow.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <functional>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Colours of the "Bright colors" palette at indexes 0 and 1, as R's RColorBrewer::brewer.pal(9, "Set1")
// lists them: "#E41A1C" and "#377EB8".
const QColor kBright0(228, 26, 28);
const QColor kBright1(55, 126, 184);

// Within two units per channel: blends round either way.
bool Near(const QColor& a, const QColor& b)
{
    const bool near =
        std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
    if (!near)
        qWarning("%s is not near %s", qPrintable(a.name()), qPrintable(b.name()));
    return near;
}

QColor Blend(const QColor& a, const QColor& b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

bool Selected(MGeoVectorData* geography, int object)
{
    return geography->GetAttributes(0)->GetAttribute(1, unsigned(object));
}

} // namespace

class MapWindowTest : public MapFixture
{
protected:
    void TearDown() override
    {
        for (const QPointer<MMapWindow>& window : windows)
            delete window.data();
        MapFixture::TearDown();
    }

    template <typename T>
    DataId AddValues(const QVector<T>& values)
    {
        MVectorDataSource* source = squares->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("values"), TypeCode<T>(), MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return DataId(id);
    }

    // A shown map of the squares coloured by the dataset, its items rebuilt for the view.
    MMapWindow* OpenMap(DataId dataset, TimeFormat format = DateOnly)
    {
        auto* window = new MMapWindow(format);
        windows << window;
        window->resize(700, 320);
        MLayer* layer = window->AddGeography(squares, QStringLiteral("squares"), &dataset, 0);
        EXPECT_TRUE(layer);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Edges at whole x fall on pixel borders when the scale (W - 20) / 50 of the viewport's
        // width W times 20 is whole: the window narrows by up to four pixels beside its legend.
        for (int i = 0; i < 5 && (window->GetMapCanvas()->viewport()->width() - 20) % 5 != 0; ++i)
            window->resize(window->width() - 1, window->height());
        EXPECT_EQ((window->GetMapCanvas()->viewport()->width() - 20) % 5, 0);
        return window;
    }

    static MMapLayer* SquareLayer(MMapWindow* window)
    {
        return qobject_cast<MMapLayer*>(window->GetGeoLayers().value(0));
    }

    static bool Ready(MMapWindow* window) { return Settled(*window->GetMapCanvas(), *SquareLayer(window)); }

    static QPoint PixelOf(MMapWindow* window, const QPointF& world)
    {
        return window->GetMapCanvas()->mapFromScene(world);
    }

    QList<QPointer<MMapWindow>> windows;
};

TEST_F(MapWindowTest, DefaultFillsReadAtPixels)
{
    MSingleColorScheme stored(QColor(10, 20, 30), 1, 1);
    const struct
    {
        const char* what;
        QVector<double> values;
        bool storedScheme;
        QColor a, c;
    } cases[] = {
        { "one value", { 7, 7, 7 }, false, DefaultColorSchemes::kSingleColor, DefaultColorSchemes::kSingleColor },
        { "two values", { 1, 2, 1 }, false, kBright0, kBright0 },
        { "three values, ends of the yellow-red ramp",
          { 1.5, 4, 9 },
          false,
          QColor(255, 255, 178),
          QColor(189, 0, 38) },
        { "a stored scheme", { 1.5, 4, 9 }, true, QColor(10, 20, 30), QColor(10, 20, 30) },
    };
    for (const auto& c : cases) {
        const DataId id = AddValues(c.values);
        if (c.storedScheme)
            squares->GetDataSource()->SetMetaData(id, QStringLiteral("Color scheme"), stored.WriteXml());
        MMapWindow* window = OpenMap(id);
        QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
        const QImage image = Grab(*window->GetMapCanvas());
        EXPECT_EQ(image.pixelColor(PixelOf(window, { 5, 5 })), c.a) << c.what;
        EXPECT_EQ(image.pixelColor(PixelOf(window, { 45, 5 })), c.c) << c.what;
        EXPECT_EQ(image.pixelColor(PixelOf(window, { 25, 5 })), kBackground) << c.what << ": the hole";
        if (c.values[1] == 2) {
            EXPECT_EQ(image.pixelColor(PixelOf(window, { 21.5, 5 })), kBright1) << c.what;
        }
        delete window;
    }

    // Without a dataset the fill is unset: the background shows inside, the outline is black.
    MMapWindow* bare = OpenMap(DataId());
    QTRY_VERIFY_WITH_TIMEOUT(Ready(bare), 10000);
    const QImage image = Grab(*bare->GetMapCanvas());
    EXPECT_EQ(image.pixelColor(PixelOf(bare, { 5, 5 })), kBackground);
    const QPoint edge = PixelOf(bare, { 0, 5 });
    EXPECT_TRUE(Near(image.pixelColor(edge - QPoint(1, 0)), Blend(Qt::black, kBackground)));
}

TEST_F(MapWindowTest, FitsTheWorldByTheTransformFormula)
{
    MMapWindow* window = OpenMap(AddValues(QVector<int> { 1, 2, 3 }));
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
    MMapCanvas* canvas = window->GetMapCanvas();
    EXPECT_EQ(canvas->GetWorldRect(), QRectF(0, 0, 50, 10));
    // The world, wider than the viewport, fills its width less 10 pixels either side:
    // s = (W - 20) / 50.
    const double W = canvas->viewport()->width();
    const double H = canvas->viewport()->height();
    ASSERT_LT((W - 20) / (H - 20), 5.0) << "the world is wider than the viewport";
    const double s = (W - 20) / 50;
    EXPECT_DOUBLE_EQ(canvas->transform().m11(), s);
    EXPECT_DOUBLE_EQ(canvas->transform().m22(), -s);
    // x = 0 lands 10 pixels from the left; y = 5 in the middle of the height.
    const QPoint p = PixelOf(window, { 0, 5 });
    EXPECT_LE(std::abs(p.x() - 10), 1);
    EXPECT_LE(std::abs(p.y() - H / 2), 1);
}

TEST_F(MapWindowTest, ClickSelectsInBothMapsOfTheGeographyWithTheStatusText)
{
    const DataId id = AddValues(QVector<int> { 1, 2, 1 });
    MMapWindow* first = OpenMap(id);
    MMapWindow* second = OpenMap(id);
    QTRY_VERIFY_WITH_TIMEOUT(Ready(first) && Ready(second), 10000);

    QTest::mouseClick(first->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(first, { 21.5, 5 }));
    EXPECT_FALSE(Selected(squares, 0));
    EXPECT_TRUE(Selected(squares, 1));
    EXPECT_FALSE(Selected(squares, 2));
    for (MMapWindow* window : { first, second }) {
        EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("1 object selected")))
            << window->statusBar()->currentMessage().toStdString();
        QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
        const QImage image = Grab(*window->GetMapCanvas());
        // B's left edge lies on a pixel border: the one-pixel outline is the even blend of the
        // selection colour with the background outside; A's stays black.
        const QPoint bEdge = PixelOf(window, { 20, 5 });
        const QPoint aEdge = PixelOf(window, { 0, 5 });
        EXPECT_TRUE(Near(image.pixelColor(bEdge - QPoint(1, 0)), Blend(kHighlight, kBackground)));
        EXPECT_TRUE(Near(image.pixelColor(aEdge - QPoint(1, 0)), Blend(Qt::black, kBackground)));
    }

    // Empty ground in the second map clears the selection everywhere.
    QTest::mouseClick(second->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(second, { 25, 5 }));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Selected(squares, i)) << i;
    EXPECT_TRUE(first->GetSelectionText().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(Near(Grab(*first->GetMapCanvas()).pixelColor(PixelOf(first, { 20, 5 }) - QPoint(1, 0)),
                                  Blend(Qt::black, kBackground)),
                             5000);

    // A rubber band from above A's left half to below the gap between B and C takes A and B.
    QWidget* viewport = first->GetMapCanvas()->viewport();
    const QPoint from = PixelOf(first, { 2, 12 });
    const QPoint to = PixelOf(first, { 35, -2 });
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    DragTo(viewport, from + QPoint(6, 5));
    DragTo(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(Selected(squares, 0));
    EXPECT_TRUE(Selected(squares, 1));
    EXPECT_FALSE(Selected(squares, 2));
    EXPECT_EQ(second->GetSelectionText(), QStringLiteral("Objects selected: 2"));
}

TEST_F(MapWindowTest, StatusBarSaysDrawingLayerWhileAZoomIsRedrawn)
{
    MMapWindow* window = OpenMap(AddValues(QVector<int> { 1, 2, 3 }));
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
    // The message of the first drawing goes after two seconds.
    const QString drawing = QStringLiteral("Drawing layer...");
    QTRY_VERIFY_WITH_TIMEOUT(window->statusBar()->currentMessage() != drawing, 5000);
    QStringList messages;
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged,
                     [&](const QString& message) { messages << message; });
    // A click in zoom-in mode zooms about square B; its items are rebuilt for the new view.
    window->GetZoomInAction()->trigger();
    const QTransform fitted = window->GetMapCanvas()->transform();
    QTest::mouseClick(window->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(window, { 21.5, 5 }));
    EXPECT_NE(window->GetMapCanvas()->transform(), fitted);
    QTRY_VERIFY_WITH_TIMEOUT(messages.contains(drawing), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty() && messages.last().isEmpty(), 5000) << "gone two seconds later";
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
}

TEST_F(MapWindowTest, TimeFormatsMixOnlyAsTheRulesSay)
{
    // A dates map takes a geography of dates and times and becomes one.
    squares->SetTimeFormat(DateAndTime);
    MMapWindow* dates = OpenMap(DataId(), DateOnly);
    EXPECT_EQ(dates->GetTimeFormat(), DateAndTime);
    // A dates-and-times map stays so with a dates geography.
    wells->SetTimeFormat(DateOnly);
    DataId none;
    EXPECT_TRUE(dates->AddGeography(wells, QStringLiteral("wells"), &none, 0));
    EXPECT_EQ(dates->GetTimeFormat(), DateAndTime);

    // Times of day and plain numbers mix with nothing else.
    squares->SetTimeFormat(PlainNumber);
    auto* times = new MMapWindow(TimeOfDay);
    windows << times;
    EXPECT_THROW(times->AddGeography(squares, QStringLiteral("squares"), &none, 0), velt_error);
}

TEST_F(MapWindowTest, TimeSpanFollowsTheGeographyAndTheMapClosesWithItsLastLayer)
{
    const DataId id = AddValues(QVector<int> { 1, 2, 3 });
    QPointer<MMapWindow> window = OpenMap(id);
    // The squares exist over [0, 100]: the map spans it and starts at the dataset's start.
    qint64 start = -1, end = -1;
    window->GetTimeRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 100);
    EXPECT_EQ(window->GetCurrentTime(), 0);
    EXPECT_EQ(window->GetRealizationCount(), 1);

    squares->GetDataSource()->RemoveDataset(id);
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 5000);
}

TEST_F(MapWindowTest, TimeStepsShowTheObservationsOfTheTime)
{
    // Square 0 over [0, 40]; object 1 a square at x 20 over [0, 50] that moves to x 40 over (50, 100].
    VELTBuilder builder(RectInT(Rect2D { 0, 50, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
    builder.CreateChain({ new KRPolygon(Square(0, 0, 10)) }, { Range("[0,40]") }, 0);
    builder.CreateChain({ new KRPolygon(Square(20, 0, 10)), new KRPolygon(Square(40, 0, 10)) },
                        { Range("[0,50]"), Range("(50,100]") }, 1);
    MGeoVectorData* moving = Register(builder, QStringLiteral("moving"));
    ASSERT_TRUE(moving);
    auto* window = new MMapWindow(DateOnly);
    windows << window;
    window->resize(700, 320);
    DataId none;
    ASSERT_TRUE(window->AddGeography(moving, QStringLiteral("moving"), &none, 0));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* layer = qobject_cast<MMapLayer*>(window->GetGeoLayers().value(0));
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetItems().size(), 2);
    const auto shown = [layer] {
        QString text;
        for (int object = 0; object < layer->GetItems().size(); ++object)
            for (int i = 0; i < layer->GetItems()[object].size(); ++i)
                if (dynamic_cast<QGraphicsItem*>(layer->GetItems()[object][i])->isVisible())
                    text += QStringLiteral("%1.%2 ").arg(object).arg(i);
        return text.trimmed();
    };
    EXPECT_EQ(window->GetCurrentTime(), 0);
    EXPECT_EQ(shown(), QStringLiteral("0.0 1.0"));
    const struct
    {
        qint64 time;
        const char* items;
    } steps[] = { { 45, "1.0" }, { 75, "1.1" }, { 40, "0.0 1.0" }, { 50, "1.0" }, { 51, "1.1" }, { 10, "0.0 1.0" } };
    for (const auto& step : steps) {
        window->UpdateTime(step.time, false);
        EXPECT_EQ(shown(), QString::fromLatin1(step.items)) << step.time;
        // A refresh of the look in between changes nothing of what the time shows.
        layer->RefreshItems();
        EXPECT_EQ(shown(), QString::fromLatin1(step.items)) << step.time << " after a refresh";
    }
    // A hidden layer shows nothing at any time, and everything of the time again when shown.
    layer->SetVisible(false);
    window->UpdateTime(75, false);
    EXPECT_EQ(shown(), QString());
    layer->SetVisible(true);
    window->UpdateTime(20, false);
    EXPECT_EQ(shown(), QStringLiteral("0.0 1.0"));
    window->GetMapCanvas()->ShutDownLayers();
}

namespace {

// The entries of the context menu that a right click at the pixel opens, "-" for separators and
// sub-menus as "title[entries]"; the menu is closed again.
QString ContextMenuAt(QWidget* viewport, const QPoint& pixel, const std::function<void(QMenu*)>& use = {})
{
    QString entries;
    QTimer::singleShot(100, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        std::function<QString(QMenu*)> texts = [&](QMenu* m) {
            QStringList list;
            for (QAction* action : m->actions())
                list << (action->isSeparator() ? QStringLiteral("-")
                         : action->menu()      ? action->text() + "[" + texts(action->menu()) + "]"
                                               : action->text());
            return list.join(QLatin1Char(','));
        };
        entries = texts(menu);
        if (use)
            use(menu);
        menu->close();
    });
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, pixel);
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, pixel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !entries.isEmpty(); }, 5000));
    return entries;
}

} // namespace

TEST_F(MapWindowTest, ContextMenuFollowsTheSelectionAndSwitchesNeighbours)
{
    MMapWindow* window = OpenMap(AddValues(QVector<int> { 1, 2, 1 }));
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
    QWidget* viewport = window->GetMapCanvas()->viewport();
    const QPoint b = PixelOf(window, { 21.5, 5 });
    EXPECT_EQ(ContextMenuAt(viewport, b),
              QStringLiteral("Inspect this location,-,Select all,Deselect all,Copy\tCtrl+C,Print"));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, b);
    ASSERT_TRUE(Selected(squares, 1));
    EXPECT_EQ(ContextMenuAt(viewport, b),
              QStringLiteral("Inspect this location,-,Zoom to selected,Select all,Deselect all,Invert selection,"
                             "New geography from selected,Remove selected objects,-,Copy\tCtrl+C,Print"));

    // With every object selected nothing would be left to remove.
    window->GetMapCanvas()->SelectAll();
    EXPECT_EQ(ContextMenuAt(viewport, b),
              QStringLiteral("Inspect this location,-,Zoom to selected,Select all,Deselect all,Invert selection,"
                             "New geography from selected,-,Copy\tCtrl+C,Print"));

    // A weight set of the squares: its entry switches the neighbour display on, and off again.
    AdjacencySet* created = MGeoData::CreateDefaultAdjacencySet(squares, false);
    ASSERT_TRUE(created && squares->AddSpatialWeightSet(created));
    const int set = created->GetId();
    MGeoLayer* layer = window->GetGeoLayers()[0];
    const QString name = squares->GetSpatialWeightSet(set)->GetName();
    const auto choose = [](QMenu* menu) {
        QMenu* neighbours = menu->actions()[menu->actions().size() - 3]->menu();
        ASSERT_TRUE(neighbours);
        neighbours->actions()[0]->menu()->actions()[0]->trigger();
    };
    EXPECT_TRUE(ContextMenuAt(viewport, b, choose)
                    .endsWith(QStringLiteral("-,Show object neighbors[squares[%1]],Copy\tCtrl+C,Print").arg(name)));
    EXPECT_TRUE(layer->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(layer->GetSelectedObjectWeightSetId(), set);
    ContextMenuAt(viewport, b, choose);
    EXPECT_FALSE(layer->GetUseSelectedObjectWeightSet() && layer->GetSelectedObjectWeightSetId() == set);
}

TEST_F(MapWindowTest, RealizationCountIsTheLargestOfTheLayersDatasets)
{
    MVectorDataSource* source = squares->GetVectorDataSource();
    auto* window = new MMapWindow(DateOnly);
    windows << window;
    for (const int realizations : { 1, 3, 5 }) {
        DataId id(source->NewVectorDataset(QStringLiteral("r%1").arg(realizations), DataTypeCode::Integer,
                                           MVectorDataset::TimeSlice, realizations));
        for (int r = 0; r < realizations; ++r)
            ASSERT_TRUE(source->AddTimeSliceValues(id, r, TimeStamp(0, 100, true, true),
                                                   QVector<int> { r, r + 1, r + 2 }, {}, true, true));
        ASSERT_TRUE(window->AddGeography(squares, QStringLiteral("layer"), &id, 0));
    }
    EXPECT_EQ(window->GetRealizationCount(), 5);
    // The layer of five realizations leaves; three remain the most.
    window->RemoveLayers({ window->GetGeoLayers()[0] });
    EXPECT_EQ(window->GetRealizationCount(), 3);
    window->GetMapCanvas()->ShutDownLayers();
}

TEST_F(MapWindowTest, ChangedValuesRebuildTheLayerWithItsSchemeAndSelection)
{
    const DataId id = AddValues(QVector<int> { 1, 2, 1 });
    MMapWindow* window = OpenMap(id);
    // A second view of the squares keeps their selection while the layer is made again.
    MMapWindow* other = OpenMap(DataId());
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window) && Ready(other), 10000);
    // Layer ids are never reused, unlike the memory of a deleted layer.
    const int before = window->GetGeoLayers()[0]->GetLayerId();
    QTest::mouseClick(window->GetMapCanvas()->viewport(), Qt::LeftButton, Qt::NoModifier, PixelOf(window, { 45, 5 }));
    ASSERT_TRUE(Selected(squares, 2));

    // B takes the value 1 as well: the layer is made again with its two categories.
    MVectorDataSource* source = squares->GetVectorDataSource();
    ASSERT_TRUE(
        source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 1, 1 }, {}, true, true));
    source->AnnounceChangedDataset(id);
    ASSERT_EQ(window->GetGeoLayers().size(), 1);
    EXPECT_NE(window->GetGeoLayers()[0]->GetLayerId(), before);
    EXPECT_EQ(window->GetGeoLayers()[0]->GetFillColorScheme().GetType(), 4);
    EXPECT_TRUE(Selected(squares, 2));
    QTRY_VERIFY_WITH_TIMEOUT(Ready(window), 10000);
    EXPECT_EQ(Grab(*window->GetMapCanvas()).pixelColor(PixelOf(window, { 21.5, 5 })), kBright0);
}
