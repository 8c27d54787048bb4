#pragma once
// The colours of a raster layer's cells: a dataset of the raster drives them by a continuous ramp,
// categories or classes, an image dataset shows its own colours, and a raster without a usable
// dataset takes one colour or none; the colour of cells whose value is missing is the layer's.
// Emits FillColorDatasetChanged whenever the current dataset or the colour mode changes.

#include "layerproperties/ColorAttributesTab.h"

class RasterTab : public ColorAttributesTab
{
    Q_OBJECT

public:
    explicit RasterTab(QWidget* parent = nullptr);

    void SetProperties(MDataSource* dataSource, MLayerProperties* properties,
                       const QList<ContinuousPalette>& continuousPalettes, const QList<MClassPalette*>& classPalettes,
                       const QList<MPalette*>& categoryPalettes)
    {
        SetSettings(dataSource, properties, continuousPalettes, classPalettes, categoryPalettes);
    }
    // The missing-value swatch and "None" as the colour says (an invalid colour is none); the
    // record is not written.
    void ShowMissingColor(const QColor& color);

signals:
    void FillColorDatasetChanged(const DataId& id, bool userChangedDataset);
};
