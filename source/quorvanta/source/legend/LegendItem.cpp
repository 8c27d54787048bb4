/*
 * Shows one swatch entry and turns a click on its menu into a selection of objects in the layer.
 * The menu text comes from the type of the scheme behind the entry, looked up anew at each use.
 * selectObjects first clears the current selection, then finds the scheme by geography and entry
 * kind and passes the stored index to the class or category helpers. The entry stores no class
 * limits or values, so its index must match the order of the scheme's own list.
 */
#include "legend/LegendItem.h"

#include "MRasterData.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerViewHost.h"
#include "layers/MGeoLayer.h"
#include "layers/MMapLayer.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "velt_error.h"

#include <QIcon>
#include <QMenu>

#include <cmath>
#include <limits>

namespace {

MGeoData* GeographyOf(MLayer* layer)
{
    auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
    return geoLayer ? geoLayer->GetGeoData() : nullptr;
}

// A missing geography counts as not being points, which sends size entries to the line-width
// scheme.
bool HoldsPoints(MGeoData* geography) { return geography && geography->GetProperties().geoType == GeoProps::Points; }

// The objects of a class are those its own containment takes: the lower bound always, the upper
// one only for an inclusive class, so a value on a shared break selects one class alone.
void SelectClass(MGeoLayer& layer, const DataId& key, const AttributeClass& interval)
{
    // A class whose limits are equal must be closed; otherwise the upper bound would drop below
    // the lower one and the range would hold nothing.
    const bool closed = interval.inclusive || interval.minimum == interval.maximum;
    // For a class from 10 to 20 that is not inclusive, the bound becomes the largest double below
    // 20, so an object with 20 is left to the next class.
    const double high =
        closed ? interval.maximum : std::nextafter(interval.maximum, -std::numeric_limits<double>::infinity());
    layer.SelectObjectsByRange(key, interval.minimum, high);
}

template <typename Classified>
void SelectClassAt(MGeoLayer& layer, const DataId& key, Classified* scheme, int index)
{
    VELT_ASSERT_MSG(scheme, "classScheme");
    // The scheme is read at the time of the click and may have fewer classes than when the entry
    // was built; an index past the end selects nothing. Only the upper end is checked, so negative
    // indexes must be handled by the caller.
    if (index < scheme->GetIntervalCount())
        SelectClass(layer, key, scheme->GetInterval(index));
}

template <typename Categorical>
void SelectCategoryAt(MGeoLayer& layer, const DataId& key, Categorical* scheme, int index)
{
    VELT_ASSERT_MSG(scheme, "catScheme");
    const QList<AttributeCategory> categories = scheme->GetCategories();
    // A category may cover several values, and all of them are selected together.
    if (index < categories.size())
        layer.SelectObjectsByValue(key, categories[index].values);
}

// Other scheme types have no classes or categories, so nothing is selected for them.
void SelectInColorScheme(MGeoLayer& layer, const DataId& key, MColorScheme* scheme, int index)
{
    if (!scheme)
        return;
    if (scheme->GetType() == MColorScheme::Classified)
        SelectClassAt(layer, key, dynamic_cast<MClassifiedColorScheme*>(scheme), index);
    else if (scheme->GetType() == MColorScheme::Categorical)
        SelectCategoryAt(layer, key, dynamic_cast<MCategoricalColorScheme*>(scheme), index);
}

} // namespace

LegendItem::LegendItem(QTreeWidgetItem* parent, MLayer* layer, const DataId& key, int index, int kind, const char* text,
                       const QPixmap& swatch)
    : QTreeWidgetItem(parent), mKind(kind), mLayer(layer), mIndex(index), mKey(key), mSwatch(swatch)
{
    Initialize(text);
}

LegendItem::LegendItem(QTreeWidgetItem* parent, QTreeWidgetItem* preceding, MLayer* layer, const DataId& key, int index,
                       int kind, const char* text, const QPixmap& swatch)
    : QTreeWidgetItem(parent, preceding), mKind(kind), mLayer(layer), mIndex(index), mKey(key), mSwatch(swatch)
{
    Initialize(text);
}

void LegendItem::Initialize(const char* text)
{
    // Without the selectable and editable flags the tree neither highlights the row nor opens an
    // editor on it, while it can still be dragged among its siblings.
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    setText(0, QString::fromUtf8(text));
    setIcon(0, QIcon(mSwatch));
}

int LegendItem::SchemeType() const
{
    MGeoData* geography = GeographyOf(mLayer);
    // Tested before the kind, because all entries of a raster layer depend on its raster colour
    // scheme, whatever kind they carry.
    if (qobject_cast<MRasterData*>(geography))
        return mLayer->GetRasterColorScheme().GetType();
    switch (mKind) {
    case Symbol: return mLayer->GetSymbolScheme().GetType();
    case FillColor: return mLayer->GetFillColorScheme().GetType();
    case LineColor: return mLayer->GetLineColorScheme().GetType();
    case SizeOrWidth:
        // SizeOrWidth covers two schemes; the geography decides which one the entry came from.
        return HoldsPoints(geography) ? mLayer->GetPointSizeScheme().GetType() : mLayer->GetLineWidthScheme().GetType();
    // Matches no case in MenuText, so the entry gets no menu.
    case NoCommand: return -1;
    default: VELT_FAIL("Invalid scheme type");
    }
}

QString LegendItem::MenuText() const
{
    // Colour, size and symbol types all arrive here as plain ints, so a class type must have the
    // same number in all three families, and likewise a category type.
    switch (SchemeType()) {
    case 3: return tr("Select by class");
    case 4: return tr("Select by category");
    default: return QString();
    }
}

void LegendItem::ShowContextMenu()
{
    const QString text = MenuText();
    if (text.isEmpty())
        return;
    auto* menu = new QMenu(treeWidget());
    menu->addAction(text, this, &LegendItem::selectObjects);
    // Blocks until the menu closes; selectObjects runs within this call when the action is chosen,
    // so the menu can be deleted right after.
    menu->exec(QCursor::pos());
    delete menu;
}

void LegendItem::selectObjects()
{
    auto* layer = dynamic_cast<MGeoLayer*>(mLayer);
    if (!layer)
        return;
    // Map layers are cleared through their canvas, other layers through their view. Clearing first
    // makes the new selection replace the old one instead of adding to it.
    if (auto* mapLayer = dynamic_cast<MMapLayer*>(layer)) {
        if (LayerCanvasHost* canvas = mapLayer->GetCanvas())
            canvas->DeselectAll();
    } else if (LayerViewHost* view = layer->GetLayerView()) {
        view->DeselectAll();
    }
    // Has to come before the index reaches the helpers, which would let -1 through their
    // upper-bound check.
    if (mIndex < 0) {
        // The geography picks the objects without a value for an empty set of values.
        layer->SelectObjectsByValue(mKey, QSet<MDatum>());
        return;
    }
    MGeoData* geography = layer->GetGeoData();
    if (qobject_cast<MRasterData*>(geography)) {
        SelectInColorScheme(*layer, mKey, layer->GetRasterColorScheme().GetScheme(), mIndex);
        return;
    }
    switch (mKind) {
    case FillColor: SelectInColorScheme(*layer, mKey, layer->GetFillColorScheme().GetScheme(), mIndex); break;
    case LineColor: SelectInColorScheme(*layer, mKey, layer->GetLineColorScheme().GetScheme(), mIndex); break;
    case SizeOrWidth: {
        MSizeScheme* scheme =
            HoldsPoints(geography) ? layer->GetPointSizeScheme().GetScheme() : layer->GetLineWidthScheme().GetScheme();
        if (scheme && scheme->GetType() == MSizeScheme::Classified)
            SelectClassAt(*layer, mKey, dynamic_cast<MClassifiedSizeScheme*>(scheme), mIndex);
        else if (scheme && scheme->GetType() == MSizeScheme::Categorical)
            SelectCategoryAt(*layer, mKey, dynamic_cast<MCategoricalSizeScheme*>(scheme), mIndex);
        break;
    }
    case Symbol: {
        MSymbolScheme* scheme = layer->GetSymbolScheme().GetScheme();
        if (scheme && scheme->GetType() == MSymbolScheme::Classified)
            SelectClassAt(*layer, mKey, dynamic_cast<MClassifiedSymbolScheme*>(scheme), mIndex);
        else if (scheme && scheme->GetType() == MSymbolScheme::Categorical)
            SelectCategoryAt(*layer, mKey, dynamic_cast<MCategoricalSymbolScheme*>(scheme), mIndex);
        break;
    }
    // NoCommand entries would end here, but LegendEntries creates them with index -1, which has
    // already returned.
    default: VELT_FAIL("Invalid scheme");
    }
}
