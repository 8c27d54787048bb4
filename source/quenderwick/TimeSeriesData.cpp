/*
 * Keeps a list of stamp and value pairs as a value block: Record turns the list into bytes,
 * ReadRecord restores it and ReleaseContents drops it from memory. GetValues and SetValues check
 * the series out themselves, while GetValueAt, HasValueAt and InsertValue use mValues as it
 * stands, so the contents must already be in memory. Lookups are binary searches and need the
 * pairs in time order without overlaps.
 */
#include "TimeSeriesData.h"

#include "ContainerCheckOut.h"
#include "ValueBlockRecord.h"
#include "velt_error.h"

#include <QDataStream>

#include <algorithm>
#include <type_traits>

namespace {

// The first pair whose stamp does not lie wholly before the given one.
template <typename Element>
typename QVector<Element>::const_iterator FirstNotBefore(const QVector<Element>& values, const TimeStamp& stamp)
{
    // Needs pairs sorted and disjoint under TimeStamp's operator<. With [0, 5) and [5, 9], a
    // search for time 5 passes the first, whose open end excludes 5, and stops at the second.
    return std::lower_bound(values.constBegin(), values.constEnd(), stamp,
                            [](const Element& pair, const TimeStamp& s) { return pair.first < s; });
}

} // namespace

template <typename T>
TimeSeriesData<T>::TimeSeriesData()
{
    Save();
}

template <typename T>
TimeSeriesData<T>::TimeSeriesData(const QVector<Element>& values) : mValues(values)
{
    Save();
}

template <typename T>
TimeSeriesData<T>::TimeSeriesData(const TimeStamp& stamp, const T& value)
{
    InsertValue(stamp, value);
    Save();
}

// mValues is still empty here, so unlike the other constructors this one does not call Save().
template <typename T>
TimeSeriesData<T>::TimeSeriesData(int blockId) : ValueBlock(blockId)
{
}

template <typename T>
TimeSeriesData<T>* TimeSeriesData<T>::FromBlock(int blockId)
{
    return new TimeSeriesData(blockId);
}

template <typename T>
TimeSeriesData<T>::TimeSeriesData(const TimeSeriesData& source) : ValueBlock()
{
    ContainerCheckOut<TimeSeriesData> hold(source);
    mValues = source.mValues;
    Save();
}

template <typename T>
QVector<typename TimeSeriesData<T>::Element> TimeSeriesData<T>::GetValues() const
{
    ContainerCheckOut<TimeSeriesData> hold(*this);
    return mValues;
}

template <typename T>
void TimeSeriesData<T>::SetValues(const QVector<Element>& values)
{
    ContainerCheckOut<TimeSeriesData> hold(*this);
    mValues = values;
    mDirty = true;
}

template <typename T>
bool TimeSeriesData<T>::GetValueAt(qint64 t, TimeStamp& stamp, T& value) const
{
    const auto found = FirstNotBefore(mValues, TimeStamp(t));
    if (found == mValues.constEnd())
        return false;
    // Written before the containment test: when t falls in a gap, the call returns false but stamp
    // holds the next pair's span.
    stamp = found->first;
    if (!found->first.contains(t))
        return false;
    value = found->second;
    return true;
}

template <typename T>
bool TimeSeriesData<T>::HasValueAt(qint64 t) const
{
    const auto found = FirstNotBefore(mValues, TimeStamp(t));
    return found != mValues.constEnd() && found->first.contains(t);
}

template <typename T>
void TimeSeriesData<T>::InsertValue(const TimeStamp& stamp, const T& value)
{
    // Goes in front of the first pair not wholly before it, which keeps the order. An overlapping
    // pair is neither trimmed nor removed.
    const int at = int(FirstNotBefore(mValues, stamp) - mValues.constBegin());
    mValues.insert(at, Element(stamp, value));
    mDirty = true;
}

template <typename T>
QByteArray TimeSeriesData<T>::Record() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ValueBlockRecord::WriteSeries(out, mValues);
    return bytes;
}

template <typename T>
void TimeSeriesData<T>::ReadRecord(const QByteArray& bytes, bool found) const
{
    const bool text = std::is_same<T, QString>::value;
    QVector<Element> values;
    // A numeric block that the store does not hold reads as no values.
    if (text || !bytes.isEmpty()) {
        VELT_ASSERT_MSG(found || !text, "Invalid block id");
        QDataStream in(bytes);
        const bool read = ValueBlockRecord::ReadSeries(in, values);
        VELT_ASSERT_MSG(read, "Damaged value block");
    }
    mValues = values;
}

template <typename T>
void TimeSeriesData<T>::ReleaseContents() const
{
    // A fresh vector gives the buffer back, whereas clear() may keep its capacity.
    mValues = QVector<Element>();
}

template class TimeSeriesData<int>;
template class TimeSeriesData<double>;
template class TimeSeriesData<QString>;
