/*
 * Checks what AcceptedRows gives back for a row after Append: the row's own point, stamp and id
 * where the constructor's flags ask for them, or else the one stamp handed to the constructor.
 * Object numbers don't come through Append; a row answers -1 until SetObject gives it one.
 */
#include "importers/AcceptedRows.h"

#include <gtest/gtest.h>

// The expected fields are those appended: the rows keep what they were asked to keep.

namespace {
TEST(AcceptedRowsTest, RowsKeepTheirOwnPointStampAndId)
{
    AcceptedRows rows(true, true, true, TimeStamp(qint64(0)));
    const TimeStamp first(10, 20, true, false);
    const TimeStamp second(30, 30, true, true);
    rows.Append(QPointF(1.5, -2), first, MDatum(QStringLiteral("a")));
    rows.Append(QPointF(3, 4e10), second, MDatum(7));
    ASSERT_EQ(rows.Size(), 2);
    EXPECT_EQ(rows.Point(0), QPointF(1.5, -2));
    EXPECT_EQ(rows.Point(1), QPointF(3, 4e10));
    EXPECT_EQ(rows.Stamp(0), first);
    EXPECT_EQ(rows.Stamp(1), second);
    EXPECT_EQ(rows.Id(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(qint64(quint64(rows.Id(1))), 7);
}

TEST(AcceptedRowsTest, RowsWithoutTheirOwnStampCarryTheSharedOne)
{
    const TimeStamp shared(5, 9, false, true);
    AcceptedRows rows(true, false, false, shared);
    // With these flags the stamps passed to Append are not kept: (1, 2) and (3, 4) go in, and both
    // rows answer (5, 9).
    rows.Append(QPointF(0, 0), TimeStamp(1, 2, true, true), MDatum(1));
    rows.Append(QPointF(1, 1), TimeStamp(3, 4, true, true), MDatum(2));
    EXPECT_EQ(rows.Size(), 2);
    EXPECT_EQ(rows.Stamp(0), shared);
    EXPECT_EQ(rows.Stamp(1), shared);
}

TEST(AcceptedRowsTest, EveryRowIsOfNoObjectUntilOneIsSet)
{
    AcceptedRows rows(false, false, false, TimeStamp());
    EXPECT_TRUE(rows.IsEmpty());
    for (int i = 0; i < 3; ++i)
        rows.Append(QPointF(), TimeStamp(), MDatum());
    EXPECT_FALSE(rows.IsEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rows.Object(i), -1) << i;
    // Only the middle row is set, so a write that ran into a neighbouring row would show.
    rows.SetObject(1, 4);
    EXPECT_EQ(rows.Object(0), -1);
    EXPECT_EQ(rows.Object(1), 4);
    EXPECT_EQ(rows.Object(2), -1);
}
} // namespace
