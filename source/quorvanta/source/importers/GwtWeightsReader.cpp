#include "GwtWeightsReader.h"

#include "WeightFileLines.h"
#include "WeightIdentifiers.h"
#include "WeightRows.h"

bool GwtWeightsReader::ReadGWTWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                                      const QMap<MDatum, int>& idMap, AdjacencySet& set, bool& includeEgo,
                                      QString& error)
{
    const WeightIdentifiers ids(liveObjects, idMap);
    WeightFileLines lines(device);
    WeightRows rows;
    QStringList pair;
    lines.Next(pair);
    while (lines.Next(pair) && !pair.isEmpty()) {
        int origin = -1;
        int neighbor = -1;
        if (!ids.Translate(pair[0], origin, error) || !ids.Translate(pair.value(1), neighbor, error))
            return false;
        bool isNumber = false;
        const double value = pair.value(2).toDouble(&isNumber);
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
