// The layer base: its defaults, the chain every scheme setter runs, the dataset bookkeeping, the
// properties record and the union of item rectangles.

#include "ProbeLayer.h"
#include "../schemes/SchemeData.h"

#include "ShellApplication.h"
#include "base/ProcessValues.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"

#include <QVariant>

#include <climits>

namespace {

// The variable exists for its initializer: googletest must be given the environment before
// RUN_ALL_TESTS, and a namespace-scope constant does that during static initialization. Googletest
// owns the object and deletes it, so nothing here may free it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Builds a colour scheme with one colour for every item. The default id stands for no dataset, and
// the tests below rely on that: such a scheme is applied but neither cached nor filled with
// values.
MLayerColorScheme SingleColor(const QColor& color, const DataId& id = DataId())
{
    return MLayerColorScheme(new MSingleColorScheme(color, Qt::SolidPattern, Qt::SolidLine), id);
}

MLayerSizeScheme SingleSize(int size, const DataId& id = DataId())
{
    return MLayerSizeScheme(new MSingleSizeScheme(size), id, false);
}

// The id comes first in this constructor, whereas the colour and size schemes take the scheme
// object first.
MLayerSymbolScheme SingleSymbol(int symbol, const DataId& id = DataId())
{
    return MLayerSymbolScheme(id, new MSingleSymbolScheme(symbol), false);
}

} // namespace

TEST(LayerDefaults, NewLayerHasTheDocumentedLook)
{
    // Set before the layer is built, so that the three selected colours in the table can be
    // compared with a known value instead of whatever the process holds.
    ProcessValues::highlightColor = QColor(255, 146, 0);
    ProbeLayer layer;
    // QVariant lets booleans, integers, colours, rectangles and strings share one table and one
    // comparison. Qt enum values are cast to int in the expected column so that they are held as
    // plain integers. The text in what names the row when it fails.
    struct Row
    {
        const char* what;
        QVariant actual;
        QVariant expected;
    };
    const Row rows[] = {
        { "visible", layer.IsVisible(), true },
        { "selection method", layer.GetSelectionMethod(), 1 },
        { "selected point size", layer.GetSelectedPointSize(), 5 },
        { "selected line width", layer.GetSelectedLineWidth(), 2 },
        { "selected line style", layer.GetSelectedLineStyle(), int(Qt::SolidLine) },
        { "selected fill style", layer.GetSelectedFillStyle(), int(Qt::SolidPattern) },
        { "use selected outline colour", layer.GetUseSelectedOutlineColor(), true },
        { "use selected line width", layer.GetUseSelectedLineWidth(), true },
        { "use selected fill colour", layer.GetUseSelectedFillColor(), false },
        { "use selected point size", layer.GetUseSelectedPointSize(), false },
        { "selected outline colour", layer.GetSelectedOutlineColor(), QColor(255, 146, 0) },
        { "selected fill colour", layer.GetSelectedFillColor(), QColor(255, 146, 0) },
        { "selected raster colour", layer.GetSelectedRasterColor(), QColor(255, 146, 0) },
        { "missing fill colour", layer.GetMissingFillColor(), QColor(100, 100, 100, 255) },
        { "missing line colour", layer.GetMissingLineColor(), QColor(100, 100, 100, 255) },
        { "missing fill style", layer.GetMissingFillStyle(), 14 },
        { "missing line style", layer.GetMissingLineStyle(), 0 },
        { "missing line width", layer.GetMissingLineWidth(), 1 },
        { "missing point size", layer.GetMissingPointSize(), 5 },
        { "missing symbol", layer.GetMissingPointSymbol(), 20 },
        { "link missing", layer.GetLinkMissingAttributes(), false },
        { "hide missing", layer.GetHideMissingObjects(), false },
        { "missing raster colour", layer.GetMissingRasterColor(), QColor(255, 255, 255, 255) },
        { "weight set used", layer.GetUseSelectedObjectWeightSet(), false },
        { "weight set id", layer.GetSelectedObjectWeightSetId(), -1 },
        { "item selection mode", layer.GetItemSelectionMode(), 3 },
        { "size factor", layer.GetSizeFactor(), 1.0 },
        { "z value", layer.GetZValue(), 0 },
        { "item rectangle", layer.GetItemRect(), QRectF(0, 0, 0, 0) },
        { "name set by user", layer.IsNameSetByUser(), false },
        { "name", layer.GetName(), QString() },
        { "layer type", layer.GetLayerType(), 0 },
        { "object count", layer.GetObjectCount(), 0 },
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;
    // An empty extent is inverted, with the minimum at plus infinity and the maximum at minus
    // infinity. That makes it the neutral start for a union: taking in x = 3 gives min(HUGE_VAL,
    // 3) = 3 and max(-HUGE_VAL, 3) = 3. Zeros would wrongly pull the origin into every extent.
    const Rect2D bounds = layer.GetBounds();
    EXPECT_EQ(bounds.xmin, HUGE_VAL);
    EXPECT_EQ(bounds.xmax, -HUGE_VAL);
    EXPECT_EQ(bounds.ymin, HUGE_VAL);
    EXPECT_EQ(bounds.ymax, -HUGE_VAL);
    // Without any setter call the getters still return scheme wrappers. An empty wrapper has type
    // 0, dataset id -1 and a null scheme pointer, so callers must test GetScheme() before using
    // it.
    EXPECT_EQ(layer.GetFillColorScheme().GetType(), 0);
    EXPECT_EQ(layer.GetLineWidthScheme().GetDataId(), -1);
    EXPECT_EQ(layer.GetSymbolScheme().GetScheme(), nullptr);
    EXPECT_EQ(layer.GetLayerView(), nullptr);
    EXPECT_EQ(layer.GetCanvas(), nullptr);
    EXPECT_EQ(layer.GetAnimatingWindow(), nullptr);
    EXPECT_EQ(layer.GetAnimatedCanvasWindow(), nullptr);
    // The meta-object cast answers the record part too.
    EXPECT_EQ(qobject_cast<MSerial*>(static_cast<QObject*>(&layer)), static_cast<MSerial*>(&layer));
}

// Ids come from a counter that outlives a single layer, so the test checks the difference and not
// fixed numbers. No other layer may be built between these two.
TEST(LayerDefaults, LayersTakeConsecutiveIds)
{
    ProbeLayer first;
    ProbeLayer second(MLayer::Polygons);
    EXPECT_EQ(second.GetLayerId(), first.GetLayerId() + 1);
    EXPECT_EQ(second.GetLayerType(), 2);
}

TEST(LayerDefaults, ZValueRefreshesOnlyWhenItChanges)
{
    ProbeLayer layer;
    // 0 is already the default, so this call must leave no trace in the recorded steps; the change
    // from 0 to 4 then records exactly one refresh.
    layer.SetZValue(0);
    EXPECT_TRUE(layer.steps.isEmpty());
    layer.SetZValue(4);
    EXPECT_EQ(layer.steps, QStringList { "refresh" });
    EXPECT_EQ(layer.GetZValue(), 4);
}

// Layer ids grow through a session past what a short integer holds; the pair keeps both whole.
TEST(LayerDefaults, WeightSetChoiceTravelsAsAPair)
{
    // Both numbers lie beyond 16 bits. SHRT_MAX + 10 is 32777 and would come back as -32759 from a
    // 16-bit integer, and 70000 would come back as 4464.
    const LayerWeightSetChoice choice { SHRT_MAX + 10, 70000 };
    const QVariant carried = QVariant::fromValue(choice);
    EXPECT_EQ(carried.value<LayerWeightSetChoice>(), choice);
    ProbeLayer layer;
    // A new layer's choice names the layer itself together with -1, the id for no weight set.
    EXPECT_EQ(layer.GetWeightSetChoice().layerId, layer.GetLayerId());
    EXPECT_EQ(layer.GetWeightSetChoice().weightSetId, -1);
}

// Worked by hand: a zero-size b still stretches a to its corner.
TEST(LayerDefaults, UniteRectsTakesPointsAndSegments)
{
    // b is the point (5, 5), so the right edge becomes max(1, 5) = 5, and the bottom edge
    // likewise. QRectF::united would return a unchanged, because it skips a rectangle whose width
    // and height are both zero.
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 0, 1, 1), QRectF(5, 5, 0, 0)), QRectF(0, 0, 5, 5));
    // a is a horizontal segment at y = 1. The top is min(1, -1) = -1 and the bottom max(1, 0) = 1,
    // which gives height 2; x runs from 0 to 4.
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 1, 4, 0), QRectF(2, -1, 1, 1)), QRectF(0, -1, 4, 2));
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 0, 2, 2), QRectF(1, 1, 3, 3)), QRectF(0, 0, 4, 4));
    // Two points span a rectangle: x from -2 to 0 and y from 0 to 3.
    EXPECT_EQ(MLayer::UniteRects(QRectF(0, 0, 0, 0), QRectF(-2, 3, 0, 0)), QRectF(-2, 0, 2, 3));
}

// Gives each test two datasets with opposite value orders, so that a scheme bound to one can be
// told from a scheme bound to the other, by id and by values.
class LayerSchemeTest : public SchemeData
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because Decimals creates its datasets on top of
        // it.
        SchemeData::SetUp();
        a = Decimals(QStringLiteral("a"), { 1, 2, 3, 4, 5 });
        b = Decimals(QStringLiteral("b"), { 5, 4, 3, 2, 1 });
    }

    // Dataset ids, filled in by SetUp. Until then they hold -1, the same id an unbound scheme
    // reports.
    int a = -1;
    int b = -1;
};

// Every setter: cache (only a scheme that reads a dataset), replace, reload at the layer's time,
// refresh the items, redraw the view, announce.
TEST_F(LayerSchemeTest, EverySetterRunsTheWholeChain)
{
    // The seven setters take different scheme types and keep different cache maps. These three
    // functions give them one shape, so that a single loop can check the same chain for each: set
    // applies a scheme bound to the given id, loaded tells whether the current scheme holds
    // values, and cached counts the cache entries.
    struct Setter
    {
        const char* name;
        std::function<void(ProbeLayer&, DataId)> set;
        std::function<bool(ProbeLayer&)> loaded;
        std::function<int(ProbeLayer&)> cached;
    };
    // Colour schemes hold a list of data objects, the others a single one. The emptiness test must
    // come before the [0], since indexing an empty list is not allowed.
    const std::vector<Setter> setters = {
        { "fill", [](ProbeLayer& l, DataId id) { l.SetFillColorScheme(SingleColor(Qt::red, id)); },
          [](ProbeLayer& l) { return !l.GetFillColorScheme().GetData().isEmpty() && l.GetFillColorScheme().GetData()[0].isValid(); },
          [](ProbeLayer& l) { return l.GetFillColorSchemes().size(); } },
        { "line", [](ProbeLayer& l, DataId id) { l.SetLineColorScheme(SingleColor(Qt::red, id)); },
          [](ProbeLayer& l) { return !l.GetLineColorScheme().GetData().isEmpty() && l.GetLineColorScheme().GetData()[0].isValid(); },
          [](ProbeLayer& l) { return l.GetLineColorSchemes().size(); } },
        { "raster", [](ProbeLayer& l, DataId id) { l.SetRasterColorScheme(SingleColor(Qt::red, id)); },
          [](ProbeLayer& l) { return !l.GetRasterColorScheme().GetData().isEmpty() && l.GetRasterColorScheme().GetData()[0].isValid(); },
          [](ProbeLayer& l) { return l.GetRasterColorSchemes().size(); } },
        { "width", [](ProbeLayer& l, DataId id) { l.SetLineWidthScheme(SingleSize(3, id)); },
          [](ProbeLayer& l) { return l.GetLineWidthScheme().GetData().isValid(); },
          [](ProbeLayer& l) { return l.GetLineWidthSchemes().size(); } },
        { "size", [](ProbeLayer& l, DataId id) { l.SetPointSizeScheme(SingleSize(3, id)); },
          [](ProbeLayer& l) { return l.GetPointSizeScheme().GetData().isValid(); },
          [](ProbeLayer& l) { return l.GetPointSizeSchemes().size(); } },
        { "symbol", [](ProbeLayer& l, DataId id) { l.SetSymbolScheme(SingleSymbol(3, id)); },
          [](ProbeLayer& l) { return l.GetSymbolScheme().GetData().isValid(); },
          [](ProbeLayer& l) { return l.GetSymbolSchemes().size(); } },
        { "label", [](ProbeLayer& l, DataId id) { l.SetLabelScheme(MLayerLabelScheme(new MSimpleLabelScheme(), id)); },
          [](ProbeLayer& l) { return l.GetLabelScheme().GetData().isValid(); },
          [](ProbeLayer& l) { return l.GetLabelSchemes().size(); } },
    };
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.name);
        // The raster setter asks for the layer time even without a view, so its expected steps
        // differ in the first part of the loop.
        const bool raster = std::string(setter.name) == "raster";
        // A new layer for each setter keeps the cache counts and the recorded steps from carrying
        // over.
        ProbeLayer layer;
        layer.time = 10;
        // Without a view the schemes load at time 0 (the data start at 0), except the raster colours.
        setter.set(layer, a);
        EXPECT_TRUE(setter.loaded(layer));
        EXPECT_EQ(setter.cached(layer), 1);
        // There is no redraw in either list, because no view is attached yet.
        const QStringList unviewed =
            raster ? QStringList { "time", "refresh", "changed" } : QStringList { "refresh", "changed" };
        EXPECT_EQ(layer.steps, unviewed);

        // The view writes into the layer's own step list, so the order between the layer's steps
        // and the view's redraw can be checked in one comparison.
        ProbeLayerView view(&layer.steps);
        layer.SetLayerView(&view);
        // Cleared after the view is attached, so that only the steps of the next setter call are
        // compared.
        layer.steps.clear();
        setter.set(layer, b);
        EXPECT_EQ(layer.steps, (QStringList { "time", "refresh", "redraw", "changed" }));
        // b is a new key, and the entry for a stays although its scheme is no longer current: one
        // entry plus one makes two.
        EXPECT_EQ(setter.cached(layer), 2);

        // No dataset: applied, not cached.
        layer.steps.clear();
        // The replaced scheme had values from b. The unbound one must not inherit them, and the
        // change is still announced.
        setter.set(layer, DataId());
        EXPECT_EQ(setter.cached(layer), 2);
        EXPECT_FALSE(setter.loaded(layer));
        EXPECT_EQ(layer.steps.last(), "changed");
    }
}

// The cache is keyed by dataset id, so a second scheme for the same dataset replaces the first and
// the count stays at 1.
TEST_F(LayerSchemeTest, SameFirstDatasetTwiceKeepsTheSecondSchemeWithoutValues)
{
    ProbeLayer layer;
    EXPECT_TRUE(layer.SetFillColorScheme(SingleColor(Qt::red, a)));
    layer.SetFillColorScheme(SingleColor(Qt::blue, a));
    const QMap<DataId, MLayerColorScheme> cache = layer.GetFillColorSchemes();
    ASSERT_EQ(cache.size(), 1);
    QColor color;
    int brush = 0, pen = 0;
    // A single colour scheme answers without loaded values, so the cached copy can be asked for
    // its colour. Blue shows that the second scheme won.
    cache.value(a).GetColor(0, &color, &brush, &pen);
    EXPECT_EQ(color, QColor(Qt::blue));
    // The cache keeps the scheme, not the values; the current scheme holds them.
    EXPECT_TRUE(cache.value(a).GetData().isEmpty());
    EXPECT_FALSE(layer.GetFillColorScheme().GetData().isEmpty());
}

TEST_F(LayerSchemeTest, DatasetListsKeepOrderAndDuplicates)
{
    ProbeLayer layer;
    layer.SetFillColorScheme(SingleColor(Qt::red, b));
    layer.SetLineColorScheme(SingleColor(Qt::red, a));
    layer.SetLineWidthScheme(SingleSize(1));
    layer.SetPointSizeScheme(SingleSize(1, a));
    layer.SetSymbolScheme(SingleSymbol(1, b));
    layer.SetLabelScheme(MLayerLabelScheme(new MSimpleLabelScheme(), a));
    layer.SetRasterColorScheme(SingleColor(Qt::red, b));
    // One entry for each bound scheme, in the order fill, line, point size, symbol, label, raster.
    // The line width scheme is unbound and adds nothing, and repeated ids are not merged.
    EXPECT_EQ(layer.GetDataIds(), (QList<DataId> { b, a, a, b, a, b }));
    EXPECT_TRUE(layer.UsesDataset(a));
    EXPECT_FALSE(layer.UsesDataset(DataId(12345)));
    EXPECT_TRUE(layer.UsesAnyDataset({ DataId(12345), b }));
    EXPECT_FALSE(layer.UsesAnyDataset({}));

    // A dataset no current scheme reads: its cache entries go, and the answer is false.
    layer.SetFillColorScheme(SingleColor(Qt::red, a));
    // From here on each scheme that read a is replaced by one that does not. The caches still hold
    // their entries for a, which is the state RemoveDatasets is tested in.
    layer.SetFillColorScheme(SingleColor(Qt::red));
    layer.SetLineColorScheme(SingleColor(Qt::red));
    layer.SetPointSizeScheme(SingleSize(1));
    layer.SetLabelScheme(MLayerLabelScheme());
    EXPECT_TRUE(layer.GetFillColorSchemes().contains(a));
    // The return value tells whether a current scheme still reads one of the given datasets. The
    // cache entries are dropped either way.
    EXPECT_FALSE(layer.RemoveDatasets({ a }));
    EXPECT_FALSE(layer.GetFillColorSchemes().contains(a));
    EXPECT_FALSE(layer.GetLineColorSchemes().contains(a));
    EXPECT_FALSE(layer.GetPointSizeSchemes().contains(a));
    EXPECT_FALSE(layer.GetLabelSchemes().contains(a));
    EXPECT_TRUE(layer.GetFillColorSchemes().contains(b));
    // b is still read by the symbol and raster schemes.
    EXPECT_TRUE(layer.RemoveDatasets({ b }));
    // The fill cache held a and b; the first call removed a and this one removed b.
    EXPECT_TRUE(layer.GetFillColorSchemes().isEmpty());
}

TEST_F(LayerSchemeTest, DataDrivenUnlessEverySchemeButLabelsIsSingle)
{
    ProbeLayer layer;
    // Empty schemes do not count as single ones, so a new layer is data driven. The answer turns
    // false only when the sixth scheme, the symbol, is single as well.
    EXPECT_TRUE(layer.IsDataDriven());
    layer.SetFillColorScheme(SingleColor(Qt::red));
    layer.SetLineColorScheme(SingleColor(Qt::red));
    layer.SetLineWidthScheme(SingleSize(1));
    layer.SetPointSizeScheme(SingleSize(1));
    layer.SetRasterColorScheme(SingleColor(Qt::red));
    // The symbol scheme has no scheme object yet.
    EXPECT_TRUE(layer.IsDataDriven());
    layer.SetSymbolScheme(SingleSymbol(1));
    EXPECT_FALSE(layer.IsDataDriven());
    // Even a label scheme bound to a dataset leaves the answer unchanged.
    layer.SetLabelScheme(MLayerLabelScheme(new MSimpleLabelScheme(), a));
    EXPECT_FALSE(layer.IsDataDriven());
}

TEST_F(LayerSchemeTest, TimeRealizationReleaseAndReload)
{
    ProbeLayer layer;
    ProbeLayerView view(&layer.steps);
    layer.SetLayerView(&view);
    layer.time = 10;
    layer.SetFillColorScheme(SingleColor(Qt::red, a));
    layer.SetLabelScheme(MLayerLabelScheme(new MSimpleLabelScheme(), a));
    // The values end at 50: moving there changes the colour data, not the labels.
    EXPECT_TRUE(layer.UpdateTime(60));
    // The labels keep the values they were loaded with at time 10, so the two data objects must
    // differ now.
    EXPECT_FALSE(layer.GetFillColorScheme().GetData()[0].compareData(layer.GetLabelScheme().GetData()));
    // 60 and 70 both lie past the end of the data, so the colour values stay the same and the call
    // reports no change.
    EXPECT_FALSE(layer.UpdateTime(70));

    // Releasing drops the values but keeps the scheme objects and their bindings, which is what
    // lets ReloadData fill them again.
    layer.ReleaseData();
    EXPECT_TRUE(layer.GetFillColorScheme().GetData().isEmpty());
    EXPECT_FALSE(layer.GetLabelScheme().GetData().isValid());
    EXPECT_NE(layer.GetFillColorScheme().GetScheme(), nullptr);

    layer.steps.clear();
    layer.ReloadData();
    EXPECT_TRUE(layer.GetLabelScheme().GetData().isValid());
    EXPECT_FALSE(layer.GetFillColorScheme().GetData().isEmpty());
    // A reload asks for the time and refreshes the items, but neither redraws the view nor
    // announces a change. SetRealization below goes one step further and redraws.
    EXPECT_EQ(layer.steps, (QStringList { "time", "refresh" }));

    layer.steps.clear();
    layer.SetRealization(0);
    EXPECT_EQ(layer.steps, (QStringList { "time", "refresh", "redraw" }));
}

TEST_F(LayerSchemeTest, PropertiesRecordCarriesSchemesAndLook)
{
    // The look values set here differ from the defaults, for example 11 against 5 for the point
    // size and 7 against 20 for the symbol. A field lost on the way would therefore show up in the
    // target as its default.
    ProbeLayer source(MLayer::Polygons);
    source.SetFillColorScheme(SingleColor(Qt::red, a));
    source.SetLineWidthScheme(SingleSize(4, b));
    source.SetSelectedFillColor(Qt::green);
    source.SetSelectedPointSize(11);
    source.SetMissingPointSymbol(7);
    source.SetMissingLineStyle(3);
    source.SetSelectionMethod(2);
    MLayerProperties record = source.GetProperties();
    EXPECT_EQ(record.selectedFillColor, QColor(Qt::green));
    EXPECT_EQ(record.selectedLineStyle, int(Qt::SolidLine));
    EXPECT_EQ(record.missingSymbol, 7);
    EXPECT_EQ(record.selectionMode, 2);
    EXPECT_EQ(record.fillColorSchemes.size(), 1);

    ProbeLayer target(MLayer::Polygons);
    target.SetProperties(record);
    EXPECT_EQ(target.steps, QStringList { "time" }) << "taking a record neither refreshes nor announces";
    EXPECT_EQ(target.GetSelectedFillColor(), QColor(Qt::green));
    EXPECT_EQ(target.GetSelectedPointSize(), 11);
    EXPECT_EQ(target.GetMissingPointSymbol(), 7);
    EXPECT_EQ(target.GetMissingLineStyle(), 3);
    EXPECT_EQ(target.GetSelectionMethod(), 2);
    EXPECT_EQ(target.GetLineWidthScheme().GetDataId(), b);
    EXPECT_TRUE(target.GetFillColorSchemes().contains(a));
    // Both layers point to the same scheme object, not to equal copies, so changing it through one
    // layer would show in the other.
    EXPECT_EQ(target.GetFillColorScheme().GetScheme(), source.GetFillColorScheme().GetScheme());
}
