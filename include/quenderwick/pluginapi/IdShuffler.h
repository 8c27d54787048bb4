#pragma once
// The shuffles of VELT_ShuffleIds for one count and missing record, in two steps so that a caller
// can arrange shuffles on worker threads: Draw takes the generator's outputs (draws come from one
// thread at a time), Arrange turns them into the shuffle on any thread. Draw followed by Arrange
// gives what VELT_ShuffleIds gives from the same generator state.

#include "quenderwick_export.h"

#include "VELT_MissingData.h"

#include <QVector>

#include <vector>

class QUENDERWICK_EXPORT IdShuffler
{
public:
    // Ids the record marks keep their places; n must be at most INT_MAX.
    IdShuffler(unsigned n, const VELT_MissingData& missing);

    // The m - 1 outputs the shuffle of the m ids that take part consumes (none when m < 2).
    QVector<quint32> Draw() const;
    // The same into the vector, whose storage is reused when no one else shares it.
    void Draw(QVector<quint32>& outputs) const;
    // Safe from several threads at once.
    QVector<int> Arrange(const QVector<quint32>& outputs) const;
    // The same into the vector, whose storage is reused when no one else shares it.
    void Arrange(const QVector<quint32>& outputs, QVector<int>& shuffle) const;

private:
    int mCount;
    bool mAllTakePart;
    // Ascending ids that take part, when some do not.
    std::vector<int> mTakingPart;
};
