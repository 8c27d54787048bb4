#pragma once
// The layer of one vector geography on a map of the layer stack. It builds its drawable geography
// once, a copy of the geography in which every observation of every object is a drawable point,
// line or polygon under the same chain id, and draws, selects and queries that copy at the layer's
// time. Clicks pick one object, within three pixels for points and lines or by containment for
// polygons; with a weight set chosen, the clicked object's neighbours are marked and listed in the
// log with their weights.

#include "layers/MVectorLayer.h"

#include <QVector>

class MGeoVectorData;

class MVELTLayer : public MVectorLayer
{
    Q_OBJECT

public:
    // The object kind is 0 for points, 1 for lines and 2 for polygons; a geography of no kind or of
    // mixed kinds is refused ("Invalid geography type").
    MVELTLayer(int kind, MGeoVectorData* geography);
    ~MVELTLayer() override;

    // Builds and opens the drawable geography; false on a cancel or a failed write or read.
    virtual bool BuildDrawableGeography();
    // Lines between pairs of points (chain ids in the high and low 32 bits), drawn under the objects.
    virtual void SetNeighborLinks(const QVector<quint64>& links);

    bool UpdateView() override;
    void ClearViewSelection() override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    void DrawObjects(QPainter* painter, const QSet<int>& objectIds) override;
    void ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record) override;
    void ObjectsInWorldRect(const Rect2D& rect, QSet<int>& ids) override;
    void ObjectsAtPoint(const QPointF& worldPoint, QSet<int>& ids) override;
    // 1 for a neighbour of a selected object, else 2 when selected, else 0.
    int GetDrawGroup(int objectIndex) override;
    virtual void ObjectsInWorldRectByMethod(const Rect2D& rect, QSet<int>& ids, int method);

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

    int GetPickByBox() const { return mPickByBox; }
    const QVector<quint64>& GetNeighborLinks() const { return mNeighborLinks; }

private:
    // Inserts the object index of the record, whose bounds must hold the query time.
    void InsertObjectOfRecord(int recordId, QSet<int>& ids, const char* failure);
    void DrawNeighborLinks(QPainter* painter);
    // The log text listing the object's neighbours with their weights.
    QString NeighbourListing(int object);
    void RestoreOlderLayout(QDataStream& stream, int version);

    QVector<quint64> mNeighborLinks;
    int mPickByBox = 1;
};
