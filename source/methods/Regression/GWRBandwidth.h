#pragma once
// The fixed bandwidth of one interval of geographically weighted regression found by
// leave-one-out cross-validation: candidates spread evenly over a range, each scored by the
// squared prediction errors, on the response scale, of every source object with a response
// predicted from a fit of its neighbours without itself.

#include "GWRInterval.h"

#include <QRectF>
#include <QString>

struct CandidateScore
{
    double bandwidth = 0.0;
    bool scored = false;
    double score = 0.0;
    // Objects whose fit had too few data (or could not be made) and so add nothing.
    int leftOut = 0;
    // Some fit did not converge: the candidate has no score.
    bool notConverged = false;
};

// The smallest distance between a source object and its nearest other one, and half the diagonal
// of the source geography's rectangle; minimum stays infinite without any pair.
void AutomaticBandwidthRange(const GWRInterval& interval, const QRectF& bounds, double& minimum, double& maximum);

// Both ends included; a single step gives the minimum alone, none for steps below 1.
QVector<double> BandwidthCandidates(double minimum, double maximum, int steps);

// The errors of every object summed in object order, so that the score is the same for any
// number of threads. A candidate none of whose objects could be predicted has no score.
CandidateScore ScoreBandwidth(const GWRInterval& interval, double bandwidth);

// The scores of several candidates, each as ScoreBandwidth gives it: every object's neighbours and
// local design are found once and fitted with each candidate's weights. progress(percent) runs on
// the calling thread between waves of objects; when it returns false the scoring stops (false).
bool ScoreBandwidths(const GWRInterval& interval, const QVector<double>& bandwidths,
                     const std::function<bool(int)>& progress, QVector<CandidateScore>& scores);

// Scores the candidates in order and keeps the first smallest score; logs each score and the
// choice for the interval's text. progress(percent) after each candidate returns false on a
// cancel, which ends the search (false). With no scored candidate the bandwidth is the minimum.
bool SearchBandwidth(const GWRInterval& interval, double minimum, double maximum, int steps,
                     const QString& intervalText, const std::function<bool(int)>& progress, double& bandwidth);
