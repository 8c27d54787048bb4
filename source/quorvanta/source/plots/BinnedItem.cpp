/*
 * Holds the ids of all bins in one array cut up by offsets, with a selected count per bin beside
 * it. Subclasses supply the shapes and the search for bins.
 */
#include "plots/BinnedItem.h"

#include <QMutexLocker>

BinnedItem::BinnedItem(const timeRange& range, MLayer* layer, int stamp, const QRectF& bounds,
                       const QVector<int>& offsets, const QVector<int>& ids)
    : MGraphicsBase(range, layer, stamp, bounds), mOffsets(offsets), mIds(ids), mSelected(offsets.size() - 1, 0)
{
    // Starts hidden, until something makes it visible.
    setVisible(false);
}

void BinnedItem::SetSelected(const QVector<int>& perBin)
{
    QMutexLocker lock(&mMutex);
    mSelected = perBin;
    // Keeps one count per bin: a shorter list is filled up with zeros, a longer one is cut.
    mSelected.resize(BinCount());
}

QVector<unsigned> BinnedItem::IdsOf(int bin) const
{
    QVector<unsigned> ids;
    ids.reserve(Count(bin));
    // With offsets 0, 2, 5, bin 1 takes the ids at 2, 3 and 4; equal neighbouring offsets make an
    // empty bin.
    for (int i = mOffsets[bin]; i < mOffsets[bin + 1]; ++i)
        ids.append(unsigned(mIds[i]));
    return ids;
}

void BinnedItem::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}
