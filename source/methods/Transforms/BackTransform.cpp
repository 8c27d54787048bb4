/*
 * Turns probabilities back into data values through a weighted distribution of reference values.
 * Reference builds the sorted entries with their cumulative positions, and Value interpolates
 * between two neighbours or follows a tail model beyond the ends. Reference returns an empty list
 * when no value has a positive weight, and Value reads the first and last entries unchecked, so an
 * empty list must not reach it.
 */
#include "BackTransform.h"

#include <algorithm>
#include <cmath>

QVector<ScoreEntry> BackTransform::Reference(const VELT_ConstDataContainer& values,
                                             const VELT_ConstDataContainer* weights)
{
    auto usable = [&](int i) {
        if (values.isMissing(i))
            return false;
        if (!weights)
            return true;
        return i < weights->count() && !weights->isMissing(i) && weights->value(i) > 0.0;
    };
    QVector<ScoreEntry> entries;
    double sum = 0.0;
    for (int i = 0; i < values.count(); ++i) {
        if (!usable(i))
            continue;
        const double weight = weights ? weights->value(i) : 1.0;
        entries.append({ i, values.value(i), weight, 0.0 });
        sum += weight;
    }
    if (!(sum > 0.0))
        return {};
    std::sort(entries.begin(), entries.end(), ScoreEntryBefore);
    double running = 0.0;
    for (ScoreEntry& entry : entries) {
        entry.weight /= sum;
        running += entry.weight;
        // The position is the middle of the entry's own share: three equal weights give 1/6, 1/2
        // and 5/6.
        entry.position = running - 0.5 * entry.weight;
    }
    return entries;
}

BackTransform::BackTransform(QVector<ScoreEntry> reference, const Tails& tails)
    : mReference(std::move(reference)), mTails(tails)
{
}

double BackTransform::Value(double p) const
{
    const ScoreEntry& first = mReference.first();
    const ScoreEntry& last = mReference.last();
    if (p < first.position) {
        if (!mTails.lowerModel)
            return mTails.minimum;
        // With a minimum of 0, a first value of 10 at position 0.1 and an omega of 2, p = 0.025
        // gives the root of 0.25, hence 5.
        return mTails.minimum + std::pow(p / first.position, 1.0 / mTails.lowerOmega) * (first.value - mTails.minimum);
    }
    // The last position itself goes to the tail, so Interior has an entry above p and one at or
    // below it, and their positions differ.
    if (p >= last.position)
        return UpperTail(p);
    return Interior(p);
}

double BackTransform::UpperTail(double p) const
{
    const ScoreEntry& last = mReference.last();
    if (!mTails.upperModel)
        return mTails.maximum;
    if (mTails.upperOmega <= 1.0)
        return last.value
               + std::pow((p - last.position) / (1.0 - last.position), 1.0 / mTails.upperOmega)
                     * (mTails.maximum - last.value);
    // The hyperbolic model has no finite value at p = 1: the largest probability below 1 stands in.
    const double below = std::min(p, std::nextafter(1.0, 0.0));
    return last.value * std::pow((1.0 - last.position) / (1.0 - below), 1.0 / mTails.upperOmega);
}

double BackTransform::Interior(double p) const
{
    // The first entry whose position is above p; the one before it is the last at or below p.
    const auto b =
        std::upper_bound(mReference.begin(), mReference.end(), p,
                         [](double probability, const ScoreEntry& entry) { return probability < entry.position; });
    const ScoreEntry& upper = *b;
    const ScoreEntry& lower = *(b - 1);
    return lower.value + (p - lower.position) / (upper.position - lower.position) * (upper.value - lower.value);
}
