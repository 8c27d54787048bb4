/*
 * Checks the missing-data record in its two forms, a set of ids and a raster bit mask, by reading
 * back its counts, flags, ids and mask bytes after each change. Both forms can also be flagged as
 * wholly missing, a state that lists no ids and leaves the mask clear until one object is unset,
 * which expands it into explicit marks. Calls that do not fit the record's state or form are run
 * through AssertionText, and the tests look for the failed condition in the text it returns.
 */
#include "AssertionText.h"
#include "VELT_MissingData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
// Asks isMissing for each id from 0 to n - 1, so it serves rasters too, where missingIds asserts.
// Passing an n above the record's size also brings out marks past its end.
QSet<int> MissingAmong(const VELT_MissingData& record, int n)
{
    QSet<int> ids;
    for (int i = 0; i < n; ++i)
        if (record.isMissing(i))
            ids.insert(i);
    return ids;
}

// The ids left when one object of a wholly missing record is unset: Range(50, 3) holds 49 ids.
QSet<int> Range(int n, int except)
{
    QSet<int> ids;
    for (int i = 0; i < n; ++i)
        if (i != except)
            ids.insert(i);
    return ids;
}
} // namespace

TEST(MissingValueRecord, DefaultRecordMarksNothingAndRefusesMarks)
{
    VELT_MissingData record;
    EXPECT_FALSE(record.isValid());
    EXPECT_TRUE(record.noneMissing());
    EXPECT_EQ(0, record.missingCount());
    for (int id : { -1, 0, 5, 1 << 20 })
        EXPECT_FALSE(record.isMissing(id));
    // The reads above answer as if nothing were missing, but a mark has no container to go to, so
    // both changes must stop at an assertion.
    const std::string text = AssertionText([&] { record.setMissing(3); });
    EXPECT_THAT(text, ::testing::HasSubstr("isValid()"));
    EXPECT_THAT(text, ::testing::HasSubstr("dataContainer"));
    EXPECT_THAT(AssertionText([&] { record.unsetMissing(3, 10); }), ::testing::HasSubstr("isValid()"));
}

TEST(MissingValueRecord, VectorAllMissingExpandsOnUnset)
{
    VELT_MissingData record(QSet<int> { 3, 7 });
    EXPECT_EQ(2, record.missingCount());
    record.setAllMissing(50);
    EXPECT_TRUE(record.isAllMissing());
    // The count is now the 50 passed in, not the 2 ids given at construction.
    EXPECT_EQ(50, record.missingCount());
    EXPECT_TRUE(record.isMissing(0));
    EXPECT_TRUE(record.isMissing(49));
    EXPECT_TRUE(record.missingIds().isEmpty());
    record.setMissing(60);
    EXPECT_EQ(50, record.missingCount()) << "an all-missing record takes no marks";

    // Unsetting one id replaces the flag by explicit marks: 0..49 without 3 makes 49, and 50 stays
    // unmarked.
    record.unsetMissing(3, 50);
    EXPECT_FALSE(record.isAllMissing());
    EXPECT_EQ(49, record.missingCount());
    EXPECT_EQ(Range(50, 3), record.missingIds());
    EXPECT_FALSE(record.isMissing(50));
}

TEST(MissingValueRecord, RasterMaskBits)
{
    VELT_MissingData record(MissingData::Raster, 10);
    EXPECT_TRUE(record.isValid());
    record.setMissing(9);
    EXPECT_EQ(1, record.missingCount());
    EXPECT_EQ(0x00, record.missingPixels()[0]);
    EXPECT_EQ(0x02, record.missingPixels()[1]) << "pixel 9 is bit 1 of byte 1";
    // Marking a pixel twice must not count it twice.
    record.setMissing(9);
    EXPECT_EQ(1, record.missingCount());
    // Ten pixels take two bytes, bits 0 to 15, so 16 is the first bit beyond the mask and -1 lies
    // before it; both are ignored.
    record.setMissing(16);
    record.setMissing(-1);
    EXPECT_EQ(1, record.missingCount());
    EXPECT_FALSE(record.isMissing(16));
    EXPECT_FALSE(record.isMissing(-1));
    EXPECT_TRUE(record.isMissing(9));
    EXPECT_THAT(AssertionText([&] { record.missingIds(); }), ::testing::HasSubstr("md->type == MissingData::Vector"));
    VELT_MissingData vector(QSet<int> { 1 });
    EXPECT_THAT(AssertionText([&] { vector.missingPixels(); }),
                ::testing::HasSubstr("md->type == MissingData::Raster"));
}

TEST(MissingValueRecord, RasterAllMissingExpandsWithinTheObjects)
{
    VELT_MissingData record(MissingData::Raster, 10);
    record.setAllMissing(10);
    EXPECT_EQ(0x00, record.missingPixels()[0]) << "the mask stays clear while the flag is set";
    record.unsetMissing(2, 10);
    EXPECT_FALSE(record.isAllMissing());
    EXPECT_EQ(9, record.missingCount());
    // Asking for 16 ids covers the spare bits 10 to 15 of byte 1. An expansion that filled whole
    // bytes would mark those as well.
    EXPECT_EQ(Range(10, 2), MissingAmong(record, 16));
    // Pixels 0..9 except 2: byte 0 = 0xFB, byte 1 = bits 0 and 1 only.
    EXPECT_EQ(0xFB, record.missingPixels()[0]);
    EXPECT_EQ(0x03, record.missingPixels()[1]);
}

TEST(MissingValueRecord, Unions)
{
    VELT_MissingData raster20(MissingData::Raster, 20);
    raster20.setMissing(4);
    raster20.setMissing(19);
    VELT_MissingData invalid;
    // A record without a form takes over the form and the marks of the right operand.
    invalid += raster20;
    EXPECT_TRUE(invalid.isValid());
    EXPECT_EQ(2, invalid.missingCount());
    EXPECT_EQ((QSet<int> { 4, 19 }), MissingAmong(invalid, 24));

    VELT_MissingData raster30(MissingData::Raster, 30);
    raster30.setMissing(0);
    raster20 += raster30;
    EXPECT_EQ(2, raster20.missingCount()) << "masks of different lengths do not unite";
    EXPECT_FALSE(raster20.isMissing(0));

    VELT_MissingData other20(MissingData::Raster, 20);
    other20.setMissing(4);
    other20.setMissing(5);
    const VELT_MissingData united = raster20 + other20;
    // {4, 19} and {4, 5} unite to {4, 5, 19}; the shared 4 counts once.
    EXPECT_EQ(3, united.missingCount());
    EXPECT_EQ(2, raster20.missingCount()) << "+ leaves its operands unchanged";

    VELT_MissingData vector(QSet<int> { 1 });
    EXPECT_THAT(AssertionText([&] { raster20 += vector; }), ::testing::HasSubstr("md->type != MissingData::Raster"));
    EXPECT_THAT(AssertionText([&] { vector += raster20; }), ::testing::HasSubstr("md->type != MissingData::Vector"));

    VELT_MissingData all(QSet<int> {});
    all.setAllMissing(12);
    VELT_MissingData target(QSet<int> { 1 });
    // The target takes over the flag and the count of 12, and its own id 1 is no longer listed.
    target += all;
    EXPECT_TRUE(target.isAllMissing());
    EXPECT_EQ(12, target.missingCount());
    EXPECT_TRUE(target.missingIds().isEmpty());
    all += vector;
    EXPECT_EQ(12, all.missingCount()) << "a union into an all-missing record changes nothing";

    VELT_MissingData ids(QSet<int> { 1, 2 });
    ids += VELT_MissingData(QSet<int> { 2, 8 });
    EXPECT_EQ((QSet<int> { 1, 2, 8 }), ids.missingIds());
    EXPECT_EQ(3, ids.missingCount());
}

TEST(MissingValueRecord, ChangingACopyLeavesTheOriginal)
{
    VELT_MissingData original(QSet<int> { 1 });
    VELT_MissingData copy = original;
    copy.setMissing(5);
    copy.unsetMissing(1, 10);
    EXPECT_EQ((QSet<int> { 1 }), original.missingIds());
    EXPECT_EQ((QSet<int> { 5 }), copy.missingIds());

    VELT_MissingData raster(MissingData::Raster, 8);
    raster.setMissing(3);
    VELT_MissingData rasterCopy(raster);
    // If both records used one mask, this would also wipe pixel 3 of the original.
    rasterCopy.clearMissing();
    EXPECT_TRUE(raster.isMissing(3));
    EXPECT_FALSE(rasterCopy.isMissing(3));

    VELT_MissingData all(QSet<int> { 2 });
    all.setAllMissing(5);
    // Clearing drops the flag without bringing back id 2, which was marked before it was set.
    all.clearMissing();
    EXPECT_TRUE(all.noneMissing());
    EXPECT_FALSE(all.isMissing(2));
}
