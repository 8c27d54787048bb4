#include "DecimalStackWriter.h"
#include "MVectorDataset.h"
#include "MersenneTwister.h"
#include "velt_error.h"

#include "DataManagerInspector.h"
#include "FileSizeLimit.h"
#include "FreshBlockStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

namespace {

class DecimalStacks : public FreshBlockStore
{
};

const TimeStamp kStamp(0, 100, true, true);

std::unique_ptr<MVectorDataset> Stack(int objects, int realizations)
{
    return std::make_unique<MVectorDataset>(nullptr, MVectorDataset::TimeSlice, 1, DataTypeCode::Decimal,
                                            QStringLiteral("stack"), QString(), objects, realizations);
}

QByteArray Block(int id)
{
    QByteArray bytes;
    EXPECT_TRUE(ReadDataBlock(id, bytes)) << "block " << id;
    return bytes;
}

const TimeSliceData<double>* OnlySlice(const MVectorDataset& dataset, int realization)
{
    const QMap<TimeStamp, TimeSliceData<double>*>* slices = dataset.GetTimeSliceDecimalData(realization);
    return slices && slices->size() == 1 ? slices->first() : nullptr;
}

enum class Handing { Batches, RowsOnThreads };

// Writes the rows in batches of the given size: handed over a batch at a time, or stored row by row,
// last to first, each from a thread of its own.
void WriteStack(MVectorDataset& dataset, const std::vector<QVector<double>>& rows, const QSet<int>& missing, int batch,
                Handing handing = Handing::Batches)
{
    DecimalStackWriter writer(dataset, kStamp, missing);
    for (size_t first = 0; first < rows.size(); first += size_t(batch)) {
        QVector<QVector<double>> part;
        for (size_t r = first; r < std::min(rows.size(), first + size_t(batch)); ++r)
            part.append(rows[r]);
        if (handing == Handing::Batches) {
            writer.Append(part);
            continue;
        }
        writer.BeginBatch(part.size());
        std::vector<std::thread> threads;
        for (int k = part.size() - 1; k >= 0; --k)
            threads.emplace_back([&writer, &part, k] { writer.StoreRow(k, part[k]); });
        for (std::thread& thread : threads)
            thread.join();
        writer.EndBatch(part);
    }
    ASSERT_TRUE(writer.Finish());
}

} // namespace

// A slice record is the count, the values as little-endian doubles and the missing ids, counts and
// ids big-endian: for {1, -2.5, 0} with object 1 missing, worked by hand (1.0 is 0x3FF0000000000000,
// -2.5 is 0xC004000000000000).
TEST_F(DecimalStacks, ASliceRecordHoldsItsValuesAndMissingIds)
{
    auto dataset = Stack(3, 1);
    WriteStack(*dataset, { { 1.0, -2.5, 0.0 } }, { 1 }, 1);
    const TimeSliceData<double>* slice = OnlySlice(*dataset, 0);
    ASSERT_TRUE(slice);
    const char expected[] = { 0,    0,          0, 3, 0, 0, 0, 0, 0, 0, char(0xF0), 0x3F, 0, 0, 0, 0, 0, 0,
                              0x04, char(0xC0), 0, 0, 0, 0, 0, 0, 0, 0, 0,          0,    0, 1, 0, 0, 0, 1 };
    EXPECT_EQ(QByteArray(expected, sizeof(expected)), Block(slice->GetBlockId()));
    EXPECT_EQ(2, slice->PresentCount());
    EXPECT_EQ((QVector<double> { 1.0, -2.5, 0.0 }), slice->GetValues());
    EXPECT_EQ(QSet<int> { 1 }, slice->GetMissingIds());
}

// A stack written as one stream, a batch at a time or row by row from several threads, leaves what
// storing each realization on its own and counting the table after leaves: the same block bytes,
// present counts, values, time bounds and value table, and the library's generator where the
// recount leaves it. The recount's sample, worked apart with
// Python's MT19937 loaded with the seeded state: values are distinct (but in the first case), so
// the table holds one entry per kept value, and the generator's next output follows the draws the
// rule takes (one per present value until the table holds 5001 entries).
TEST_F(DecimalStacks, AStreamedStackIsTheStackStoredRealizationByRealization)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* name;
        int realizations, objects, batch;
        QSet<int> missing;
        // Values set apart: realization, object, value.
        std::vector<std::tuple<int, int, double>> special;
        bool distinct;
        quint32 seed;
        int entries;
        quint32 next;
    } cases[] = {
        // Present values (r * 7 + i) % 4 for i in {0, 1, 3, 4, 6}: 0 four times, 1 three, 2 four, 3 four.
        { "every value counted", 3, 7, 2, { 2, 5 }, {}, false, 9u, 4, 44556670u },
        { "a sample that stays below the limit", 6, 2000, 4, {}, {}, true, 1u, 4928, 2824232766u },
        { "a sample that fills the table", 6, 2000, 4, {}, {}, true, 2u, 5001, 1863198571u },
        { "missing and outside ids, below the limit",
          5,
          1500,
          2,
          { 0, 17, 1499, -3, 1500, 5000 },
          {},
          true,
          3u,
          4960,
          3164982146u },
        { "missing and outside ids, filled",
          5,
          1500,
          3,
          { 0, 17, 1499, -3, 1500, 5000 },
          {},
          true,
          1u,
          5001,
          993959667u },
        { "non-finite values are missing",
          4,
          2000,
          4,
          {},
          { { 1, 3, nan }, { 2, 0, inf } },
          true,
          2u,
          5001,
          3100724258u },
        { "nine records of 8 MB in one run", 9, 1000000, 9, {}, {}, true, 5u, 5001, 2876576970u },
        { "nothing present", 3, 10, 2, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }, {}, true, 4u, 0, 4153361530u },
    };
    for (const Handing handing : { Handing::Batches, Handing::RowsOnThreads })
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (handing == Handing::Batches ? ", batches" : ", rows on threads"));
            std::vector<QVector<double>> rows;
            for (int r = 0; r < c.realizations; ++r) {
                QVector<double> row(c.objects);
                for (int i = 0; i < c.objects; ++i)
                    row[i] = c.distinct ? r * double(c.objects) + i + 0.25 : double((r * c.objects + i) % 4);
                rows.push_back(row);
            }
            for (const auto& s : c.special)
                rows[size_t(std::get<0>(s))][std::get<1>(s)] = std::get<2>(s);

            auto stored = Stack(c.objects, c.realizations);
            MersenneTwisterSeed(c.seed);
            for (int r = 0; r < c.realizations; ++r)
                ASSERT_TRUE(stored->AddTimeSliceValues(r, kStamp, rows[size_t(r)], c.missing, true, false));
            ASSERT_TRUE(stored->RecalculateFrequencies());
            const quint32 storedNext = MersenneTwisterNext();

            auto streamed = Stack(c.objects, c.realizations);
            MersenneTwisterSeed(c.seed);
            WriteStack(*streamed, rows, c.missing, c.batch, handing);
            EXPECT_EQ(c.next, MersenneTwisterNext()) << "the draws of the rule";
            EXPECT_EQ(c.next, storedNext);

            EXPECT_EQ(*stored->GetDoubleFrequencies(), *streamed->GetDoubleFrequencies());
            EXPECT_EQ(c.entries, streamed->GetDoubleFrequencies()->size());
            if (!c.distinct) {
                const QMap<double, int> counted { { 0.0, 4 }, { 1.0, 3 }, { 2.0, 4 }, { 3.0, 4 } };
                EXPECT_EQ(counted, *streamed->GetDoubleFrequencies());
            }
            TimeStamp storedBounds, streamedBounds;
            EXPECT_EQ(stored->GetTimeBounds(storedBounds), streamed->GetTimeBounds(streamedBounds));
            EXPECT_EQ(storedBounds, streamedBounds);
            for (int r = 0; r < c.realizations; ++r) {
                SCOPED_TRACE(testing::Message() << "realization " << r);
                const TimeSliceData<double>* expected = OnlySlice(*stored, r);
                const TimeSliceData<double>* actual = OnlySlice(*streamed, r);
                ASSERT_EQ(expected == nullptr, actual == nullptr);
                ASSERT_EQ(stored->GetTimeSliceDecimalData(r)->keys(), streamed->GetTimeSliceDecimalData(r)->keys());
                if (!expected)
                    continue;
                EXPECT_TRUE(Block(expected->GetBlockId()) == Block(actual->GetBlockId()));
                EXPECT_EQ(expected->PresentCount(), actual->PresentCount());
                EXPECT_EQ(expected->GetMissingIds(), actual->GetMissingIds());
                // Bit for bit, as a value that is not a number equals nothing.
                const QVector<double> expectedValues = expected->GetValues(), actualValues = actual->GetValues();
                ASSERT_EQ(expectedValues.size(), actualValues.size());
                EXPECT_EQ(0, std::memcmp(expectedValues.constData(), actualValues.constData(),
                                         sizeof(double) * size_t(expectedValues.size())));
            }
        }
}

// A stack given up part way leaves the store holding only the slices the dataset took, and nothing
// once the dataset goes: a batch begun and not ended gives back what its rows stored, and the space
// the stack freed is where the next stack is written.
TEST_F(DecimalStacks, AnUnfinishedStackLeavesNoBlockAndItsSpaceIsUsedAgain)
{
    const int objects = 5000;
    const QVector<double> row(objects, 0.5);
    QVector<double> withNan = row;
    withNan[7] = std::numeric_limits<double>::quiet_NaN();
    const int before = ProjectDataManager().BlockCount();
    qint64 fileEnd = 0;
    {
        auto dataset = Stack(objects, 10);
        {
            DecimalStackWriter writer(*dataset, kStamp, {});
            writer.Append({ row, row, row });
            // Three records of 4 + 8 * 5000 + 4 bytes, in a store that started empty.
            fileEnd = DataManagerInspector(ProjectDataManager()).FileEnd();
            EXPECT_EQ(3 * 40008, fileEnd);
            // The batch's run of three follows them, and the record of the row with a missing
            // value, of another size, comes after the run.
            writer.BeginBatch(3);
            writer.StoreRow(2, row);
            writer.StoreRow(1, withNan);
            EXPECT_EQ(before + 7, ProjectDataManager().BlockCount());
            EXPECT_EQ(6 * 40008 + 40012, DataManagerInspector(ProjectDataManager()).FileEnd());
        }
        EXPECT_EQ(before + 3, ProjectDataManager().BlockCount());
        EXPECT_EQ(fileEnd, DataManagerInspector(ProjectDataManager()).FileEnd());
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(r < 3 ? 1 : 0, dataset->GetTimeSliceDecimalData(r)->size()) << r;
        EXPECT_EQ("", DataManagerInspector(ProjectDataManager()).Check());
    }
    EXPECT_EQ(before, ProjectDataManager().BlockCount());

    auto next = Stack(objects, 3);
    WriteStack(*next, { row, row, row }, {}, 3, Handing::RowsOnThreads);
    EXPECT_EQ(before + 3, ProjectDataManager().BlockCount());
    EXPECT_EQ(fileEnd, DataManagerInspector(ProjectDataManager()).FileEnd());
    EXPECT_EQ("", DataManagerInspector(ProjectDataManager()).Check());
}

// A batch whose records the file cannot take raises and gives back what it stored: the dataset
// keeps the batch before it, and the file ends where it did. Records of 4 + 8 * 4000 + 4 bytes:
// the first batch of two ends at 64016 and the file may not grow past 96 KiB, so the second
// batch's run, reserved to 128032, cannot be made when the limit is there first, and its second
// record cannot be written when the run was made before.
TEST_F(DecimalStacks, ABatchTheFileCannotTakeIsGivenBack)
{
    const int objects = 4000;
    const QVector<double> row(objects, 1.5);
    for (const bool reservedFirst : { false, true }) {
        SCOPED_TRACE(reservedFirst ? "the run reserved before the limit" : "the limit before the run");
        ResetDataManager();
        auto dataset = Stack(objects, 4);
        {
            DecimalStackWriter writer(*dataset, kStamp, {});
            writer.Append({ row, row });
            ASSERT_EQ(2 * 32008, DataManagerInspector(ProjectDataManager()).FileEnd());
            if (reservedFirst) {
                writer.BeginBatch(2);
                FileSizeLimit limit(96 << 10);
                writer.StoreRow(0, row);
                writer.StoreRow(1, row);
                EXPECT_THROW(writer.EndBatch({ row, row }), velt_error);
            } else {
                FileSizeLimit limit(96 << 10);
                EXPECT_THROW(writer.Append({ row, row }), velt_error);
            }
            EXPECT_EQ(2, ProjectDataManager().BlockCount());
            EXPECT_EQ(2, ProjectDataManager().NextBlockId());
            EXPECT_EQ(2 * 32008, DataManagerInspector(ProjectDataManager()).FileEnd());
            EXPECT_EQ("", DataManagerInspector(ProjectDataManager()).Check());
        }
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(r < 2 ? 1 : 0, dataset->GetTimeSliceDecimalData(r)->size()) << r;
    }
}

// A row of another size than the objects is refused before anything of its batch is stored.
TEST_F(DecimalStacks, ARowOfAnotherSizeIsRefused)
{
    auto dataset = Stack(4, 2);
    const int before = ProjectDataManager().BlockCount();
    {
        DecimalStackWriter writer(*dataset, kStamp, {});
        const QVector<QVector<double>> rows { { 1, 2, 3, 4 }, { 1, 2, 3 } };
        EXPECT_THROW(writer.Append(rows), velt_error);
    }
    EXPECT_EQ(before, ProjectDataManager().BlockCount());
    EXPECT_TRUE(dataset->GetTimeSliceDecimalData(0)->isEmpty());
}
