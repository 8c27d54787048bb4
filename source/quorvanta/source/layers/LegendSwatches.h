#pragma once
// The 16 x 16 swatches that stand beside the legend's entries: colours, line styles, sizes,
// widths, point symbols, true colour and the missing-value looks of a layer. Every swatch but the
// symbol previews carries a one-pixel black border on its outermost pixels.

#include <QColor>
#include <QPixmap>

class MLayer;

class LegendSwatches
{
public:
    static constexpr int kSize = 16;

    // An invalid colour gives a white swatch.
    static QPixmap MakeFillSwatch(const QColor& color, int pattern);
    // Only the white square and its border for an invalid colour or no pen.
    static QPixmap MakeLineSwatch(const QColor& color, int style);
    static QPixmap MakePointSizeSwatch(int size);
    static QPixmap MakeLineWidthSwatch(int width);
    // The catalogue's preview of the symbol; "s>=0" for a negative id, a null pixmap for an id the
    // catalogue lacks.
    static QPixmap MakeSymbolSwatch(int symbol);
    // Red 17 y, green 17 x and blue 255 - 17 x at column x and row y.
    static QPixmap MakeTrueColorSwatch();
    static QPixmap MakeMissingFillSwatch(const QColor& color, int pattern);
    static QPixmap MakeMissingLineSwatch(const MLayer& layer);
    static QPixmap MakeMissingSymbolSwatch(const MLayer& layer);

    // The layer-level looks of objects without a value, for points, lines and polygons.
    static QPixmap MakeMissingPointLook(const MLayer& layer);
    static QPixmap MakeMissingLineLook(const MLayer& layer);
    static QPixmap MakeMissingPolygonLook(const MLayer& layer);

private:
    static QPixmap WhiteSwatch();
};
