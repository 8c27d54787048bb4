#pragma once
// The map of the older drawing surface, which old projects keep in "mpsk" records: a layer stack of
// geography layers (vector and raster layers of the layer stack) with the map's context menu, the
// query of a location, time changes and its record. Its owner is the window that shows it.

#include "DataId.h"
#include "map/MLayerStack.h"

#include <QList>
#include <QPointF>

class MGeoLayer;
class MMapStackWindow;
class QAction;

class MMapStack : public MLayerStack
{
    Q_OBJECT

public:
    MMapStack();

    void SetOwner(MMapStackWindow* owner) { mOwner = owner; }
    MMapStackWindow* GetOwner() const { return mOwner; }

    int GetSerialId() const override { return Tag("mpsk"); }
    void Save(QDataStream& stream) override;
    // Reads the view, the font and the layers inside an open progress section. A layer whose
    // geography the project lacks, or that cannot be made, ends the reading; the layers read so far
    // stay.
    void Restore(QDataStream& stream) override;

    // A layer of the geography at the position, with the default colour schemes; null when it
    // cannot be made or its building was cancelled.
    MGeoLayer* CreateLayer(MGeoData* geography, const QString& name, const DataId& dataset, int position);
    // Gives the time to every layer, last to first; true when one changed.
    virtual bool UpdateTime(qint64 time, bool repaint);
    virtual bool UsesGeography(MGeoData* geography);
    QList<MGeoLayer*> GetGeoLayers() const;

    void GeographyDying(MGeoData* geography) override;
    void ShowPosition(const QString& text) override;
    void QueryAt(const QPoint& point) override;
    void FillContextMenu(QMenu* menu) override;

signals:
    void PrepareQueryWindowSignal();
    void SetQueryLocationSignal(double x, double y);
    void UpdateQueryInformationSignal(QPointF queryPt);
    void ClearQueryInformationSignal(MGeoLayer* layer);

protected slots:
    virtual void RemoveSelectedObjects();
    // The subset geography dialog over the stack's layers.
    virtual void CreateSubsetGeography();
    virtual void SelectedObjectAdjacencyTypeChanged(QAction* action);

private:
    MMapStackWindow* mOwner = nullptr;
};
