#pragma once
// The values of one object of a vector dataset over time: (time stamp, value) pairs in time order,
// no two stamps overlapping; one block of the block store, in memory only while checked out
// (ValueBlock). T is int, double or QString.

#include "quenderwick_export.h"

#include "TimeStamp.h"
#include "ValueBlock.h"

#include <QPair>
#include <QString>
#include <QVector>

template <typename T>
class QUENDERWICK_EXPORT TimeSeriesData : public ValueBlock
{
public:
    typedef QPair<TimeStamp, T> Element;

    // Every constructor stores the series at once, so it owns a block and holds nothing in memory.
    TimeSeriesData();
    explicit TimeSeriesData(const QVector<Element>& values);
    TimeSeriesData(const TimeStamp& stamp, const T& value);
    TimeSeriesData(const TimeSeriesData& source);
    // The series kept in a block that the store already holds; its pairs load at the first check-out.
    static TimeSeriesData* FromBlock(int blockId);

    // A copy of the pairs, with a check-out and check-in around the read.
    QVector<Element> GetValues() const;
    // Replaces the pairs; the caller gives them sorted and without overlaps.
    void SetValues(const QVector<Element>& values);

    // The next three work on the pairs in memory: the series must be checked out.
    // Finds the first pair not wholly before [t, t]; its stamp goes to stamp, and when it contains t
    // its value goes to value and the result is true.
    bool GetValueAt(qint64 t, TimeStamp& stamp, T& value) const;
    bool HasValueAt(qint64 t) const;
    // Inserts before the first pair not wholly before the stamp; nothing is replaced or merged.
    // Marks the series changed, so that the last check-in writes it.
    void InsertValue(const TimeStamp& stamp, const T& value);

protected:
    QByteArray Record() const override;
    void ReadRecord(const QByteArray& bytes, bool found) const override;
    void ReleaseContents() const override;

private:
    explicit TimeSeriesData(int blockId);

    mutable QVector<Element> mValues;
};

extern template class TimeSeriesData<int>;
extern template class TimeSeriesData<double>;
extern template class TimeSeriesData<QString>;
