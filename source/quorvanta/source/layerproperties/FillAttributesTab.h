#pragma once
// The fill colours of a point or polygon layer, with its global fill pattern and the fill of
// objects whose value is missing. Emits FillColorDatasetChanged whenever the current fill dataset
// or the colour mode changes.

#include "layerproperties/ColorAttributesTab.h"

class FillAttributesTab : public ColorAttributesTab
{
    Q_OBJECT

public:
    explicit FillAttributesTab(QWidget* parent = nullptr);

    void SetFillSettings(MDataSource* dataSource, MLayerProperties* properties,
                         const QList<ContinuousPalette>& continuousPalettes, const QList<MClassPalette*>& classPalettes,
                         const QList<MPalette*>& categoryPalettes)
    {
        SetSettings(dataSource, properties, continuousPalettes, classPalettes, categoryPalettes);
    }
    void UpdateFillControls(bool userChangedDataset) { UpdateControls(userChangedDataset); }

signals:
    void FillColorDatasetChanged(const DataId& id, bool userChangedDataset);
};
