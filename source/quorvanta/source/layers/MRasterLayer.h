#pragma once
// The layer of one raster geography in a layer stack. It owns the raster object that renders the
// cells in the layer's raster colours at the layer's time and draws it when the view paints. It
// answers the view in cell terms (the cells a pixel rectangle covers, every dataset's value at a
// point, the bounds of the selection) and selects cells by point, rubber band and legend entry,
// marking the neighbours of selected cells through the chosen weight set.

#include "layers/MGeoLayer.h"

#include <memory>

class MRaster;
class MRasterData;

class MRasterLayer : public MGeoLayer
{
    Q_OBJECT

public:
    // The geography must be a raster geography.
    explicit MRasterLayer(MGeoData* geography);
    ~MRasterLayer() override;

    // A new raster object for the current scheme, over the time its datasets have in common.
    bool CreateRaster();

    // On a layer stack the time is the one last shown: 0 for a static geography, else the time
    // last given to UpdateTime. Selections, queries and scheme reloads look at it.
    qint64 GetTime() override;

    bool UpdateView() override;
    void ClearViewSelection() override;
    void SetVisible(bool visible) override;
    // Re-renders only when the scheme's values changed.
    bool UpdateTime(qint64 time) override;
    void SetRealization(int realization) override;
    void SetProperties(const MLayerProperties& properties) override;
    bool SetRasterColorScheme(const MLayerColorScheme& scheme) override;
    // Cells cannot be removed from a raster.
    void RemoveObjects(const QSet<int>& objectIndices) override;
    void ClearItems() override {}
    QRectF GetSelectionBounds() override;
    int GetObjectCount() const override;
    bool SelectAtPoint(const QPointF& worldPoint, bool toggle) override;
    void UpdateBoundingRect() override;
    bool GetValuesAtPoint(const QPointF& worldPoint, QList<DataId>& ids, QList<MDatum>& values) override;
    bool SelectInPixelRects(QRect current, QRect previous, bool additive) override;
    void DrawObjects(QPainter* painter, const QSet<int>& ids) override;
    void TransformObjects(const QRectF& target) override;
    int GetPixelMargin() override;
    QMap<int, SelectionRecord> GetDrawGroups(const QRectF& pixelRect) override;
    void ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record) override;
    int GetSelectedCount() override { return 0; }
    bool HasSelection() override;

    virtual bool IsReady() { return true; }
    // Renders the raster for the time; false without a layer view.
    virtual bool UpdateRaster(qint64 time, bool force);
    // Selects the cells of one legend row of the raster colour scheme; a negative entry is the
    // row of missing values.
    virtual void SelectLegendEntry(const DataId& dataset, int entry);

    int GetSerialId() const override { return Tag("rslr"); }

    const MRaster* GetRaster() const { return mRaster.get(); }

protected slots:
    void AttributeChanged(const changedAttributes& change) override;

private:
    MRasterData* RasterGeography() const;
    // 0 for a static geography, else the time last given to UpdateTime.
    qint64 LayerTime() const;
    // The layer time, or 0 without a layer view.
    qint64 RenderTime() const;

    std::unique_ptr<MRaster> mRaster;
    qint64 mTime = 0;
};
