#pragma once
// The colours of a line layer's lines or a polygon layer's borders, with the layer's global line
// style and the line of objects whose value is missing.

#include "layerproperties/ColorAttributesTab.h"

class LineAttributesTab : public ColorAttributesTab
{
    Q_OBJECT

public:
    explicit LineAttributesTab(QWidget* parent = nullptr);

    void SetLineSettings(MDataSource* dataSource, MLayerProperties* properties,
                         const QList<ContinuousPalette>& continuousPalettes, const QList<MClassPalette*>& classPalettes,
                         const QList<MPalette*>& categoryPalettes)
    {
        SetSettings(dataSource, properties, continuousPalettes, classPalettes, categoryPalettes);
    }
    void UpdateLineControls() { UpdateControls(false); }
};
