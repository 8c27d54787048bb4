/*
 * Sets up the shared colour tab in its line variant.
 */
#include "layerproperties/LineAttributesTab.h"

LineAttributesTab::LineAttributesTab(QWidget* parent) : ColorAttributesTab(Line, parent)
{
    setObjectName(QStringLiteral("lineattributestabbase"));
    resize(689, 330);
}
