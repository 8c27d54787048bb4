/*
 * Sets up the fill variant of ColorAttributesTab and passes its ColorDatasetChanged on as
 * FillColorDatasetChanged.
 */
#include "layerproperties/FillAttributesTab.h"

FillAttributesTab::FillAttributesTab(QWidget* parent) : ColorAttributesTab(Fill, parent)
{
    setObjectName(QStringLiteral("fillattributestabbase"));
    resize(633, 382);
    connect(this, &ColorAttributesTab::ColorDatasetChanged, this, &FillAttributesTab::FillColorDatasetChanged);
}
