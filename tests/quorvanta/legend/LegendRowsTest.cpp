// The legend's rows: one per layer in the canvas's order, the scheme rows of each layer kind, the
// entries of each kind of scheme in their order with their indexes, the swatches seen in the
// grabbed pane, and the missing-value entries with their texts; a row whose scheme a layer lacks
// has no entries.

#include "LegendFixture.h"

#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "geography/MGeoRasterData.h"
#include "layers/LegendSwatches.h"
#include "schemes/MCategoricalSizeScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MTrueColorScheme.h"

#include <cmath>
#include <limits>

namespace {

// The initializer runs before main, so the environment is registered ahead of the test run.
// GoogleTest then owns the object, and the pointer is kept only to give the call a place at
// namespace scope.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Passed to Values, which puts the index of a NaN in the missing set and stores 0 in its place, so
// the NaN itself is not written to the dataset.
const double kMissing = std::numeric_limits<double>::quiet_NaN();

// Makes adjoining classes ten units wide, starting at 0: for A, B, C the ranges are 0 to 10, 10 to
// 20 and 20 to 30, with reds 20, 40, 60 and sizes and symbols 1, 2, 3. Red must stay within 255,
// which leaves room for twelve labels.
QList<AttributeClass> Classes(std::initializer_list<const char*> labels)
{
    QList<AttributeClass> classes;
    double low = 0;
    int number = 1;
    for (const char* label : labels) {
        AttributeClass c;
        c.label = QString::fromLatin1(label);
        c.minimum = low;
        c.maximum = low + 10;
        c.color = QColor(20 * number, 0, 0);
        c.size = number;
        c.symbol = number;
        classes << c;
        low += 10;
        ++number;
    }
    return classes;
}

// Counterpart of Classes for categories: the first label stands for the value 1, the second for 2
// and so on, with greens 20, 40, 60. The same limit of twelve labels holds for the colour.
QList<AttributeCategory> Categories(std::initializer_list<const char*> labels)
{
    QList<AttributeCategory> categories;
    int number = 1;
    for (const char* label : labels) {
        AttributeCategory c;
        c.label = QString::fromLatin1(label);
        c.values.insert(MDatum(number));
        c.color = QColor(0, 20 * number, 0);
        c.size = number;
        c.symbol = number;
        categories << c;
        ++number;
    }
    return categories;
}

// Entry texts and indexes of the rows under the parent.
QStringList Entries(const QTreeWidgetItem* parent)
{
    QStringList entries;
    // Testing the parent in the condition makes a null parent give an empty list, so a failed
    // lookup shows up as a failed comparison and not as a crash.
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        auto* entry = dynamic_cast<LegendItem*>(parent->child(i));
        // A child of another type is written as "?" and not skipped, so an unexpected row still
        // breaks the comparison. The index follows the last colon; the text may hold colons of its
        // own, as in "Missing-value size: 3:-1".
        entries << (entry ? QStringLiteral("%1:%2").arg(entry->text(0)).arg(entry->GetIndex()) : QStringLiteral("?"));
    }
    return entries;
}

// Where the grabbed image shows a 16 x 16 swatch within the rectangle whose 14 x 14 inner pixels
// are the expected ones; a null point when it shows none.
QPoint FindSwatch(const QImage& image, const QRect& within, const std::function<QRgb(int, int)>& inner)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. In a row 20 pixels high
    // starting at 0, bottom() is 19 and the swatch's top is tried at 0 to 4.
    for (int top = within.top(); top + 16 <= within.bottom() + 1; ++top)
        for (int left = within.left(); left + 16 <= within.right() + 1; ++left) {
            // The flag stands in both loop conditions, so the first differing pixel ends the
            // comparison at this position. Coordinates 1 to 14 leave out the swatch's outermost
            // pixels, and the mask drops alpha so that only the colour counts.
            bool match = true;
            for (int y = 1; match && y < 15; ++y)
                for (int x = 1; match && x < 15; ++x)
                    match = (image.pixel(left + x, top + y) & 0xFFFFFF) == (inner(x, y) & 0xFFFFFF);
            if (match)
                return QPoint(left, top);
        }
    return QPoint();
}

} // namespace

class LegendRows : public LegendFixture
{
};

TEST_F(LegendRows, LayerRowsFollowTheCanvasAndSchemeRowsTheLayerKind)
{
    // Built before the first layer because AddLines registers a new geography, while squares and
    // wells come ready from the base fixture.
    MGeoVectorData* roads = AddLines();
    ASSERT_TRUE(roads);
    Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    Layer(roads, MLayer::Lines, QStringLiteral("Roads"));
    Layer(wells, MLayer::Points, QStringLiteral("Wells"));
    // Each layer went to the top of the canvas's list, and row 0 is its first layer.
    EXPECT_EQ(TopTexts(Pane()), QStringList({ "Wells", "Roads", "Squares" }));
    EXPECT_EQ(TopTexts(Pane()), LayerNames(window->canvas));

    // Listed in the order of the rows, not of the Layer calls: points, lines, then polygons.
    const QStringList expected[] = { { "Symbol", "Color", "Size" },
                                     { "Color/style", "Width" },
                                     { "Fill color/pattern", "Border color/style", "Border width" } };
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* layerRow = Pane()->topLevelItem(i);
        QStringList schemes;
        // The cast leaves out children that are not scheme rows, such as the missing-value entry
        // that can stand directly under a layer row.
        for (int j = 0; j < layerRow->childCount(); ++j)
            if (dynamic_cast<LegendSchemeItem*>(layerRow->child(j)))
                schemes << layerRow->child(j)->text(0);
        EXPECT_EQ(schemes, expected[i]) << layerRow->text(0).toStdString();
        EXPECT_TRUE(layerRow->isExpanded());
        EXPECT_EQ(layerRow->checkState(0), Qt::Checked);
    }

    // A layer added below the others takes its place in the canvas's order.
    Layer(squares, MLayer::Polygons, QStringLiteral("Bottom"), 3);
    EXPECT_EQ(TopTexts(Pane()), QStringList({ "Wells", "Roads", "Squares", "Bottom" }));
    // Index 1 is Roads. The layer is looked up in the canvas, but only its legend row is taken
    // away here, and the rows around it must close up in unchanged order.
    Pane()->RemoveLayerItem(window->canvas->GetLayers().at(1));
    EXPECT_EQ(TopTexts(Pane()), QStringList({ "Wells", "Squares", "Bottom" }));
}

TEST_F(LegendRows, RowsFollowTheCanvasInWhateverOrderTheLayersAreAdded)
{
    // The canvas holds A, B, C from the top; an older record wires them from the bottom up.
    for (const char* name : { "C", "B", "A" }) {
        // The layers go into the canvas directly because the Layer helper would add the legend
        // rows at once, and here the order of adding rows is what varies. Inserting C, B, A at
        // position 0 each time leaves A on top.
        auto* layer = new MMapLayer(MLayer::Polygons, squares);
        ASSERT_TRUE(layer->CreateGraphicsItems());
        layer->SetName(QString::fromLatin1(name));
        window->canvas->AddGeoLayer(layer, 0);
    }
    const QList<MLayer*> layers = window->canvas->GetLayers();
    ASSERT_EQ(LayerNames(window->canvas), QStringList({ "A", "B", "C" }));
    // Indexes into the canvas's list. With { 2, 0, 1 }, C is added first, A must then go above it,
    // and B between the two, so neither appending nor prepending alone gives the right result.
    const QList<int> orders[] = { { 2, 1, 0 }, { 0, 1, 2 }, { 2, 0, 1 }, { 1, 2, 0 }, { 1, 0, 2 } };
    for (const QList<int>& order : orders) {
        for (int index : order)
            Pane()->AddLayerItem(layers[index]);
        EXPECT_EQ(TopTexts(Pane()), QStringList({ "A", "B", "C" })) << order[0] << order[1] << order[2];
        // Empties the pane for the next order. The layers themselves must outlive their rows,
        // since the next round adds the same pointers again.
        for (MLayer* layer : layers)
            Pane()->RemoveLayerItem(layer);
    }
}

// A layer read from an older record may lack the scheme of a row its kind lists: the row is shown
// without entries instead of an internal error.
TEST_F(LegendRows, ARowWhoseSchemeTheLayerLacksListsNoEntries)
{
    MMapLayer* points = Layer(wells, MLayer::Points, QStringLiteral("Wells"));
    // Default-constructed schemes replace the ones the layer was made with, one for each scheme
    // row a point layer shows.
    points->SetSymbolScheme(MLayerSymbolScheme());
    points->SetFillColorScheme(MLayerColorScheme());
    points->SetPointSizeScheme(MLayerSizeScheme());
    // Removing and adding builds the layer's rows from nothing, as on the first wiring of a layer,
    // where UpdateLayerEntry would go through the rebuild of an existing row. The count below
    // shows that no second row stays behind.
    Pane()->RemoveLayerItem(points);
    Pane()->AddLayerItem(points);
    ASSERT_EQ(Pane()->topLevelItemCount(), 1);
    for (const char* scheme : { "Symbol", "Color", "Size" }) {
        QTreeWidgetItem* row = Child(Pane()->topLevelItem(0), QString::fromLatin1(scheme));
        // Keeps apart a row that is absent and one that is present but empty, and guards the
        // childCount call.
        ASSERT_TRUE(row) << scheme;
        EXPECT_EQ(row->childCount(), 0) << scheme;
    }
}

TEST_F(LegendRows, SingleSchemesWithoutDatasetsShowOneEntryDirectlyUnderTheirRow)
{
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    // Position 1 puts Wells below Squares, so the rows can be fetched by the fixed indexes 0 and
    // 1.
    MMapLayer* points = Layer(wells, MLayer::Points, QStringLiteral("Wells"), 1);
    (void)polygons;
    (void)points;
    QTreeWidgetItem* polygonRow = Pane()->topLevelItem(0);
    QTreeWidgetItem* pointRow = Pane()->topLevelItem(1);
    EXPECT_EQ(Entries(Child(polygonRow, QStringLiteral("Border width"))), QStringList({ "Single width:0" }));
    EXPECT_EQ(Entries(Child(pointRow, QStringLiteral("Size"))), QStringList({ "Single size:0" }));
    EXPECT_EQ(Entries(Child(pointRow, QStringLiteral("Symbol"))), QStringList({ "Single symbol:0" }));
    QTreeWidgetItem* fill = Child(polygonRow, QStringLiteral("Fill color/pattern"));
    // Must stop the test on failure, since child(0) is used next. With no dataset there is no
    // VariableItem level between the scheme row and its entry.
    ASSERT_EQ(fill->childCount(), 1);
    auto* entry = dynamic_cast<LegendItem*>(fill->child(0));
    ASSERT_TRUE(entry);
    // The same id that schemes without a dataset are given elsewhere in these tests.
    EXPECT_EQ(entry->GetKey(), DataId(-1));
    EXPECT_EQ(entry->GetKind(), LegendItem::FillColor);
    // The border colours are line entries.
    auto* border = dynamic_cast<LegendItem*>(Child(polygonRow, QStringLiteral("Border color/style"))->child(0));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->GetKind(), LegendItem::LineColor);
}

TEST_F(LegendRows, EntriesOfEachSchemeKindComeInTheirOrder)
{
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    MMapLayer* points = Layer(wells, MLayer::Points, QStringLiteral("Wells"), 1);
    // One value per object: three squares and two wells. The rows under test take their names from
    // these datasets.
    const DataId rate = Values(squares, QStringLiteral("rate"), { 1, 2, 3 });
    const DataId depth = Values(wells, QStringLiteral("depth"), { 5, 15 });

    struct Case
    {
        const char* what;
        // Captures the layers and dataset ids by reference; this is valid because the list of
        // cases is declared after them and the calls are made within the test body.
        std::function<void()> apply;
        MMapLayer* layer;
        const char* schemeRow;
        // Expected texts in "text:index" form, or "#index" where the label is not compared. The
        // index is the entry's place in the scheme, not its row: for "C:2" first, the last class
        // stands in row 0.
        QStringList entries;
    };
    const QList<Case> cases = {
        { "continuous colours, last break first",
          [&] {
              polygons->SetFillColorScheme(MLayerColorScheme(
                  new MContinuousColorScheme({ 1, 2, 3 }, QStringLiteral("ramp"), { Qt::white, Qt::gray, Qt::black }, 0,
                                             1, 1),
                  rate));
          },
          polygons, "Fill color/pattern", { "#2", "#1", "#0" } },
        { "classified colours, last class first",
          [&] {
              polygons->SetFillColorScheme(
                  MLayerColorScheme(new MClassifiedColorScheme(QStringLiteral("c"), Classes({ "A", "B", "C" })), rate));
          },
          polygons, "Fill color/pattern", { "C:2", "B:1", "A:0" } },
        { "categorical colours, last category first",
          [&] {
              polygons->SetFillColorScheme(MLayerColorScheme(
                  new MCategoricalColorScheme(Categories({ "A", "B", "C" }), QStringLiteral("k")), rate));
          },
          polygons, "Fill color/pattern", { "C:2", "B:1", "A:0" } },
        { "classified widths, first class first",
          [&] {
              polygons->SetLineWidthScheme(
                  MLayerSizeScheme(new MClassifiedSizeScheme(Classes({ "A", "B", "C" })), rate, false));
          },
          polygons, "Border width", { "A:0", "B:1", "C:2" } },
        { "categorical widths, last category first",
          [&] {
              polygons->SetLineWidthScheme(
                  MLayerSizeScheme(new MCategoricalSizeScheme(Categories({ "A", "B", "C" })), rate, false));
          },
          polygons, "Border width", { "C:2", "B:1", "A:0" } },
        { "classified symbols, first class first",
          [&] {
              points->SetSymbolScheme(
                  MLayerSymbolScheme(depth, new MClassifiedSymbolScheme(Classes({ "A", "B", "C" })), false));
          },
          points, "Symbol", { "A:0", "B:1", "C:2" } },
        { "categorical symbols, last category first",
          [&] {
              points->SetSymbolScheme(
                  MLayerSymbolScheme(depth, new MCategoricalSymbolScheme(Categories({ "A", "B", "C" })), false));
          },
          points, "Symbol", { "C:2", "B:1", "A:0" } },
    };
    // The cases share the two layers and do not reset them, so an earlier scheme stays until a
    // later case replaces it. Each check therefore looks only at the scheme row its case names.
    for (const Case& c : cases) {
        c.apply();
        Pane()->UpdateLayerEntry(c.layer);
        // Looked up after the update, since rebuilding may replace the row items and a pointer
        // kept from the previous round could be stale.
        QTreeWidgetItem* schemeRow = Child(Pane()->FindLayerItem(c.layer), QString::fromLatin1(c.schemeRow));
        ASSERT_TRUE(schemeRow) << c.what;
        // The dataset row comes first, named by the dataset; the entries under it.
        ASSERT_EQ(schemeRow->childCount(), 1) << c.what;
        // The cast tells a dataset row from an entry placed directly under the scheme row, which a
        // count of one alone would not.
        auto* datasetRow = dynamic_cast<VariableItem*>(schemeRow->child(0));
        ASSERT_TRUE(datasetRow) << c.what;
        EXPECT_EQ(datasetRow->text(0), c.layer == polygons ? QStringLiteral("rate") : QStringLiteral("depth"))
            << c.what;
        // The ramp's labels are the scheme's number texts: only the order of its breaks counts here.
        QStringList entries = Entries(datasetRow);
        // Only the ramp's expectations start with '#'. Section -1 is the part after the last
        // colon, so an entry "label:2" becomes "#2" whatever its label holds.
        if (c.entries.value(0).startsWith(QLatin1Char('#')))
            for (QString& entry : entries)
                entry = QLatin1Char('#') + entry.section(QLatin1Char(':'), -1);
        EXPECT_EQ(entries, c.entries) << c.what;
    }
}

TEST_F(LegendRows, HueSaturationSchemeShowsTwoDatasetRows)
{
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    // The lowest and highest values of the two datasets, 1 and 3, and 0.1 and 0.9, are also passed
    // to the scheme below. The order of the ids in the list decides which dataset is hue and which
    // is saturation.
    const DataId hue = Values(squares, QStringLiteral("income"), { 1, 2, 3 });
    const DataId saturation = Values(squares, QStringLiteral("reliability"), { 0.1, 0.5, 0.9 });
    polygons->SetFillColorScheme(
        MLayerColorScheme(new MHSLColorScheme(0, 240, 50, 255, 1, 3, 0.1, 0.9, 1, 1), { hue, saturation }, false));
    Pane()->UpdateLayerEntry(polygons);
    QTreeWidgetItem* fill = Child(Pane()->topLevelItem(0), QStringLiteral("Fill color/pattern"));
    ASSERT_EQ(Texts(fill), QStringList({ "income (hue)", "reliability (sat.)" }));
    QStringList hueEntries = Entries(fill->child(0));
    QStringList satEntries = Entries(fill->child(1));
    // The sizes are asserted because the lines below index into both lists.
    ASSERT_EQ(hueEntries.size(), 2);
    ASSERT_EQ(satEntries.size(), 2);
    // Indexes run on from the first dataset row into the second: 0 and 1 for hue, 2 and 3 for
    // saturation. An index thus names one entry of the whole scheme, not a place under its own
    // row.
    EXPECT_TRUE(hueEntries[0].endsWith(":0") && hueEntries[1].endsWith(":1"));
    EXPECT_TRUE(satEntries[0].endsWith(":2") && satEntries[1].endsWith(":3"));

    // A renamed dataset relabels its row and keeps what follows the name.
    squares->GetDataSource()->SetDisplayName(saturation, "trust");
    // Relabels the rows in place: the fill pointer taken before the rename is read again right
    // after, so this call must not rebuild the layer's rows.
    Pane()->UpdateDatasetItems(polygons, saturation);
    EXPECT_EQ(Texts(fill), QStringList({ "income (hue)", "trust (sat.)" }));
}

TEST_F(LegendRows, SwatchesShowTheirColoursInTheGrabbedPane)
{
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    const DataId photo = Values(squares, QStringLiteral("photo"), { 1, 2, 3 });
    polygons->SetFillColorScheme(MLayerColorScheme(new MTrueColorScheme(24), photo));
    // An invalid colour is drawn white; a pen of no style draws no line.
    polygons->SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(), 1, Qt::NoPen), DataId(-1)));
    polygons->SetLineWidthScheme(MLayerSizeScheme(new MSingleSizeScheme(3), DataId(-1), false));
    Pane()->UpdateLayerEntry(polygons);
    // The pane has to be laid out and exposed before it is grabbed and before visualItemRect is
    // asked where a row lies.
    Show(Pane());

    QTreeWidgetItem* layerRow = Pane()->topLevelItem(0);
    QTreeWidgetItem* trueColor = Child(Child(Child(layerRow, "Fill color/pattern"), "photo"), "True Color");
    ASSERT_TRUE(trueColor);
    // Grabs the viewport, not the whole pane, because visualItemRect answers in viewport
    // coordinates and its rectangles can then be used on the image directly.
    const QImage image = Pane()->viewport()->grab().toImage();
    // Hand values: red 17 y, green 17 x, blue 255 - 17 x (255 / 15 = 17).
    const auto trueColors = [](int x, int y) { return qRgb(17 * y, 17 * x, 255 - 17 * x); };
    EXPECT_FALSE(FindSwatch(image, Pane()->visualItemRect(trueColor), trueColors).isNull());
    // Checks the pixmap itself as well, since FindSwatch ignores the outer pixels: opposite
    // corners must be black. The inner pixel (3, 12) works out as red 204, green 51, blue 204.
    const QImage swatch = static_cast<LegendItem*>(trueColor)->GetSwatch().toImage();
    EXPECT_EQ(swatch.pixel(0, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(swatch.pixel(15, 15) & 0xFFFFFF, 0u);
    EXPECT_EQ(swatch.pixel(3, 12), trueColors(3, 12));

    const auto white = [](int, int) { return qRgb(255, 255, 255); };
    // The line colour scheme has no dataset, so its entry is the first child of the scheme row.
    QTreeWidgetItem* border = Child(layerRow, "Border color/style")->child(0);
    EXPECT_FALSE(FindSwatch(image, Pane()->visualItemRect(border), white).isNull());

    // A line three pixels wide through row 7: rows 6 to 8 black, the rest of the inside white.
    QTreeWidgetItem* width = Child(layerRow, "Border width")->child(0);
    // Here y counts from the swatch's outer edge, as in FindSwatch, which asks for rows 1 to 14
    // only.
    const auto threeWide = [](int, int y) { return y >= 6 && y <= 8 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); };
    EXPECT_FALSE(FindSwatch(image, Pane()->visualItemRect(width), threeWide).isNull());
}

TEST_F(LegendRows, MissingValueEntriesNameTheirLook)
{
    MGeoVectorData* roads = AddLines();
    MMapLayer* polygons = Layer(squares, MLayer::Polygons, QStringLiteral("Squares"));
    MMapLayer* lines = Layer(roads, MLayer::Lines, QStringLiteral("Roads"), 1);
    MMapLayer* points = Layer(wells, MLayer::Points, QStringLiteral("Wells"), 2);
    // The datasets have their gaps at different objects: the second square, the first road and the
    // second well.
    const DataId rate = Values(squares, QStringLiteral("rate"), { 1, kMissing, 3 });
    const DataId traffic = Values(roads, QStringLiteral("traffic"), { kMissing, 4 });
    const DataId depth = Values(wells, QStringLiteral("depth"), { 5, kMissing });
    // Sets both flags to the values given, so it can link as well as unlink. Reading the
    // properties first and writing them back leaves the layer's other settings as they were.
    const auto unlink = [](MMapLayer* layer, bool link, bool hide) {
        MLayerProperties properties = layer->GetProperties();
        properties.linkMissingAttributes = link;
        properties.hideMissingObjects = hide;
        layer->SetProperties(properties);
    };

    polygons->SetFillColorScheme(
        MLayerColorScheme(new MClassifiedColorScheme(QStringLiteral("c"), Classes({ "A", "B" })), rate));
    unlink(polygons, false, false);
    Pane()->UpdateLayerEntry(polygons);
    QTreeWidgetItem* rateRow = Child(Child(Pane()->FindLayerItem(polygons), "Fill color/pattern"), "rate");
    ASSERT_TRUE(rateRow);
    // The missing-value entry comes last even though the classes run backwards, and its index -1
    // keeps it apart from the classes, which count from 0.
    EXPECT_EQ(Entries(rateRow), QStringList({ "B:1", "A:0", "Missing-value color/pattern:-1" }));

    // Lines link their missing looks when made; unlinked, the width scheme shows its own entry.
    lines->SetLineWidthScheme(MLayerSizeScheme(new MClassifiedSizeScheme(Classes({ "A", "B" })), traffic, false));
    unlink(lines, false, false);
    // The width appears in the entry's text, "Missing-value size: 3", and in its swatch, both
    // checked below.
    lines->SetMissingLineWidth(3);
    Pane()->UpdateLayerEntry(lines);
    QTreeWidgetItem* trafficRow = Child(Child(Pane()->FindLayerItem(lines), "Width"), "traffic");
    ASSERT_TRUE(trafficRow);
    EXPECT_EQ(Entries(trafficRow), QStringList({ "A:0", "B:1", "Missing-value size: 3:-1" }));
    auto* missingWidth = dynamic_cast<LegendItem*>(trafficRow->child(2));
    EXPECT_EQ(missingWidth->GetKind(), LegendItem::NoCommand);
    const QImage widthSwatch = missingWidth->GetSwatch().toImage();
    // Column 7 crosses the middle of the line. Three pixels centred on row 7 cover rows 6 to 8;
    // rows 4 and 10 lie clear of it and must be white.
    for (int y : { 6, 7, 8 })
        EXPECT_EQ(widthSwatch.pixel(7, y) & 0xFFFFFF, 0u) << y;
    for (int y : { 4, 10 })
        EXPECT_EQ(widthSwatch.pixel(7, y) & 0xFFFFFF, 0xFFFFFFu) << y;

    points->SetSymbolScheme(MLayerSymbolScheme(depth, new MCategoricalSymbolScheme(Categories({ "A" })), false));
    unlink(points, false, false);
    Pane()->UpdateLayerEntry(points);
    QTreeWidgetItem* depthRow = Child(Child(Pane()->FindLayerItem(points), "Symbol"), "depth");
    EXPECT_EQ(Entries(depthRow), QStringList({ "A:0", "Missing-value symbol:-1" }));

    // Linked looks: one entry under the layer row instead, unless objects without values are hidden.
    unlink(points, true, false);
    Pane()->UpdateLayerEntry(points);
    QTreeWidgetItem* pointRow = Pane()->FindLayerItem(points);
    EXPECT_EQ(Texts(pointRow), QStringList({ "Symbol", "Color", "Size", "Missing value" }));
    // Child 0 is the depth row. Its own missing-value entry must be gone once the looks are
    // linked, or the same look would be listed twice.
    EXPECT_EQ(Entries(Child(pointRow, "Symbol")->child(0)), QStringList({ "A:0" }));
    // Still linked, but objects without values are now hidden, so there is no look to explain and
    // the entry under the layer row goes too.
    unlink(points, true, true);
    Pane()->UpdateLayerEntry(points);
    EXPECT_EQ(Texts(Pane()->FindLayerItem(points)), QStringList({ "Symbol", "Color", "Size" }));
}

TEST_F(LegendRows, ARasterLayerShowsOneRasterRowWithItsMissingValueColour)
{
    auto* grid = new MGeoRasterData(QStringLiteral("grid"), TimeStamp(0, 100, true, true), DateOnly, QString());
    ASSERT_TRUE(grid->InitializeAttributes(2, 1, QRectF(0, 0, 2, 1)));
    // Entered in the controller's geography map under its own id, before the grid gets a dataset
    // or a layer.
    controller.GetGeoData().insert(grid->GetId(), grid);
    MRasterDataSource* source = grid->GetRasterDataSource();
    const int id = source->NewRasterDataset(QStringLiteral("cover"), DataTypeCode::RasterSigned, 32, 1, QString());
    ASSERT_GE(id, 0);
    // Two cells, -9 and 5, little-endian; -9 then marks the missing value.
    const QByteArray cells = LittleEndian({ -9, 5 });
    // Two cells of 32 bits take eight bytes, F7 FF FF FF for -9 and 05 00 00 00 for 5. The band is
    // given a raw pointer, so the byte array is a named local that lives as long as the band does.
    const MRasterBand band(2, 1, DataTypeCode::RasterSigned, 32, cells.constData(), {});
    ASSERT_TRUE(source->GetRasterDataset(id)->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true));
    MissingFlag flag;
    flag.kind = 0x3000;
    // Equals the first cell, so the grid holds one missing cell and one with the value 5.
    flag.valueInt32 = -9;
    source->GetRasterDataset(id)->SetMissingFlag(flag);

    auto* layer = new MMapLayer(grid);
    layer->SetName(QStringLiteral("Cover"));
    window->canvas->AddGeoLayer(layer, 0);
    QList<AttributeCategory> categories = Categories({ "five" });
    // Categories would give its first label the value 1, which no cell holds; the category is
    // pointed at the 5 of the second cell.
    categories.first().values = { MDatum(5) };
    layer->SetRasterColorScheme(MLayerColorScheme(new MCategoricalColorScheme(categories, QStringLiteral("k")), id));
    // Added after the colour scheme is set, so the rows are built complete and no later update is
    // needed.
    Pane()->AddLayerItem(layer);

    QTreeWidgetItem* row = Pane()->FindLayerItem(layer);
    ASSERT_EQ(Texts(row), QStringList({ "Raster" }));
    QTreeWidgetItem* cover = Child(row->child(0), QStringLiteral("cover"));
    EXPECT_EQ(Entries(cover), QStringList({ "five:0", "Missing-value color:-1" }));
    // Any raster scheme row opens the first tab of the properties.
    Show(Pane());
    Menu(Pane(), row->child(0), QStringLiteral("Properties"));
    // Comparing the whole list also shows that the request came exactly once. The explicit
    // template arguments turn the MMapLayer pointer into the MLayer pointer the list holds.
    EXPECT_EQ(window->propertiesTabs, (QList<QPair<MLayer*, int>>({ qMakePair<MLayer*, int>(layer, 1) })));
}
