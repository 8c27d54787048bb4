/*
 * Turns an identifier token into an object index and checks that index against the live objects.
 * With an id map, the token is first converted to the kind of the map's keys and looked up; with
 * an empty map it is read as an object number. The helpers at the end build the error texts, which
 * share one opening.
 */
#include "importers/WeightIdentifiers.h"

#include "velt_error.h"

#include <cmath>

WeightIdentifiers::WeightIdentifiers(const QSet<int>& liveObjects, const QMap<MDatum, int>& idMap)
    : mLive(liveObjects), mIds(idMap)
{
    // The first key's kind stands for all of them, so the map's keys must be of one kind.
    if (!mIds.isEmpty())
        mIdType = mIds.firstKey().type();
}

bool WeightIdentifiers::Translate(const QString& token, int& objectIndex, QString& error, bool allowAbsent) const
{
    objectIndex = -1;
    if (!mIds.isEmpty()) {
        bool converted = false;
        const MDatum value = DatumFromText(token, mIdType, &converted);
        const auto found = converted ? mIds.constFind(value) : mIds.constEnd();
        // A token that fails to convert counts as unmatched, and allowAbsent does not excuse
        // either case; it only matters further down.
        if (found == mIds.constEnd()) {
            error = UnmatchedText(token);
            return false;
        }
        objectIndex = found.value();
    } else {
        // Object numbers count from 1; a token that is no number (or none in range) names no object.
        bool converted = false;
        const int number = token.toInt(&converted, 10);
        // Token "5" gives index 4; "0", "-2" and "abc" leave -1, which the test below treats like
        // an absent object.
        if (converted && number > 0)
            objectIndex = number - 1;
    }
    if (mLive.contains(objectIndex))
        return true;
    objectIndex = -1;
    if (allowAbsent)
        return true;
    error = AbsentText(token);
    return false;
}

MDatum WeightIdentifiers::DatumFromText(const QString& token, int datumType, bool* converted)
{
    bool ok = true;
    MDatum value;
    switch (datumType) {
    case MDatum::Integer: value = MDatum(token.toLongLong(&ok, 10)); break;
    case MDatum::Double: {
        const double number = token.toDouble(&ok);
        // A value that is not a number orders with nothing, so it could only find a wrong entry.
        ok = ok && std::isfinite(number);
        value = MDatum(number);
        break;
    }
    case MDatum::Text: value = MDatum(token); break;
    default: VELT_FAIL("Invalid data type");
    }
    if (converted)
        *converted = ok;
    return value;
}

QString WeightIdentifiers::ProblemText()
{
    return QStringLiteral("A problem was encountered reading in the spatial weight file");
}

QString WeightIdentifiers::AbsentText(const QString& token)
{
    return ProblemText() + QStringLiteral(":\n an object (id: %1) doesn't exist at the specified time").arg(token);
}

QString WeightIdentifiers::UnmatchedText(const QString& token)
{
    return ProblemText()
           + QStringLiteral(":\n an object identifier (id: %1) didn't match any value in the id dataset").arg(token);
}
