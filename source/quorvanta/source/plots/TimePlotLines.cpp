/*
 * Turns observation times into plot coordinates and back, and builds the line pieces of one
 * object's course from them. Segments and WorldRect both place times with ToPlot, so lines and
 * axes share one scale, while Label goes the other way through ToTime. No state is kept between
 * calls.
 */
#include "plots/TimePlotLines.h"

#include <cmath>

namespace {

// In plot units. One second on the year scale is about 3.17e-8, far above this, so even a
// one-second gap still gets its join.
constexpr double JoinTolerance = 1e-12;

bool Moves(const QPointF& from, const QPointF& to)
{
    return std::fabs(from.x() - to.x()) > JoinTolerance || std::fabs(from.y() - to.y()) > JoinTolerance;
}

} // namespace

double TimePlotLines::ToPlot(qint64 time, TimeFormat format)
{
    return CountsInYears(format) ? double(time) * YearsPerSecond : double(time);
}

qint64 TimePlotLines::ToTime(double plotX, TimeFormat format)
{
    const double time = CountsInYears(format) ? plotX * SecondsPerYear : plotX;
    // Truncation goes toward zero, so outside the year formats 7.9 becomes 7 and -7.9 becomes -7.
    return qint64(CountsInYears(format) ? std::round(time) : std::trunc(time));
}

qint64 TimePlotLines::Midpoint(qint64 start, qint64 end)
{
    // In 128 bits, so that times near the ends of the range do not overflow.
    return qint64((__int128(start) + end) / 2);
}

QList<QVector<QPointF>> TimePlotLines::Segments(const QVector<TimePlotObservation>& observations, bool connect,
                                                TimeFormat format)
{
    QList<QVector<QPointF>> segments;
    const int count = observations.size();
    for (int i = 0; i < count; ++i) {
        const TimePlotObservation& observation = observations[i];
        if (!std::isfinite(observation.value))
            continue;
        const double x0 = ToPlot(observation.start, format);
        const double x1 = ToPlot(observation.end, format);
        const double v = observation.value;
        // With connect set, an instant at 0 of value 5 followed by an interval 10 to 20 of value 7
        // gives the join (0, 5)-(10, 7) and then the level piece (10, 7)-(20, 7); the instant adds
        // no piece of its own.
        if (x0 != x1 || !connect || count == 1)
            segments.append({ QPointF(x0, v), QPointF(x0 != x1 ? x1 : x0 + 1, v) });
        if (!connect || i + 1 == count)
            continue;
        const TimePlotObservation& next = observations[i + 1];
        if (!std::isfinite(next.value))
            continue;
        const QPointF from(x1, v), to(ToPlot(next.start, format), next.value);
        if (Moves(from, to))
            segments.append({ from, to });
    }
    return segments;
}

QRectF TimePlotLines::WorldRect(qint64 start, qint64 end, double minimum, double maximum, TimeFormat format)
{
    const double left = ToPlot(start, format);
    const double right = ToPlot(end + 1, format);
    return QRectF(left, minimum, right - left, maximum - minimum);
}

QString TimePlotLines::Label(double plotX, TimeFormat format, const QString& dateFormat)
{
    // The byte array must stay a named local, since constData points into it during the call
    // below.
    const QByteArray date = (CountsInYears(format) ? dateFormat : QStringLiteral("d MMM yyyy")).toLatin1();
    return TimeAPI::TimeToString(ToTime(plotX, format), format, date.constData(), "hh:mm:ss");
}
