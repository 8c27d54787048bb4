#pragma once
// Reads a GAL file: a header line, then per object a line with its identifier and neighbour count
// and a line with the neighbours' identifiers (each weighing 1), up to the first blank line.

#include <QMap>
#include <QSet>
#include <QString>

class AdjacencySet;
class MDatum;
class QIODevice;
class TimeStamp;

class GalWeightsReader
{
public:
    // Stores the rows into the set under the stamp; false with the error text, the set then
    // unchanged. A record of an object absent at the time is accepted when it has no neighbours.
    static bool ReadGALWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                               const QMap<MDatum, int>& idMap, AdjacencySet& set, bool& includeEgo, QString& error);
};
