#include "MVectorDataset.h"

#include "FreshBlockStore.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

// Whole slices and single values added over random stamps (integer times 0..30, either end open or closed) are checked
// against a brute-force model that keeps, per object and integer time, a value or nothing. Replacing
// puts the new value wherever the new data has one and keeps the old one elsewhere; filling keeps the
// old value wherever there is one. After every step the stored slices must share no integer time,
// describe exactly the model, and the value table must hold one count per object with a value in each
// slice (a count that reaches 0 leaves the table).

namespace {

constexpr int kObjects = 3;
constexpr int kTimes = 31;

using Model = std::map<std::pair<int, int>, int>; // (object, time) -> value

qint64 FirstUnit(const TimeStamp& s) { return s.inclusiveStart ? s.startTime : s.startTime + 1; }
qint64 LastUnit(const TimeStamp& s) { return s.inclusiveEnd ? s.endTime : s.endTime - 1; }

class SliceAddingModel : public FreshBlockStore
{
};

} // namespace

TEST_F(SliceAddingModel, RandomSlicesAgreeWithTheInstantModel)
{
    std::mt19937 random(20261216);
    for (int run = 0; run < 300; ++run) {
        SCOPED_TRACE(run);
        MVectorDataset dataset(nullptr, MVectorDataset::TimeSlice, 1, 2, QStringLiteral("s"), QString(), kObjects, 1);
        Model model;
        for (int step = 0; step < 8; ++step) {
            // A stamp covering at least one integer time.
            TimeStamp stamp;
            do {
                qint64 a = random() % kTimes, b = random() % kTimes;
                if (a > b)
                    std::swap(a, b);
                stamp = TimeStamp(a, b, random() % 2, random() % 2);
            } while (FirstUnit(stamp) > LastUnit(stamp));
            QVector<int> values(kObjects);
            QSet<int> missing;
            for (int i = 0; i < kObjects; ++i) {
                values[i] = int(random() % 4);
                if (random() % 3 == 0)
                    missing.insert(i);
            }
            const bool replace = random() % 2;
            // Every third step adds one object's value alone, which takes the single-value path.
            const int single = random() % 3 == 0 ? int(random() % kObjects) : -1;
            if (single >= 0) {
                missing.clear();
                for (int i = 0; i < kObjects; ++i) {
                    if (i != single)
                        missing.insert(i);
                }
            }
            const QString what = QStringLiteral("step %1 stamp %2%3,%4%5 %6 object %7")
                                     .arg(step)
                                     .arg(stamp.inclusiveStart ? "[" : "(")
                                     .arg(stamp.startTime)
                                     .arg(stamp.endTime)
                                     .arg(stamp.inclusiveEnd ? "]" : ")")
                                     .arg(replace ? "replace" : "fill")
                                     .arg(single);
            SCOPED_TRACE(what.toStdString());

            // Filling is false only when every integer time of the stamp lies in a stored slice and
            // every object with a new value already has one there.
            std::set<qint64> covered;
            const auto& before = dataset.GetRealizationData(0)->timeSliceIntegerData;
            for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
                for (qint64 t = FirstUnit(it.key()); t <= LastUnit(it.key()); ++t)
                    covered.insert(t);
            }
            bool changes = false;
            for (qint64 t = FirstUnit(stamp); t <= LastUnit(stamp); ++t) {
                changes = changes || !covered.count(t);
                for (int i = 0; i < kObjects; ++i) {
                    if (missing.contains(i))
                        continue;
                    const auto key = std::make_pair(i, int(t));
                    changes = changes || !model.count(key);
                    if (replace || !model.count(key))
                        model[key] = values[i];
                }
            }

            // On the exact stamp of a stored slice a single value is set in place, always true.
            const bool exact = single >= 0 && before.contains(stamp) && before.find(stamp).key() == stamp;
            const bool result = single >= 0
                                    ? dataset.AddTimeSliceValue(0, single, stamp, MDatum(values[single]), replace, true)
                                    : dataset.AddTimeSliceValues(0, stamp, values, missing, replace, true);
            if (!replace && !exact) {
                EXPECT_EQ(changes, result) << "filling reports whether a value was added";
            }

            // The stored slices: no shared integer time, and exactly the model.
            Model stored;
            QMap<int, int> counts;
            qint64 previousLast = -1;
            const auto& slices = dataset.GetRealizationData(0)->timeSliceIntegerData;
            for (auto it = slices.constBegin(); it != slices.constEnd(); ++it) {
                const TimeStamp& key = it.key();
                ASSERT_LE(FirstUnit(key), LastUnit(key)) << "a slice covering no integer time";
                ASSERT_GT(FirstUnit(key), previousLast) << "slices sharing an integer time";
                previousLast = LastUnit(key);
                const QVector<int> sliceValues = it.value()->GetValues();
                const QSet<int> sliceMissing = it.value()->GetMissingIds();
                for (int i = 0; i < kObjects; ++i) {
                    if (sliceMissing.contains(i))
                        continue;
                    ++counts[sliceValues[i]];
                    for (qint64 t = FirstUnit(key); t <= LastUnit(key); ++t)
                        stored[{ i, int(t) }] = sliceValues[i];
                }
            }
            ASSERT_EQ(model, stored);
            ASSERT_EQ(counts, *dataset.GetIntegerFrequencies());
        }
    }
}
