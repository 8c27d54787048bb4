// The stream record of MVectorDataset, in today's layout and every older one.

#include "MVectorDataset.h"

#include "VersionNumbers.h"
#include "velt_error.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

// A value of a text map in layouts before 180005: stored as a QString, meant as the bytes of the
// local 8-bit encoding (UTF-8 here) up to the first zero byte.
typedef QByteArray ByteString;

// Realizations whose merged value counts pass this many entries stop the merging.
const int mergedCountLimit = 10000;

// A stream without a device counts as having no bytes left, so ReadCount then refuses any count
// above zero.
qint64 BytesLeft(QDataStream& stream)
{
    const QIODevice* device = stream.device();
    return device ? device->bytesAvailable() : 0;
}

// Marks the stream and returns false, so that a reader can leave with one statement. An error the
// stream already holds stays, because setStatus replaces only the Ok status.
bool Corrupt(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// entryBytes is the least size of one entry in the stream. A count the remaining bytes cannot hold
// is refused before anything is allocated or looped over: 1000 slices of at least 32 bytes need
// 32000 bytes left. The product is taken in 64 bits, where a 32-bit count cannot overflow it at
// the sizes used here. A refusal for size leaves the stream status alone; marking the damage is up
// to the callers.
bool ReadCount(QDataStream& stream, qint64 entryBytes, quint32& count)
{
    stream >> count;
    return stream.status() == QDataStream::Ok && qint64(count) * entryBytes <= BytesLeft(stream);
}

// Old type codes: 0 integer, 1 decimal, 2 text; others leave the type as it is.
DataType FromOldTypeCode(qint32 code, DataType current)
{
    switch (code) {
    case 0: return DataTypeCode::Integer;
    case 1: return DataTypeCode::Decimal;
    case 2: return DataTypeCode::Text;
    default: return current;
    }
}

// How one value of an old map lies in the stream: bytes is its least size, used to check a count
// before the values are read, and Read takes one value. The general template has no body, so a map
// of another value type does not compile.
template <typename T>
struct InlineValue;
template <>
struct InlineValue<int>
{
    static const qint64 bytes = 4;
    static void Read(QDataStream& in, int& value) { in >> value; }
};
template <>
struct InlineValue<double>
{
    static const qint64 bytes = 8;
    static void Read(QDataStream& in, double& value) { in >> value; }
};
template <>
struct InlineValue<ByteString>
{
    // The size of a text varies; these are the bytes of its length field, which even an empty text
    // has.
    static const qint64 bytes = 4;
    static void Read(QDataStream& in, ByteString& value)
    {
        QString stored;
        in >> stored;
        value = stored.toUtf8();
        // A text of five ASCII characters whose third is zero gives index 2 and keeps its first
        // two bytes. Without a zero the index is -1 and the text stays whole.
        const int zero = value.indexOf('\0');
        if (zero >= 0)
            value.truncate(zero);
    }
};

// The inline maps of one value type, as the old layouts hold them.
template <typename T>
struct InlineMaps
{
    // A slice holds the values for one stamp, with the object id as index; a series holds the
    // values of one object by stamp. FillRecord can turn the first shape into the second.
    QMap<TimeStamp, oldSlice<T>> slices;
    QMap<int, QMap<TimeStamp, T>> series;
};

// On false the map keeps the slices read before the failure, and the layout reader gives up the
// whole set of maps. When a stamp equals one already in the map, the later slice replaces the
// earlier.
template <typename T>
bool ReadInlineSlices(QDataStream& in, QMap<TimeStamp, oldSlice<T>>& slices)
{
    // A stamp, then a value count and a missing count.
    quint32 count = 0;
    // 32 is the 24 bytes that ReadInlineSeries also counts for a stamp, plus the two 4-byte
    // counts.
    if (!ReadCount(in, 32, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        TimeStamp key;
        oldSlice<T> slice;
        quint32 values = 0;
        in >> key;
        if (!ReadCount(in, InlineValue<T>::bytes, values))
            return false;
        slice.values.resize(int(values));
        for (T& value : slice.values)
            InlineValue<T>::Read(in, value);
        quint32 missing = 0;
        if (!ReadCount(in, 4, missing))
            return false;
        for (quint32 m = 0; m < missing; ++m) {
            qint32 id = -1;
            in >> id;
            // An id outside the values is ignored and does not fail the load: with 3 values, ids 0
            // to 2 are kept, while -1 and 3 are dropped.
            if (id >= 0 && id < slice.values.size())
                slice.missingIds.insert(id);
        }
        // One status test per slice is enough, since a failed read leaves its error in the stream.
        // It comes before the insert, so neither a half-read slice nor a reversed stamp enters the
        // map.
        if (in.status() != QDataStream::Ok || key.startTime > key.endTime)
            return false;
        slices.insert(key, slice);
    }
    return true;
}

template <typename T>
bool ReadInlineSeries(QDataStream& in, QMap<int, QMap<TimeStamp, T>>& series)
{
    quint32 count = 0;
    // 8 is the object id and the pair count; an object without pairs takes no more.
    if (!ReadCount(in, 8, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        qint32 objectId = -1;
        quint32 pairs = 0;
        in >> objectId;
        // A pair takes at least 28 bytes for integers and texts and 32 for decimals. A negative
        // object id is damage here, unlike a bad missing id in a slice.
        if (!ReadCount(in, 24 + InlineValue<T>::bytes, pairs) || objectId < 0)
            return false;
        QMap<TimeStamp, T> values;
        for (quint32 p = 0; p < pairs; ++p) {
            TimeStamp key;
            T value;
            in >> key;
            InlineValue<T>::Read(in, value);
            if (in.status() != QDataStream::Ok || key.startTime > key.endTime)
                return false;
            values.insert(key, value);
        }
        // An object id that comes twice keeps its last series. An object without pairs gets an
        // empty one, which FillRecord carries over as an empty container when it stores series.
        series.insert(objectId, values);
    }
    return true;
}

// The six inline maps: integer, decimal and text slices, then integer, decimal and text series.
struct SixInlineMaps
{
    InlineMaps<int> integers;
    InlineMaps<double> decimals;
    InlineMaps<ByteString> texts;
};

// The chain follows the order of the maps in the stream and stops at the first failure, because
// the position of the next map is then unknown.
bool ReadSixInlineMaps(QDataStream& in, SixInlineMaps& maps)
{
    return ReadInlineSlices(in, maps.integers.slices) && ReadInlineSlices(in, maps.decimals.slices)
           && ReadInlineSlices(in, maps.texts.slices) && ReadInlineSeries(in, maps.integers.series)
           && ReadInlineSeries(in, maps.decimals.series) && ReadInlineSeries(in, maps.texts.series);
}

// Fills the realization record from the converted maps: series when asSeries (each slice value
// inserted into its object's series in time order, an object without a series getting one),
// slices otherwise. Every container is written to the block store at once. False for slice stamps
// the record's map takes for one it holds already (a stamp of equal ends not both closed comes
// before itself, and overlaps are not transitive): the container already there would be lost.
template <typename T>
bool FillRecord(const InlineMaps<T>& maps, bool asSeries, MVectorDataRealization& record)
{
    // A null pointer whose type alone matters: it selects the SliceMap or SeriesMap for T.
    T* tag = nullptr;
    if (!asSeries) {
        auto& slices = record.SliceMap(tag);
        for (auto it = maps.slices.constBegin(); it != maps.slices.constEnd(); ++it) {
            // Tested before the new, so no container is built for a refused stamp. Containers
            // inserted earlier stay in the record until the caller clears it.
            if (slices.contains(it.key()))
                return false;
            slices.insert(it.key(), new TimeSliceData<T>(it.value().values, it.value().missingIds));
        }
        return true;
    }
    typedef QPair<TimeStamp, T> Pair;
    // Values from series and slices are first joined per object in plain vectors, so that each
    // object's container is built once, from its full list.
    QMap<int, QVector<Pair>> series;
    for (auto it = maps.series.constBegin(); it != maps.series.constEnd(); ++it) {
        QVector<Pair>& pairs = series[it.key()];
        // The map yields its stamps in ascending order, which gives the sorted list that the
        // lower_bound below depends on.
        for (auto pair = it.value().constBegin(); pair != it.value().constEnd(); ++pair)
            pairs.append(Pair(pair.key(), pair.value()));
    }
    for (auto it = maps.slices.constBegin(); it != maps.slices.constEnd(); ++it) {
        const oldSlice<T>& slice = it.value();
        for (int id = 0; id < slice.values.size(); ++id) {
            // Skipping before series[id] is touched keeps an object that is missing in all slices
            // from getting an empty series.
            if (slice.missingIds.contains(id))
                continue;
            QVector<Pair>& pairs = series[id];
            // With stamps at 10 and 30 in the series and a slice at 20, this points at 30 and the
            // new pair goes between them. A slice stamp that compares equal to one in the series
            // goes in front of it, and both stay.
            const auto at = std::lower_bound(pairs.begin(), pairs.end(), it.key(),
                                             [](const Pair& pair, const TimeStamp& key) { return pair.first < key; });
            pairs.insert(at, Pair(it.key(), slice.values[id]));
        }
    }
    for (auto it = series.constBegin(); it != series.constEnd(); ++it)
        record.SeriesMap(tag).insert(it.key(), new TimeSeriesData<T>(it.value()));
    return true;
}

// operator[] starts an unknown value at zero, so a value counted 2 times in total and 5 times in
// more ends at 7, and a new one takes the count from more.
void AddCounts(RealizationVectorDataFrequencies& total, const RealizationVectorDataFrequencies& more)
{
    for (auto it = more.integerFrequencies.constBegin(); it != more.integerFrequencies.constEnd(); ++it)
        total.integerFrequencies[it.key()] += it.value();
    for (auto it = more.doubleFrequencies.constBegin(); it != more.doubleFrequencies.constEnd(); ++it)
        total.doubleFrequencies[it.key()] += it.value();
    for (auto it = more.stringFrequencies.constBegin(); it != more.stringFrequencies.constEnd(); ++it)
        total.stringFrequencies[it.key()] += it.value();
}

// The per-realization value counts of layouts 130000 to 180082, summed until a table passes the limit.
bool ReadMergedCounts(QDataStream& stream, RealizationVectorDataFrequencies& frequencies)
{
    // A record is at least a byte array's length or three map counts.
    quint32 count = 0;
    if (!ReadCount(stream, 4, count))
        return Corrupt(stream);
    bool full = false;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        RealizationVectorDataFrequencies record;
        stream >> record;
        // Once full, the remaining records are still read, because the data after them starts only
        // where the last one ends. The limit is tested after a whole record is added: a table of
        // 9990 entries that gains 20 ends at 10010, and later records are not counted.
        if (full)
            continue;
        AddCounts(frequencies, record);
        full = frequencies.integerFrequencies.size() > mergedCountLimit
               || frequencies.doubleFrequencies.size() > mergedCountLimit
               || frequencies.stringFrequencies.size() > mergedCountLimit;
    }
    // No call to Corrupt is needed here, since a failed read has already set the status.
    return stream.status() == QDataStream::Ok;
}

bool HasValueType(DataType type) { return type == 1 || type == 2 || type == 4; }

// Counts all six maps, whatever the dataset's type and storage, so that RestoreBlockLayout can
// compare the sum with the containers in use.
int ContainerCount(const MVectorDataRealization& record)
{
    return record.timeSliceIntegerData.size() + record.timeSliceDecimalData.size() + record.timeSliceStringData.size()
           + record.timeSeriesIntegerData.size() + record.timeSeriesDecimalData.size()
           + record.timeSeriesStringData.size();
}

// The map owns its containers through plain pointers. Clearing it afterwards leaves no pointer to
// a deleted container behind.
template <typename Map>
void DeleteAll(Map& map)
{
    for (auto* container : map)
        delete container;
    map.clear();
}

// Deletes the series of objects from the id on, with their blocks.
template <typename Map>
void DropFrom(Map& series, int firstId)
{
    // lowerBound gives the first id not below firstId, and erase gives the next entry: with ids 0,
    // 1 and 5 and firstId 2, only 5 goes.
    for (auto it = series.lowerBound(firstId); it != series.end();) {
        delete it.value();
        it = series.erase(it);
    }
}

// Goes through all six maps, not just those in use, because it is called for records that may hold
// containers in the others.
void DeleteContainers(MVectorDataRealization& record)
{
    DeleteAll(record.timeSliceIntegerData);
    DeleteAll(record.timeSliceDecimalData);
    DeleteAll(record.timeSliceStringData);
    DeleteAll(record.timeSeriesIntegerData);
    DeleteAll(record.timeSeriesDecimalData);
    DeleteAll(record.timeSeriesStringData);
}

} // namespace

// The order of fields must match what RestoreBlockLayout reads for versions from 201001 on: the
// base record, storage, object count, frequencies, then the realizations. No type code is written
// in this part, as that reader expects none.
bool MVectorDataset::SaveToStream(QDataStream& stream)
{
    MDataset::SaveToStream(stream);
    stream << qint32(mStorageType) << qint32(mObjectCount) << mFrequencies;
    stream << quint32(mRealizationData.size());
    // Runs from the highest index down, stepping back before each use, so an empty map writes
    // nothing. Each index is stored with its record, so the reader does not depend on this order.
    for (auto it = mRealizationData.constEnd(); it != mRealizationData.constBegin();) {
        --it;
        stream << qint32(it.key()) << it.value();
    }
    return true;
}

bool MVectorDataset::RestoreFromStream(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    // 180003 is the last version with values inside the record; 180004 already goes to the block
    // layout.
    if (version < 180004)
        return RestoreInlineLayout(stream, version);
    return RestoreBlockLayout(stream, version);
}

// A false return does not undo what was set before the failure: the type, the counts and the
// realizations inserted so far remain in the dataset.
bool MVectorDataset::RestoreBlockLayout(QDataStream& stream, int version)
{
    if (!MDataset::RestoreFromStream(stream))
        return false;
    qint32 storage = 0;
    qint32 typeCode = 0;
    qint32 objectCount = 0;
    stream >> storage;
    if (version < 201001)
        stream >> typeCode;
    stream >> objectCount;
    // Checked before the header values reach the members, as storage is cast to StorageType below
    // and must be one of the two kinds.
    if (stream.status() != QDataStream::Ok || (storage != TimeSeries && storage != TimeSlice) || objectCount < 0)
        return Corrupt(stream);
    if (version < 201001)
        mDataType = FromOldTypeCode(typeCode, mDataType);
    mStorageType = StorageType(storage);
    mObjectCount = objectCount;
    if (version < 180083) {
        if (!ReadMergedCounts(stream, mFrequencies))
            return false;
    } else {
        stream >> mFrequencies;
    }

    // A realization index and a byte array's length.
    quint32 count = 0;
    if (!ReadCount(stream, 8, count))
        return Corrupt(stream);
    // One set serves all realizations of the dataset, so it must live outside the loop.
    QSet<int> blockIds;
    for (quint32 i = 0; i < count; ++i) {
        qint32 index = -1;
        stream >> index;
        // An index that comes twice is refused, because a second insert would replace the first
        // record and lose the pointers to its containers.
        if (stream.status() != QDataStream::Ok || index < 0 || mRealizationData.contains(index))
            return Corrupt(stream);
        MVectorDataRealization record;
        if (!ReadRealizationRecord(stream, record, blockIds))
            return Corrupt(stream);
        // Containers outside the maps in use would never be released.
        const int held = ContainerCount(record);
        // An empty record passes with any type, and ContainersInUse is asked only when the type is
        // one of the three with values. A record holding 3 containers of which 2 are in use is
        // refused.
        if (held > 0 && (!HasValueType(mDataType) || ContainersInUse(record).size() != held)) {
            // The record is not in mRealizationData yet, so its containers have to be deleted
            // here.
            DeleteContainers(record);
            return Corrupt(stream);
        }
        mRealizationData.insert(index, record);
    }
    return stream.status() == QDataStream::Ok;
}

// Decodes the bytes as UTF-8 and keeps each value at its index, so the missing ids can be copied
// unchanged.
void MVectorDataset::ProcessPre180005StringData(const QMap<TimeStamp, oldSlice<QByteArray>>& slices,
                                                const QMap<int, QMap<TimeStamp, QByteArray>>& series,
                                                QMap<TimeStamp, oldSlice<QString>>& textSlices,
                                                QMap<int, QMap<TimeStamp, QString>>& textSeries)
{
    for (auto it = slices.constBegin(); it != slices.constEnd(); ++it) {
        oldSlice<QString> slice;
        slice.missingIds = it.value().missingIds;
        slice.values.reserve(it.value().values.size());
        for (const QByteArray& bytes : it.value().values)
            slice.values.append(QString::fromUtf8(bytes));
        textSlices.insert(it.key(), slice);
    }
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        QMap<TimeStamp, QString> values;
        for (auto pair = it.value().constBegin(); pair != it.value().constEnd(); ++pair)
            values.insert(pair.key(), QString::fromUtf8(pair.value()));
        textSeries.insert(it.key(), values);
    }
}

bool MVectorDataset::RestoreInlineLayout(QDataStream& stream, int version)
{
    // A record that cannot be filled is damage; the containers it took are deleted with it.
    const auto fill = [&](const SixInlineMaps& maps, bool asSeries, MVectorDataRealization& record) {
        // mDataType must be set before this runs, since it picks the one pair of maps that is
        // stored; the maps of the other two types are left out.
        bool filled = false;
        switch (mDataType) {
        case DataTypeCode::Decimal: filled = FillRecord(maps.decimals, asSeries, record); break;
        case DataTypeCode::Integer: filled = FillRecord(maps.integers, asSeries, record); break;
        case DataTypeCode::Text: {
            InlineMaps<QString> texts;
            ProcessPre180005StringData(maps.texts.slices, maps.texts.series, texts.slices, texts.series);
            filled = FillRecord(texts, asSeries, record);
            break;
        }
        default: VELT_FAIL("Invalid data type");
        }
        if (!filled)
            ClearRealization(record);
        return filled;
    };
    const auto hasSlices = [&](const SixInlineMaps& maps) {
        return !maps.decimals.slices.isEmpty() || !maps.integers.slices.isEmpty() || !maps.texts.slices.isEmpty();
    };
    const auto hasSeries = [&](const SixInlineMaps& maps) {
        return !maps.decimals.series.isEmpty() || !maps.integers.series.isEmpty() || !maps.texts.series.isEmpty();
    };

    // Streams before 103000 have no base record at this point; the realization count they lack is
    // set to 1 below.
    if (version >= 103000 && !MDataset::RestoreFromStream(stream))
        return false;
    qint32 typeCode = 0;
    qint32 objectCount = 0;
    stream >> typeCode >> objectCount;
    if (stream.status() != QDataStream::Ok || objectCount < 0)
        return Corrupt(stream);
    mDataType = FromOldTypeCode(typeCode, mDataType);
    mObjectCount = objectCount;

    if (version < 130000) {
        if (version >= 103000)
            VELT_ASSERT_MSG(mRealizationCount == 1, "Invalid realization count");
        mRealizationCount = 1;
        mStatistics.resize(1);
        // Only the maps of the dataset's own type are stored, with its value counts.
        SixInlineMaps maps;
        bool read = false;
        switch (mDataType) {
        case DataTypeCode::Decimal:
            read = ReadInlineSlices(stream, maps.decimals.slices) && ReadInlineSeries(stream, maps.decimals.series);
            stream >> mFrequencies.doubleFrequencies;
            break;
        case DataTypeCode::Integer:
            read = ReadInlineSlices(stream, maps.integers.slices) && ReadInlineSeries(stream, maps.integers.series);
            stream >> mFrequencies.integerFrequencies;
            break;
        case DataTypeCode::Text:
            read = ReadInlineSlices(stream, maps.texts.slices) && ReadInlineSeries(stream, maps.texts.series);
            stream >> mFrequencies.stringFrequencies;
            break;
        default: VELT_FAIL("Invalid data type");
        }
        // Catches a failure in the maps as well as in the value counts, which are read even after
        // the maps have failed.
        if (!read || stream.status() != QDataStream::Ok)
            return Corrupt(stream);
        MVectorDataRealization record;
        // When both kinds are present, the slices are merged into the series. When there is
        // neither, the dataset becomes an empty one of series.
        const bool asSeries = hasSeries(maps) || !hasSlices(maps);
        mStorageType = asSeries ? TimeSeries : TimeSlice;
        if (!fill(maps, asSeries, record))
            return Corrupt(stream);
        mRealizationData.insert(0, record);
        // Before 103000 the statistics follow the value counts, so they can be taken from the
        // stream only now. The resize above made room for them.
        if (version < 103000) {
            StatsRealization stats;
            stream >> stats;
            mStatistics[0] = stats;
        }
        mTimeBounds = CalculateTimeBounds(record);
        return stream.status() == QDataStream::Ok;
    }

    if (!ReadMergedCounts(stream, mFrequencies))
        return false;
    // All realizations are read before the first is stored, because the storage kind depends on
    // every one of them.
    QList<SixInlineMaps> realizations;
    bool complete = true;
    for (int r = 0; r < mRealizationCount; ++r) {
        qint64 length = 0;
        stream >> length;
        // The length is checked before an array of that size is made. On damage the loop ends
        // without returning, so the realizations read whole are still stored below before the
        // stream is marked corrupt.
        if (stream.status() != QDataStream::Ok || length < 0 || length > BytesLeft(stream)) {
            complete = false;
            break;
        }
        QByteArray raw(int(length), Qt::Uninitialized);
        if (stream.readRawData(raw.data(), raw.size()) != raw.size()) {
            complete = false;
            break;
        }
        // Each realization is parsed from its own copy of the bytes, so anything left over in one
        // does not shift the start of the next. From 170001 on, the maps lie in a second byte
        // array inside the first.
        QDataStream block(raw);
        QByteArray nested;
        if (version >= 170001)
            block >> nested;
        QDataStream nestedStream(nested);
        SixInlineMaps maps;
        // A realization of length zero fails here too, as it lacks even the first map's count.
        if (!ReadSixInlineMaps(version >= 170001 ? nestedStream : block, maps)) {
            complete = false;
            break;
        }
        realizations.append(maps);
    }
    // One storage kind for all realizations, so that none is left in a map out of use: series as
    // soon as one realization holds series, or when none holds slices.
    bool anySeries = false;
    bool anySlices = false;
    for (const SixInlineMaps& maps : realizations) {
        // With slices in realization 0 and series in realization 1, both are stored as series.
        // These tests look at the maps of all three types, although fill stores those of mDataType
        // alone.
        anySeries = anySeries || hasSeries(maps);
        anySlices = anySlices || hasSlices(maps);
    }
    const bool asSeries = anySeries || !anySlices;
    mStorageType = asSeries ? TimeSeries : TimeSlice;
    for (int r = 0; r < realizations.size(); ++r) {
        MVectorDataRealization record;
        if (!fill(realizations[r], asSeries, record))
            return Corrupt(stream);
        mRealizationData.insert(r, record);
    }
    if (!complete)
        return Corrupt(stream);
    return stream.status() == QDataStream::Ok;
}

// Removes the series of objects beyond the object count: with a count of 5, ids 0 to 4 stay and
// ids from 5 on go. Slice storage is left as it is.
void MVectorDataset::CleanPre201044Data()
{
    if (mStorageType != TimeSeries)
        return;
    VELT_ASSERT_MSG(HasValueType(mDataType), "Invalid data type");
    for (MVectorDataRealization& record : mRealizationData) {
        // For the two types not in use INT_MAX is passed, which leaves the ids below it in place.
        DropFrom(record.timeSeriesDecimalData, mDataType == DataTypeCode::Decimal ? mObjectCount : INT_MAX);
        DropFrom(record.timeSeriesIntegerData, mDataType == DataTypeCode::Integer ? mObjectCount : INT_MAX);
        DropFrom(record.timeSeriesStringData, mDataType == DataTypeCode::Text ? mObjectCount : INT_MAX);
    }
}
