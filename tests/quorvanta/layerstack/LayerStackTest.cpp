// The older drawing surface: the layer view's transforms and world bounds against their closed
// forms, its fitted layout, what it draws (pixels of the grabbed view, selected objects of every
// layer above the rest), selection by click, Shift click and rubber band on the geography's shared
// selection, the position text, the zoom limit, and its records in each layout.

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "LoadingVersionScope.h"
#include "MAttributes.h"
#include "ShellApplication.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "geography/MGeoVectorData.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/LittleEndianDoubles.h"
#include "layers/MVELTLayer.h"
#include "map/MLayerStack.h"
#include "map/MLayerView.h"
#include "map/MMapStack.h"
#include "map/MMapStackWindow.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"
#include "../layers/ProbeLayer.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

// The tests drive real widgets and geographies end to end. The fixture writes shapes to a block
// file, loads that as a geography registered with the controller, wraps it in a layer and shows it
// in a window of fixed size, so expected pixels and ids can be worked out by hand. Interaction
// tests send mouse events and read back pixels or selected ids; record tests compose bytes,
// restore them under a chosen loading version and check that the stream ends exactly where the
// record does. Geographies are found again by id through the controller, which therefore stays
// installed until the window is gone. This environment is registered during static initialisation,
// and googletest owns it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QColor kWhite(Qt::white);
// The two fills differ from white and from each other, so one pixel tells which layer, if any, was
// drawn there.
const QColor kFill(20, 160, 40);
const QColor kOther(200, 30, 30);

// Collects log texts so that a test can check which warning a failed read left; the flag passed
// with each text is dropped.
class LoggingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool) override { log.append(text); }
    QStringList log;
};

// A stack without margins that keeps the position texts it is shown.
class PlainStack : public MLayerStack
{
public:
    void GeographyDying(MGeoData*) override {}
    int GetSerialId() const override { return Tag("test"); }
    // With no margins the drawing can fill the whole viewport, which keeps the conversion from
    // pixel to world a plain ratio.
    void GetMargins(int& left, int& right, int& top, int& bottom) const override { left = right = top = bottom = 0; }
    void ShowPosition(const QString& text) override { positions.append(text); }
    QStringList positions;
};

class LayerStackTest : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the controller last; TearDown undoes this in the
        // opposite order.
        FreshBlockStore::SetUp();
        DrawableObjectTypes::Register();
        InitializeCInterface(&controller);
    }
    void TearDown() override
    {
        // The window goes first, taking its layers along while the controller and its geographies
        // can still be reached. The controller itself is a member and outlives this method.
        window.reset();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // Builds a geography in which object i exists over times[i], so times needs at least as many
    // entries as objects. The tests count on ids following the order of the list: the first object
    // has id 0. The result is registered with the controller, and callers must not delete it.
    MGeoVectorData* AddGeography(const QVector<TreeObject*>& objects, const QVector<timeRange>& times)
    {
        // Shapes and times have to fit this frame: -100 to 100 on both axes and the closed time
        // range 0 to 100.
        VELTBuilder builder(RectInT(Rect2D { -100, 100, -100, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // Each object gets a chain of its own with a single time range, so no two shapes are
        // versions of one object.
        for (int i = 0; i < objects.size(); ++i)
            builder.CreateChain({ objects[i] }, { times[i] }, -1);
        // The counter rises here and is read again for the geography's name, so the first call
        // gives g1.geo and "g1", and a second geography in the same test gets its own file.
        const std::string path = dir.filePath(QStringLiteral("g%1.geo").arg(++files)).toStdString();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MGeoVectorData(QStringLiteral("g%1").arg(files), DateOnly, QString());
        // release() gives up the unique pointer's ownership, so the opened tree passes to the
        // geography.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        // Layer records store the geography's id, so restoring one depends on this entry.
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    // columns x rows squares of 10 from (0, 0); object i in column i mod columns, row i div
    // columns from the bottom; over [0, 100] unless other times are given.
    MGeoVectorData* AddSquares(int columns = 3, int rows = 3, const QVector<timeRange>& given = {})
    {
        QVector<TreeObject*> squares;
        QVector<timeRange> times;
        for (int i = 0; i < columns * rows; ++i) {
            // The integer division gives the row. With 3 columns, object 7 has column 1 and row 2,
            // so it covers 10 to 20 across and 20 to 30 up.
            const double x = 10 * (i % columns), y = 10 * (i / columns);
            squares.append(
                new KRPolygon(QVector<QPointF> { { x, y }, { x, y + 10 }, { x + 10, y + 10 }, { x + 10, y } }));
            // Given times must hold one range for every square, since they are indexed by the same
            // i.
            times.append(given.isEmpty() ? timeRange(0, 100, true, true) : given[i]);
        }
        return AddGeography(squares, times);
    }

    // Makes a layer with its drawable geography built; the tests pass kind 0 for points and 2 for
    // polygons. The caller owns the result until it is added to a view or stack, and must delete
    // it otherwise.
    static MVELTLayer* Built(MGeoVectorData* geography, int kind)
    {
        auto* layer = new MVELTLayer(kind, geography);
        EXPECT_TRUE(layer->BuildDrawableGeography());
        return layer;
    }

    static void Fill(MLayer* layer, const QColor& colour)
    {
        // A single colour paints every object alike, so a sampled pixel does not depend on
        // attribute values.
        layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(colour, 1, 1), DataId(-1)));
    }

    // A map window of the given viewport size, shown.
    MMapStackWindow& ShownWindow(int width, int height)
    {
        // A second call in the same test destroys the earlier window, so references and view
        // pointers taken from it must not be used afterwards.
        window = std::make_unique<MMapStackWindow>();
        // A frame would take pixels from the viewport, which would then be smaller than the size
        // asked for.
        window->GetMapStack()->setFrameShape(QFrame::NoFrame);
        window->show();
        window->GetMapStack()->resize(width, height);
        // Equal minimum and maximum sizes keep adjustSize below from giving the stack another
        // size.
        window->GetMapStack()->setMinimumSize(width, height);
        window->GetMapStack()->setMaximumSize(width, height);
        window->adjustSize();
        // Pending resize and layout events run here; pixel positions computed before them could be
        // out of date.
        QCoreApplication::processEvents();
        return *window;
    }

    // Gives the pixel of a world point in the current drawing, rounded to whole pixels. The result
    // goes stale as soon as the view's size, zoom or world changes.
    static QPoint PixelOf(MLayerView* view, double x, double y)
    {
        return view->WorldToPixel(QRectF(), QPointF(x, y)).toPoint();
    }

    // The view as the screen shows it, once every posted redraw ran.
    static QImage Grabbed(MLayerView* view)
    {
        // The second pass gives work that was queued during the first a chance to run before the
        // picture is taken.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return view->grab().toImage();
    }

    static void Move(QWidget* widget, const QPoint& to, Qt::MouseButtons buttons,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // A move names no button as its cause and lists the held ones separately, which is how a
        // drag differs from hovering. sendEvent delivers at once, so the view's state can be
        // checked right after the call.
        QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(widget, &move);
    }

    // The tests compare whole vectors, so order counts: ids come in ascending order, not in the
    // order of the clicks. Clicking 4 and then 2 with Shift gives 2, 4.
    static QVector<unsigned> Selected(MLayer* layer) { return layer->GetAttributes()->GetIdsByState(1, true); }

    // Declared first and so destroyed last, after the window and the directory.
    LoggingController controller;
    QTemporaryDir dir;
    int files = 0;
    std::unique_ptr<MMapStackWindow> window;
};

TEST_F(LayerStackTest, TransformsFollowTheirClosedForms)
{
    MLayerView view;
    view.resize(200, 100);
    // The order is xmin, xmax, ymin, ymax. The 20 x 40 world over 200 x 100 pixels gives 0.1 units
    // per pixel across but 0.4 down, so mixing up the axes would show.
    view.SetWorldRect(Rect2D { 10, 30, 100, 140 });
    // x = 10 + 50 * 20 / 200, y = 100 + 40 * (1 - 25 / 100).
    EXPECT_EQ(view.MapToWorld(QPointF(50, 25)), QPointF(15, 130));
    // World y grows upwards and pixel y downwards, so the top edge at pixel 25 gives ymax = 140 -
    // 25 * 0.4 = 130 and the bottom edge at 75 gives ymin = 110.
    const Rect2D world = view.PixelToWorld(QRectF(50, 25, 100, 50));
    EXPECT_DOUBLE_EQ(world.xmin, 15);
    EXPECT_DOUBLE_EQ(world.xmax, 25);
    EXPECT_DOUBLE_EQ(world.ymin, 110);
    EXPECT_DOUBLE_EQ(world.ymax, 130);
    // Into the drawing rectangle for an empty target: x = 200 * 15 / 20, y = 100 - 100 * 10 / 40.
    EXPECT_EQ(view.WorldToPixel(QRectF(), QPointF(25, 110)), QPointF(150, 75));
    // A target that is not empty replaces the drawing rectangle, offset included: x = 10 + 400 *
    // 15 / 20 and y = 20 + 200 * (1 - 10 / 40).
    EXPECT_EQ(view.WorldToPixel(QRectF(10, 20, 400, 200), QPointF(25, 110)), QPointF(310, 170));
}

TEST_F(LayerStackTest, BoundsOfNoLayerAndOfASinglePoint)
{
    MLayerView view;
    view.resize(200, 100);
    // Without layers there is nothing to measure: the call reports failure and the world keeps an
    // xmax of 1.
    EXPECT_FALSE(view.CalculateBounds());
    EXPECT_EQ(view.GetWorldRect().xmax, 1.0);
    EXPECT_EQ(view.GetLayerPosition(12345), -1);

    MVELTLayer* point = Built(AddGeography({ new KRPoint(5, 7) }, { timeRange(0, 100, true, true) }), 0);
    view.AddLayer(point, 0);
    // A single point has no extent, which would leave nothing to scale by, so the world reaches
    // one unit to each side: 5 becomes 4 to 6 and 7 becomes 6 to 8. Adding the layer was enough to
    // update it.
    const Rect2D world = view.GetWorldRect();
    EXPECT_EQ(world.xmin, 4.0);
    EXPECT_EQ(world.xmax, 6.0);
    EXPECT_EQ(world.ymin, 6.0);
    EXPECT_EQ(world.ymax, 8.0);
    EXPECT_EQ(view.GetLayerPosition(point->GetLayerId()), 0);
    // The view owns its layers from here.
}

TEST_F(LayerStackTest, MarginsWidenTheWorldByTheSymbolMargin)
{
    // Four squares in a row: 40 x 10. A polygon layer's symbol margin is its line width 1 plus 1,
    // so m = 2 + 4 = 6 pixels; the view is 200 x 100 pixels and has no stack margins.
    struct Case
    {
        int aspect;
        Rect2D expected;
    };
    // When the world's shape is kept, the far margin is taken from an extent the near margin has
    // already widened. Vertically, ymin moves to -1.2 first, the height becomes 11.2, and the top
    // gains 6 * 11.2 / 50 = 1.344 instead of 1.2. When the world follows the view, both sides gain
    // the same.
    const Case cases[] = {
        // 0: o = 40 / 200 * 6, q = 10 / 100 * 6.
        { MLayerView::FollowView, Rect2D { -1.2, 41.2, -0.6, 10.6 } },
        // 2: r = 4 >= 200 / 100, pw = 200, ph = 50; ymin = -6 * 10 / 50, ymax = 10 + 6 * 11.2 / 50;
        // xmin = -6 * 40 / 200, xmax = 40 + 6 * 41.2 / 200.
        { MLayerView::KeepWorld, Rect2D { -1.2, 41.236, -1.2, 11.344 } },
    };
    MGeoVectorData* row = AddSquares(4, 1);
    for (const Case& c : cases) {
        MLayerView view;
        view.resize(200, 100);
        // Margins and aspect are set before the layer is added, because the test asks for no
        // recalculation afterwards.
        view.SetUseMargins(true);
        view.SetAspectType(c.aspect);
        view.AddLayer(Built(row, 2), 0);
        const Rect2D world = view.GetWorldRect();
        // The margins come from divisions whose results have no exact binary form, hence a
        // tolerance instead of equality.
        EXPECT_NEAR(world.xmin, c.expected.xmin, 1e-12) << c.aspect;
        EXPECT_NEAR(world.xmax, c.expected.xmax, 1e-12) << c.aspect;
        EXPECT_NEAR(world.ymin, c.expected.ymin, 1e-12) << c.aspect;
        EXPECT_NEAR(world.ymax, c.expected.ymax, 1e-12) << c.aspect;
    }
}

TEST_F(LayerStackTest, TheMapIsCentredInItsViewportAndDrawsItsLayers)
{
    MMapStackWindow& shown = ShownWindow(220, 170);
    MMapStack* stack = shown.GetMapStack();
    MLayerView* view = stack->GetView();
    // The pixel figures below hold for exactly this viewport, so the test stops here if the layout
    // gave another size.
    ASSERT_EQ(stack->viewport()->size(), QSize(220, 170));
    MVELTLayer* squares = Built(AddSquares(), 2);
    stack->AddLayer(squares, 0);
    Fill(squares, kFill);
    shown.UpdateTime(0, true);
    // Margins of 10: 200 x 150 pixels for a square world, so 150 x 150 placed (220 - 150 - 20) / 2
    // = 25 pixels further right.
    EXPECT_EQ(view->GetDrawingRect(), QRectF(35, 10, 150, 150));
    const QImage image = Grabbed(view);
    // Samples are taken at square centres, well away from the outlines, which have another colour.
    EXPECT_EQ(image.pixelColor(PixelOf(view, 15, 15)), kFill);
    EXPECT_EQ(image.pixelColor(PixelOf(view, 5, 25)), kFill);
    EXPECT_EQ(image.pixelColor(20, 85), kWhite); // left of the drawing
    EXPECT_EQ(image.pixelColor(110, 4), kWhite); // above it
}

TEST_F(LayerStackTest, SelectedObjectsOfEveryLayerDrawAboveTheUnselectedOfAll)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MMapStack* stack = shown.GetMapStack();
    MLayerView* view = stack->GetView();
    MVELTLayer* top = Built(AddSquares(), 2);
    // The single square lies exactly under square 0 of the upper layer, so the point (5, 5)
    // belongs to both and shows which was painted last.
    MVELTLayer* below = Built(AddSquares(1, 1), 2);
    stack->AddLayer(top, 0);
    stack->AddLayer(below, 1);
    Fill(top, kFill);
    Fill(below, kOther);
    shown.UpdateTime(0, true);
    const QPoint inside = PixelOf(view, 5, 5);
    EXPECT_EQ(Grabbed(view).pixelColor(inside), kFill);
    // Selection changes the painting order but not the fill, so the lower layer's own colour is
    // expected on top.
    below->SelectAll();
    EXPECT_EQ(Grabbed(view).pixelColor(inside), kOther);
    // Outside the lower layer's square the upper layer shows.
    EXPECT_EQ(Grabbed(view).pixelColor(PixelOf(view, 25, 25)), kFill);
}

TEST_F(LayerStackTest, ClicksSelectOnTheTopVisibleLayerAndShiftAddsToTheSelection)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MLayerView* view = shown.GetMapStack()->GetView();
    MVELTLayer* squares = Built(AddSquares(), 2);
    shown.GetMapStack()->AddLayer(squares, 0);
    shown.UpdateTime(0, true);

    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PixelOf(view, 15, 15));
    // The point (15, 15) lies in column 1 and row 1, which is object 1 * 3 + 1 = 4. In the same
    // way (25, 5) is object 2 and (5, 25) is object 6.
    EXPECT_EQ(Selected(squares), QVector<unsigned> { 4 });
    QTest::mouseClick(view, Qt::LeftButton, Qt::ShiftModifier, PixelOf(view, 25, 5));
    EXPECT_EQ(Selected(squares), (QVector<unsigned> { 2, 4 }));
    // Without Shift the click replaces the selection, so 2 and 4 are dropped.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PixelOf(view, 5, 25));
    EXPECT_EQ(Selected(squares), QVector<unsigned> { 6 });

    // A drag of 10 pixels (Manhattan) is still a click.
    const QPoint press = PixelOf(view, 15, 15);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, press);
    // 6 + 4 makes exactly 10, the largest distance that still counts as a click; no band may
    // remain after the release.
    Move(view, press + QPoint(6, 4), Qt::LeftButton);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, press + QPoint(6, 4));
    EXPECT_EQ(Selected(squares), QVector<unsigned> { 4 });
    EXPECT_FALSE(view->IsUsingSelectionRect());

    // A hidden layer is not asked: a click clears the selection and selects nothing.
    squares->SetVisible(false);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, PixelOf(view, 15, 15));
    EXPECT_TRUE(Selected(squares).isEmpty());
}

TEST_F(LayerStackTest, ARubberBandSelectsAndAPressInsideMovesIt)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MLayerView* view = shown.GetMapStack()->GetView();
    MVELTLayer* squares = Built(AddSquares(), 2);
    shown.GetMapStack()->AddLayer(squares, 0);
    shown.UpdateTime(0, true);

    // Polygons are picked by their centroids: the band over (1, 11)-(19, 29) holds 3, 4, 6 and 7.
    const QPoint from = PixelOf(view, 1, 29);
    // World y points up, so the drag from y = 29 to y = 11 runs from the band's upper left corner
    // to its lower right.
    const QPoint to = PixelOf(view, 19, 11);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    Move(view, to, Qt::LeftButton);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(Selected(squares), (QVector<unsigned> { 3, 4, 6, 7 }));
    // The band has to stay after the release, since the second half of the test grips it.
    ASSERT_TRUE(view->IsUsingSelectionRect());
    EXPECT_EQ(view->GetDragState(), 0);

    // Pressing inside the shown band moves it: 10 world units to the right takes 4, 5, 7 and 8.
    const QPoint grip = PixelOf(view, 10, 20);
    const QPoint moved = PixelOf(view, 20, 20);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(view->GetDragState(), 2);
    // Gripping the band leaves the selection as it was; the new one is checked after the release.
    EXPECT_EQ(Selected(squares), (QVector<unsigned> { 3, 4, 6, 7 }));
    Move(view, moved, Qt::LeftButton);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, moved);
    // The band now covers 11 to 29 on both axes. The centroids of 3 and 6 at x = 5 fall out and
    // those of 5 and 8 at x = 25 come in, so a move replaces the selection.
    EXPECT_EQ(Selected(squares), (QVector<unsigned> { 4, 5, 7, 8 }));
    EXPECT_TRUE(view->IsUsingSelectionRect());

    // Deselect all hides the band.
    view->DeselectAll();
    EXPECT_FALSE(view->IsUsingSelectionRect());
    EXPECT_TRUE(Selected(squares).isEmpty());
}

TEST_F(LayerStackTest, ATimeChangeChangesWhatIsDrawnAndQueriesFollow)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MLayerView* view = shown.GetMapStack()->GetView();
    // Square 0 exists over [0, 50) only.
    QVector<timeRange> times(9, timeRange(0, 100, true, true));
    // The flags make the start closed and the end open, so the square exists at 0 but no longer at
    // 50.
    times[0] = timeRange(0, 50, true, false);
    MVELTLayer* squares = Built(AddSquares(3, 3, times), 2);
    shown.GetMapStack()->AddLayer(squares, 0);
    Fill(squares, kFill);
    shown.SetCurrentTime(10);
    // This pixel is reused at the later times, which works because the world does not shrink when
    // the square disappears.
    const QPoint first = PixelOf(view, 5, 5);
    EXPECT_EQ(Grabbed(view).pixelColor(first), kFill);
    shown.SetCurrentTime(70);
    EXPECT_EQ(Grabbed(view).pixelColor(first), kWhite);
    EXPECT_EQ(Grabbed(view).pixelColor(PixelOf(view, 15, 15)), kFill);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_TRUE(Selected(squares).isEmpty());
    shown.SetCurrentTime(20);
    // Going back in time makes the square both visible and selectable again, so picking uses the
    // current time too.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, first);
    EXPECT_EQ(Selected(squares), QVector<unsigned> { 0 });
}

TEST_F(LayerStackTest, TheContextMenuFollowsTheSelectionOfTheFirstVisibleLayer)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MLayerView* view = shown.GetMapStack()->GetView();
    MVELTLayer* squares = Built(AddSquares(), 2);
    shown.GetMapStack()->AddLayer(squares, 0);
    shown.UpdateTime(0, true);
    // Right clicks open the menu; its entries are read and the menu closed, as a user would.
    const auto entries = [view](const QPoint& at) {
        QStringList texts;
        // The timer must be armed before the click: the menu runs its own event loop inside the
        // click, and the timer fires there. The captured list is still alive then because the
        // click returns after the menu has closed.
        QTimer::singleShot(50, [&texts] {
            // If no menu is open the list stays empty, and the comparison in the test fails
            // instead of hanging.
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions())
                    texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
                menu->close();
            }
        });
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, at);
        return texts;
    };
    const QPoint inside = PixelOf(view, 15, 15);
    EXPECT_EQ(entries(inside),
              (QStringList { "Inspect this location", "-", "Select all", "Deselect all", "Copy\tCtrl+C", "Print" }));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, inside);
    // One of nine squares is selected, so the entries that work on a selection appear, and removal
    // is offered because eight would be left.
    EXPECT_EQ(entries(inside), (QStringList { "Inspect this location", "-", "Zoom to selected", "Select all",
                                              "Deselect all", "Invert selection", "New geography from selected",
                                              "Remove selected objects", "-", "Copy\tCtrl+C", "Print" }));
    // With every object selected nothing would be left.
    view->SelectAll();
    EXPECT_FALSE(entries(inside).contains(QStringLiteral("Remove selected objects")));
}

// Layer ids grow for the whole session. A layer made after 32,767 others still offers its weight
// sets in the context menu, and choosing one shows the selection's neighbours through that set;
// choosing again switches them off.
TEST_F(LayerStackTest, TheNeighbourEntriesServeLayersOfAnyId)
{
    // Each temporary layer uses up an id. The loop ends once one has reached 32,767, so the next
    // layer made is above the range of a short.
    while (ProbeLayer().GetLayerId() < SHRT_MAX) {
    }
    MMapStackWindow& shown = ShownWindow(220, 220);
    MLayerView* view = shown.GetMapStack()->GetView();
    MGeoVectorData* geography = AddSquares();
    ASSERT_TRUE(geography->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(geography, false)));
    const int weights = geography->GetSpatialWeightsIds().first();
    MVELTLayer* squares = Built(geography, 2);
    ASSERT_GT(squares->GetLayerId(), SHRT_MAX);
    shown.GetMapStack()->AddLayer(squares, 0);
    shown.UpdateTime(0, true);
    const QPoint inside = PixelOf(view, 15, 15);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, inside);
    // A right click opens the menu; the set's entry under "Show object neighbors" is chosen.
    const auto choose = [view, inside] {
        // The result tells whether the entry was really found and triggered; without it, a missing
        // menu could pass for a switched-off setting.
        bool found = false;
        QTimer::singleShot(50, [&found] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->menu() && action->text() == QStringLiteral("Show object neighbors")) {
                    // The menus nest as neighbours entry, then layer, then weight set; the first
                    // layer is taken, being the only one in the stack.
                    QMenu* layerMenu = action->menu()->actions().value(0)->menu();
                    if (layerMenu && !layerMenu->actions().isEmpty()) {
                        found = true;
                        // trigger() runs the entry's action directly, with no pointer movement
                        // inside the nested menus.
                        layerMenu->actions().first()->trigger();
                    }
                }
            // Closing happens whether or not the entry was found, since the click does not return
            // while the menu is open.
            menu->close();
        });
        QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, inside);
        return found;
    };
    ASSERT_TRUE(choose());
    EXPECT_TRUE(squares->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(squares->GetSelectedObjectWeightSetId(), weights);
    // The same entry is chosen a second time, which must turn the neighbours off rather than
    // select the set again.
    ASSERT_TRUE(choose());
    EXPECT_FALSE(squares->GetUseSelectedObjectWeightSet());
}

TEST_F(LayerStackTest, TheMousePositionIsShownInWorldCoordinates)
{
    PlainStack stack;
    stack.setFrameShape(QFrame::NoFrame);
    stack.resize(400, 300);
    stack.show();
    QCoreApplication::processEvents();
    // Points at (0, 0) and (4, 3): without margins the world is 0..4 x 0..3 over 400 x 300 pixels.
    stack.AddLayer(Built(AddGeography({ new KRPoint(0, 0), new KRPoint(4, 3) },
                                      { timeRange(0, 100, true, true), timeRange(0, 100, true, true) }),
                         0),
                   0);
    QCoreApplication::processEvents();
    // World and viewport both have a 4 : 3 shape, so nothing is left to centre and one unit is 100
    // pixels.
    ASSERT_EQ(stack.GetView()->GetDrawingRect(), QRectF(0, 0, 400, 300));
    Move(stack.GetView(), QPoint(150, 75), Qt::NoButton);
    ASSERT_FALSE(stack.positions.isEmpty());
    // x = 150 / 100 = 1.5, and y is counted from the bottom: 3 - 75 / 100 = 2.25. Both are written
    // with six decimals.
    EXPECT_EQ(stack.positions.last(), QStringLiteral("(1.500000, 2.250000)"));
}

TEST_F(LayerStackTest, AZoomBeyondTheLimitIsRefusedWithAMessage)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MMapStack* stack = shown.GetMapStack();
    MLayerView* view = stack->GetView();
    stack->AddLayer(Built(AddSquares(), 2), 0);
    const QSize before = view->size();
    // Without a selection rectangle the stack's zoom to it does nothing.
    stack->ZoomToSelectionRect();
    EXPECT_TRUE(view->IsFitted());

    // Only the width is over the limit, yet the request is refused as a whole: fit and size stay
    // as they were.
    view->SetZoom(QSizeF(70000, 300), QPointF(15, 15));
    EXPECT_TRUE(view->IsFitted());
    EXPECT_EQ(view->size(), before);
    EXPECT_EQ(shown.findChild<QStatusBar*>()->currentMessage(), QStringLiteral("(Maximum zoom level reached)"));

    // A zoom within the limit leaves the fit and centres the point.
    view->SetZoom(QSizeF(600, 600), QPointF(15, 15));
    EXPECT_FALSE(view->IsFitted());
    EXPECT_EQ(view->GetDrawingRect().size(), QSizeF(600, 600));
    QCoreApplication::processEvents();
    const Rect2D visible = view->PixelToWorld(view->GetPixmapRect());
    // The 30 unit world over 600 pixels is about 0.05 units per pixel, so the tolerance allows
    // roughly four pixels for rounding and scrolling.
    EXPECT_NEAR((visible.xmin + visible.xmax) / 2, 15, 0.2);
    EXPECT_NEAR((visible.ymin + visible.ymax) / 2, 15, 0.2);
    stack->ZoomToFit();
    EXPECT_TRUE(view->IsFitted());
}

// ---- Records ----------------------------------------------------------------------------------

QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    // The stream writes big-endian by default, which is why little-endian doubles in the records
    // go through their own helper instead of the << operator.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    write(out);
    return bytes;
}

TEST_F(LayerStackTest, ViewRecordsOfEveryLayout)
{
    // From 180000 the bounds are raw little-endian doubles xmin, ymin, xmax, ymax; before, stream
    // doubles xmin, xmax, ymin, ymax.
    const auto tail = [](QDataStream& out) { out << qint8(0) << 5.0 << 6.0 << QRectF(1, 2, 300, 200) << qint32(2); };
    const QByteArray raw = Bytes([&](QDataStream& out) {
        for (double v : { 1.0, 2.0, 3.0, 4.0 })
            WriteLittleEndianDouble(out, v);
        tail(out);
    });
    const QByteArray streamed = Bytes([&](QDataStream& out) {
        out << 1.0 << 3.0 << 2.0 << 4.0;
        tail(out);
    });
    for (const auto& [version, bytes] : { std::make_pair(180000, raw), std::make_pair(150000, streamed) }) {
        // The version decides which layout Restore reads, and the scope ends with each pass so
        // that it does not reach the next case.
        LoadingVersionScope scope(version);
        MLayerView view;
        QDataStream in(bytes);
        view.Restore(in);
        ASSERT_EQ(in.status(), QDataStream::Ok) << version;
        // Records follow one another without a length, so a reader that takes a byte too few or
        // too many would spoil whatever comes next.
        EXPECT_TRUE(in.atEnd()) << version;
        const Rect2D world = view.GetWorldRect();
        EXPECT_EQ(world.xmin, 1.0) << version;
        EXPECT_EQ(world.xmax, 3.0) << version;
        EXPECT_EQ(world.ymin, 2.0) << version;
        EXPECT_EQ(world.ymax, 4.0) << version;
        // These four values come from the shared tail: the zero byte means not fitted, 5 and 6 are
        // the centre, then the drawing rectangle, and the closing 2 is the aspect type.
        EXPECT_FALSE(view.IsFitted());
        EXPECT_TRUE(view.IsRestoring());
        EXPECT_EQ(view.GetRestoredCentre(), QPointF(5, 6));
        EXPECT_EQ(view.GetDrawingRect(), QRectF(1, 2, 300, 200));
        EXPECT_EQ(view.GetAspectType(), MLayerView::KeepWorld);
    }

    // Up to 112000: four bounds, four dropped doubles, and a flag: a map stack keeps the world's
    // shape, another view a square; without the flag the view's shape.
    for (qint32 flag : { 1, 0 }) {
        const QByteArray old =
            Bytes([&](QDataStream& out) { out << 1.0 << 3.0 << 2.0 << 4.0 << 9.0 << 9.0 << 9.0 << 9.0 << flag; });
        LoadingVersionScope scope(112000);
        MLayerView alone;
        QDataStream in(old);
        alone.Restore(in);
        EXPECT_TRUE(in.atEnd());
        EXPECT_EQ(alone.GetAspectType(), flag ? MLayerView::Square : MLayerView::FollowView);
        EXPECT_EQ(alone.GetWorldRect().ymax, 4.0);
        MMapStack map;
        // The first stream is used up, so the same bytes are read again through a new one.
        QDataStream again(old);
        map.GetView()->Restore(again);
        EXPECT_EQ(map.GetView()->GetAspectType(), flag ? MLayerView::KeepWorld : MLayerView::FollowView);
    }

    // The current record starts with the raw little-endian xmin.
    MLayerView saved;
    saved.resize(100, 50);
    saved.show();
    QCoreApplication::processEvents();
    saved.SetWorldRect(Rect2D { 0.5, 2, 3, 7 });
    const QByteArray written = Bytes([&](QDataStream& out) { saved.Save(out); });
    // 0.5 is 3F E0 followed by six zero bytes, reversed here. The length is given because the zero
    // bytes would otherwise end the literal at once.
    EXPECT_EQ(written.left(8), QByteArray("\x00\x00\x00\x00\x00\x00\xe0\x3f", 8));
    MLayerView read;
    QDataStream in(written);
    read.Restore(in);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.GetWorldRect().ymax, 7.0);
    EXPECT_TRUE(read.IsFitted());
    // The centre of what the view shows.
    EXPECT_EQ(read.GetRestoredCentre(), QPointF(1.25, 5));
}

TEST_F(LayerStackTest, DamagedViewRecordsAreRefused)
{
    LoadingVersionScope scope(180000);
    const QByteArray bytes = Bytes([](QDataStream& out) {
        for (double v : { 1.0, 2.0, 3.0, 4.0 })
            WriteLittleEndianDouble(out, v);
        out << qint8(0) << 5.0 << 6.0 << QRectF(1, 2, 300, 200) << qint32(7);
    });
    // Cuts at 0, 5 and 20 bytes end within the 32 bytes of bounds. The full length is readable,
    // but its aspect type 7 is not a valid one, so the reader itself has to mark the stream as
    // failed.
    for (int cut : { 0, 5, 20, int(bytes.size()) }) {
        MLayerView view;
        QDataStream in(bytes.left(cut));
        view.Restore(in);
        EXPECT_NE(in.status(), QDataStream::Ok) << cut;
        // The aspect type keeps its starting value, so a refused record does not leave an invalid
        // one behind.
        EXPECT_EQ(view.GetAspectType(), MLayerView::FollowView) << cut;
    }
}

// ---- Map stack records ------------------------------------------------------------------------

// A geography vector layer's record of a version before 111500: the layout that layer reads itself,
// over the 0..30 square, filled with the colour, its name "old name".
QByteArray OldLayerRecord(int version, MGeoVectorData* geography, const QColor& fill, qint32 pickByBox)
{
    // The model supplies default width, size and symbol schemes, so that these are written by
    // their own operators and not by hand.
    const MVELTLayer model(2, geography);
    return Bytes([&](QDataStream& out) {
        out << qint32(geography->GetId()) << qint32(3);
        // The minima come first and the maxima after them, with time as the third value: 0 to 30
        // on both axes and 0 to 100 in time.
        for (double v : { 0.0, 0.0, 0.0, 30.0, 30.0, 100.0 })
            WriteLittleEndianDouble(out, v);
        for (int i = 0; i < 5; ++i)
            out << quint32(0);
        out << MLayerColorScheme(new MSingleColorScheme(fill, 1, 1), DataId(-1))
            << MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0), 1, 1), DataId(-1))
            << model.GetLineWidthScheme() << model.GetPointSizeScheme() << model.GetSymbolScheme();
        // Colours and sizes differ from field to field, so a reader that swaps two of them is
        // noticed by the test that checks each one.
        out << qint32(0) << qint32(2) << QColor(1, 2, 3) << QColor(4, 5, 6) << qint32(1) << qint8(1) << qint8(0)
            << qint8(1) << qint8(0) << qint32(7) << qint32(3) << QColor(90, 90, 90) << qint32(14) << qint8(1)
            << qint8(0) << QStringLiteral("old name") << qint8(1);
        // Versions from 105000 have an empty map and one more colour scheme ahead of the last
        // field; leaving them out would shift the reading of that field.
        if (version >= 105000)
            out << quint32(0) << MLayerColorScheme(new MSingleColorScheme(fill, 1, 1), DataId(-1));
        out << pickByBox;
    });
}

TEST_F(LayerStackTest, AMapStackRecordComesBackWithItsLayersAndLook)
{
    MMapStackWindow& shown = ShownWindow(220, 220);
    MGeoVectorData* squares = AddSquares();
    MGeoLayer* layer = shown.GetMapStack()->CreateLayer(squares, QStringLiteral("parcels"), DataId(-1), 0);
    ASSERT_NE(layer, nullptr);
    // Polygons start without a fill colour and with black outlines.
    EXPECT_EQ(layer->GetLineColorScheme().GetType(), 1);
    EXPECT_EQ(layer->GetName(), QStringLiteral("parcels"));
    Fill(layer, kFill);
    const QByteArray bytes = Bytes([&](QDataStream& out) { shown.Save(out); });

    MMapStackWindow read;
    read.GetMapStack()->setFrameShape(QFrame::NoFrame);
    {
        QDataStream in(bytes);
        // Reading needs the progress the project loader opens.
        EXPECT_THROW(read.Restore(in), velt_error);
    }
    {
        VELT_Progress progress("Opening", "Reading", "Cancel");
        QDataStream in(bytes);
        read.Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(in.atEnd());
    }
    const QList<MGeoLayer*> layers = read.GetMapStack()->GetGeoLayers();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0]->GetName(), QStringLiteral("parcels"));
    // The record holds an id, and the restored layer points to the very geography registered under
    // it, not to a copy.
    EXPECT_EQ(layers[0]->GetGeoData(), squares);
    read.show();
    read.UpdateTime(0, true);
    MLayerView* view = read.GetMapStack()->GetView();
    EXPECT_EQ(Grabbed(view).pixelColor(PixelOf(view, 15, 15)), kFill);
}

TEST_F(LayerStackTest, AnOldMapStackZoomsAroundItsSavedPointAndReadsItsOlderLayers)
{
    // This version lies between 105000 and 111500, so the layer record includes the extra map and
    // scheme and is read by the older reader.
    constexpr int version = 110000;
    MMapStackWindow& shown = ShownWindow(220, 220);
    MGeoVectorData* squares = AddSquares();
    const QByteArray layer = OldLayerRecord(version, squares, kFill, 0);
    const QByteArray bytes = Bytes([&](QDataStream& out) {
        out << 0.0 << 30.0 << 0.0 << 30.0 << 9.0 << 9.0 << 9.0 << 9.0 << qint32(1) << QFont();
        // The drawing of 600 x 600 pixels showed (150, 450): the world point (7.5, 7.5).
        out << 0.0 << qint32(600) << qint32(600) << QPoint(150, 450);
        out << qint32(1) << qint32(squares->GetId()) << qint32(-5) << QStringLiteral("parcels");
        // Raw writing puts the record in as it stands; the << operator would place a length before
        // the bytes.
        out.writeRawData(layer.constData(), layer.size());
    });
    {
        LoadingVersionScope scope(version);
        VELT_Progress progress("Opening", "Reading", "Cancel");
        QDataStream in(bytes);
        shown.Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_TRUE(in.atEnd());
    }
    MLayerView* view = shown.GetMapStack()->GetView();
    EXPECT_EQ(view->GetAspectType(), MLayerView::KeepWorld);
    EXPECT_FALSE(view->IsFitted());
    EXPECT_EQ(view->GetDrawingRect().size(), QSizeF(600, 600));
    QCoreApplication::processEvents();
    const Rect2D visible = view->PixelToWorld(view->GetPixmapRect());
    EXPECT_NEAR((visible.xmin + visible.xmax) / 2, 7.5, 0.1);
    EXPECT_NEAR((visible.ymin + visible.ymax) / 2, 7.5, 0.1);

    const QList<MGeoLayer*> layers = shown.GetMapStack()->GetGeoLayers();
    ASSERT_EQ(layers.size(), 1);
    auto* read = dynamic_cast<MVELTLayer*>(layers[0]);
    ASSERT_NE(read, nullptr);
    // The layer's own record is read after the list entry, so its name replaces "parcels".
    EXPECT_EQ(read->GetName(), QStringLiteral("old name"));
    EXPECT_EQ(read->GetPickByBox(), 0);
    EXPECT_EQ(read->GetSelectedOutlineColor(), QColor(1, 2, 3));
    EXPECT_EQ(read->GetSelectedFillColor(), QColor(4, 5, 6));
    EXPECT_EQ(read->GetSelectedPointSize(), 7);
    EXPECT_EQ(read->GetSelectedLineWidth(), 3);
    // One missing colour for both; the first flag turns the missing styles off.
    EXPECT_EQ(read->GetMissingFillColor(), QColor(90, 90, 90));
    EXPECT_EQ(read->GetMissingLineColor(), QColor(90, 90, 90));
    EXPECT_EQ(read->GetMissingFillStyle(), 0);
    EXPECT_EQ(read->GetMissingLineStyle(), 0);
    EXPECT_FALSE(read->GetHideMissingObjects());
    EXPECT_EQ(read->GetTimeStamp(), TimeStamp(0, 100, false, false));
    EXPECT_EQ(read->GetBounds().xmax, 30.0);
    // The window shows the first time the layer covers: 1, after the open start.
    EXPECT_EQ(shown.GetCurrentTime(), 1);
    EXPECT_EQ(Grabbed(view).pixelColor(PixelOf(view, 7.5, 7.5)), kFill);
}

TEST_F(LayerStackTest, OldLayerRecordsKeptTheNegationOfThePickByBoxSetting)
{
    MGeoVectorData* squares = AddSquares();
    // The stored value is 0 in both cases. At 104999 it is read as the negation and gives 1; from
    // 105000 it is taken as it is and gives 0.
    for (const auto& [version, expected] : { std::make_pair(104999, 1), std::make_pair(105000, 0) }) {
        LoadingVersionScope scope(version);
        std::unique_ptr<MVELTLayer> layer(Built(squares, 2));
        const QByteArray bytes = OldLayerRecord(version, squares, kFill, 0);
        QDataStream in(bytes);
        layer->Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok) << version;
        EXPECT_TRUE(in.atEnd()) << version;
        EXPECT_EQ(layer->GetPickByBox(), expected) << version;
    }
}

TEST_F(LayerStackTest, AnUnknownGeographyOrADamagedLayerEndsTheMapWithAWarning)
{
    MGeoVectorData* squares = AddSquares();
    MVELTLayer* model = Built(squares, 2);
    model->SetName(QStringLiteral("kept"));
    const QByteArray layerRecord = Bytes([&](QDataStream& out) { model->Save(out); });
    // This layer was never added to a view, so it has to be deleted here; the saved bytes do not
    // depend on it.
    delete model;
    // The second layer: one of a geography the project lacks, one whose own record names such a
    // geography.
    struct Case
    {
        qint32 geography;
        QString name;
    };
    for (const Case& c :
         { Case { 999, QStringLiteral("gone") }, Case { squares->GetId(), QStringLiteral("broken") } }) {
        MMapStackWindow& shown = ShownWindow(220, 220);
        const QByteArray bytes = Bytes([&](QDataStream& out) {
            MLayerView view;
            view.Save(out);
            out << QFont() << qint32(2) << qint32(squares->GetId()) << QStringLiteral("kept");
            out.writeRawData(layerRecord.constData(), layerRecord.size());
            // For "gone" the list entry's id 999 is already unknown. For "broken" that id is
            // valid, and the failure comes from the 999 at the start of the layer's own record.
            out << c.geography << c.name << qint32(999) << qint32(12345);
        });
        VELT_Progress progress("Opening", "Reading", "Cancel");
        QDataStream in(bytes);
        shown.Restore(in);
        const QList<MGeoLayer*> layers = shown.GetMapStack()->GetGeoLayers();
        // The layer read before the damaged one is kept; reading stops there without discarding
        // the map.
        ASSERT_EQ(layers.size(), 1) << c.name.toStdString();
        EXPECT_EQ(layers[0]->GetName(), QStringLiteral("kept"));
        ASSERT_FALSE(controller.log.isEmpty());
        // The log is shared by both cases, so the name has to be in the last entry; the second
        // case could otherwise pass on the warning of the first.
        EXPECT_TRUE(controller.log.last().contains(c.name)) << controller.log.last().toStdString();
    }
}

TEST_F(LayerStackTest, TheProgressNamesTheWindowCutAfterTwentyFiveCharacters)
{
    const QByteArray bytes = Bytes([](QDataStream& out) {
        MLayerView view;
        view.Save(out);
        out << QFont() << qint32(0);
    });
    // A name of 25 characters is shown whole. One of 26 is cut to its first 22 plus three dots,
    // which makes 25 again.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("abcdefghijklmnopqrstuvwxy"), QStringLiteral("Creating \"abcdefghijklmnopqrstuvwxy\"") },
        { QStringLiteral("abcdefghijklmnopqrstuvwxyz"), QStringLiteral("Creating \"abcdefghijklmnopqrstuv...\"") },
    };
    for (const auto& [name, text] : cases) {
        MMapStackWindow window;
        window.SetName(name);
        // The progress must still be alive when the label is read below, since the dialog belongs
        // to it.
        VELT_Progress progress("Opening", "Reading", "Cancel");
        QDataStream in(bytes);
        window.Restore(in);
        ASSERT_NE(VELT_Progress::Dialog(), nullptr);
        EXPECT_EQ(VELT_Progress::Dialog()->labelText(), text);
    }
}

} // namespace
