/*
 * Reads pairs of lines, a record and its neighbour list, translates their identifiers to object
 * indices and collects the rows in a local WeightRows. The set is touched only by the final
 * StoreInto, after every record has been accepted, so an error in a late record leaves no partial
 * result.
 */
#include "importers/GalWeightsReader.h"

#include "importers/WeightFileLines.h"
#include "importers/WeightIdentifiers.h"
#include "importers/WeightRows.h"

namespace {
QString CountText(int line, const QString& token)
{
    return WeightIdentifiers::ProblemText()
           + QStringLiteral(":\n the neighbour count of object (id: %1) on line %2 is not a number from 0 up")
                 .arg(token)
                 .arg(line);
}
}

bool GalWeightsReader::ReadGALWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                                      const QMap<MDatum, int>& idMap, AdjacencySet& set, bool& includeEgo,
                                      QString& error)
{
    const WeightIdentifiers ids(liveObjects, idMap);
    WeightFileLines lines(device);
    WeightRows rows;
    QString record;
    QString neighbors;
    // The header line is read only to step past it; its contents are not checked.
    lines.Next(record);
    while (lines.Next(record) && !record.isEmpty()) {
        WeightFileLines::Tokens recordTokens(record);
        const QString identifier = recordTokens.Next();
        // Counts are never trusted to size anything: a count beyond the line's tokens ends in an
        // identifier error at the first missing token.
        bool counted = false;
        const int count = recordTokens.Next().toInt(&counted, 10);
        if (!counted || count < 0) {
            error = CountText(lines.LineNumber(), identifier);
            return false;
        }
        int object = -1;
        if (!ids.Translate(identifier, object, error, true))
            return false;
        // Translate can succeed and still leave the index negative; such a record passes only with
        // a count of zero and then stores no row.
        if (object < 0 && count > 0) {
            error = WeightIdentifiers::AbsentText(identifier);
            return false;
        }
        // The neighbour line is consumed even for a count of zero. Otherwise the blank line after
        // such a record would end the loop and drop the records that follow.
        lines.Next(neighbors);
        if (count == 0)
            continue;
        if (neighbors.isEmpty()) {
            error = WeightIdentifiers::ProblemText();
            return false;
        }
        WeightFileLines::Tokens neighborTokens(neighbors);
        QVector<neighborDatum> row;
        // The count decides how many tokens are used: with a count of 2, the line "3 5 9" gives
        // neighbours 3 and 5.
        for (int i = 0; i < count; ++i) {
            int neighbor = -1;
            if (!ids.Translate(neighborTokens.Next(), neighbor, error))
                return false;
            row.append(WeightRows::Entry(neighbor, 1.0f));
        }
        rows.SetRow(object, row);
    }
    return rows.StoreInto(set, stamp, includeEgo, error);
}
