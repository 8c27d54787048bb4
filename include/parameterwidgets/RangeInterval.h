#pragma once
// One interval of a number parameter's range text, such as "[9,inf)", "(0.0,1.0)" or
// "(-inf, 1]", and the reading of a whole range text (intervals joined by commas).

#include <QList>
#include <QString>

template <class T>
struct RangeInterval
{
    bool hasLower = false;
    bool lowerIncluded = false;
    T lower = 0;
    bool hasUpper = false;
    bool upperIncluded = false;
    T upper = 0;

    bool admits(T value) const
    {
        if (hasLower && (lowerIncluded ? value < lower : value <= lower))
            return false;
        if (hasUpper && (upperIncluded ? value > upper : value >= upper))
            return false;
        return true;
    }

    // Admitted by one interval of the list, or the list is empty.
    static bool InRange(const QList<RangeInterval>& intervals, T value)
    {
        if (intervals.isEmpty())
            return true;
        for (const RangeInterval& interval : intervals)
            if (interval.admits(value))
                return true;
        return false;
    }

    // The intervals of a range text; false, leaving the list alone, when the brackets do not
    // balance or the number of commas is even. readBound reads a bound text (0 when no number).
    template <class Reader>
    static bool Parse(const QString& text, QList<RangeInterval>* intervals, Reader readBound)
    {
        int depth = 0;
        int commas = 0;
        for (const QChar c : text) {
            if (c == QLatin1Char('(') || c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(')') || c == QLatin1Char(']'))
                --depth;
            else if (c == QLatin1Char(','))
                ++commas;
        }
        if (depth != 0 || commas % 2 == 0)
            return false;
        intervals->clear();
        int start = 0;
        for (;;) {
            const int first = text.indexOf(QLatin1Char(','), start);
            if (first < 0)
                break;
            const int second = text.indexOf(QLatin1Char(','), first + 1);
            intervals->append(Read(second < 0 ? text.mid(start) : text.mid(start, second - start), readBound));
            if (second < 0)
                break;
            start = second + 1;
        }
        return true;
    }

private:
    template <class Reader>
    static RangeInterval Read(const QString& t, Reader readBound)
    {
        RangeInterval interval;
        interval.lowerIncluded = t.startsWith(QLatin1Char('['));
        const int h = t.indexOf(QLatin1Char(','));
        const QString lowerText = t.mid(1, h - 1).trimmed();
        interval.hasLower = lowerText != QLatin1String("-inf");
        interval.lower = readBound(lowerText);
        const int r = t.size() - 1;
        const QString upperText = t.mid(h + 1, r - h - 1).trimmed();
        interval.upperIncluded = t.endsWith(QLatin1Char(']'));
        interval.hasUpper = upperText != QLatin1String("inf");
        interval.upper = readBound(upperText);
        return interval;
    }
};
