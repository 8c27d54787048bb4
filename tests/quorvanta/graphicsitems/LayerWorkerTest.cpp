// A layer's items rebuilt for the view on its worker thread: visible items first in group order,
// items that left the view released, the bounding rectangle, removal and clearing of groups, a
// zoom and scroll stress test over 10,000 polygons, and two maps of one geography rebuilding at once.

#include "HilbertTreeRecordLoader.h"
#include "ItemFixtures.h"
#include "KRPolygon.h"
#include "layers/MGraphicsLine.h"
#include "layers/MGraphicsPoint.h"
#include "layers/MGraphicsPolygon.h"
#include "layers/MLayer.h"
#include "../layers/ProbeLayer.h"
#include "frames/MLayerCanvas.h"
#include "layers/MMapPolygon.h"
#include "WidgetApplication.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

class WorkerLayer : public ProbeLayer
{
public:
    explicit WorkerLayer(int type = Polygons) : ProbeLayer(type) { time = 50; }

    LayerItemScheduler& Scheduler() { return mScheduler; }
    bool Step() { return RecalculateNextItem(); }
    // Items are then applied only when the test says so.
    void StopFinishTimer() { mTimer.stop(); }
};

// What the worker and the GUI thread did to items, in order.
class CallLog
{
public:
    void Add(const QString& entry)
    {
        QMutexLocker lock(&mMutex);
        mEntries << entry;
    }
    QStringList Entries()
    {
        QMutexLocker lock(&mMutex);
        return mEntries;
    }
    void Clear()
    {
        QMutexLocker lock(&mMutex);
        mEntries.clear();
    }

private:
    QMutex mMutex;
    QStringList mEntries;
};

// An item that rebuilds for the view without a spatial tree and notes each call; it can be told to fail.
class RecordingItem : public QGraphicsRectItem, public MGraphicsBase
{
public:
    RecordingItem(CallLog* log, int objectId, const QRectF& bounds)
        : QGraphicsRectItem(bounds), MGraphicsBase(timeRange(0, 100, true, true), nullptr, objectId, bounds), mLog(log)
    {
    }
    bool RebuildsForView() const override { return true; }
    void RecalculateGeometry(const QTransform&) override
    {
        mLog->Add(QStringLiteral("rebuild %1").arg(mObjectId));
        if (fail)
            throw velt_error("item failed", "");
    }
    void ApplyTransform(const QTransform&) override { mLog->Add(QStringLiteral("apply %1").arg(mObjectId)); }
    void ReleaseGeometry() override { mLog->Add(QStringLiteral("release %1").arg(mObjectId)); }
    std::atomic<bool> fail { false };

private:
    CallLog* mLog;
};

// A 200 x 200 canvas showing the scene 1:1 around the given centre.
std::unique_ptr<MLayerCanvas> Canvas(const QPointF& centre)
{
    auto canvas = std::make_unique<MLayerCanvas>();
    canvas->resize(200, 200);
    canvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas->setSceneRect(-10000, -10000, 20000, 20000);
    canvas->show();
    canvas->centerOn(centre);
    return canvas;
}

// A polygon layer bound to a canvas showing x and y -100 .. 100.
class WorkerOnCanvas : public ::testing::Test
{
protected:
    WorkerOnCanvas() : canvas(Canvas(QPointF(0, 0))) { layer.SetView(canvas.get()); }

    void Hand(const QVector<QVector<MGraphicsBase*>>& groups)
    {
        layer.SetGraphicsItems(groups);
        layer.StopFinishTimer();
    }

    // Ten 5 x 5 items along x every 30 units, sorted for the view: items 0 to 3 (x 0 .. 95) are in
    // it and rebuilt.
    void HandTenAlongXAndSort()
    {
        QVector<QVector<MGraphicsBase*>> groups;
        for (int i = 0; i < 10; ++i)
            groups.append({ new RecordingItem(&log, i, QRectF(30 * i, 0, 5, 5)) });
        Hand(groups);
        layer.SortItemsByVisibility();
        QTRY_COMPARE_WITH_TIMEOUT(log.Entries().size(), 4, 5000);
    }

    CallLog log;
    // The canvas outlives the layer, which takes its items out of the canvas's scene.
    std::unique_ptr<MLayerCanvas> canvas;
    WorkerLayer layer;
};

TEST(LayerWorker, UniteRectsExtendsByPointsAndSegments)
{
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 0, 1, 1), QRectF(5, 5, 0, 0)), QRectF(0, 0, 5, 5));
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 0, 1, 1), QRectF(2, 2, 1, 1)), QRectF(0, 0, 3, 3));
}

TEST(LayerWorker, BoundingRectangleOfPointAndLineLayers)
{
    WorkerLayer points(MLayer::Points);
    points.SetGraphicsItems({ { new MGraphicsPoint(timeRange(0, 1, true, true), &points, 0, 1, 2) },
                              { new MGraphicsPoint(timeRange(0, 1, true, true), &points, 1, 3, 5) } });
    EXPECT_EQ(points.GetItemRect(), QRectF(1, 2, 2, 3));

    WorkerLayer empty(MLayer::Points);
    empty.UpdateBoundingRect();
    EXPECT_EQ(empty.GetItemRect().x(), HUGE_VAL);
    EXPECT_EQ(empty.GetItemRect().width(), -HUGE_VAL);

    // The first item's zero-height rectangle still counts in the union.
    WorkerLayer lines(MLayer::Lines);
    lines.SetGraphicsItems({ { new MGraphicsLine(timeRange(0, 1, true, true), &lines, 0, QRectF(0, 1, 4, 0), {}),
                               new MGraphicsLine(timeRange(0, 1, true, true), &lines, 0, QRectF(2, -1, 1, 1), {}) } });
    EXPECT_EQ(lines.GetItemRect(), QRectF(0, -1, 4, 2));
}

TEST(LayerWorker, RefreshGivesTheLayersLookToTheItemsShownAtItsTime)
{
    // The layer has no schemes: the item existing at time 5 takes the missing-value fill and is
    // shown; the one of [20, 30] is left as it was.
    WorkerLayer layer;
    layer.time = 5;
    auto* now = new MGraphicsPolygon(timeRange(0, 10, true, true), &layer, 0, QRectF(0, 0, 1, 1), {});
    auto* later = new MGraphicsPolygon(timeRange(20, 30, true, true), &layer, 1, QRectF(0, 0, 1, 1), {});
    now->hide();
    later->hide();
    layer.SetGraphicsItems({ { now }, { later } });
    EXPECT_TRUE(layer.RefreshItems());
    EXPECT_EQ(now->GetFillColor(), QColor(100, 100, 100));
    EXPECT_EQ(now->GetFillStyle(), 14);
    EXPECT_TRUE(now->isVisible());
    EXPECT_FALSE(later->GetFillColor().isValid());
    EXPECT_FALSE(later->isVisible());
    layer.SetVisible(false);
    EXPECT_FALSE(layer.RefreshItems());
}

TEST(LayerWorker, RemovingObjectsOneAndThreeOfFiveRenumbersTheRest)
{
    CallLog log;
    WorkerLayer layer;
    QVector<QVector<MGraphicsBase*>> groups;
    QVector<MGraphicsBase*> kept;
    for (int i = 0; i < 5; ++i) {
        auto* item = new RecordingItem(&log, i, QRectF(10 * i, 0, 5, 5));
        groups.append({ item });
        if (i % 2 == 0)
            kept.append(item);
    }
    layer.SetGraphicsItems(groups);
    layer.RemoveObjects({ 1, 3 });
    const auto& items = layer.GetItems();
    ASSERT_EQ(items.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(items[i].size(), 1);
        EXPECT_EQ(items[i][0], kept[i]);
        EXPECT_EQ(items[i][0]->GetObjectId(), i);
    }
}

TEST(LayerWorker, WithoutCanvasSortingAndFinishingDoNothingAndClearingDeletes)
{
    CallLog log;
    WorkerLayer layer;
    layer.SetGraphicsItems({ { new RecordingItem(&log, 0, QRectF(0, 0, 5, 5)) } });
    layer.SortItemsByVisibility();
    layer.finishObjectRecalculating();
    // The worker started with empty queues and waits.
    QTest::qWait(50);
    EXPECT_FALSE(layer.Step());
    EXPECT_TRUE(log.Entries().isEmpty());
    layer.ClearItems();
    EXPECT_EQ(layer.GetObjectCount(), 0);
    EXPECT_EQ(layer.GetItemRect(), QRectF(0, 0, 0, 0));
    layer.finishObjectRecalculating();
    EXPECT_TRUE(log.Entries().isEmpty());
}

TEST_F(WorkerOnCanvas, VisibleItemsFirstInGroupOrderThenReleases)
{
    HandTenAlongXAndSort();
    EXPECT_EQ(log.Entries(), (QStringList { "rebuild 0", "rebuild 1", "rebuild 2", "rebuild 3" }));
    layer.finishObjectRecalculating();
    EXPECT_EQ(log.Entries().mid(4), (QStringList { "apply 0", "apply 1", "apply 2", "apply 3" }));

    // Scroll right by 150: items 2 to 8 in view; 0 and 1 leave it and are released after the rebuilds.
    log.Clear();
    canvas->centerOn(150, 0);
    layer.SortItemsByVisibility();
    QTRY_COMPARE_WITH_TIMEOUT(log.Entries().size(), 9, 5000);
    const QStringList entries = log.Entries();
    EXPECT_EQ(entries.mid(0, 7), (QStringList { "rebuild 2", "rebuild 3", "rebuild 4", "rebuild 5", "rebuild 6",
                                                "rebuild 7", "rebuild 8" }));
    EXPECT_EQ(QSet<QString>(entries.begin() + 7, entries.end()), (QSet<QString> { "release 0", "release 1" }));
}

TEST_F(WorkerOnCanvas, ScrollingAwayAndBackBeforeTheWorkerRunsKeepsGeometry)
{
    Hand({ { new RecordingItem(&log, 0, QRectF(0, 0, 5, 5)) } });
    layer.SortItemsByVisibility();
    QTRY_COMPARE_WITH_TIMEOUT(log.Entries().size(), 1, 5000);
    // Away and back within the 100 ms before the worker is woken.
    canvas->centerOn(1000, 1000);
    layer.SortItemsByVisibility();
    canvas->centerOn(0, 0);
    layer.SortItemsByVisibility();
    QTRY_COMPARE_WITH_TIMEOUT(log.Entries().size(), 2, 5000);
    QTest::qWait(200);
    EXPECT_EQ(log.Entries(), (QStringList { "rebuild 0", "rebuild 0" }));
}

TEST_F(WorkerOnCanvas, AViewNarrowedAfterItsSortingKeepsTheWorkQueuedForIt)
{
    HandTenAlongXAndSort();
    log.Clear();

    // Narrowed by 30 pixels on the right, as a vertical scroll bar narrows it: items 0 to 2 still in
    // view, all among those just rebuilt, so nothing is queued again.
    const int width = canvas->viewport()->width();
    canvas->resize(canvas->width() - 30, canvas->height());
    QTRY_COMPARE_WITH_TIMEOUT(canvas->viewport()->width(), width - 30, 5000);
    canvas->centerOn(-15, 0);
    layer.SortItemsByVisibility();
    QTest::qWait(200);
    EXPECT_TRUE(log.Entries().isEmpty()) << log.Entries().join(", ").toStdString();

    // Widened again: the view shows what the last sorting did not, and every item in it is queued.
    canvas->resize(canvas->width() + 90, canvas->height());
    QTRY_COMPARE_WITH_TIMEOUT(canvas->viewport()->width(), width + 60, 5000);
    canvas->centerOn(60, 0);
    layer.SortItemsByVisibility();
    QTRY_VERIFY_WITH_TIMEOUT(log.Entries().contains(QStringLiteral("rebuild 4")), 5000);
}

// The texts of the failures the layer's worker reports, instead of boxes.
void CollectFailures(WorkerLayer& layer, QStringList* reports)
{
    layer.Scheduler().Thread().SetFailureHandler([reports](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            *reports << QString::fromUtf8(error.what());
        }
    });
}

TEST_F(WorkerOnCanvas, AFailingItemIsReportedOnTheGuiThreadAndTheOthersGoOn)
{
    QStringList reports;
    CollectFailures(layer, &reports);
    auto* failing = new RecordingItem(&log, 0, QRectF(0, 0, 5, 5));
    failing->fail = true;
    Hand({ { failing }, { new RecordingItem(&log, 1, QRectF(10, 0, 5, 5)) } });
    layer.SortItemsByVisibility();
    QTRY_COMPARE_WITH_TIMEOUT(reports, QStringList { "item failed" }, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(log.Entries(), (QStringList { "rebuild 0", "rebuild 1" }), 5000);
    // The layer's mutex was released: the GUI thread still finishes and clears.
    layer.finishObjectRecalculating();
}

// A side x side grid of 0.8 x 0.8 squares, one per unit, in row order.
QVector<TreeObject*> GridSquares(int side)
{
    QVector<TreeObject*> objects;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column)
            objects.append(new KRPolygon(Ring({ { double(column), double(row) },
                                                { column + 0.8, double(row) },
                                                { column + 0.8, row + 0.8 },
                                                { double(column), row + 0.8 } })));
    return objects;
}

// One map polygon item per square of the grid, handed to the layer.
void HandGridItems(WorkerLayer& layer, ItemGeography& geography, int side)
{
    QVector<QVector<MGraphicsBase*>> groups;
    groups.reserve(side * side);
    for (int i = 0; i < side * side; ++i)
        groups.append({ new MMapPolygon(&layer, QRectF(i % side, i / side, 0.8, 0.8), i, timeRange(0, 100, true, true),
                                        geography.RecordOf(i), geography.Tree()) });
    layer.SetGraphicsItems(groups);
}

// A random zoom between 2 and 40 pixels a unit about a random point of the grid, the items sorted for it.
void RandomView(QRandomGenerator& random, MLayerCanvas& canvas, WorkerLayer& layer, int side)
{
    const double scale = 2 + random.bounded(38.0);
    canvas.setTransform(QTransform::fromScale(scale, -scale));
    canvas.centerOn(random.bounded(double(side)), random.bounded(double(side)));
    layer.SortItemsByVisibility();
}

// The view settled: every polygon in it holds rings thinned for the canvas's transform, none outside
// holds any. Returns the number in view.
int CheckSettled(WorkerLayer& layer, const MLayerCanvas& canvas)
{
    layer.finishObjectRecalculating();
    const QRectF visible = layer.Scheduler().GetVisibleRect();
    int inView = 0;
    for (const auto& group : layer.GetItems()) {
        auto* polygon = static_cast<MMapPolygon*>(group[0]);
        if (LayerItemIndex::Meet(polygon->GetSceneBoundingRect(), visible)) {
            ++inView;
            EXPECT_EQ(polygon->GetRings().size(), 1) << polygon->GetObjectId();
            EXPECT_EQ(polygon->GetTransform(), canvas.transform()) << polygon->GetObjectId();
            EXPECT_FALSE(polygon->IsQueued()) << polygon->GetObjectId();
        } else {
            EXPECT_TRUE(polygon->GetRings().isEmpty()) << polygon->GetObjectId();
        }
    }
    return inView;
}

TEST(LayerWorker, ZoomAndScrollStressOverTenThousandPolygons)
{
    // The canvas zooms and scrolls across a 100 x 100 grid while the worker rebuilds and the timer
    // applies.
    ItemGeography geography(GridSquares(100), Rect2D { 0, 100, 0, 100 });
    ASSERT_TRUE(geography.Tree());
    // The canvas outlives the layer, which takes its items out of the canvas's scene.
    auto canvas = Canvas(QPointF(50, 50));
    WorkerLayer layer;
    layer.SetView(canvas.get());
    HandGridItems(layer, geography, 100);
    QRandomGenerator random(7);
    for (int step = 0; step < 150; ++step) {
        RandomView(random, *canvas, layer, 100);
        QTest::qWait(random.bounded(3));
        if (step % 10 == 0)
            layer.finishObjectRecalculating();
    }
    // Settle on one view.
    canvas->setTransform(QTransform::fromScale(10, -10));
    canvas->centerOn(30, 70);
    layer.SortItemsByVisibility();
    QTRY_VERIFY_WITH_TIMEOUT(!layer.Scheduler().HasPendingWork(), 60000);
    // 200 pixels at 10 a unit: about 21 x 21 squares.
    const int inView = CheckSettled(layer, *canvas);
    EXPECT_GT(inView, 300);
    EXPECT_LT(inView, 600);
}

// Gives the object stream of the given square's record an unknown tag; returns the record.
int DamageRecordOf(ItemGeography& geography, int square)
{
    auto* tree = const_cast<HilbertTree*>(geography.Tree());
    const int damaged = geography.RecordOf(square);
    QByteArray block = tree->GetRecordData(damaged);
    block[76] = 'Q';
    EXPECT_TRUE(tree->WriteRecord(damaged, block));
    return damaged;
}

// Every square of the grid holds its ring but the damaged one, which holds none.
void ExpectAllRebuiltBut(WorkerLayer& layer, int damagedSquare)
{
    for (const auto& group : layer.GetItems()) {
        auto* polygon = static_cast<MMapPolygon*>(group[0]);
        EXPECT_EQ(polygon->GetRings().size(), polygon->GetObjectId() == damagedSquare ? 0 : 1)
            << polygon->GetObjectId();
    }
}

TEST(LayerWorker, ADamagedRecordFailsAloneAmongTheRecordsReadWithIt)
{
    ItemGeography geography(GridSquares(10), Rect2D { 0, 10, 0, 10 });
    ASSERT_TRUE(geography.Tree());
    // The pass that reads square 44's neighbours fails on its record.
    DamageRecordOf(geography, 44);
    auto canvas = Canvas(QPointF(5, 5));
    WorkerLayer layer;
    QStringList reports;
    CollectFailures(layer, &reports);
    layer.SetView(canvas.get());
    HandGridItems(layer, geography, 10);
    // 15 pixels a unit: the whole grid is in view.
    canvas->setTransform(QTransform::fromScale(15, -15));
    canvas->centerOn(5, 5);
    // Rebuilt alone, the damaged item fails. The first failure of the process also loads the symbols
    // for its stack text, seconds in a sanitizer build under load, which are then not counted in the
    // worker's time below.
    EXPECT_THROW(static_cast<MMapPolygon*>(layer.GetItems()[44][0])->RecalculateGeometry(canvas->transform()),
                 velt_error);
    layer.SortItemsByVisibility();
    layer.startObjectRecalculating();
    QTRY_VERIFY_WITH_TIMEOUT(!layer.Scheduler().HasPendingWork(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 1, 5000);
    layer.finishObjectRecalculating();
    ExpectAllRebuiltBut(layer, 44);
}

TEST(LayerWorker, ADamagedRecordCheckedOutElsewhereFailsAloneAndTheWorkEnds)
{
    // Records checked out elsewhere (an object handle, another map's worker) are read in the pass
    // through their check-outs, after the others: the pass then fails on the damaged record before
    // it reaches the check-out behind it, and before any item tried it.
    ItemGeography geography(GridSquares(10), Rect2D { 0, 10, 0, 10 });
    ASSERT_TRUE(geography.Tree());
    const int damaged = DamageRecordOf(geography, 44);
    auto canvas = Canvas(QPointF(5, 5));
    WorkerLayer layer;
    layer.SetView(canvas.get());
    HandGridItems(layer, geography, 10);
    // The worker's steps are taken here, one by one: the sorting below would wake the worker, which
    // could then take the batch before the test does.
    layer.Scheduler().Thread().Hold();
    layer.StopFinishTimer();
    canvas->setTransform(QTransform::fromScale(15, -15));
    canvas->centerOn(5, 5);
    layer.SortItemsByVisibility();
    // The items come in group order, so 44 comes before 45.
    const HilbertTreeRecordLoader damagedLoan(geography.Tree(), damaged);
    const HilbertTreeRecordLoader neighbourLoan(geography.Tree(), geography.RecordOf(45));
    // All 100 items make one batch, which the failure splits once: two steps with work and one that
    // finds none. Items that went back to the queue untried, step after step, would never end.
    QStringList failures;
    int steps = 0;
    for (bool more = true; more && steps < 10; ++steps) {
        try {
            more = layer.Step();
        } catch (const std::exception& error) {
            failures << QString::fromUtf8(error.what());
        }
    }
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(layer.Scheduler().HasPendingWork());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Couldn't create tree object"))) << failures[0].toStdString();
    layer.finishObjectRecalculating();
    ExpectAllRebuiltBut(layer, 44);
}

TEST(LayerWorker, TwoMapsOfOneGeographyRebuildFromItsTreeTogether)
{
    // Two layers of one geography on two canvases: both workers read the same spatial tree while
    // each canvas zooms and scrolls on its own.
    ItemGeography geography(GridSquares(50), Rect2D { 0, 50, 0, 50 });
    ASSERT_TRUE(geography.Tree());
    auto firstCanvas = Canvas(QPointF(25, 25));
    auto secondCanvas = Canvas(QPointF(25, 25));
    WorkerLayer first;
    WorkerLayer second;
    first.SetView(firstCanvas.get());
    second.SetView(secondCanvas.get());
    HandGridItems(first, geography, 50);
    HandGridItems(second, geography, 50);
    QRandomGenerator random(11);
    for (int step = 0; step < 60; ++step) {
        RandomView(random, *firstCanvas, first, 50);
        RandomView(random, *secondCanvas, second, 50);
        QTest::qWait(random.bounded(3));
    }
    firstCanvas->setTransform(QTransform::fromScale(8, -8));
    firstCanvas->centerOn(10, 10);
    first.SortItemsByVisibility();
    secondCanvas->setTransform(QTransform::fromScale(12, -12));
    secondCanvas->centerOn(40, 30);
    second.SortItemsByVisibility();
    QTRY_VERIFY_WITH_TIMEOUT(!first.Scheduler().HasPendingWork() && !second.Scheduler().HasPendingWork(), 60000);
    // 200 pixels at 8 a unit about (10, 10) meet columns and rows 0 to 22; at 12 a unit about
    // (40, 30), about 18 x 17 squares.
    EXPECT_EQ(CheckSettled(first, *firstCanvas), 23 * 23);
    EXPECT_GT(CheckSettled(second, *secondCanvas), 250);
}

} // namespace
