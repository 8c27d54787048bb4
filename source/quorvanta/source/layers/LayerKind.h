#pragma once
// One kind of layer: what its objects are and how a layer of the kind is shown, named by the code
// that layer records keep. A layer holds its kind's code; the kind says which legend rows the layer
// shows and in which tab of the properties each is edited, the swatch of its objects without a
// value, the look a new map layer starts with, which of its colours a dataset drives, and the map
// layer that draws a geography of the kind. Kinds are found through LayerKindRegistry.

#include <QPixmap>
#include <QString>
#include <QVector>

class MGeoData;
class MLayer;
class MLayerColorScheme;
class MLayerProperties;
class MMapLayer;

class LayerKind
{
public:
    // One legend row of a layer: the scheme it lists, its text and the properties tab that edits it.
    struct LegendRow
    {
        enum Scheme { Symbol, FillColor, LineColor, PointSize, LineWidth, RasterColor };
        Scheme scheme;
        QString text;
        int propertiesTab;
    };

    virtual ~LayerKind() = default;

    // The code layer records keep; a code is never reused for another kind.
    virtual int Code() const = 0;
    virtual QString Name() const = 0;

    // Whether a new layer of the geography is of this kind.
    virtual bool Draws(const MGeoData& geography) const = 0;
    // A map layer of the geography, its items not yet made; the geography is one the kind draws.
    virtual MMapLayer* NewMapLayer(MGeoData* geography) const = 0;
    // Changes the record of a new map layer's look to the kind's.
    virtual void ApplyDefaultLook(MLayerProperties&) const {}

    // The legend's rows of a layer of the kind, top to bottom.
    virtual QVector<LegendRow> LegendRows() const = 0;
    // The swatch of the one "Missing value" entry of a layer that links its missing-value looks;
    // a null pixmap when the kind has none.
    virtual QPixmap MissingValueLook(const MLayer&) const { return QPixmap(); }
    // The text of a colour scheme's entry for objects without a value.
    virtual QString MissingColorText() const { return QStringLiteral("Missing-value color/pattern"); }

    // Gives the layer the colours of a dataset where the kind shows them.
    virtual void ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const;
    // Whether a fill that shows no dataset gets a black border.
    virtual bool FramesPlainFill() const { return false; }

    // Objects drawn as markers of a pixel size at their positions: a layer keeps point sizes
    // instead of line widths, and its items' extent is that of their positions.
    virtual bool DrawsMarkers() const { return false; }
    // Selection by rubber band takes the cells of a grid instead of the items met.
    virtual bool SelectsCells() const { return false; }
    // Pixels that the drawing of an object reaches beyond its extent, from the largest point size
    // and line width of the schemes and the selection's; an internal error for a kind without
    // vector objects.
    virtual int PixelMargin(int largestPoint, int widestLine, int selectedPoint, int selectedLine) const;
};
