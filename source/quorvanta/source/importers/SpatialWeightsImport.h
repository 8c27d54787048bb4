#pragma once
// Brings a weight file into a geography as a new custom weight set, once the file, the set's name,
// the time stamp and an optional id dataset are chosen: builds the objects that exist at the
// stamp's start and the map from id values to objects, picks the reader by the file's suffix and
// adds the set only when the whole file was read. A set of the same name is replaced then, and
// only then.

#include "MDatum.h"
#include "TimeStamp.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

class MVectorData;

class SpatialWeightsImport
{
public:
    // The warning to show when the import fails.
    struct Warning
    {
        QString title;
        QString text;
    };

    // The geographies a weight file may be read into: those of points or polygons, in order.
    static QList<MVectorData*> Candidates(const QList<MVectorData*>& geographies);

    // True when the set was added; otherwise the geography is unchanged and the warning says why.
    static bool Import(MVectorData& geography, const QString& filePath, const QString& setName, const TimeStamp& stamp,
                       int idDatasetId, Warning& warning);

    // The indices of the objects that have an observation at the time.
    static QSet<int> LiveObjects(MVectorData& geography, qint64 time);
    // The object of each value of the id dataset at realization 0 and the time; missing values are
    // left out. False with the error text when two objects share a value, which would put one's
    // neighbours on the other.
    static bool IdentifierMap(const MVectorData& geography, int datasetId, qint64 time, QMap<MDatum, int>& map,
                              QString& error);
};
