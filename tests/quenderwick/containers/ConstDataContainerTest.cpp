/*
 * Tests the read-only container over vector datasets: how it loads one time slice of one
 * realization, which reads it accepts, and how long the slice stays checked out. A test builds a
 * dataset, adds slices to it, then loads a container by dataset, time and realization. Refused
 * reads are recognised by the text of the failed condition, so that wording is part of what is
 * tested. The last test goes one step further and turns loaded containers into owned
 * VELT_DataContainer copies.
 */
#include "AssertionText.h"
#include "FreshBlockStore.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_DataContainer.h"
#include "VELT_MissingValueChecker.h"

#include "../vectorvalues/VectorValuesSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The fixture adds nothing of its own; it names the suite and brings in the base class for each
// test.
class ConstDataContainer : public FreshBlockStore
{
};

const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Looks in realization 0 for a slice whose stamp is exactly the closed instant [time, time], which
// fits slices added with Closed(t, t). The result -1 means there is no such slice, while 0 means
// the slice exists and nobody holds it.
int CheckOuts(MVectorDataset& dataset, qint64 time)
{
    const auto& slices = dataset.GetRealizationData(0)->timeSliceDecimalData;
    auto it = slices.find(TimeStamp(time, time, true, true));
    return it == slices.end() ? -1 : it.value()->GetCheckOutCount();
}

} // namespace

TEST_F(ConstDataContainer, EmptyContainerHoldsNothingAndRefusesReads)
{
    // With a count of 0 even index 0 is out of range, so value(0) fails on the range condition,
    // while validCount has a condition of its own.
    const VELT_ConstDataContainer empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(-1, empty.id());
    EXPECT_EQ(0, empty.count());
    EXPECT_EQ("id>=0 and id<nObjects", AssertionCondition([&] { empty.value(0); }));
    EXPECT_EQ("Empty data container", AssertionCondition([&] { empty.validCount(); }));
    // A null dataset gives an invalid container rather than an assertion.
    const VELT_ConstDataContainer none(nullptr, 5, 0);
    EXPECT_FALSE(none.isValid());
    VELT_MissingValueChecker checker;
    // The refused container leaves the checker without marks, so id 0 still passes.
    EXPECT_FALSE(checker.addDataset(empty));
    EXPECT_TRUE(checker.checkId(0));
}

TEST_F(ConstDataContainer, LoadsADecimalSliceAndChecksItOutForItsLife)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 5);
    // Position 1 is marked missing in the slice, while position 2 merely holds NaN. The two are
    // treated differently: validCount gives 5 - 1 = 4, so NaN counts as valid there, but sorting
    // leaves both out.
    AddSlice<double>(*dataset, Closed(10, 10), { 3.0, 0.0, notANumber, -1.0, 3.0 }, { 1 });
    {
        // The inner block ends the container's life before the final check-out count is read.
        VELT_ConstDataContainer c(dataset.get(), 10, 0);
        ASSERT_TRUE(c.isValid());
        EXPECT_EQ(VELT_DataContainer::VectorDouble, c.type());
        EXPECT_EQ(5, c.count());
        EXPECT_EQ(1, CheckOuts(*dataset, 10));
        EXPECT_EQ(4, c.validCount());
        EXPECT_EQ(-1.0, c.value(3));
        EXPECT_EQ(-1.0, c[3]);
        EXPECT_EQ("Missing data value", AssertionCondition([&] { c.value(1); }));
        EXPECT_EQ("id>=0 and id<nObjects", AssertionCondition([&] { c.value(5); }));
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.intvalue(1); })); // the kind before the mark
        EXPECT_EQ("Invalid data type", AssertionCondition([&] { c.strvalue(0); }));

        QVector<int> order;
        c.getSortedIndices(order);
        // Missing 1 and NaN 2 are left out; -1 first, the two 3.0 in either order.
        ASSERT_EQ(3, order.size());
        EXPECT_EQ(3, order[0]);
        EXPECT_EQ((QSet<int> { 0, 4 }), (QSet<int> { order[1], order[2] }));
        // A missing value orders after a present one, whatever is stored under the mark.
        EXPECT_EQ(1, c.compareValues(1, 0));
        EXPECT_EQ(-1, c.compareValues(0, 1));
        EXPECT_EQ(1, c.compareValues(0, 3));
        EXPECT_EQ(0, c.compareValues(0, 4));
        // Each index has its own range condition, so the text shows that the second argument was
        // at fault.
        EXPECT_EQ("id2>=0 and id2<nObjects", AssertionCondition([&] { c.compareValues(0, 7); }));

        // A copy takes its own check-out and assigning an empty container gives it back, so the
        // count goes 1, 2, 1.
        VELT_ConstDataContainer copy = c;
        EXPECT_EQ(2, CheckOuts(*dataset, 10));
        copy = VELT_ConstDataContainer();
        EXPECT_EQ(1, CheckOuts(*dataset, 10));
        EXPECT_FALSE(copy.isValid());

        VELT_DataContainer owned(VELT_DataContainer::VectorDouble, QVector<double>(5), c.getMissingData());
        // The checker starts with the marks of c, so id 1 is already refused. The owned container
        // carries the same kind of record and can therefore be added.
        VELT_MissingValueChecker checker(c);
        EXPECT_FALSE(checker.checkId(1));
        EXPECT_TRUE(checker.addDataset(owned));
    }
    EXPECT_EQ(0, CheckOuts(*dataset, 10));

    // A time without a slice: loaded, every value missing.
    VELT_ConstDataContainer later(dataset.get(), 99, 0);
    EXPECT_TRUE(later.isValid());
    EXPECT_EQ(5, later.count());
    EXPECT_TRUE(later.getMissingData().isAllMissing());
    EXPECT_EQ(0, later.validCount());
}

TEST_F(ConstDataContainer, IntegerAndTextDatasets)
{
    auto integers = MakeDataset(MVectorDataset::TimeSlice, 2, 3);
    AddSlice<int>(*integers, Closed(0, 0), { 7, -2, 5 }, { 2 });
    VELT_ConstDataContainer ints(integers.get(), 0, 0);
    EXPECT_EQ(VELT_DataContainer::VectorInt32, ints.type());
    EXPECT_EQ(-2, ints.intvalue(1));
    EXPECT_EQ("Data value is missing", AssertionCondition([&] { ints.intvalue(2); }));
    // Signed integers are not readable through the unsigned accessor, even where the value is
    // positive.
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { ints.uintvalue(0); }));
    EXPECT_EQ(7, static_cast<const qint32*>(ints.getNumericDataPtr())[0]);
    const VELT_ConstDataContainer again(integers.get(), 0, 0);
    EXPECT_TRUE(again.compareData(ints));
    // Position 2 is marked in both slices, so its stored 5 and 6 play no part. In the next slice
    // position 1 changes from -2 to -3, which is a real difference.
    AddSlice<int>(*integers, Closed(1, 1), { 7, -2, 6 }, { 2 });
    EXPECT_TRUE(VELT_ConstDataContainer(integers.get(), 1, 0).compareData(ints)) << "only the missing value differs";
    AddSlice<int>(*integers, Closed(2, 2), { 7, -3, 5 }, { 2 });
    EXPECT_FALSE(VELT_ConstDataContainer(integers.get(), 2, 0).compareData(ints));

    auto texts = MakeDataset(MVectorDataset::TimeSlice, 4, 3);
    AddSlice<QString>(*texts, Closed(0, 0), { "b", "B", "a" });
    VELT_ConstDataContainer words(texts.get(), 0, 0);
    EXPECT_EQ(VELT_DataContainer::VectorString, words.type());
    EXPECT_EQ(QStringLiteral("B"), words.strvalue(1));
    EXPECT_EQ("Invalid data type", AssertionCondition([&] { words.value(0); }));
    // Text has no numeric buffer, and this is reported by a null pointer instead of an assertion.
    EXPECT_EQ(nullptr, words.getNumericDataPtr());
    QVector<int> order;
    words.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 1, 2, 0 }), order); // UTF-16 order: 'B' < 'a' < 'b'
    // Containers of different types compare as unequal without raising an error.
    EXPECT_FALSE(words.compareData(ints));
}

TEST_F(ConstDataContainer, SamplingStepOneWalksEveryValue)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 1, 3);
    AddSlice<double>(*dataset, Closed(0, 0), { 1, 2, 3 });
    VELT_ConstDataContainer c(dataset.get(), 0, 0);
    // These three variables are the state of the walk and must be carried from call to call. With
    // 3 values the index goes 0, 1, 2, 3, and the loop ends because 3 < 3 is false.
    double index = 0, row = 0, column = 0;
    int steps = 0;
    while (index < c.count()) {
        c.incSampleIndex(index, row, column);
        ++steps;
    }
    EXPECT_EQ(3, steps);
}

TEST_F(ConstDataContainer, OwnedCopiesAndDatasetRequests)
{
    auto dataset = MakeDataset(MVectorDataset::TimeSlice, 2, 3);
    AddSlice<int>(*dataset, Closed(0, 0), { 2147483647, -5, 9 }, { 1 });
    VELT_ConstDataContainer loaded;
    ASSERT_TRUE(dataset->GetData(0, 0, loaded));
    // A refused request returns false and leaves the earlier load in the container, which is why
    // it is still valid afterwards.
    EXPECT_FALSE(dataset->GetData(1, 0, loaded)) << "one realization only";
    EXPECT_TRUE(loaded.isValid());
    EXPECT_FALSE(dataset->GetStaticData(0, loaded)) << "time-dependent";

    // The owned copy takes values and marks, but not what was stored under a mark: the -5 at
    // position 1 becomes 0.
    const VELT_DataContainer owned(loaded);
    EXPECT_EQ(VELT_DataContainer::VectorInt32, owned.type());
    EXPECT_EQ(3, owned.count());
    EXPECT_EQ(2147483647, owned.int32Data[0]);
    EXPECT_EQ(0, owned.int32Data[1]) << "missing positions keep zero";
    EXPECT_TRUE(owned.isMissing(1));
    EXPECT_EQ(9.0, owned.value(2));

    auto texts = MakeDataset(MVectorDataset::TimeSlice, 4, 2);
    AddSlice<QString>(*texts, Closed(0, 0), { "x", "y" }, { 0 });
    // GetStaticData refuses a time-dependent dataset, as seen above with the integers, so the
    // dataset has to be made static before the request.
    ASSERT_TRUE(texts->SetStatic(true));
    VELT_ConstDataContainer words;
    ASSERT_TRUE(texts->GetStaticData(0, words));
    const VELT_DataContainer ownedWords(words);
    EXPECT_EQ(QStringLiteral("y"), ownedWords.strvalue(1));
    // The "x" lies under a mark, so the owned copy holds an empty string there, the text
    // counterpart of the zero above.
    EXPECT_TRUE(ownedWords.strvalue(0).isEmpty());
}
