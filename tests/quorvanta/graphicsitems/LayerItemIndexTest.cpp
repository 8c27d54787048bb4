// Items of a layer found through the geography's spatial tree: only those meeting the rectangle
// at the time, in group order, with segments on the border counted.

#include "ItemFixtures.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "WidgetApplication.h"
#include "layers/LayerItemIndex.h"
#include "layers/MGraphicsPoint.h"
#include "layers/MMapLine.h"
#include "layers/MMapPolygon.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

QPolygonF Square(double x, double y)
{
    return QPolygonF(QVector<QPointF> { { x, y }, { x + 1, y }, { x + 1, y + 1 }, { x, y + 1 } });
}

TEST(LayerItemIndex, FindsTheItemsInTheRectangleInGroupOrder)
{
    // Squares at x = 0, 2, 4, ..., 18 on y = 0, and a horizontal line from (0, 5) to (10, 5).
    QVector<TreeObject*> objects;
    for (int i = 0; i < 10; ++i)
        objects.append(new KRPolygon(Square(2 * i, 0)));
    objects.append(new KRLine(QVector<QPointF> { { 0, 5 }, { 10, 5 } }));
    ItemGeography geography(objects, Rect2D { 0, 20, 0, 10 });
    ASSERT_TRUE(geography.Tree());
    QVector<QVector<MGraphicsBase*>> groups;
    std::vector<std::unique_ptr<MGraphicsBase>> owned;
    // Listed in reverse so that group order is not the tree's order.
    for (int i = 10; i >= 0; --i) {
        MGraphicsBase* item = nullptr;
        if (i == 10)
            item = new MMapLine(nullptr, QRectF(0, 5, 10, 0), 0, timeRange(0, 100, true, true), geography.RecordOf(i),
                                geography.Tree());
        else
            item = new MMapPolygon(nullptr, Square(2 * i, 0).boundingRect(), 10 - i, timeRange(0, 100, true, true),
                                   geography.RecordOf(i), geography.Tree());
        owned.emplace_back(item);
        groups.append({ item });
    }
    // A point, which has nothing to rebuild for the view, is not indexed.
    auto* point = new MGraphicsPoint(timeRange(0, 100, true, true), nullptr, 11, 3, 0.5);
    owned.emplace_back(point);
    groups.append({ point });

    LayerItemIndex index;
    index.Build(groups);
    // x 3.5 .. 8.5 meets the squares at x 4, 6 and 8 (objects 8, 7, 6) and, on its border y = 5, the line.
    const QVector<MGraphicsBase*> found = index.ItemsMeeting(QRectF(3.5, 0.5, 5, 4.5), 50);
    QVector<int> ids;
    for (MGraphicsBase* item : found)
        ids.append(item->GetObjectId());
    EXPECT_EQ(ids, (QVector<int> { 0, 6, 7, 8 }));
    // No observation exists at time 200.
    EXPECT_TRUE(index.ItemsMeeting(QRectF(0, 0, 20, 10), 200).isEmpty());
    EXPECT_TRUE(index.ItemsMeeting(QRectF(30, 30, 5, 5), 50).isEmpty());
}

TEST(LayerItemIndex, FewOrMostItemsFoundComeInGroupOrder)
{
    // 64 squares at x = 0, 2, ..., 126, grouped in reverse: object i is the square at x = 2 (63 - i).
    QVector<TreeObject*> objects;
    for (int i = 0; i < 64; ++i)
        objects.append(new KRPolygon(Square(2 * i, 0)));
    ItemGeography geography(objects, Rect2D { 0, 128, 0, 1 });
    ASSERT_TRUE(geography.Tree());
    std::vector<std::unique_ptr<MGraphicsBase>> owned;
    QVector<QVector<MGraphicsBase*>> groups;
    for (int i = 63; i >= 0; --i) {
        owned.emplace_back(new MMapPolygon(nullptr, Square(2 * i, 0).boundingRect(), 63 - i,
                                           timeRange(0, 100, true, true), geography.RecordOf(i), geography.Tree()));
        groups.append({ owned.back().get() });
    }
    LayerItemIndex index;
    index.Build(groups);
    auto ids = [&](const QRectF& rect) {
        QVector<int> found;
        for (MGraphicsBase* item : index.ItemsMeeting(rect, 50))
            found.append(item->GetObjectId());
        return found;
    };
    // Two squares (x 10 and 12, objects 58 and 57), and all of them.
    EXPECT_EQ(ids(QRectF(10.5, 0.5, 2, 0.1)), (QVector<int> { 57, 58 }));
    QVector<int> all(64);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(ids(QRectF(-1, -1, 130, 3)), all);
}

TEST(LayerItemIndex, AnIndexForDrawingHoldsEveryItemAndFindsPointsByTheirRecords)
{
    // A square at x 0..1 and points at (5, 5) and (8, 5); one point item has no record.
    ItemGeography geography({ new KRPolygon(Square(0, 0)), new KRPoint(5, 5), new KRPoint(8, 5) },
                            Rect2D { 0, 10, 0, 10 });
    ASSERT_TRUE(geography.Tree());
    const timeRange always(0, 100, true, true);
    std::vector<std::unique_ptr<MGraphicsBase>> owned;
    owned.emplace_back(
        new MMapPolygon(nullptr, Square(0, 0).boundingRect(), 0, always, geography.RecordOf(0), geography.Tree()));
    owned.emplace_back(new MGraphicsPoint(always, nullptr, 1, 5, 5, geography.Tree(), geography.RecordOf(1)));
    owned.emplace_back(new MGraphicsPoint(always, nullptr, 2, 8, 5));
    QVector<QVector<MGraphicsBase*>> groups;
    for (const auto& item : owned)
        groups.append({ item.get() });
    auto ids = [](const QVector<MGraphicsBase*>& items) {
        QVector<int> found;
        for (MGraphicsBase* item : items)
            found.append(item->GetObjectId());
        return found;
    };

    LayerItemIndex index;
    index.Build(groups, LayerItemIndex::AllItems);
    EXPECT_EQ(ids(index.ItemsMeeting(QRectF(4, 4, 2, 2), 50)), (QVector<int> { 1 })) << "through its record";
    EXPECT_EQ(ids(index.ItemsMeeting(QRectF(-1, -1, 12, 12), 50)), (QVector<int> { 0, 1, 2 }));
    EXPECT_TRUE(index.ItemsMeeting(QRectF(4, 4, 2, 2), 200).isEmpty()) << "not at the time";

    index.Build(groups);
    EXPECT_EQ(ids(index.ItemsMeeting(QRectF(-1, -1, 12, 12), 50)), (QVector<int> { 0 })) << "rebuilding items alone";
}

TEST(LayerItemIndex, BoxesMeetAtTheirBorders)
{
    EXPECT_TRUE(LayerItemIndex::Meet(QRectF(0, 1, 4, 0), QRectF(1, 0, 2, 2)));
    EXPECT_TRUE(LayerItemIndex::Meet(QRectF(0, 0, 1, 1), QRectF(1, 1, 0, 0)));
    EXPECT_FALSE(LayerItemIndex::Meet(QRectF(0, 0, 1, 1), QRectF(1.5, 0, 1, 1)));
}

} // namespace
