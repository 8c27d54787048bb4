#pragma once
// The layer of a point, line or polygon geography in a layer stack. It keeps a geometry store of
// its own whose tree objects are the layer's drawable objects, one chain per object of the
// geography and one record per observation, follows which record of each chain is current at the
// layer's time, gives the current objects their look from the layer's schemes, and serves its view:
// drawing by draw groups, hit tests and rectangle queries, dataset values at a point, and selection
// by click, rubber band, legend row and inversion.

#include "layers/MGeoLayer.h"

#include <QHash>

#include <memory>

class Kestrels;
class KRObjectChain;
class MObject;

class MVectorLayer : public MGeoLayer
{
    Q_OBJECT

public:
    // The geography type is 0 for points, 1 for lines and 2 for polygons.
    MVectorLayer(int geographyType, MGeoData* geography);
    ~MVectorLayer() override;

    // Reads the drawable objects from a geography file into a new store; false, without a store,
    // when the file cannot be read whole.
    virtual bool OpenGeometry(const QString& path);
    bool HasGeometry() const { return mKestrels != nullptr; }
    void ClearItems() override;
    void RemoveObjects(const QSet<int>& objectIndices) override;
    KRObjectChain* GetChain(int objectIndex);
    const KRObjectChain* GetChain(int objectIndex) const;

    // On a layer stack the time is the one last given to UpdateTime (0 for a static geography):
    // queries look at the objects that are drawn.
    qint64 GetTime() override { return QueryTime(); }
    // Moves the current records to the time; true when a scheme or a record changed.
    bool UpdateTime(qint64 time) override;
    virtual bool UpdateAllObjects(qint64 time, bool force);
    virtual bool UpdateObject(int objectIndex, bool force);
    void SetSizeFactor(double factor) override;
    void ResetSizeFactor() override;
    void SetVisible(bool visible) override;
    void UpdateBoundingRect() override;
    int GetObjectCount() const override;
    virtual bool IsReady() { return true; }

    // Drawing.
    void TransformObjects(const QRectF& target) override;
    void DrawObjects(QPainter* painter, const QSet<int>& objectIds) override;
    virtual QRectF GetObjectRect(int objectIndex);
    virtual bool GetObjectRegion(int objectIndex, RectInT& region);
    QRectF GetSelectionBounds() override;
    int GetPixelMargin() override;
    virtual int GetDrawGroup(int objectIndex);
    QMap<int, SelectionRecord> GetDrawGroups(const QRectF& pixelRect) override;

    // Queries, in object indices of the geography.
    void ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record) override;
    virtual void ObjectsAtPoint(const QPointF& worldPoint, QSet<int>& ids);
    virtual void ObjectsInWorldRect(const Rect2D& rect, QSet<int>& ids);
    bool GetValuesAtPoint(const QPointF& worldPoint, QList<DataId>& ids, QList<MDatum>& values) override;

    // Selection.
    bool UpdateView() override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    bool SelectInPixelRects(QRect current, QRect previous, bool additive) override;
    void InvertSelection() override;
    virtual void SelectLegendEntry(const DataId& dataset, int entry);

    int GetSerialId() const override { return Tag("vclr"); }
    void Restore(QDataStream& stream) override;

    // The chain id of an object index, and back.
    int ToChainId(int objectIndex) const;
    int ToObjectIndex(int chainId) const;

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

protected:
    qint64 QueryTime() const;

    static MLayerSizeScheme SingleSize(int size);
    // Shows a caught error of the task ("drawing the geography", "querying the geography").
    static void ReportFailure(const QString& task);
    void SetQueryTime(qint64 time) { mTime = time; }

    std::unique_ptr<Kestrels> mKestrels;
    QHash<int, int> mRecordIds;
    bool mTranslateIds = true;

private:
    void ApplyDefaults(int geographyType);
    // Inserts the object index of each record into the set; "failure" names a record without one.
    void InsertObjectsOfRecords(const QVector<int>& records, QSet<int>& ids, const char* failure);

    qint64 mTime = 0;
};
