#pragma once
// The geometry of one geography: its object chains, spatial index and coordinate system.
// It also holds the library-wide error text that ordinary failures leave behind.

#include "kestrelon_export.h"

#include "GeoTypes.h"
#include "KRProjectionInfo.h"
#include "ProgressCallback.h"
#include "ptTreeQueryResult.h"
#include "Rect2D.h"
#include "RectInT.h"
#include "timeRange.h"

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QVector>

#include <ios>
#include <memory>
#include <vector>

class HilbertTree;
class KRObject;
class KRObjectChain;
class VELTBuilder;

class KESTRELON_EXPORT Kestrels
{
public:
    Kestrels();
    virtual ~Kestrels();

    // Chains and tree belong to one geography only.
    Kestrels(const Kestrels&) = delete;
    Kestrels& operator=(const Kestrels&) = delete;

    // The error text is kept per thread. Copies at most 999 characters of the text; a longer text
    // is cut.
    static void sSetKRError(const char* text);
    static void sClearKRError();
    // The calling thread's text, valid until that thread sets or clears it again.
    static const char* KRError();

    QString GetName() const { return mName; }
    void SetName(const char* name) { mName = QString::fromUtf8(name); }
    GeoTypes GetGeographyType() const { return mType; }
    void SetGeographyType(GeoTypes type) { mType = type; }
    QString GetFilename() const { return mFileName; }
    std::streampos GetImbeddedPos() const { return mEmbeddedPos; }

    HilbertTree* GetRTree() { return mTree; }
    const HilbertTree* GetRTree() const { return mTree; }
    int GetChainCount() const { return mChains.size(); }
    QMap<int, KRObjectChain*>& GetObjectChains() { return mChains; }
    KRObjectChain* GetChainById(int id);
    const KRObjectChain* GetChainById(int id) const;

    KRProjectionInfo GetProjectionSettings() const { return mProjection; }
    void SetProjectionSettings(const KRProjectionInfo& projection) { mProjection = projection; }

    timeRange GetTimeBounds() const { return mTimeBounds; }
    // Widens the bounds to take in the range and returns them; they never narrow.
    timeRange UpdateTimeBounds(const timeRange& range);
    // The tree's box; the empty box while there is no tree.
    RectInT GetBoundingRect() const;
    // The number of records in the tree.
    int Size() const;
    int GetObjectCount() const { return Size(); }

    // Writes the geography record; false, with "Unable to save data", when the tree cannot be written.
    virtual bool Save(QDataStream& stream, ProgressCallback progress);
    // Reads a geography record into this new geography; false on a damaged stream or a cancel.
    virtual bool Open(QDataStream& stream, ProgressCallback progress);

    // Record ids of the records whose time range holds t, in the tree's order.
    virtual QVector<int> GetObservationsAtTime(qint64 t) const;
    // The points of a point geography observed at t, in the tree's order, each with the id of its
    // chain. A record whose box is not a single point raises "Invalid point bounds".
    QVector<QPair<int, QPointF>> GetPointsAtTime(qint64 t) const;
    // Records whose box meets the rectangle at t (boxes only).
    void OverlapsMBRs(const Rect2D& rect, qint64 t, QVector<int>& ids) const;
    // Records whose object meets the rectangle at t.
    void RectQuery(const Rect2D& rect, qint64 t, QVector<int>& ids) const;
    // Records whose object comes within the radius of (x, y) at t.
    void CircleQuery(double x, double y, double radius, qint64 t, QVector<int>& ids) const;
    // Records whose object overlaps the given object at t.
    void ObjectQuery(const KRObject& object, qint64 t, QVector<int>& ids) const;
    // The union of the boxes of the records present at t; the empty box when there are none.
    Rect2D GetBoundingRectAtTime(qint64 t) const;

    // Takes the chain's records out of the tree and deletes it; bounds and type stay.
    virtual void RemoveChain(KRObjectChain* chain);
    // The largest range around t in which no chain changes; true when some chain is observed at t.
    virtual bool GetCommonStaticTimeStamp(qint64 t, timeRange& range) const;
    // Every start and end of every observation, ascending, each once.
    virtual QList<qint64> GetAllObjectTimes() const;
    // Writes copies of the listed chains' objects as a new geography into the file (UTF-8 name), the chains
    // numbered afresh; false when the builder cannot finish.
    virtual bool CreateSubsetFromIds(const char* fileName, const QVector<int>& ids, ProgressCallback progress);

    // Neighbour lists at time t. Polygon lists are keyed and filled by record id, point lists by
    // chain id. queen counts a single shared corner as contiguity, rook needs a shared stretch of
    // border; rings is the highest order wanted; includeSelf puts each object first in its own list.
    // A false answer of the callback stops with false.
    // One polygon's own id (unless excluded) followed by its rings, ring by ring, less the excluded ids.
    virtual QVector<int> CalculatePolygonAdjacencies(int recordId, qint64 t, bool queen, int rings,
                                                     const QSet<int>& excluded);
    virtual bool CalculatePolygonAdjacencies(bool queen, qint64 t, int rings, bool includeSelf,
                                             QMap<int, QVector<int>>& neighbors, ProgressCallback progress);
    // False at once, neighbors untouched, unless this is a point geography.
    virtual bool CalculatePointAdjacenciesByRange(double distance, qint64 t, bool includeSelf,
                                                  QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                  ProgressCallback progress);
    virtual bool CalculatePointAdjacenciesByNearestNeighbor(int k, qint64 t, bool includeSelf,
                                                            QMap<int, QVector<ptTreeQueryResult>>& neighbors,
                                                            ProgressCallback progress);
    // Ring i holds the polygons of contiguity order i + 1; empty when the record is not a polygon.
    virtual QVector<QSet<int>> CalculatePolygonNeighborRings(int recordId, qint64 t, bool queen, int rings);

    // Objects of this geography around the records (ids) of another geography's tree, or around a
    // point, at time t, by record id; the k nearest keep every object tied exactly with the k-th.
    virtual bool CalculateNearestNeighborsToObjects(HilbertTree* other, const QVector<int>& ids, qint64 t, int k,
                                                    QMap<int, QVector<int>>& neighbors, ProgressCallback progress);
    virtual bool CalculateRangeNeighborsToObjects(HilbertTree* other, const QVector<int>& ids, qint64 t,
                                                  double distance, QMap<int, QVector<int>>& neighbors,
                                                  ProgressCallback progress);
    virtual bool CalculateNearestNeighborsToPoint(const QPointF& p, qint64 t, int k, QVector<int>& ids);

    // Converts one point through a projection handle (a ProjBridge made from the init string of
    // GetProjFields): forward from the description's geographic coordinates to its projected
    // linear units, inverse the other way. The point is unchanged when the projection fails.
    static bool ProjectPoint(void* projHandle, const KRProjectionInfo& projection, bool forward, double& x, double& y);

protected:
    friend class VELTBuilder;

    // Makes a chain of the observations (sorted, overlap-checked) under the id, or under the next
    // free id for a negative one, and merges the kind into the geography's type.
    virtual KRObjectChain* AddChain(const QVector<QPair<timeRange, int>>& observations, int id, GeoTypes kind);
    // Packs a new tree from a record file and takes over the chains, which come in ascending id
    // order; they are consumed whatever the answer.
    bool BuildFromFile(const RectInT& bounds, std::vector<std::unique_ptr<KRObjectChain>>& chains, int count,
                       GeoTypes kind, const QString& fileName, ProgressCallback progress);
    // What a reading of the saved geography asks of every record: that its object can be built
    // and has finite vertices.
    bool HoldsOnlyBuildableObjects() const;

    // Forward projection with the geography's own coordinate system.
    bool ProjectPoint(double& x, double& y);

    // Appends the PROJ init string of the description; false for an unsupported method or a
    // missing parameter (the string may then hold a partial text).
    static bool GetProjFields(const KRProjectionInfo& projection, QString& initString);
    static bool AddRequiredProjField(QString& initString, const KRProjectionInfo& projection,
                                     KRProjectionInfo::EPSGParameter code, const char* fieldName);
    static bool AddEastingAndNorthingFields(QString& initString, const KRProjectionInfo& projection);

    KRProjectionInfo mProjection;

private:
    // The reading behind Open.
    bool OpenRecord(QDataStream& stream, ProgressCallback progress);
    // Reads one chain entry of the geography record and adds the chain; false on a damaged entry.
    // bytesLeft: what the device held before the chain's header (its id and count) was read.
    bool OpenChain(QDataStream& stream, int version, const std::vector<bool>& live, const std::vector<timeRange>& times,
                   qint64 bytesLeft);
    // Gives a shared instant to the instant observation; rewrites the changed records' boxes.
    void RepairTouchingInstants(QVector<QPair<timeRange, int>>& observations);
    // Clears a start or end flag in the stored box of a record.
    void ExcludeStoredEnd(int recordId, bool start);

    QString mName;
    GeoTypes mType;
    HilbertTree* mTree;
    QString mFileName;
    std::streampos mEmbeddedPos;
    qint32 mNextChainId;
    timeRange mTimeBounds;
    QMap<int, KRObjectChain*> mChains;
};
