#pragma once
// Reading normal scores off a reference distribution: each score's normal probability located
// among the plotting positions of the sorted reference values and interpolated linearly between
// them, with the probabilities beyond the first and last positions sent to given bounds or through
// power (lower, upper omega <= 1) or hyperbolic (upper omega > 1) tail models.

#include "NormalScores.h"

#include <QVector>

class BackTransform
{
public:
    struct Tails
    {
        double minimum = 0.0;
        double maximum = 0.0;
        bool lowerModel = false;
        double lowerOmega = 1.0;
        bool upperModel = false;
        double upperOmega = 1.0;
    };

    // The reference entries: one per index where neither the value nor the weight (when weights
    // is not null) is missing and the weight is above 0, with weights summing to 1, sorted, with
    // their plotting positions. Entries of weight 0 hold no share; left in, they would put the
    // first or last position at 0 or 1. Empty when no weight is above 0.
    static QVector<ScoreEntry> Reference(const VELT_ConstDataContainer& values, const VELT_ConstDataContainer* weights);

    // reference as Reference returns it, not empty.
    BackTransform(QVector<ScoreEntry> reference, const Tails& tails);

    // The value at normal probability p.
    double Value(double p) const;

private:
    double Interior(double p) const;
    double UpperTail(double p) const;

    QVector<ScoreEntry> mReference;
    Tails mTails;
};
