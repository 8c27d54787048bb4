#pragma once
// Reads a GWT file: a header line, then one line per neighbour pair (origin, neighbour, weight)
// up to the first blank line. The pairs of an origin make its row in file order, wherever they
// stand; a repeated pair is kept twice.

#include <QMap>
#include <QSet>
#include <QString>

class AdjacencySet;
class MDatum;
class QIODevice;
class TimeStamp;

class GwtWeightsReader
{
public:
    // Stores the rows into the set under the stamp; false with the error text, the set then
    // unchanged. A weight that is no number weighs 0; one that is not finite is refused.
    static bool ReadGWTWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                               const QMap<MDatum, int>& idMap, AdjacencySet& set, bool& includeEgo, QString& error);
};
