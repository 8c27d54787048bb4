#include "VELTBuilder.h"

#include "velt_error.h"

QVector<timeRange> SubtractTimeRange(const timeRange& a, const timeRange& b)
{
    if (!a.Overlaps(b))
        return { a };
    if (a.ContainedBy(b))
        return {};

    const bool aStart = a.StartIncluded();
    const bool aEnd = a.EndIncluded();
    const bool bStart = b.StartIncluded();
    const bool bEnd = b.EndIncluded();
    const timeRange leading(a.tmin, b.tmin, aStart, !bStart);
    const timeRange trailing(b.tmax, a.tmax, !bEnd, aEnd);

    if (b.ContainedBy(a)) {
        const bool keepLeading = b.tmin > a.tmin + 1 || (b.tmin == a.tmin + 1 && (aStart || !bStart))
            || (b.tmin == a.tmin && aStart && !bStart);
        const bool keepTrailing = b.tmax + 1 < a.tmax || (b.tmax + 1 == a.tmax && (!bEnd || aEnd))
            || (b.tmax == a.tmax && aEnd && !bEnd);
        QVector<timeRange> pieces;
        if (keepLeading)
            pieces.append(leading);
        if (keepTrailing)
            pieces.append(trailing);
        return pieces;
    }

    const bool bStartsLater = b.tmin > a.tmin || (b.tmin == a.tmin && aStart && !bStart);
    const timeRange piece = bStartsLater ? leading : trailing;
    if (piece.tmax == piece.tmin + 1 && !piece.StartIncluded() && !piece.EndIncluded())
        return {};
    return { piece };
}

bool VELTBuilder::CorrectSelfOverlap(QVector<TreeObject*>& objects, QVector<timeRange>& times)
{
    VELT_ASSERT(objects.size() == times.size());
    QVector<TreeObject*> kept;
    QVector<timeRange> keptTimes;
    bool overlapped = false;
    for (int i = 0; i < objects.size(); ++i) {
        for (int j = 0; j < keptTimes.size();) {
            if (!keptTimes[j].Overlaps(times[i])) {
                ++j;
                continue;
            }
            overlapped = true;
            const QVector<timeRange> pieces = SubtractTimeRange(keptTimes[j], times[i]);
            if (pieces.isEmpty()) {
                delete kept[j];
                kept.remove(j);
                keptTimes.remove(j);
                continue;
            }
            keptTimes[j] = pieces[0];
            if (pieces.size() == 1) {
                ++j;
                continue;
            }
            // Disjoint ranges cannot meet one that lies inside another of them.
            keptTimes.append(pieces[1]);
            kept.append(kept[j]->Copy());
            break;
        }
        keptTimes.append(times[i]);
        kept.append(objects[i]);
    }
    objects.swap(kept);
    times.swap(keptTimes);
    return overlapped;
}
