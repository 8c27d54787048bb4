/*
 * Builds the frame times by stepping repeatedly from start and cutting the last step off at end.
 */
#include "movie/AnimationFrameTimes.h"

AnimationFrameTimes::Result AnimationFrameTimes::Compute(TimeFormat format, const TimeStep& step, qint64 start,
                                                         qint64 end, QVector<qint64>& times)
{
    times.clear();
    times.append(start);
    qint64 t = start;
    while (t != end) {
        const qint64 next = TimeAPI::IncrementTime(format, step, t);
        // From 0 to 10 with a step of 4 the times are 0, 4, 8 and 10.
        if (next > end) {
            t = end;
        } else if (next <= t) {
            return StepDoesNotAdvance;
        } else {
            t = next;
        }
        if (times.size() == kMaxFrames)
            return TooManyFrames;
        times.append(t);
    }
    return Ok;
}
