#pragma once
// The layer of one geography. It shares the geography's selection layers with every other view of
// the geography, knows the time span its objects cover and the realization it shows, finds its
// time in the window that shows it, selects by point, rubber band, value and range, and can mark
// the neighbours of selected objects through one spatial weight set of the geography.

#include "TimeStamp.h"
#include "layers/MLayer.h"
#include "layers/SelectionRecord.h"

#include "MDatum.h"
#include "RectInT.h"

#include <QMap>

class MDataSource;
class MGeoData;
class MGraphWindow;
class MRasterAttributes;
class QPainter;

class MGeoLayer : public MLayer
{
    Q_OBJECT

public:
    MGeoLayer(MGeoData* geography, int layerType);
    // For a layer that a project record fills in; Restore gives it its geography.
    MGeoLayer();
    ~MGeoLayer() override;

    bool UpdateView() override { return false; }
    void ClearViewSelection() override;

    // 0 for a static geography; otherwise the time of the window around the canvas, -1 without one.
    qint64 GetTime() override;
    bool UpdateTime(qint64 time) override;
    int GetRealization() const override { return mRealization; }
    void SetRealization(int realization) override;
    bool LayerChanged() override;
    MLayerProperties GetProperties() const override;
    void SetProperties(const MLayerProperties& properties) override;

    QRectF GetSelectionBounds() override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    bool SelectInRects(const QRectF& current, const QRectF& previous, bool additive) override;
    bool PrecalculateSelectedObjectWeights() override;
    void InvertSelection() override;
    // -1 switches the neighbour display off; an id the geography has no weight set for is ignored.
    void SetSelectedObjectWeightSetId(int id) override;

    virtual bool SetGraphWindow(MGraphWindow*) { return true; }
    virtual RectInT GetBoundsInT() const;
    virtual TimeStamp GetTimeStamp() const { return mTimeSpan; }
    // The geography is static and so is every dataset the schemes read.
    virtual bool IsStatic() const;
    virtual bool GetValuesAtPoint(const QPointF&, QList<DataId>&, QList<MDatum>&) { return false; }
    virtual bool SelectInPixelRects(QRect, QRect, bool) { return false; }
    virtual void DrawObjects(QPainter*, const QSet<int>&) {}
    virtual void TransformObjects(const QRectF&) {}
    virtual int GetPixelMargin() { return 0; }
    virtual QMap<int, SelectionRecord> GetDrawGroups(const QRectF&) { return {}; }
    virtual void ObjectsInPixelRect(const QRectF&, SelectionRecord&) {}
    virtual bool ObjectsWillBeRemoved(const QSet<int>& objectIndices);
    virtual bool ObjectsWereRemoved(const QSet<int>&) { return false; }
    virtual void SelectObjectsByValue(const DataId& id, const QSet<MDatum>& values);
    virtual void SelectObjectsByRange(const DataId& id, double low, double high);
    virtual int GetSelectedCount();
    virtual void SetSelection(SelectionRecord record);
    virtual bool IsObjectSelected(int index);
    virtual void SetObjectSelected(int index, bool selected);
    virtual bool HasSelection();
    virtual void SelectAll();
    virtual void ClearSelectionState() { MLinker::ClearSelectionState(); }
    virtual void MakePrimarySelector() { MLinker::MakePrimarySelector(); }
    // Refreshes the look of the object's item shown at the layer's time.
    virtual bool UpdateObjectItems(int objectIndex);
    virtual bool UsesDataSource(MDataSource* source) const;
    virtual bool UsesGeography(MGeoData* geography) const { return geography == mGeoData; }
    virtual bool DependsOnGeographyData(MGeoData* geography) const;
    virtual void SetSizeFactor(double) {}
    virtual void ResetSizeFactor() {}

    MGeoData* GetGeoData() const { return mGeoData; }
    SelectionRecord GetSelectedObjectIds() const;

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

    // A space-time box as six little-endian doubles: x, y and t minimum, then x, y and t maximum.
    // The end flags are not stored.
    static void ReadRectInT(QDataStream& stream, RectInT& box);
    static void WriteRectInT(QDataStream& stream, const RectInT& box);

signals:
    void LayerChangedSignal(MLayer* layer);
    void InitializeDrawingWidget(long steps);
    void UpdateDrawingWidget(long done);
    void DoneWithDrawingWidget();

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

protected:
    // A dataset of the layer's own geography.
    bool HoldsDataset(const DataId& id) const override;
    void PrimarySelectorStatusChanged(bool isPrimary) override;

    // The time at which the geography's own selections look at values.
    qint64 SelectionTime();
    // Selects the one cell, or inverts its selection.
    static void SelectCell(MRasterAttributes& cells, unsigned column, unsigned row, bool toggle);
    // The neighbours of the objects in the chosen weight set at the time: "mSelectedObjectWeightSetId
    // >= 0" and "adjSet" when none is chosen; false when its weights cannot be had at the time.
    bool NeighboursInWeightSet(const QVector<unsigned>& objects, qint64 time, QSet<unsigned>& neighbours);
    // Selects the objects of one legend row of a colour scheme: the objects without a value for a
    // negative row, those of the class or category otherwise; a row the scheme lacks selects none.
    void SelectSchemeEntry(const MLayerColorScheme& scheme, const DataId& dataset, int entry);
    // The objects of this layer's items that the scene rectangle picks in the mode.
    QSet<uint> ObjectsInSceneRect(const QRectF& rect, Qt::ItemSelectionMode mode) const;

    QMap<int, QSet<int>> mPendingChanges;
    SelectionRecord mSelection;
    MGeoData* mGeoData = nullptr;
    int mRealization = 0;
    TimeStamp mTimeSpan;
};
