#pragma once
// The legend row of one attribute by which a layer is drawn ("Fill color/pattern", "Size", ...);
// its menu opens the layer properties on that attribute's tab.

#include "layers/LayerKind.h"

#include <QObject>
#include <QTreeWidgetItem>

class MLayer;

class LegendSchemeItem : public QObject, public QTreeWidgetItem
{
    Q_OBJECT

public:
    enum Kind { Symbol = 0, FillColor = 1, LineColor = 2, SizeOrWidth = 3, RasterColor = 4 };

    // Appended as the last child of the parent.
    LegendSchemeItem(QTreeWidgetItem* parent, int kind, MLayer* layer);

    // The row kind that lists the scheme of a layer kind's legend row.
    static int KindOf(LayerKind::LegendRow::Scheme scheme);

    int GetKind() const { return mKind; }
    MLayer* GetLayer() const { return mLayer; }
    virtual void ShowContextMenu();
    // The tab of the layer properties dialog that edits this attribute.
    int PropertiesTab() const;

public slots:
    virtual void showMapProperties();

private:
    int mKind;
    MLayer* mLayer;
};
