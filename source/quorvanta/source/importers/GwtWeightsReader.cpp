/*
 * Parses a GWT stream line by line, turns both ids of each pair into object numbers, and collects
 * the weighted pairs in rows. The set is touched only by the final StoreInto, so an error met
 * while parsing leaves it as it was.
 */
#include "importers/GwtWeightsReader.h"

#include "importers/WeightFileLines.h"
#include "importers/WeightIdentifiers.h"
#include "importers/WeightRows.h"

bool GwtWeightsReader::ReadGWTWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                                      const QMap<MDatum, int>& idMap, AdjacencySet& set, bool& includeEgo,
                                      QString& error)
{
    const WeightIdentifiers ids(liveObjects, idMap);
    WeightFileLines lines(device);
    WeightRows rows;
    QString line;
    // The header line is read and dropped unchecked.
    lines.Next(line);
    while (lines.Next(line) && !line.isEmpty()) {
        WeightFileLines::Tokens tokens(line);
        int origin = -1;
        int neighbor = -1;
        // The || fixes the token order: origin first, then neighbour.
        if (!ids.Translate(tokens.Next(), origin, error) || !ids.Translate(tokens.Next(), neighbor, error))
            return false;
        bool isNumber = false;
        const double value = tokens.Next().toDouble(&isNumber);
        float weight = 0.0f;
        if (isNumber && !WeightRows::ToWeight(value, weight)) {
            error = WeightIdentifiers::ProblemText()
                    + QStringLiteral(":\n the weight on line %1 is not a finite number").arg(lines.LineNumber());
            return false;
        }
        rows.Append(origin, neighbor, weight);
    }
    return rows.StoreInto(set, stamp, includeEgo, error);
}
