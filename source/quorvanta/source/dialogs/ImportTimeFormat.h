#pragma once
// The time stamp an import offers when the user picks another time representation: what can be
// carried over from the old stamp is kept, otherwise the new representation's default is used.

#include "TimeAPI.h"
#include "TimeStamp.h"

class ImportTimeFormat
{
public:
    // The default stamp of a representation: [1 Jan 2001, 1 Jan 2002) for dates (with or without
    // times), [12:00:00, 13:00:00) for times of day, [1, 2] for plain numbers.
    static TimeStamp DefaultStamp(int format);
    // The stamp after a change from oldFormat to newFormat. Dates and times cut to their dates or
    // times of day, and dates become midnights; a stamp that this would leave empty (an end before
    // its start) is replaced by the default. A stamp whose end is at most one unit after its
    // start gets both bounds inclusive.
    static TimeStamp Convert(const TimeStamp& stamp, int oldFormat, int newFormat);
    // The stamp as the import dialogs show it.
    static QString Text(const TimeStamp& stamp, int format);
};
