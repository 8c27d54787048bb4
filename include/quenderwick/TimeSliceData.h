#pragma once
// The values of every object of a vector dataset at one time stamp, with the objects whose value is
// missing there; one block of the block store, in memory only while checked out (ValueBlock).
// T is int, double or QString.

#include "quenderwick_export.h"

#include "ValueBlock.h"

#include <QSet>
#include <QString>
#include <QVector>

template <typename T>
class QUENDERWICK_EXPORT TimeSliceData : public ValueBlock
{
public:
    // Stored at once, so the new slice owns a block and holds nothing in memory.
    TimeSliceData(const QVector<T>& values, const QSet<int>& missingIds);
    // The slice kept in a block that the store already holds; its values load at the first check-out.
    // A present count given (that of the block's record) is known without loading them.
    static TimeSliceData* FromBlock(int blockId, int presentCount = -1);
    // A copy in a block of its own.
    TimeSliceData(const TimeSliceData& source);

    // Each of these checks the slice out and in around itself.
    QVector<T> GetValues() const;
    QSet<int> GetMissingIds() const;
    // The value stored at the index, also for a missing object.
    T GetValue(int objectId) const;
    bool IsMissing(int objectId) const;
    int size() const;
    // size() less the missing objects; known without a check-out once the slice was stored or read.
    int PresentCount() const;
    // Sets the value and clears the object's missing mark.
    void SetValue(int objectId, const T& value);
    void SetMissing(int objectId);
    // Drops the listed objects; the rest keep their order and missing marks under their new indexes.
    void RemoveObjects(const QSet<int>& ids);
    // New objects are empty values marked missing; dropped objects leave the missing set.
    void Resize(int objectCount);

protected:
    QByteArray Record() const override;
    void ReadRecord(const QByteArray& bytes, bool found) const override;
    void ReleaseContents() const override;

private:
    explicit TimeSliceData(int blockId);

    mutable QSet<int> mMissingIds;
    mutable QVector<T> mValues;
    // The present count of the contents last stored or read; -1 before either.
    mutable int mPresentCount = -1;
};

extern template class TimeSliceData<int>;
extern template class TimeSliceData<double>;
extern template class TimeSliceData<QString>;
