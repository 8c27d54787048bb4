/*
 * Tests the building blocks that the local statistics methods share. NewDatasetList owns the
 * outputs of a run and removes them at the end of its scope unless told to keep them; MakeIdBlocks
 * divides the objects among threads; WeightRowsCache supplies each object's neighbours; and the p
 * value functions turn permutation counts into p values and correct them for the neighbours'
 * results.
 */
#include "LocalStatsFixture.h"

#include "AllDatasetsEmpty.h"
#include "IdBlocks.h"
#include "NewDatasetList.h"
#include "PseudoPValues.h"
#include "WeightRowsCache.h"

#include <QThread>

// The frame shared by the small plug-ins: output datasets, id blocks, weight rows and p values.

TEST_F(LocalStatsTest, NewDatasetListRemovesItsDatasetsUnlessKept)
{
    const int geography = Points(3);
    const int input = Dataset(geography, { 1, 2, 3 });
    {
        // keep is left unset, so the end of this scope must remove both datasets.
        NewDatasetList list;
        EXPECT_GE(list.AddNewOutputDataset(100, {}, geography, QStringLiteral("out"), 1, 1, QStringLiteral("F")), 0);
        EXPECT_GE(list.AddNewTextOutputDataset(100, {}, geography, QStringLiteral("labels"), 1, 1, QStringLiteral("F")),
                  0);
        // Datasets that never received any values count as empty too.
        EXPECT_TRUE(AllDatasetsEmpty(list));
    }
    EXPECT_EQ(QStringList({ QStringLiteral("x") }), DatasetNames(geography));
    // The creation messages belong to kept lists only: a list that is thrown away logs nothing.
    EXPECT_TRUE(recorder.log.isEmpty());

    {
        NewDatasetList list;
        const int out = list.AddNewOutputDataset(100, {}, geography, QStringLiteral("x"), 1, 1, QStringLiteral("F"));
        const int labels = list.AddNewTextOutputDataset(100, {}, geography, QStringLiteral("labels"), 1, 1, QString());
        // The set names the objects whose value is missing, here all three, so the numbers 1, 2
        // and 3 do not count as data.
        EXPECT_TRUE(
            VELT_AddDataValues(out, 0, Span(0, 10), QVector<double> { 1, 2, 3 }, QSet<int> { 0, 1, 2 }, true, true));
        EXPECT_TRUE(AllDatasetsEmpty(list)) << "values that are all missing are no valid data";
        // Only object 1 is missing in this second interval, so objects 0 and 2 hold valid data and
        // the list is no longer empty.
        EXPECT_TRUE(VELT_AddDataValues(out, 0, Span(20, 30), QVector<double> { 1, 2, 3 }, QSet<int> { 1 }, true, true));
        EXPECT_FALSE(AllDatasetsEmpty(list));
        EXPECT_EQ(QStringLiteral("/F"), VELT_GetDatasetProperties(out).hierarchyPath);
        EXPECT_NE(input, out);
        EXPECT_GE(labels, 0);
        // Without this the destructor would remove the two outputs, as in the block above.
        list.keep = true;
    }
    // The name "x" was taken, so the output got the library's unique suffix, and the log says so.
    EXPECT_EQ(QStringList({ QStringLiteral("labels"), QStringLiteral("x"), QStringLiteral("x 2") }),
              DatasetNames(geography));
    // The heading and one line for each output come first, in the order of creation; the note
    // about the changed name follows after them.
    EXPECT_EQ(QStringList({ QString(), QStringLiteral("<u>New datasets created:</u>\n"),
                            QStringLiteral("  Decimal dataset added to built: x 2"),
                            QStringLiteral("  String dataset added to built: labels"),
                            QStringLiteral("  built already has a dataset named x: the new one is named x 2") }),
              recorder.log);
}

TEST_F(LocalStatsTest, NewDatasetListRemovesItsDatasetsWhenAnExceptionPassesThrough)
{
    const int geography = Points(2);
    // Unwinding destroys the list before the handler runs, with keep still unset, so a method that
    // throws halfway leaves no partial results.
    try {
        NewDatasetList list;
        list.AddNewOutputDataset(100, {}, geography, QStringLiteral("out"), 1, 1, QString());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(DatasetNames(geography).isEmpty());
}

TEST_F(LocalStatsTest, TextOutputsAreRefusedOnARasterGeography)
{
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("r"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    NewDatasetList list;
    const int decimal = list.AddNewOutputDataset(100, {}, raster, QStringLiteral("d"), 1, 1, QString());
    EXPECT_GE(decimal, 0);
    EXPECT_EQ(DataTypeCode::RasterDecimal, VELT_GetDatasetProperties(decimal).dataType);
    // The refusal returns -1 and adds nothing to the list, so the decimal dataset made before it
    // remains the only id.
    EXPECT_EQ(-1, list.AddNewTextOutputDataset(100, {}, raster, QStringLiteral("t"), 1, 1, QString()));
    EXPECT_EQ(QVector<int>({ decimal }), list.ids);
}

TEST_F(LocalStatsTest, IntegerOutputsTakeTheCallersBitsOnARasterAndSingleOutputsCanBeWithdrawn)
{
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("r"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    const int points = Points(2);
    const int input = Dataset(points, { 1, 2 });
    {
        NewDatasetList list;
        // The type follows the geography: the same call gives a signed raster of the requested 8
        // bits here and a plain integer dataset on the points below.
        const int classes =
            list.AddNewIntegerOutputDataset(100, {}, raster, QStringLiteral("classes"), 1, 1, 8, QString());
        ASSERT_GE(classes, 0);
        EXPECT_EQ(DataTypeCode::RasterSigned, VELT_GetDatasetProperties(classes).dataType);
        EXPECT_EQ(8, VELT_GetDatasetProperties(classes).bitDepth);
        const int counts =
            list.AddNewIntegerOutputDataset(100, {}, points, QStringLiteral("counts"), 1, 1, 8, QString());
        EXPECT_EQ(DataTypeCode::Integer, VELT_GetDatasetProperties(counts).dataType);
        const int scratch = list.AddNewOutputDataset(100, {}, points, QStringLiteral("scratch"), 1, 1, QString());
        // Withdrawing removes the dataset at once and takes its id off the list, so scratch is
        // missing from the ids, the dataset names and the log although the list is kept.
        list.RemoveOutputDataset(scratch);
        // A dataset the list did not make is never removed through it.
        list.RemoveOutputDataset(input);
        // An id of -1, as a refused creation returns, is ignored.
        list.RemoveOutputDataset(-1);
        EXPECT_EQ(QVector<int>({ classes, counts }), list.ids);
        list.keep = true;
    }
    EXPECT_EQ(QStringList({ QStringLiteral("counts"), QStringLiteral("x") }), DatasetNames(points));
    EXPECT_EQ(QStringList({ QString(), QStringLiteral("<u>New datasets created:</u>\n"),
                            QStringLiteral("  Integer dataset added to r: classes"),
                            QStringLiteral("  Integer dataset added to built: counts") }),
              recorder.log);
}

TEST(IdBlocks, SplitIdsByThreadCountAndLeaveMissingIdsOut)
{
    const int threads = QThread::idealThreadCount();
    // With 8 threads this is 17 ids, hence blocks of two and 9 blocks in all: 8 full ones and one
    // with the last id.
    const int n = 2 * threads + 1;
    const VELT_MissingData missing(QSet<int> { 0, 3 });
    const IdBlocks blocks = MakeIdBlocks(n, missing);
    // Blocks of two ids, and one more for the odd one out.
    ASSERT_EQ(threads + 1, blocks.size());
    QVector<int> all;
    for (const QVector<int>& block : blocks) {
        // The blocks are cut before missing ids are dropped, so a block may hold fewer than two:
        // the first covers ids 0 and 1 and keeps only 1.
        EXPECT_LE(block.size(), 2);
        all += block;
    }
    QVector<int> expected;
    for (int id = 0; id < n; ++id)
        if (id != 0 && id != 3)
            expected << id;
    // Joined in order, the blocks give each present id once and in ascending order.
    EXPECT_EQ(expected, all);

    // Fewer ids than threads: one id per block; a block of a missing id stays, empty.
    const IdBlocks small = MakeIdBlocks(2, VELT_MissingData(QSet<int> { 0 }));
    // One id per block needs at least two threads, so the case is skipped on a machine with one.
    if (threads >= 2) {
        ASSERT_EQ(2, small.size());
        EXPECT_TRUE(small[0].isEmpty());
        EXPECT_EQ(QVector<int>({ 1 }), small[1]);
    }
}

TEST(PseudoPValues, CountBothTailsAndNeverReachZero)
{
    // (atLeast, atMost, R) -> p, worked by hand.
    struct Case
    {
        // atLeast and atMost count the permutations at or above and at or below the observed
        // value; a tie counts in both, so their sum can exceed the number of permutations. The p
        // value is twice the smaller count plus one, over the permutations plus one, and at most
        // 1. For 500 and 500 of 999 that is 2 * 501 / 1000 = 1.002, cut to 1.
        int atLeast, atMost, permutations;
        double p;
    } cases[] = {
        { 0, 999, 999, 0.002 },                      // observed above every permutation: 2 / (R + 1)
        { 999, 0, 999, 0.002 },                      // below every permutation: the same, not 0
        { 999, 999, 999, 1.0 },                      // every permutation ties: capped at 1
        { 500, 500, 999, 1.0 }, { 24, 75, 99, 0.5 }, // 2 (24 + 1) / 100
        { 9, 0, 9, 0.2 },                            // counts = R on the lower side
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(c.p, TwoTailedPValue(c.atLeast, c.atMost, c.permutations)) << c.atLeast << " " << c.atMost;
    // One tail is not doubled: (0 + 1) / 1000 = 0.001, and the largest count gives 1000 / 1000 =
    // 1, so it needs no cap.
    EXPECT_DOUBLE_EQ(0.001, UpperTailPValue(0, 999));
    EXPECT_DOUBLE_EQ(1.0, UpperTailPValue(999, 999));
}

TEST_F(LocalStatsTest, WeightRowsAreTheSameCachedOrReadOnDemand)
{
    const int geography = Points(4);
    // The text counts objects from 1, the rows from 0. Object 4 has no line of its own, so row 3
    // is empty.
    const int set = GwtWeightsText(geography, "1 2 0.5\n1 3 0.5\n2 1 1\n3 1 0.25\n3 4 0.75\n");
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(set, 50, false);
    ASSERT_NE(nullptr, handle.set);
    const VELT_MissingData missing(QSet<int> { 2 }); // object 3 has no value: left out of the rows
    const WeightRowsCache cached(geography, handle, WeightRowsCache::DefaultByteBudget, missing);
    // A byte budget of 0 turns the cache off, so each row is read from the weight set when asked
    // for.
    const WeightRowsCache uncached(geography, handle, 0, missing);
    EXPECT_TRUE(cached.IsCached());
    EXPECT_FALSE(uncached.IsCached());
    // Missing objects are dropped as neighbours only. Row 0 loses object 2 and keeps 1, while
    // object 2 still has its own row with 0 and 3.
    const QVector<QVector<int>> expectedIds = { { 1 }, { 0 }, { 0, 3 }, {} };
    for (int id = 0; id < 4; ++id) {
        for (const WeightRowsCache* rows : { &cached, &uncached }) {
            QVector<neighborDatum> row;
            // An empty row is a success too, as for object 3.
            EXPECT_TRUE(rows->GetNeighbors(id, row));
            QVector<int> ids;
            for (const neighborDatum& neighbour : row)
                ids << neighbour.id;
            EXPECT_EQ(expectedIds[id], ids) << "object " << id;
        }
    }
    // A copy, because the call adds to the set it is given. Object 3 has no neighbours and is
    // marked; object 0 still has neighbour 1 and is not.
    VELT_MissingData skip = missing;
    EXPECT_TRUE(cached.MarkObjectsWithoutNeighbours(skip));
    EXPECT_TRUE(skip.isMissing(3));
    EXPECT_FALSE(skip.isMissing(0));
}

// The corrected value is p times one plus the number of neighbours with a smaller p, limited to 1.
// In the last case 0.6 has one smaller neighbour, 0.5, so 0.6 * 2 = 1.2 becomes 1.
TEST_F(LocalStatsTest, NeighbourhoodCorrectionMultipliesByTheRankAmongTheNeighbours)
{
    // A path 0 - 1 - 2 - 3; object 3 has no statistic (p 0 in its neighbours' ranks).
    const int geography = Points(4);
    const int set = GwtWeightsText(geography, "1 2 1\n2 1 1\n2 3 1\n3 2 1\n3 4 1\n4 3 1\n");
    const WeightsAtT handle = VELT_GetSpatialWeightsHandle(set, 50, false);
    const WeightRowsCache rows(geography, handle, WeightRowsCache::DefaultByteBudget, VELT_MissingData(QSet<int>()));
    // Skipping object 3 leaves its own value uncorrected but does not take it out of the ranks:
    // its 0 still raises the rank of object 2.
    const VELT_MissingData skip(QSet<int> { 3 });
    const QVector<double> p = { 0.04, 0.02, 0.3, 0.0 };
    // 0: neighbour 1 is smaller -> rank 2; 1: none of 0, 2 is smaller -> rank 1; 2: 1 and 3 are
    // smaller -> rank 3, 0.9; 3 keeps its value.
    const QVector<double> q = NeighbourhoodCorrection(p, rows, skip);
    EXPECT_DOUBLE_EQ(0.08, q[0]);
    EXPECT_DOUBLE_EQ(0.02, q[1]);
    EXPECT_DOUBLE_EQ(0.9, q[2]);
    EXPECT_DOUBLE_EQ(0.0, q[3]);
    // Capped at 1, not at 0.5.
    EXPECT_DOUBLE_EQ(1.0, NeighbourhoodCorrection({ 0.6, 0.5, 0.5, 0.0 }, rows, skip)[0]);
}
