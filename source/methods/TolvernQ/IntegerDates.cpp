/*
 * Cuts an integer into date parts by decimal position, has the time API build the value, and folds
 * every negative result into -1.
 */
#include "IntegerDates.h"

#include "TimeConversionAPI.h"

#include <limits>

namespace {
// Components beyond an int are no date; VELT_ConstructTime refuses the rest.
bool FitsInt(qint64 v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); }

// The range check comes before the casts, as a narrowed value could pass for a valid component.
qint64 Construct(TimeFormat format, qint64 a1, qint64 a2, qint64 a3, qint64 a4 = 0, qint64 a5 = 0, qint64 a6 = 0)
{
    for (qint64 a : { a1, a2, a3, a4, a5, a6 })
        if (!FitsInt(a))
            return -1;
    return VELT_ConstructTime(format, int(a1), int(a2), int(a3), int(a4), int(a5), int(a6));
}

// For DateOnly the size of v decides what it holds: 2004 becomes 2004-1-1, 200407 becomes
// 2004-7-1. Shorter times lack leading zeros: 93005 is 9:30:05.
qint64 TimeOf(qint64 v, TimeFormat format)
{
    switch (format) {
    case DateOnly:
        if (v <= 9999)
            return Construct(format, v, 1, 1);
        if (v <= 999999)
            return Construct(format, v / 100, v % 100, 1);
        return Construct(format, v / 10000, (v % 10000) / 100, v % 100);
    case TimeOfDay: return Construct(format, v / 10000, (v % 10000) / 100, v % 100);
    case DateAndTime: {
        const qint64 tenDigits = 10000000000LL;
        // 20040715093005 leaves r = 715093005, giving 7, 15, 9, 30 and 5.
        const qint64 r = v % tenDigits;
        return Construct(format, v / tenDigits, r / 100000000, (r % 100000000) / 1000000, (r % 1000000) / 10000,
                         (r % 10000) / 100, r % 100);
    }
    case PlainNumber: return v;
    }
    return -1;
}
} // namespace

qint64 DecodeIntegerDate(qint64 v, TimeFormat format)
{
    // Times before the origin are no dates either.
    const qint64 t = TimeOf(v, format);
    return t < 0 ? -1 : t;
}
