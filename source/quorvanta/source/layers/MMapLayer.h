#pragma once
// The layer that draws one geography on a map canvas: one graphics item per object observation,
// shown for the window's time; the values under a point; the selection shared with every other
// view of the geography; the neighbours of the selected objects through a chosen weight set, in
// the log and as a highlighted attribute; and grey link lines between pairs of objects drawn on
// behalf of another view.

#include "layers/MGeoLayer.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QPair>
#include <QVector>

class HilbertTree;
class LayerKind;
class MGraphicsBase;
class MRasterData;
class MVectorData;
class QGraphicsLineItem;
class TreeObject;

class MMapLayer : public MGeoLayer
{
    Q_OBJECT

public:
    // A vector layer of the kind (0 points, 1 lines, 2 polygons); the geometry decides the kind.
    MMapLayer(int kind, MVectorData* geography);
    explicit MMapLayer(MRasterData* geography);
    // For the record reader; Restore attaches the geography.
    MMapLayer();
    ~MMapLayer() override;

    bool UpdateView() override;
    void ClearViewSelection() override;
    void SetVisible(bool visible) override;
    // 0 for a static geography; the time of the animated window around the canvas; else -1.
    qint64 GetTime() override;
    void UpdateBoundingRect() override;
    bool GetValuesAtPoint(const QPointF& point, QList<DataId>& ids, QList<MDatum>& values) override;
    // One hidden item per object observation; false when the user cancelled.
    virtual bool CreateGraphicsItems();
    // Grey lines between the objects of each pair, while the layer is visible; an empty list
    // removes them all.
    virtual void ShowPairLinks(const QVector<QPair<int, int>>& pairs);
    // The same for pairs keyed first object x 2^32 + second object, as a variogram cloud hands them.
    void SetConnectedPairs(const QVector<quint64>& keys);
    void ForgetItems() override;
    void ClearItems() override;
    // Shows every item of the layer's time: the shown items are collected again at the next time.
    bool RefreshItems() override;
    void RemoveObjects(const QSet<int>& objectIndices) override;
    // Shows the items of the time that the geography's spatial tree finds at it, and hides those
    // shown before that do not exist then, without visiting the others.
    bool UpdateTime(qint64 time) override;

    int GetPairLinkCount() const { return mPairLinks.size(); }

    void Restore(QDataStream& stream) override;
    static constexpr int kRecordTag = Tag("mplr");
    int GetSerialId() const override { return kRecordTag; }
    static MSerial* Create() { return new MMapLayer(); }

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

protected:
    void PrimarySelectorStatusChanged(bool isPrimary) override;

    MGraphicsBase* CreateLineItem(const QRectF& bounds, int objectIndex, const timeRange& range, int recordId,
                                  const HilbertTree* tree);
    MGraphicsBase* CreatePolygonItem(const QRectF& bounds, int objectIndex, const timeRange& range, int recordId,
                                     const HilbertTree* tree);

private:
    void ApplyCommonDefaults();
    void ApplyVectorDefaults();
    // The look that a new layer of the kind starts with.
    void ApplyKindLook(const LayerKind& kind);
    bool CreateVectorItems(MVectorData* geography);
    bool CreateRasterItem(MRasterData* geography);
    MGraphicsBase* CreateItem(const TreeObject* object, int objectIndex, const timeRange& range, int recordId,
                              const HilbertTree* tree);
    // Where a link line meets the object at the time: its item's centre or position.
    bool LinkAnchor(int objectIndex, qint64 time, QPointF& anchor) const;
    void DeletePairLinks();
    void RestoreLegacyLayout(QDataStream& stream);

    QMap<QPair<int, int>, QGraphicsLineItem*> mPairLinks;
    // The tree of the items and each item by its tree record; the items shown at the last time.
    const HilbertTree* mTree = nullptr;
    QHash<int, MGraphicsBase*> mItemsByRecord;
    QSet<MGraphicsBase*> mShownItems;
    // False when items came or went since the shown items were collected.
    bool mShownItemsKnown = false;
};
