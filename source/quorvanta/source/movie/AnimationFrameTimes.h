#pragma once
// The times at which a movie or a series of frames shows its window: the start, then each time the
// step reaches, and always the end time last (a step past it stops at it). A step that would never
// reach the end is refused, and so is a sequence longer than the cap.

#include "TimeAPI.h"

#include <QVector>

class AnimationFrameTimes
{
public:
    enum Result {
        Ok = 0,
        StepDoesNotAdvance = 1, // a step leaves the time where it is or moves it back
        TooManyFrames = 2       // more than kMaxFrames frames
    };

    static constexpr int kMaxFrames = 100000;

    // The frame times into times (cleared first; left partial when the result is not Ok).
    static Result Compute(TimeFormat format, const TimeStep& step, qint64 start, qint64 end, QVector<qint64>& times);
};
