/*
 * Cuts a numeric dataset into classes and counts how many recorded values fall into each.
 * Intervals makes the bounds and labels, and the colour, size and symbol calls then fill in their
 * own fields on its result. Counts gathers the values in ascending order, either from everything a
 * vector dataset stores or from a value table, and CountsOfSorted finds each class by binary
 * search. Before the large vectors are allocated, their size is checked against a static limit
 * that a MemoryLimit object can lower for its lifetime.
 */
#include "layerproperties/ClassBuilding.h"

#include "ContainerCheckOut.h"
#include "MDataSource.h"
#include "MVectorDataset.h"
#include "TimeSeriesData.h"
#include "TimeSliceData.h"
#include "schemes/PointSymbols.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// A class bound as its legend writes it: a whole bound of an integer dataset as the integer it is.
QString BoundText(double value, bool integers)
{
    // The finite test and the 1e15 bound keep the cast to qint64 within its range. In an integer
    // dataset 12.0 is written as 12, while a break at 2.5 goes through the general formatting.
    if (integers && std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return FormatNumberToWidth(value, 8);
}

template <typename T>
void CollectSlices(const QMap<TimeStamp, TimeSliceData<T>*>* slices, std::vector<double>& values)
{
    if (!slices)
        return;
    for (const TimeSliceData<T>* slice : *slices) {
        // The check-out is held while both the values and the missing ids are read. A value's
        // position is its id, which is how the missing ones are recognised and left out.
        ContainerCheckOut<TimeSliceData<T>> hold(*slice);
        const QVector<T> stored = slice->GetValues();
        const QSet<int> missing = slice->GetMissingIds();
        for (int id = 0; id < stored.size(); ++id)
            if (!missing.contains(id))
                values.push_back(double(stored[id]));
    }
}

template <typename T>
void CollectSeries(const QMap<int, TimeSeriesData<T>*>* series, std::vector<double>& values)
{
    if (!series)
        return;
    // The number is the second part of each element; the first part is not needed, as the times
    // are pooled.
    for (const TimeSeriesData<T>* one : *series)
        for (const auto& element : one->GetValues())
            values.push_back(double(element.second));
}

} // namespace

// The largest size_t means no limit until a MemoryLimit is made.
size_t ClassBuilding::sMemoryLimit = std::numeric_limits<size_t>::max();

// Remembers the limit in force and puts it back on destruction, so nested scopes work as long as
// they end in reverse order.
ClassBuilding::MemoryLimit::MemoryLimit(size_t bytes) : mFormer(sMemoryLimit) { sMemoryLimit = bytes; }

ClassBuilding::MemoryLimit::~MemoryLimit() { sMemoryLimit = mFormer; }

// Allocates nothing: it only compares the request with the limit, so it has to be called before
// the allocation it stands for. A request of exactly the limit passes.
void ClassBuilding::Reserve(size_t bytes)
{
    if (bytes > sMemoryLimit)
        throw std::bad_alloc();
}

QList<AttributeClass> ClassBuilding::Intervals(const DataId& id, int numClasses, MDataset::ClassificationType method)
{
    QList<AttributeClass> classes;
    const MDataset* dataset = ProjectDatasets::Dataset(id);
    const MDataSource* source = ProjectDatasets::DataSource(id);
    if (!dataset || !source || numClasses < 1)
        return classes;
    const bool integers = dataset->IsInteger();
    const int distinct = dataset->UniqueValueCount(nullptr);
    if (distinct > numClasses) {
        // One more break than classes is requested, since neighbouring breaks bound a class.
        // Breaks 0, 10, 20 and 30 give three classes. If fewer breaks come back there are fewer
        // classes, and an empty list makes k -1, so the loop does not run.
        const QList<double> breaks =
            source->GetIntervalBreaks(id, 0, numClasses + 1, method, method == MDataset::JenksIntervals);
        const int k = breaks.size() - 1;
        for (int i = 0; i < k; ++i) {
            AttributeClass c;
            c.minimum = breaks[i];
            c.maximum = breaks[i + 1];
            // Only the last class includes its maximum. A value equal to an inner break therefore
            // belongs to the class that starts there and is not counted twice.
            c.inclusive = i == k - 1;
            c.label = QStringLiteral("%1 to %2").arg(BoundText(c.minimum, integers), BoundText(c.maximum, integers));
            classes.append(c);
        }
        return classes;
    }
    const QMap<MDatum, int> frequencies = dataset->GetDataFrequencies();
    // The number of distinct values and the value table must agree, or there would be more classes
    // than were asked for.
    VELT_ASSERT_MSG(frequencies.size() <= numClasses, "freq.size() <= numClasses");
    int i = 0;
    for (auto it = frequencies.constBegin(); it != frequencies.constEnd(); ++it, ++i) {
        AttributeClass c;
        // A class of one value has equal bounds. CountsOfSorted treats such a class as closed
        // whatever its inclusive flag says.
        c.minimum = c.maximum = it.key().toDouble();
        c.inclusive = i == numClasses - 1;
        c.label = BoundText(c.minimum, integers);
        classes.append(c);
    }
    return classes;
}

QList<AttributeClass> ClassBuilding::ColorClasses(const QList<PaletteItem>& items, int numClasses, const DataId& id,
                                                  MDataset::ClassificationType method)
{
    QList<AttributeClass> classes = Intervals(id, numClasses, method);
    for (int i = 0; i < classes.size(); ++i) {
        // items.last() is evaluated even when item i exists, so the empty list has to be handled
        // first.
        const PaletteItem item = items.isEmpty() ? PaletteItem() : items.value(i, items.last());
        classes[i].color = item.color;
        classes[i].brush = item.brush;
        classes[i].pen = 1;
    }
    return classes;
}

QList<AttributeClass> ClassBuilding::SizeClasses(const DataId& id, int numClasses, MDataset::ClassificationType method)
{
    QList<AttributeClass> classes = Intervals(id, numClasses, method);
    for (int i = 0; i < classes.size(); ++i)
        classes[i].size = i + 1;
    return classes;
}

QList<AttributeClass> ClassBuilding::SymbolClasses(const DataId& id, int numClasses,
                                                   MDataset::ClassificationType method)
{
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    QList<AttributeClass> classes = Intervals(id, numClasses, method);
    // With three symbols, five classes take symbols 0, 1, 2, 0, 1 of the list. The test for an
    // empty list also prevents a remainder by zero.
    for (int i = 0; i < classes.size() && !ids.isEmpty(); ++i)
        classes[i].symbol = ids[i % ids.size()];
    return classes;
}

QVector<int> ClassBuilding::Counts(const DataId& id, const QList<AttributeClass>& classes)
{
    QVector<int> counts(classes.size(), 0);
    const MDataset* dataset = ProjectDatasets::Dataset(id);
    if (!dataset || classes.isEmpty())
        return counts;
    // Ascending numeric values with the running totals of their counts, so that each class is two
    // binary searches.
    std::vector<double> values;
    std::vector<qint64> before { 0 };
    if (StoredValues(dataset, values)) {
        // NaN has no place in an ordering, so it would upset both the sort and the binary
        // searches. The empty second argument below tells CountsOfSorted that each element counts
        // once.
        values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
                     values.end());
        std::sort(values.begin(), values.end());
        return CountsOfSorted(values, {}, classes);
    }
    const QMap<MDatum, int> frequencies = dataset->GetDataFrequencies();
    Reserve(size_t(frequencies.size()) * (sizeof(double) + sizeof(qint64)));
    values.reserve(size_t(frequencies.size()));
    before.reserve(size_t(frequencies.size()) + 1);
    for (auto it = frequencies.constBegin(); it != frequencies.constEnd(); ++it) {
        if (!it.key().IsNumeric())
            continue;
        const double v = it.key().toDouble();
        if (std::isnan(v))
            continue;
        values.push_back(v);
        // Starts from the leading 0, so before has one element more than values. Counts of 3 and 2
        // give 0, 3, 5, and the difference of two entries is the total between them.
        before.push_back(before.back() + it.value());
    }
    // The table is ordered by MDatum, which need not be the order of the doubles. Each count is
    // recovered as a difference of running totals, travels with its value through the sort, and
    // the totals are then built anew.
    if (!std::is_sorted(values.begin(), values.end())) {
        std::vector<std::pair<double, qint64>> pairs;
        for (size_t i = 0; i < values.size(); ++i)
            pairs.emplace_back(values[i], before[i + 1] - before[i]);
        std::sort(pairs.begin(), pairs.end());
        before.assign(1, 0);
        for (size_t i = 0; i < pairs.size(); ++i) {
            values[i] = pairs[i].first;
            before.push_back(before.back() + pairs[i].second);
        }
    }
    return CountsOfSorted(values, before, classes);
}

QVector<int> ClassBuilding::CountsOfSorted(const std::vector<double>& values, const std::vector<qint64>& before,
                                           const QList<AttributeClass>& classes)
{
    QVector<int> counts(classes.size(), 0);
    for (int c = 0; c < classes.size(); ++c) {
        const AttributeClass& k = classes[c];
        // A NaN bound compares false with everything, so such a class keeps the count 0.
        if (std::isnan(k.minimum) || std::isnan(k.maximum))
            continue;
        const auto from = std::lower_bound(values.begin(), values.end(), k.minimum);
        std::vector<double>::const_iterator to;
        // An ordinary class is half open. Over the values 1, 2, 2, 5 a class from 2 to 5 spans the
        // positions 1 to 3 and counts two; if it is inclusive, or the last, upper_bound moves the
        // end to 4 and it counts three.
        if (k.minimum == k.maximum || k.inclusive)
            to = std::upper_bound(values.begin(), values.end(), k.maximum);
        else
            to = std::lower_bound(values.begin(), values.end(), k.maximum);
        // Bounds given the wrong way round leave to at or before from, and the count stays 0.
        if (to > from && before.empty())
            counts[c] = int(to - from);
        else if (to > from)
            counts[c] = int(before[size_t(to - values.begin())] - before[size_t(from - values.begin())]);
    }
    return counts;
}

bool ClassBuilding::StoredValues(const MDataset* dataset, std::vector<double>& values)
{
    // Only a vector dataset's value table may leave values out: it stops taking new values beyond
    // its limit, and one built again over more values than that counts a sample of them.
    const auto* vector = dynamic_cast<const MVectorDataset*>(dataset);
    if (!vector || !vector->IsNumeric())
        return false;
    const bool decimal = vector->IsDecimal();
    // The first pass only adds up sizes, so the limit is checked before anything is copied.
    // Missing values in the slices are included, which makes the total an upper bound for them.
    size_t total = 0;
    for (int r = 0; r < vector->GetRealizationCount(); ++r) {
        if (vector->GetStorageType() == MVectorDataset::TimeSlice) {
            const auto count = [&total](const auto* slices) {
                for (const auto* slice : *slices) {
                    ContainerCheckOut<std::remove_pointer_t<std::decay_t<decltype(slice)>>> hold(*slice);
                    total += size_t(slice->size());
                }
            };
            if (decimal && vector->GetTimeSliceDecimalData(r))
                count(vector->GetTimeSliceDecimalData(r));
            else if (!decimal && vector->GetTimeSliceIntegerData(r))
                count(vector->GetTimeSliceIntegerData(r));
        } else {
            const auto count = [&total](const auto* series) {
                for (const auto* one : *series)
                    total += size_t(one->GetValues().size());
            };
            if (decimal && vector->GetTimeSeriesDecimalData(r))
                count(vector->GetTimeSeriesDecimalData(r));
            else if (!decimal && vector->GetTimeSeriesIntegerData(r))
                count(vector->GetTimeSeriesIntegerData(r));
        }
    }
    Reserve(total * sizeof(double));
    values.reserve(total);
    // The second pass must choose the same maps as the first, by storage type and by decimal or
    // integer, or the reserved size would not fit what is collected.
    for (int r = 0; r < vector->GetRealizationCount(); ++r) {
        if (vector->GetStorageType() == MVectorDataset::TimeSlice) {
            if (decimal)
                CollectSlices(vector->GetTimeSliceDecimalData(r), values);
            else
                CollectSlices(vector->GetTimeSliceIntegerData(r), values);
        } else if (decimal) {
            CollectSeries(vector->GetTimeSeriesDecimalData(r), values);
        } else {
            CollectSeries(vector->GetTimeSeriesIntegerData(r), values);
        }
    }
    return true;
}
