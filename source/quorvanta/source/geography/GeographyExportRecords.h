#pragma once
// How the geography writers flatten time: the intervals of one record each (regular increments
// over the export range, or the object's own observations cut where a chosen dataset's values
// change), the object's geometry at a record's time, and the values of the chosen datasets at
// that time. A shapefile and a geodatabase table written from the same choices hold the same
// records.

#include "DataId.h"
#include "GeoTypes.h"
#include "TimeAPI.h"
#include "TimeStamp.h"
#include "VELT_ConstDataContainer.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QVector>

#include <list>
#include <memory>

class HilbertTree;
class KRObjectChain;
class MVectorData;
class MVectorDataset;
class TreeObject;

// One object's shape as part starts and vertex coordinates, in the order a shapefile keeps them:
// line parts as stored, polygon rings turned clockwise (outer boundaries) and closed by their first
// vertex repeated.
struct ExportShape
{
    int shapeType = 0; // 1 point, 3 arc, 5 polygon
    QVector<int> partStarts;
    QVector<double> xs;
    QVector<double> ys;
    double length = 0.0;
    double area = 0.0;
};

class GeographyExportRecords
{
public:
    // The chosen datasets must belong to the geography ("Invalid dataset id").
    GeographyExportRecords(const MVectorData& geography, const QList<DataId>& datasets, qint64 start, qint64 end,
                           const TimeStep& step, bool regularIncrements);
    ~GeographyExportRecords();

    // The intervals from start to end by the step: [t, t + step) with the last one cut at the end,
    // an interval of equal bounds holding that instant. A step that does not move the time forward
    // (a zero step, a time of day at the end of the day) ends the list.
    static QList<TimeStamp> RegularIntervals(TimeFormat format, qint64 start, qint64 end, const TimeStep& step);

    // The shape type of the geography's kind; "Mixed object-type export not supported" or "Invalid
    // geography type" otherwise.
    static int ShapeTypeOf(GeoTypes kind);
    // The shape of a geometric object of the given shape type; an object of another class is an
    // internal error.
    static ExportShape ShapeOf(const TreeObject* object, int shapeType);
    // The shape of the object a record of the tree holds ("The record holds no geometric object"
    // otherwise). Shapes already made are kept while they fit in memory: an object that does not
    // change is read and gathered once for all its intervals.
    const ExportShape& ShapeOfRecord(const HilbertTree& tree, int recordId, int shapeType);
    // Starts gathering the shapes of the records not kept yet: threads of their own read the
    // objects many at a time and shape them while the caller goes on, until KeepGatheredShapes
    // (or the next gathering, or the end of this object) waits for them and keeps the shapes, so
    // that ShapeOfRecord finds them. Only a speed-up: a record that cannot be read or shaped there
    // is left to ShapeOfRecord, which tells of it at its own row.
    void GatherShapes(const HilbertTree& tree, const QVector<int>& recordIds, int shapeType);
    void KeepGatheredShapes();

    TimeFormat Format() const { return mFormat; }
    bool Regular() const { return mRegular; }
    const QList<TimeStamp>& Intervals() const { return mIntervals; }
    const QList<const MVectorDataset*>& Datasets() const { return mDatasets; }
    // The stamps of the object's records: the regular intervals, or its observations and its values'
    // intervals in the chosen datasets, merged and cut to the export range, each holding a time
    // of the geography's format.
    QList<TimeStamp> StampsOf(const KRObjectChain& chain, unsigned objectIndex) const;

    // The values of the chosen datasets at the time, in list order, realization 0. Values of
    // recent times are kept, so that a writer going through the objects one by one loads each time
    // slice once as long as they fit in memory.
    const QVector<VELT_ConstDataContainer>& ValuesAt(qint64 time);

private:
    const ExportShape& Keep(int recordId, ExportShape&& shape);

    const MVectorData& mGeography;
    TimeFormat mFormat;
    TimeStamp mRange;
    bool mRegular;
    QList<TimeStamp> mIntervals;
    QList<DataId> mIds;
    QList<const MVectorDataset*> mDatasets;
    // Most recently used first.
    std::list<QPair<qint64, QVector<VELT_ConstDataContainer>>> mLoaded;
    int mKeptTimes = 1;
    QHash<int, ExportShape> mShapes;
    qint64 mKeptVertices = 0;
    struct Gathering;
    std::unique_ptr<Gathering> mGathering;
};
