#pragma once
// How the object identifiers of a GAL or GWT file become object indices: through the values of an
// id dataset when there is one, else as object numbers counted from 1; and which indices the rows
// may name (the objects that exist at the time the rows are for).

#include "MDatum.h"

#include <QMap>
#include <QSet>
#include <QString>

class WeightIdentifiers
{
public:
    WeightIdentifiers(const QSet<int>& liveObjects, const QMap<MDatum, int>& idMap);

    // The object index of the token, or false with the error text. A token that names an object
    // absent at the time is refused unless allowAbsent, which gives true and the index -1.
    bool Translate(const QString& token, int& objectIndex, QString& error, bool allowAbsent = false) const;
    bool IsLive(int objectIndex) const { return mLive.contains(objectIndex); }

    // The token as a value of the kind: 0 integer (base 10), 1 decimal, 2 text; the conversion
    // flag is false when the token is not such a value. Any other kind is an internal error.
    static MDatum DatumFromText(const QString& token, int datumType, bool* converted = nullptr);

    static QString ProblemText();
    static QString AbsentText(const QString& token);
    static QString UnmatchedText(const QString& token);

private:
    QSet<int> mLive;
    QMap<MDatum, int> mIds;
    int mIdType = 0;
};
