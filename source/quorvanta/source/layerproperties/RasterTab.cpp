/*
 * Passes the base tab's dataset signal on under its own name and shows the missing-value colour as
 * a swatch with a "None" box.
 */
#include "layerproperties/RasterTab.h"

#include "layerproperties/LayerPropertiesHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

RasterTab::RasterTab(QWidget* parent) : ColorAttributesTab(Raster, parent)
{
    setObjectName(QStringLiteral("rastertabbase"));
    resize(704, 354);
    connect(this, &ColorAttributesTab::ColorDatasetChanged, this, &RasterTab::FillColorDatasetChanged);
}

void RasterTab::ShowMissingColor(const QColor& color)
{
    mMissingLabel->setPixmap(MakeSwatchPixmap(Qt::SolidPattern, color.isValid() ? color : QColor(Qt::white)));
    // Blocked so that showing the state does not run the handlers of a user's click.
    const QSignalBlocker quiet(mNoMissingColorCheckBox);
    mNoMissingColorCheckBox->setChecked(!color.isValid());
}
