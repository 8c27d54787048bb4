#include "TimeSliceData.h"

#include "ContainerCheckOut.h"
#include "ValueBlockRecord.h"
#include "velt_error.h"

#include <QDataStream>
#include <QtEndian>

#include <type_traits>

template <typename T>
TimeSliceData<T>::TimeSliceData(const QVector<T>& values, const QSet<int>& missingIds)
    : mMissingIds(missingIds), mValues(values)
{
    Save();
}

template <typename T>
TimeSliceData<T>::TimeSliceData(int blockId)
    : ValueBlock(blockId)
{
}

template <typename T>
TimeSliceData<T>* TimeSliceData<T>::FromBlock(int blockId, int presentCount)
{
    auto* slice = new TimeSliceData(blockId);
    slice->mPresentCount = presentCount;
    return slice;
}

template <typename T>
TimeSliceData<T>::TimeSliceData(const TimeSliceData& source)
    : ValueBlock()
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
    if (std::is_same<T, QString>::value && mValues.isEmpty())
        VELT_FAIL("empty dataset");
    QByteArray bytes;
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
        VELT_ASSERT_MSG(found || !text, "Invalid block id");
        // A text slice always holds values.
        VELT_ASSERT_MSG(!(text && bytes.size() >= 4 && qFromBigEndian<qint32>(bytes.constData()) == 0), "size");
        QDataStream in(bytes);
        const bool read = ValueBlockRecord::ReadSlice(in, values) && ValueBlockRecord::ReadMissingSet(in, values.size(), missing);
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

template class TimeSliceData<int>;
template class TimeSliceData<double>;
template class TimeSliceData<QString>;
