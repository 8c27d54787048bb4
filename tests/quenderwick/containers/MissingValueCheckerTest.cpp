/*
 * Tests the object that unites the missing marks of several datasets and answers whether an id is
 * usable in all of them. It can start empty, from a geography's properties, from a count or from a
 * container, and addDataset then merges further records and reports whether they fitted. Once the
 * kind and length of the record are settled, a dataset that does not match is refused and leaves
 * the marks unchanged.
 */
#include "AssertionText.h"
#include "GeoProps.h"
#include "VELT_DataContainer.h"
#include "VELT_MissingValueChecker.h"

#include <gtest/gtest.h>

namespace {

// The values are all zero, since the checker looks at the marks alone.
VELT_DataContainer VectorMarking(const QSet<int>& ids, int count = 10)
{
    return VELT_DataContainer(VELT_DataContainer::VectorDouble, QVector<double>(count), VELT_MissingData(ids));
}

// No pixel is marked; the pixel count matters because it sets the length of the mask.
VELT_DataContainer RasterOf(int pixels) { return VELT_DataContainer(VELT_DataContainer::RasterDouble, pixels); }

} // namespace

TEST(MissingValueChecker, UnitesTheMarksOfVectorDatasets)
{
    VELT_MissingValueChecker checker;
    // Before a dataset is added nothing is known to be missing, so even a negative id passes.
    for (int id : { -1, 0, 3, 1000 })
        EXPECT_TRUE(checker.checkId(id));
    EXPECT_TRUE(checker.addDataset(VectorMarking({ 1, 4 })));
    EXPECT_TRUE(checker.addDataset(VectorMarking({ 4, 7 })));
    for (int id = 0; id < 10; ++id)
        EXPECT_EQ(id != 1 && id != 4 && id != 7, checker.checkId(id)) << id;
    // The checker can be copied out as a plain missing record. Id 4 is marked by both datasets but
    // counts once, which gives 3 ids.
    const VELT_MissingData united = checker;
    EXPECT_EQ(3, united.missingCount());
    EXPECT_EQ((QSet<int> { 1, 4, 7 }), united.missingIds());
}

TEST(MissingValueChecker, MasksMustHaveTheSameLength)
{
    GeoProps raster;
    raster.geoType = GeoProps::Raster;
    raster.objectCount = 100;
    VELT_MissingValueChecker checker(raster);
    VELT_DataContainer same = RasterOf(100); // 13 bytes: ceil(100 / 8)
    same.setMissing(99);
    EXPECT_TRUE(checker.addDataset(same));
    EXPECT_FALSE(checker.checkId(99));
    EXPECT_FALSE(checker.addDataset(RasterOf(120))); // 15 bytes
    // A list of ids cannot be merged into a pixel mask. The refused mark on 2 must leave no trace,
    // which the next line checks.
    EXPECT_FALSE(checker.addDataset(VectorMarking({ 2 })));
    EXPECT_TRUE(checker.checkId(2));
    EXPECT_TRUE(checker.checkId(-1));
    EXPECT_TRUE(checker.checkId(104)); // inside the last byte's padding, beyond the positions
    EXPECT_TRUE(checker.checkId(1000));

    // Ten positions need ceil(10 / 8) = 2 bytes, so 16 pixels fit and 17, with 3 bytes, do not.
    VELT_MissingValueChecker byCount(10);
    EXPECT_TRUE(byCount.addDataset(RasterOf(16))); // also 2 bytes
    EXPECT_FALSE(byCount.addDataset(RasterOf(17)));

    VELT_MissingValueChecker ids;
    ASSERT_TRUE(ids.addDataset(VectorMarking({ 3 })));
    // The other direction is refused as well, and the mark on 3 survives the refusal.
    EXPECT_FALSE(ids.addDataset(RasterOf(10)));
    EXPECT_FALSE(ids.checkId(3));

    // An all-missing record of a vector dataset holds every id, though it lists none.
    VELT_MissingValueChecker allIds;
    VELT_DataContainer none = VectorMarking({});
    none.missing.setAllMissing(10);
    ASSERT_TRUE(allIds.addDataset(none));
    EXPECT_FALSE(allIds.addDataset(RasterOf(10)));
}

TEST(MissingValueChecker, AllMissingDatasetLeavesNothingUsable)
{
    VELT_MissingValueChecker checker;
    VELT_DataContainer empty = VectorMarking({});
    empty.missing.setAllMissing(10);
    // An all-missing record has no upper bound for the checker, so ids beyond its 10 positions are
    // refused too.
    EXPECT_TRUE(checker.addDataset(empty));
    for (int id : { 0, 9, 10, 5000 })
        EXPECT_FALSE(checker.checkId(id));
}

TEST(MissingValueChecker, CopiesAreIndependentAndDefaultRefusesMarks)
{
    // Without a geography or dataset there is no record to mark in, so the call asserts. Starting
    // from point properties provides one at once.
    VELT_MissingValueChecker unset;
    EXPECT_EQ("isValid()", AssertionCondition([&] { unset.setMissing(3); }));

    GeoProps points;
    points.geoType = GeoProps::Points;
    VELT_MissingValueChecker checker(points);
    checker.setMissing(2);
    // The mark on 2 is carried into the copy, while the later mark on 5 stays with the copy.
    VELT_MissingValueChecker copy = checker;
    copy.setMissing(5);
    EXPECT_TRUE(checker.checkId(5));
    EXPECT_FALSE(copy.checkId(5));
    EXPECT_FALSE(copy.checkId(2));

    VELT_MissingValueChecker fromContainer(VectorMarking({ 6 }));
    EXPECT_FALSE(fromContainer.checkId(6));
    // A bare record is merged in the same way as the marks of a container.
    fromContainer.addMissingData(VELT_MissingData(QSet<int> { 8 }));
    EXPECT_FALSE(fromContainer.checkId(8));
}
