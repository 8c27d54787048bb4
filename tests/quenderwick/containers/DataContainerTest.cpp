/*
 * Tests the owned container: which operations each type code accepts, how stores convert to the
 * element type, and how marks, sorting and sharing between copies behave. A test builds a
 * container, changes it through its methods or its public missing record, and reads back through
 * value or the typed public buffers. Two kinds of refusal are told apart: an operation that does
 * not suit the code raises an assertion, while a store at a bad index, or an increment of a
 * missing position, returns false.
 */
#include "AssertionText.h"
#include "HalfFloat.h"
#include "VELT_DataContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using DC = VELT_DataContainer;

// A container of four positions for any code, through the raw-buffer constructor where the sized
// one refuses the code.
DC FourOf(DC::DataType code)
{
    // Four 64-bit zeros are enough for four elements of the widest code in the table, so one
    // buffer serves every raw-buffer case.
    static const quint64 zeros[4] = {};
    // This code is refused without a colour table. One entry is enough, because all four pixels
    // are 0 and point at entry 0.
    if (code == DC::RasterColor8)
        return DC(code, zeros, 4, QVector<quint32> { 0xFF000000u });
    // The mask tests bits 24 to 26. The values 0x1000000 to 0x4000000 each set at least one of
    // them, and SizedConstructorRefusesUnsignedCodes checks that the sized constructor refuses
    // exactly those, so they take the raw buffer.
    if ((code & 0x07000000u) != 0)
        return DC(code, zeros, 4);
    return DC(code, 4);
}

// Compares the whole condition text, so a body that fails for a different reason counts as not
// refused, just like one that succeeds.
bool Raises(std::function<void()> body) { return AssertionCondition(body) == "Invalid data type"; }

} // namespace

// Which operations each code takes; a refusal is "Invalid data type". The 8- and 16-bit vector
// codes are usable throughout (their constructors make vector records too).
TEST(DataContainer, OperationsAcceptedPerCode)
{
    struct Row
    {
        DC::DataType code;
        // True means the operation goes through. The flag store stands for both setValue and
        // incValue, and indexed for operator[].
        bool value, indexed, store, pointer, sort;
    };
    // Neighbouring codes can differ: VectorInt64 can be read and sorted but refuses indexing,
    // stores and the pointer, while RasterInt64 takes them all. The unsigned raster codes can be
    // read but not sorted.
    const Row rows[] = {
        { DC::VectorDouble, true, true, true, true, true },
        { DC::VectorFloat, true, true, true, true, true },
        { DC::VectorHalf, true, true, true, true, true },
        { DC::VectorInt8, true, true, true, true, true },
        { DC::VectorInt16, true, true, true, true, true },
        { DC::VectorInt32, true, true, true, true, true },
        { DC::VectorInt64, true, false, false, false, true },
        { DC::VectorString, false, false, false, true, true },
        { DC::RasterDouble, true, true, true, true, true },
        { DC::RasterFloat, true, true, true, true, true },
        { DC::RasterHalf, true, true, true, true, true },
        { DC::RasterInt8, true, true, true, true, true },
        { DC::RasterInt16, true, true, true, true, true },
        { DC::RasterInt32, true, true, true, true, true },
        { DC::RasterInt64, true, true, true, true, true },
        { DC::RasterUInt8, true, false, false, true, false },
        { DC::RasterUInt16, true, false, false, true, false },
        { DC::RasterUInt32, true, false, false, true, false },
        { DC::RasterUInt64, true, false, false, true, false },
        { DC::RasterColor8, false, false, false, true, false },
        { DC::RasterColor16, false, false, false, true, false },
        { DC::RasterColor32, false, false, false, true, false },
        { DC::RasterColor64, false, false, false, true, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "code 0x" << row.code);
        DC c = FourOf(row.code);
        EXPECT_EQ(4, c.count());
        EXPECT_EQ(row.code, c.type());
        // The flags say what is accepted and Raises says what is refused, hence the negation on
        // each of these lines.
        EXPECT_EQ(!row.value, Raises([&] { c.value(1); }));
        EXPECT_EQ(!row.indexed, Raises([&] { c[1]; }));
        EXPECT_EQ(!row.store, Raises([&] { c.setValue(1, 2.0); }));
        EXPECT_EQ(!row.store, Raises([&] { c.incValue(1, 2); }));
        EXPECT_EQ(!row.pointer, Raises([&] { c.getDataPtr(); }));
        QVector<int> order;
        EXPECT_EQ(!row.sort, Raises([&] { c.getSortedIndices(order); }));
        // Text reading is the reverse of the numeric operations: one single code accepts it.
        EXPECT_EQ(row.code != DC::VectorString, Raises([&] { c.strvalue(1); }));
        // The index is tested before the code.
        EXPECT_FALSE(c.setValue(4, 1.0));
        EXPECT_FALSE(c.incValue(-1, 1.0));
        // A code with a bit set in its upper 16 bits is a raster code and gets a raster missing
        // record; the others get a vector record.
        EXPECT_EQ((row.code & 0xFFFF0000u) != 0 ? MissingData::Raster : MissingData::Vector, c.getMissingData().kind());
    }
}

TEST(DataContainer, SizedConstructorRefusesUnsignedCodes)
{
    // Plain numbers are cast to the enumeration so that 0 can be tried along with the refused
    // codes.
    for (quint32 code : { 0x1000000u, 0x2000000u, 0x3000000u, 0x4000000u, 0x100u, 0x200u, 0x300u, 0x400u, 0u })
        EXPECT_TRUE(Raises([&] { DC(DC::DataType(code), 3); })) << std::hex << code;
    // The sized constructor leaves every element at zero and marks nothing.
    const DC c(DC::RasterDouble, 4);
    EXPECT_EQ(4, c.validCount());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(0.0, c.value(i));
        EXPECT_FALSE(c.isMissing(i));
    }
}

TEST(DataContainer, StoresConvertToTheElementType)
{
    DC int8s(DC::RasterInt8, 4);
    EXPECT_TRUE(int8s.setValue(2, 300));
    EXPECT_EQ(44.0, int8s.value(2)); // 300 - 256
    EXPECT_TRUE(int8s.setValue(1, -2.7));
    EXPECT_EQ(-2.0, int8s.value(1)); // truncation toward zero

    DC int32s(DC::VectorInt32, 4);
    EXPECT_TRUE(int32s.setValue(0, -2.7));
    EXPECT_EQ(-2, int32s.int32Data[0]);
    // The 64-bit argument has to be narrowed as an integer to keep its low bits, unlike the
    // decimal store above, which drops the fraction.
    EXPECT_TRUE(int32s.setValue(1, qint64(0x100000005LL)));
    EXPECT_EQ(5, int32s.int32Data[1]); // low 32 bits of 2^32 + 5
    EXPECT_FALSE(int32s.setValue(4, 1.0));

    DC halves(DC::VectorHalf, 2);
    EXPECT_TRUE(halves.setValue(0, 1.5));
    EXPECT_EQ(0x3E00, halves.halfData[0]); // binary16 of 1.5: sign 0, exponent 15, mantissa 0x200
    EXPECT_EQ(1.5, halves.value(0));

    DC int64s(DC::RasterInt64, 1);
    // Passed through a double, this number would come back as 9007199254740992, so the test shows
    // that integer stores keep all 64 bits.
    EXPECT_TRUE(int64s.setValue(0, qint64(9007199254740993LL))); // 2^53 + 1, not a double
    EXPECT_EQ(9007199254740993LL, int64s.int64Data[0]);

    DC floats(DC::RasterFloat, 1);
    // The double 0.1 is rounded to the nearest float, so the stored element equals 0.1f.
    EXPECT_TRUE(floats.setValue(0, 0.1));
    EXPECT_EQ(0.1f, floats.floatData[0]);
}

TEST(DataContainer, StoresClearMarksAndIncrementsSkipMissingPositions)
{
    DC c(DC::VectorFloat, 5);
    // The record now says that everything is missing. Storing at position 2 must turn this into
    // marks on the four other positions, not clear the record as a whole.
    c.missing.setAllMissing(5);
    EXPECT_EQ(0, c.validCount());
    EXPECT_TRUE(c.setValue(2, 7));
    EXPECT_EQ(1, c.validCount());
    for (int i : { 0, 1, 3, 4 })
        EXPECT_TRUE(c.isMissing(i)) << i;
    EXPECT_FALSE(c.isMissing(2));

    // Incrementing a missing position is refused and changes neither value nor mark. A setValue
    // has to come first: at position 3 it clears the mark, and 1.0 + 2.5 then gives 3.5.
    EXPECT_FALSE(c.incValue(1, 2.5));
    EXPECT_EQ(0.0, c.value(1));
    EXPECT_TRUE(c.isMissing(1));
    EXPECT_TRUE(c.setValue(3, 1.0));
    EXPECT_TRUE(c.incValue(3, 2.5));
    EXPECT_EQ(3.5, c.value(3));
    EXPECT_FALSE(c.isMissing(3));

    DC bytes(DC::RasterInt8, 1);
    bytes.setValue(0, 127);
    EXPECT_TRUE(bytes.incValue(0, char(1)));
    EXPECT_EQ(-128.0, bytes.value(0)); // wraps in 8 bits
    EXPECT_TRUE(bytes.incValue(0, -0.5));
    EXPECT_EQ(-128.0, bytes.value(0)); // -128.5 truncated toward zero
    DC halves(DC::RasterHalf, 1);
    halves.setValue(0, 1.0);
    // The integer step is added to the decoded number, not to the 16-bit pattern: 1.0 + 2 = 3.0.
    EXPECT_TRUE(halves.incValue(0, 2));
    EXPECT_EQ(3.0, halves.value(0));
}

TEST(DataContainer, FillMissingValuesKeepsTheMarks)
{
    DC floats(DC::VectorFloat, 4);
    floats.setMissing(1);
    floats.setMissing(3);
    // The call takes a decimal and an integer filler, and the element type decides which one is
    // used: floats take the first, the 8-bit pixels below take the second.
    floats.fillMissingValues(-9999.0, -9999);
    EXPECT_EQ(-9999.0, floats.value(1));
    EXPECT_EQ(-9999.0, floats.value(3));
    EXPECT_EQ(0.0, floats.value(0));
    EXPECT_TRUE(floats.isMissing(1) && floats.isMissing(3));

    // The temporary vector is gone after this statement, so the container must have copied the
    // pixels for the later reads to work.
    DC pixels(DC::RasterUInt8, QVector<quint8> { 1, 2, 3 }.constData(), 3);
    pixels.missing.setAllMissing(3);
    pixels.fillMissingValues(0.5, 0x1FF);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(255.0, pixels.value(i)); // low 8 bits of 0x1FF

    DC texts(QVector<QString> { "a", "b" });
    texts.setMissing(0);
    // Text has no numeric filler, so the marked string stays as it was.
    texts.fillMissingValues(1.0, 1);
    EXPECT_EQ(QStringLiteral("a"), texts.strvalue(0));
}

TEST(DataContainer, SortedIndicesLeaveOutMissingAndNonFiniteValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN at 1 and infinity at 5 drop out by value, and 5.0 at 3 drops out by its mark. What is
    // left is 1.0, 2.0 and 3.0 at positions 2, 4 and 0.
    DC c(DC::VectorDouble, QVector<double> { 3.0, nan, 1.0, 5.0, 2.0, HUGE_VAL });
    c.setMissing(3);
    // The list starts with stale entries to show that sorting replaces its content instead of
    // appending.
    QVector<int> order { 9, 9 };
    c.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 2, 4, 0 }), order);

    // 64-bit values order by their whole value, beyond the doubles' exact range.
    DC big(DC::RasterInt64, QVector<qint64> { 9007199254740993LL, 9007199254740992LL, -1 });
    big.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 2, 1, 0 }), order);

    DC texts(QVector<QString> { "b", "B", "a" });
    texts.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 1, 2, 0 }), order); // UTF-16 order: 'B' (0x42) < 'a' (0x61) < 'b'

    quint16 halfWords[3];
    for (int i = 0; i < 3; ++i) {
        const double v[] = { 2.0, -1.0, 0.5 };
        ConvertDoubleToHalf(&v[i], &halfWords[i]);
    }
    // Halves must be ordered by their decoded value. As unsigned words, 0.5 (0x3800), 2.0 (0x4000)
    // and -1.0 (0xBC00) would put the negative number last.
    DC halves(DC::RasterHalf, halfWords, 3);
    halves.getSortedIndices(order);
    EXPECT_EQ((QVector<int> { 1, 2, 0 }), order);

    DC allMissing(DC::VectorInt32, 3);
    allMissing.missing.setAllMissing(3);
    allMissing.getSortedIndices(order);
    EXPECT_TRUE(order.isEmpty());
}

TEST(DataContainer, CopiesShareUntilOneWrites)
{
    DC original(DC::VectorDouble, QVector<double> { 1.0, 2.0 });
    DC copy = original;
    // Reading through const references selects the const getDataPtr, which leaves the shared
    // buffer alone. The overload for non-const objects hands out a writable pointer and would
    // separate the copies before the comparison.
    const DC& readOriginal = original;
    const DC& readCopy = copy;
    EXPECT_EQ(readOriginal.getDataPtr(), readCopy.getDataPtr());
    copy.setValue(0, 9.0);
    copy.setMissing(1);
    EXPECT_EQ(1.0, original.value(0));
    EXPECT_FALSE(original.isMissing(1));
    EXPECT_EQ(9.0, copy.value(0));
    EXPECT_NE(readOriginal.getDataPtr(), readCopy.getDataPtr());

    // The writable pointer belongs to the copy alone, so the original keeps 2.0. Position 1 is
    // still marked missing here, yet value returns 4.0: the owned container does not check marks
    // when reading.
    void* writable = copy.getDataPtr();
    static_cast<double*>(writable)[1] = 4.0;
    EXPECT_EQ(4.0, copy.value(1));
    EXPECT_EQ(2.0, original.value(1));
}

TEST(DataContainer, ConstructorsFromValues)
{
    // Pixels of this code are indices into a table, so building them without one is refused.
    EXPECT_TRUE(Raises([] { DC(DC::RasterColor8, QVector<quint8> { 1 }.constData(), 1); }));
    const QVector<quint32> table { 0xFF102030u, 0x80FFFFFFu };
    DC colours(DC::RasterColor8, QVector<quint8> { 1, 0 }.constData(), 2, table);
    EXPECT_EQ(table, colours.getColorTable());
    EXPECT_EQ(MissingData::Raster, colours.getMissingData().kind());

    const QString texts[] = { QStringLiteral("x"), QStringLiteral("\u00e9t\u00e9") };
    DC copied(texts, 2);
    EXPECT_EQ(QStringLiteral("\u00e9t\u00e9"), copied.strvalue(1));
    EXPECT_EQ(MissingData::Vector, copied.getMissingData().kind());

    VELT_MissingData marks(QSet<int> { 1 });
    DC shared(DC::VectorInt32, QVector<int> { 4, 5, 6 }, marks);
    EXPECT_TRUE(shared.isMissing(1));
    EXPECT_EQ(2, shared.validCount());
    // The vector's element type has to match the code; doubles are not converted for a float
    // container.
    EXPECT_TRUE(Raises([] { DC(DC::VectorFloat, QVector<double> { 1.0 }); }));

    DC bytes(DC::VectorInt8, QVector<signed char> { -3, 4 });
    EXPECT_EQ(MissingData::Vector, bytes.getMissingData().kind());
    EXPECT_EQ(-3.0, bytes.value(0));

    DC wide(QVector<quint64> { std::numeric_limits<quint64>::max() });
    // A vector of quint64 given without a code is taken as colours. Colours refuse value, so the
    // same words are wrapped again below under the unsigned number code.
    EXPECT_EQ(DC::RasterColor64, wide.type());
    DC unsignedWide(DC::RasterUInt64, wide.uint64Data.constData(), 1);
    EXPECT_DOUBLE_EQ(18446744073709551615.0, unsignedWide.value(0)); // 2^64 - 1 rounds to 2^64
}
