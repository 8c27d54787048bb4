/*
 * Stores one value per object, indexed by object id, together with the set of ids that have no
 * value. A missing id keeps its slot in mValues, so ids and indexes stay equal. Accessors check
 * the slice out before touching its contents. The number of present objects is remembered apart
 * from them, refreshed whenever a record is written or read, and so outlives ReleaseContents.
 */
#include "TimeSliceData.h"

#include "ContainerCheckOut.h"
#include "ValueBlockRecord.h"
#include "velt_error.h"

#include <QDataStream>
#include <QtEndian>

#include <limits>
#include <type_traits>

namespace {
// The bytes of a slice's record as WriteSlice and WriteMissingSet write it: the count, the values (a
// text as its byte length and UTF-16 units), the missing count and ids.
template <typename T>
qint64 SliceRecordSize(const QVector<T>& values, int missingCount)
{
    // Summed in 64 bits because a large slice can pass the int range. Three doubles with one
    // missing id give 4 + 4 + 4 + 24 = 36 bytes.
    qint64 size = 4 + 4 + 4 * qint64(missingCount);
    if constexpr (std::is_same<T, QString>::value) {
        for (const QString& text : values)
            size += 4 + 2 * qint64(text.size());
    } else {
        size += qint64(sizeof(T)) * values.size();
    }
    return size;
}
} // namespace

template <typename T>
TimeSliceData<T>::TimeSliceData(const QVector<T>& values, const QSet<int>& missingIds)
    : mMissingIds(missingIds), mValues(values)
{
    Save();
}

template <typename T>
TimeSliceData<T>::TimeSliceData(int blockId) : ValueBlock(blockId)
{
}

template <typename T>
TimeSliceData<T>* TimeSliceData<T>::FromBlock(int blockId, int presentCount)
{
    auto* slice = new TimeSliceData(blockId);
    // Lets PresentCount answer without reading the block; a negative count makes it check the
    // slice out and count instead.
    slice->mPresentCount = presentCount;
    return slice;
}

template <typename T>
TimeSliceData<T>::TimeSliceData(const TimeSliceData& source) : ValueBlock()
{
    ContainerCheckOut<TimeSliceData> hold(source);
    mValues = source.mValues;
    mMissingIds = source.mMissingIds;
    Save();
}

template <typename T>
QVector<T> TimeSliceData<T>::GetValues() const
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    return mValues;
}

template <typename T>
QSet<int> TimeSliceData<T>::GetMissingIds() const
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    return mMissingIds;
}

template <typename T>
T TimeSliceData<T>::GetValue(int objectId) const
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    VELT_ASSERT(objectId >= 0 && objectId < mValues.size());
    // A missing id still yields the value left in its slot, so ask IsMissing to tell them apart.
    return mValues[objectId];
}

template <typename T>
bool TimeSliceData<T>::IsMissing(int objectId) const
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    return mMissingIds.contains(objectId);
}

template <typename T>
int TimeSliceData<T>::size() const
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    return mValues.size();
}

template <typename T>
int TimeSliceData<T>::PresentCount() const
{
    // Contents change only while checked out, and a changed slice is stored at its last check-in.
    if (GetCheckOutCount() == 0 && mPresentCount >= 0)
        return mPresentCount;
    // Edits do not update mPresentCount, so during a checkout it may be stale and the containers
    // are counted.
    ContainerCheckOut<TimeSliceData> hold(*this);
    return mValues.size() - mMissingIds.size();
}

template <typename T>
void TimeSliceData<T>::SetValue(int objectId, const T& value)
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    VELT_ASSERT(objectId >= 0 && objectId < mValues.size());
    mValues[objectId] = value;
    mMissingIds.remove(objectId);
    mDirty = true;
}

template <typename T>
void TimeSliceData<T>::SetMissing(int objectId)
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    VELT_ASSERT(objectId >= 0 && objectId < mValues.size());
    mMissingIds.insert(objectId);
    mDirty = true;
}

template <typename T>
void TimeSliceData<T>::RemoveObjects(const QSet<int>& ids)
{
    ContainerCheckOut<TimeSliceData> hold(*this);
    QVector<T> kept;
    kept.reserve(mValues.size());
    QSet<int> keptMissing;
    for (int i = 0; i < mValues.size(); ++i) {
        if (ids.contains(i))
            continue;
        // kept.size() is the new id of object i, so this has to come before the append. Removing
        // id 1 from four values moves a missing id 3 to 2.
        if (mMissingIds.contains(i))
            keptMissing.insert(kept.size());
        kept.append(mValues[i]);
    }
    mValues = kept;
    mMissingIds = keptMissing;
    mDirty = true;
}

template <typename T>
void TimeSliceData<T>::Resize(int objectCount)
{
    VELT_ASSERT(objectCount >= 0);
    ContainerCheckOut<TimeSliceData> hold(*this);
    const int oldSize = mValues.size();
    mValues.resize(objectCount);
    // Objects gained start as missing. Growing from 2 to 4 adds ids 2 and 3 to the set; shrinking
    // to 3 takes id 3 out again, so that the present count stays right.
    for (int i = oldSize; i < objectCount; ++i) {
        mValues[i] = T();
        mMissingIds.insert(i);
    }
    for (int i = objectCount; i < oldSize; ++i)
        mMissingIds.remove(i);
    mDirty = true;
}

template <typename T>
QByteArray TimeSliceData<T>::Record() const
{
    // Refused here because ReadRecord rejects a text record whose count is 0.
    if (std::is_same<T, QString>::value && mValues.isEmpty())
        VELT_FAIL("empty dataset");
    QByteArray bytes;
    // Written at its size, the record grows no larger buffers on the way.
    const qint64 size = SliceRecordSize(mValues, mMissingIds.size());
    // A size past the limit skips the reservation, which takes an int; the array then grows as it
    // is written.
    if (size <= qint64(std::numeric_limits<int>::max()) - 64)
        bytes.reserve(int(size));
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ValueBlockRecord::WriteSlice(out, mValues);
    ValueBlockRecord::WriteMissingSet(out, mMissingIds);
    mPresentCount = mValues.size() - mMissingIds.size();
    return bytes;
}

template <typename T>
void TimeSliceData<T>::ReadRecord(const QByteArray& bytes, bool found) const
{
    const bool text = std::is_same<T, QString>::value;
    QVector<T> values;
    QSet<int> missing;
    // A numeric block that the store does not hold reads as no values.
    if (text || !bytes.isEmpty()) {
        // For text an absent block is an error, while numbers accept it. The count check below
        // reads the first four bytes directly, big-endian as QDataStream writes them by default.
        VELT_ASSERT_MSG(found || !text, "Invalid block id");
        // A text slice always holds values.
        VELT_ASSERT_MSG(!(text && bytes.size() >= 4 && qFromBigEndian<qint32>(bytes.constData()) == 0), "size");
        QDataStream in(bytes);
        // The missing ids are read against values.size(), so the values have to come first, as in
        // Record.
        const bool read =
            ValueBlockRecord::ReadSlice(in, values) && ValueBlockRecord::ReadMissingSet(in, values.size(), missing);
        VELT_ASSERT_MSG(read, "Damaged value block");
    }
    mValues = values;
    mMissingIds = missing;
    mPresentCount = mValues.size() - mMissingIds.size();
}

template <typename T>
void TimeSliceData<T>::ReleaseContents() const
{
    mValues = QVector<T>();
    mMissingIds = QSet<int>();
}

// The member definitions live in this source, so another element type needs its own line here to
// link.
template class TimeSliceData<int>;
template class TimeSliceData<double>;
template class TimeSliceData<QString>;
