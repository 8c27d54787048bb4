#pragma once
// A spatial weight set of one geography: how neighbours are found and weighed and, per time stamp,
// one row of weighted neighbours for every object. Rows live in the block store and are decoded
// only while an operation reads them; computed sets build the rows of a time when it is first asked
// for, custom and cluster sets get theirs from their builders.

#include "quenderwick_export.h"

#include "NeighborWeighting.h"
#include "SpatialWeightTypes.h"
#include "TimeStamp.h"
#include "VELT_MissingData.h"
#include "WeightsAtT.h"
#include "egoNeighbors.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVector>

class AdjacencySet;
class MGeoData;
class MRasterData;
class MRasterDataSource;
class MVectorData;
class QDataStream;

class QUENDERWICK_EXPORT AdjacencySet : public QObject
{
    Q_OBJECT

public:
    enum GeographyType : qint32 { PointGeography = 0, PolygonGeography = 1, RasterGeography = 2 };

    // An empty set for reading a stream record: no name, no id, no geography.
    AdjacencySet();
    // A custom or cluster set: rows come from outside.
    AdjacencySet(const QString& name, MGeoData* geography, bool isClusterSet, bool includeEgo);
    // Polygon contiguity, queen or rook, up to the number of rings.
    AdjacencySet(const QString& name, MGeoData* geography, int rings, bool queen, spatialWeightType weightType,
                 bool includeEgo);
    // The k nearest points.
    AdjacencySet(const QString& name, MGeoData* geography, int neighborCount, spatialWeightType weightType,
                 bool includeEgo, double numerator, double power);
    // Every point within the range.
    AdjacencySet(const QString& name, MGeoData* geography, double range, spatialWeightType weightType, bool includeEgo,
                 double numerator, double power);
    // Every pixel whose centre lies within the range.
    AdjacencySet(const QString& name, MRasterData* geography, double range, spatialWeightType weightType,
                 bool includeEgo, double numerator, double power);
    // The 4 (rook) or 8 (queen) pixels around each pixel.
    AdjacencySet(const QString& name, MRasterData* geography, neighborMethodType rule, spatialWeightType weightType,
                 bool includeEgo, double numerator, double power);
    // Same definition and geography, a new id, and rows in blocks of its own.
    AdjacencySet(const AdjacencySet& other);
    AdjacencySet& operator=(const AdjacencySet&) = delete;
    // Deletes every row's block.
    ~AdjacencySet() override;

    const QString& GetName() const { return mName; }
    qint32 GetId() const { return mId; }
    MGeoData* GetGeoData() const { return mGeoData; }
    GeographyType GeoType() const { return mGeoType; }
    neighborMethodType NeighborType() const { return mNeighborType; }
    spatialWeightType WeightType() const { return mWeightType; }
    void SetWeightType(spatialWeightType type) { mWeightType = type; }
    int NeighborCount() const { return mNeighborCount; }
    int RingCount() const { return mRingCount; }
    bool QueenNeighbor() const { return mQueenNeighbor; }
    double Range() const { return mRange; }
    double InverseDistanceNumerator() const { return mInverseDistanceNumerator; }
    double InverseDistancePower() const { return mInverseDistancePower; }
    // The definition is changed in place by the weight-set dialog; the caller drops the stored
    // weights afterwards, so they are computed afresh under the new rule.
    void SetNeighborType(neighborMethodType type) { mNeighborType = type; }
    void SetNeighborCount(int count) { mNeighborCount = count; }
    void SetRingCount(int rings) { mRingCount = rings; }
    void SetQueenNeighbor(bool queen) { mQueenNeighbor = queen; }
    void SetRange(double range) { mRange = range; }
    void SetInverseDistance(double numerator, double power)
    {
        mInverseDistanceNumerator = numerator;
        mInverseDistancePower = power;
    }
    bool IncludeEgo() const { return mIncludeEgo; }
    void SetIncludeEgo(bool include) { mIncludeEgo = include; }
    bool IsClusterSet() const { return mIsClusterSet; }
    void SetIsClusterSet(bool isClusterSet) { mIsClusterSet = isClusterSet; }
    QString GetInformation() const { return mInformation; }
    void AddInformation(const QString& text) { mInformation += text; }
    bool IsEmpty() const { return mWeights.isEmpty(); }
    QList<TimeStamp> GetAdjacencyTimes() const { return mWeights.keys(); }
    bool IsCustom() const { return mNeighborType == CustomNeighbors || mWeightType == CustomWeights; }

    SpatialWeightSetProps GetProperties() const;
    void SetName(const QString& name, bool emitSignal);
    void SetGeoData(MGeoData* geography);

    // Stores one object's row under the stamp. A stored stamp that overlaps but differs is replaced
    // (with all its rows) when asked, else nothing changes and the answer is false. False also for
    // an object index outside the geography's objects.
    bool AddToSpatialWeights(int objectIndex, const QVector<neighborDatum>& neighbors, const TimeStamp& stamp,
                             bool replaceOverlapping);
    // Stores rows[k] as object objectIndexes[k]'s row, as one call each in that order would, with one
    // announcement; false, nothing stored, when the lengths differ or an index is outside the
    // objects, and on an overlapping stamp as above.
    bool AddRowsToSpatialWeights(const QVector<int>& objectIndexes, const QVector<QVector<neighborDatum>>& rows,
                                 const TimeStamp& stamp, bool replaceOverlapping);
    void ClearSpatialWeights();
    bool HasPrecalculatedSpatialWeights(qint64 time) const;
    // Computes the rows of the time unless stored; false when they cannot be had (a failed
    // computation included). Only exhausted memory is passed on.
    bool PrecalculateSpatialWeights(qint64 time, bool showProgress);
    // One object's row at the time, without the missing neighbours (weights derived anew over the
    // rest unless the set is custom).
    bool GetSpatialWeights(unsigned objectIndex, qint64 time, QVector<neighborDatum>& neighbors,
                           const VELT_MissingData& missing, bool showProgress);
    WeightsAtT GetSpatialWeightsHandle(qint64 time, bool showProgress);
    // The same on a handle's rows; never computes.
    bool GetSpatialWeights(const WeightsAtT& handle, unsigned objectIndex, QVector<neighborDatum>& neighbors,
                           const VELT_MissingData& missing) const;
    // Rows first .. first + count - 1 of a handle's rows as GetSpatialWeights gives each, read in
    // one pass over their blocks; rows past the set's last come back empty.
    bool GetSpatialWeightRows(const WeightsAtT& handle, unsigned first, unsigned count,
                              QVector<QVector<neighborDatum>>& rows, const VELT_MissingData& missing) const;
    // The bytes of the handle's row blocks.
    bool GetSpatialWeightSetSize(const WeightsAtT& handle, int& size) const;

    virtual bool SaveToStream(QDataStream& stream);
    virtual bool RestoreFromStream(QDataStream& stream);

    // The class-wide counter ids are made from.
    static qint32 NextId() { return sNextId; }
    static void SetNextId(qint32 id) { sNextId = id; }

signals:
    void RenamedSignal(MGeoData* geography, qint32 id, const char* name);

protected:
    // The geography gives each set of its old records an id.
    friend class MGeoData;
    // Gives a set read from an old record its id.
    void CreateId();
    bool PrecalcSpatialWeights(qint64 time, bool showProgress);
    QVector<neighborDatum> RecalculateNeighborWeights(const QVector<neighborDatum>& row,
                                                      const VELT_MissingData& missing) const;
    // The unweighted row of the pixel at (column, row) whose centre is given.
    QVector<neighborDatum> CalculatePixelNeighbors(const MRasterDataSource* source, const QPointF& centre,
                                                   unsigned column, unsigned row) const;

private:
    void Define(const QString& name, MGeoData* geography, GeographyType geoType, neighborMethodType neighborType,
                spatialWeightType weightType, bool includeEgo);
    // Point and pixel sets: their weights may derive from distances, never from border lengths.
    void DefineDistanceSet(const QString& name, MGeoData* geography, GeographyType geoType,
                           neighborMethodType neighborType, spatialWeightType weightType, bool includeEgo,
                           double numerator, double power);
    void TakeNewId();
    NeighborWeighting Weighting() const;
    bool ReportProgress(bool showProgress, int percent) const;
    static GeographyType GeographyKind(const MGeoData* geography);
    bool PointRows(const MVectorData& geography, qint64 time, const TimeStamp& stamp, bool showProgress);
    bool PolygonRows(MVectorData& geography, qint64 time, const TimeStamp& stamp, bool showProgress);
    // Every pixel's row, stored under the geography's time bounds whatever the time asked for.
    bool RasterRows(MRasterData& geography, bool showProgress);
    // Drops the rows of the stamp with their blocks.
    void RemoveStamp(const TimeStamp& stamp);
    // The rows to store under the stamp, made when new; a stored stamp that overlaps it but differs
    // is dropped first when asked, else null.
    QVector<egoNeighbors>* RowsToStore(const TimeStamp& stamp, bool replaceOverlapping);
    bool GetRow(QVector<egoNeighbors>& rows, unsigned objectIndex, QVector<neighborDatum>& neighbors,
                const VELT_MissingData& missing) const;
    // Leaves out the missing neighbours of a stored row, weighing the rest anew unless the set is custom.
    void DropMissing(QVector<neighborDatum>& neighbors, const VELT_MissingData& missing) const;

    QString mName;
    GeographyType mGeoType;
    neighborMethodType mNeighborType;
    spatialWeightType mWeightType;
    qint32 mNeighborCount;
    qint32 mRingCount;
    bool mQueenNeighbor;
    double mRange;
    double mInverseDistanceNumerator;
    double mInverseDistancePower;
    bool mIncludeEgo;
    bool mIsClusterSet;
    qint32 mId;
    MGeoData* mGeoData;
    QString mInformation;
    QMap<TimeStamp, QVector<egoNeighbors>> mWeights;

    static qint32 sNextId;
};

QUENDERWICK_EXPORT QDataStream& operator<<(QDataStream& stream, AdjacencySet* set);
// Creates the set and reads it; the result of the read is not reported.
QUENDERWICK_EXPORT QDataStream& operator>>(QDataStream& stream, AdjacencySet*& set);
