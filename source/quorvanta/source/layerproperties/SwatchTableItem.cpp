/*
 * Each setter stores its values and rebuilds the icon from them, so a value written straight to
 * the public fields does not show until a setter runs again.
 */
#include "layerproperties/SwatchTableItem.h"

#include "layerproperties/LayerPropertiesHelpers.h"

void SwatchTableItem::SetBrush(const QColor& c, int pattern)
{
    color = c;
    brushPattern = pattern;
    setIcon(QIcon(MakeCellFillSwatch(c, pattern)));
    setSizeHint(QSize(40, 20));
}

void SwatchTableItem::SetPen(const QColor& c, int style)
{
    color = c;
    lineStyle = style;
    setIcon(QIcon(MakeCellLineSwatch(c, style)));
    setSizeHint(QSize(40, 20));
}

void SwatchTableItem::SetSymbol(int s)
{
    symbol = s;
    setIcon(QIcon(MakeSymbolPreview(s)));
    setSizeHint(QSize(16, 16));
}
