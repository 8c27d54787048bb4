// The layer-properties model: settings per dataset read from a layer's bindings, remembered
// bindings and "Color scheme" metadata; the new bindings BuildSchemes makes for each layer kind;
// a hue-saturation layer; and the refusals of settings that describe no scheme.

#include "AssertionText.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "SchemeData.h"
#include "layers/MLayerProperties.h"
#include "schemes/MClassifiedSizeScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "velt_error.h"

#include <limits>

namespace {

// Takes a layer's editing model through its whole cycle: bindings and metadata are set,
// ReadSettings turns them into settings per dataset, a test picks the current dataset and edits
// its settings, and BuildSchemes makes bindings from the current settings again. The same type
// codes appear in settings and bindings, which is how the tests compare the two ends. Settings
// that cannot be built fail an assertion, and AssertionText captures its message so that a test
// can look for the expected condition in it.
const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// Googletest makes a new fixture for every test, so datasets, metadata and bindings changed in one
// test do not reach the next.
class LayerProperties : public SchemeData
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the dataset helpers used below belong to the base.
        SchemeData::SetUp();
        // A decimal with values 1, 2, 2, 3, 5 (four distinct), texts, and decimals all missing.
        a = Decimals(QStringLiteral("A"), { 1, 2, 2, 3, 5 });
        b = Texts(QStringLiteral("B"), { "x", "y", "x", "z", "x" });
        // With no value present there is no range for a ramp and nothing to classify, which forces
        // the fallback to a single scheme.
        c = Decimals(QStringLiteral("C"), { NaN, NaN, NaN, NaN, NaN });
        GiveSingleSchemes(properties);
    }

    // The bindings a new layer has before any dataset is chosen: single schemes following nothing.
    static void GiveSingleSchemes(MLayerProperties& layer)
    {
        // DataId() means that the binding follows no dataset, so these schemes become the settings
        // entry stored under DataId().
        layer.fillColorScheme = MLayerColorScheme(new MSingleColorScheme(QColor(241, 238, 246), 1, 1), DataId());
        layer.lineColorScheme = MLayerColorScheme(new MSingleColorScheme(Qt::black, 1, 1), DataId());
        layer.pointSizeScheme = MLayerSizeScheme(new MSingleSizeScheme(5), DataId(), false);
        layer.lineWidthScheme = MLayerSizeScheme(new MSingleSizeScheme(1), DataId(), false);
        layer.symbolScheme = MLayerSymbolScheme(DataId(), new MSingleSymbolScheme(0), false);
    }

    // Returns a copy whose bindings share their schemes with the fixture's own record. A test may
    // edit the copy freely, but the owner counts include both.
    MLayerProperties Read(int kind)
    {
        properties.kind = kind;
        properties.ReadSettings(geography);
        return properties;
    }

    MLayerProperties properties;
    // -1 stands for no dataset until SetUp stores the real ids.
    int a = -1, b = -1, c = -1;
};

TEST_F(LayerProperties, PointLayerWithoutSchemesReadsDatasetDefaults)
{
    MLayerProperties read = Read(MLayerProperties::Points);
    // The defaults follow the data: a decimal gets a ramp (2), a text gets categories (4), and a
    // dataset without values gets a transparent single colour (1).
    EXPECT_EQ(read.fillSettingsMap[a].type, 2);
    EXPECT_EQ(read.fillSettingsMap[a].ids, QList<DataId> { a });
    EXPECT_EQ(read.fillSettingsMap[a].uniSettings.classCount, 4);
    EXPECT_EQ(read.fillSettingsMap[b].type, 4);
    EXPECT_EQ(read.fillSettingsMap[c].type, 1);
    EXPECT_TRUE(read.fillSettingsMap[c].uniSettings.transparent);
    EXPECT_EQ(read.sizeSettingsMap[a].type, 3);
    EXPECT_EQ(read.sizeSettingsMap[a].classCount, 4); // min(4 distinct values, 4)
    EXPECT_EQ(read.sizeSettingsMap[b].type, 4);
    // The five texts hold three distinct ones, x, y and z, so there are three classes.
    EXPECT_EQ(read.sizeSettingsMap[b].classCount, 3);
    EXPECT_EQ(read.sizeSettingsMap[c].type, 1);
    // The fallback size is 1 and not the layer's own 5, which shows up only in the entry for no
    // dataset.
    EXPECT_EQ(read.sizeSettingsMap[c].singleSize, 1);
    EXPECT_EQ(read.symbolSettingsMap[b].type, 4);
    EXPECT_EQ(read.labelSettingsMap[a].type, 0);
    // Lines start from opaque black.
    EXPECT_EQ(read.lineSettingsMap[a].uniSettings.color, QColor(0, 0, 0, 255));
    // DataId() is part of the list because the current ids may point to it, and the current
    // settings are looked up by that id.
    for (const DataId& id : { DataId(a), DataId(b), DataId(c), DataId() }) {
        EXPECT_TRUE(read.fillSettingsMap.contains(id));
        EXPECT_TRUE(read.lineSettingsMap.contains(id));
        EXPECT_TRUE(read.sizeSettingsMap.contains(id));
        EXPECT_TRUE(read.symbolSettingsMap.contains(id));
        EXPECT_TRUE(read.labelSettingsMap.contains(id));
        EXPECT_TRUE(read.rasterSettingsMap.contains(id));
    }
    // The entries for no dataset come from the layer's single schemes, which follow none.
    EXPECT_EQ(read.fillSettingsMap[DataId()].type, 1);
    EXPECT_EQ(read.fillSettingsMap[DataId()].uniSettings.color, QColor(241, 238, 246));
    EXPECT_TRUE(read.fillSettingsMap[DataId()].ids.isEmpty());
    EXPECT_EQ(read.sizeSettingsMap[DataId()].singleSize, 5);
    EXPECT_EQ(read.sizeSettingsMap[DataId()].classCount, 4);
    EXPECT_EQ(read.currentFillColorDataId, DataId());
    // Comparing addresses shows that the getter returns the map's own entry, so edits made through
    // it are seen by BuildSchemes.
    EXPECT_EQ(&read.GetCurrentFillSettings(), &read.fillSettingsMap[DataId()]);
}

TEST_F(LayerProperties, CurrentBeatsMetadataWhichBeatsRemembered)
{
    // The temporary holder owns the scheme just long enough to write its text.
    const QString red = SchemeHolder<MColorScheme>(new MSingleColorScheme(Qt::red, 1, 1))->WriteXml();
    source->SetMetaData(a, QStringLiteral("Color scheme"), red);
    source->SetMetaData(b, QStringLiteral("Color scheme"), red);
    // The text stops in the middle of a tag, so no scheme can be parsed from it.
    source->SetMetaData(c, QStringLiteral("Color scheme"), QStringLiteral("<color_scheme type="));
    // Dataset a has a remembered blue and red metadata, and red must win. Dataset b has red
    // metadata and the layer's current green, and green must win.
    properties.fillColorSchemes.insert(a, MLayerColorScheme(new MSingleColorScheme(Qt::blue, 1, 1), a));
    properties.fillColorScheme = MLayerColorScheme(new MSingleColorScheme(Qt::green, 1, 1), b);
    MLayerProperties read = Read(MLayerProperties::Polygons);

    EXPECT_EQ(read.fillSettingsMap[a].uniSettings.color, QColor(Qt::red));
    // The scheme from the metadata is bound to the dataset whose metadata held it.
    EXPECT_EQ(read.fillSettingsMap[a].ids, QList<DataId> { a });
    EXPECT_EQ(read.fillSettingsMap[b].uniSettings.color, QColor(Qt::green));
    // Metadata that does not parse: a single colour following no dataset.
    EXPECT_EQ(read.fillSettingsMap[c].type, 1);
    EXPECT_TRUE(read.fillSettingsMap[c].ids.isEmpty());
    EXPECT_EQ(read.currentFillColorDataId, DataId(b));
    EXPECT_EQ(read.GetCurrentFillSettings().uniSettings.color, QColor(Qt::green));
    // The line colours never read the metadata.
    EXPECT_EQ(read.lineSettingsMap[a].type, 2);
}

TEST_F(LayerProperties, BuildSchemesPerLayerKind)
{
    MLayerProperties polygon = Read(MLayerProperties::Polygons);
    // Reading left the current fill at no dataset; from here on the getter returns the entry of a,
    // whose default type is the ramp.
    polygon.currentFillColorDataId = a;
    polygon.GetCurrentFillSettings().uniSettings.continuousColors = { Qt::white, Qt::black };
    // Colours and values are paired by position, white at 1 and black at 5, and both lists must
    // have the same length or building fails an assertion.
    polygon.GetCurrentFillSettings().uniSettings.continuousValues = { 1, 5 };
    polygon.currentSizeDataId = a;
    // The settings of a already have the classified type (3), so one class is enough to build
    // from.
    polygon.GetCurrentSizeSettings().classes = { AttributeClass() };
    polygon.currentLabelDataId = b;
    // Remembered before building, to show by identity that a polygon layer leaves its point sizes
    // and symbols alone.
    MSizeScheme* pointSizes = polygon.pointSizeScheme.GetScheme();
    MSymbolScheme* symbols = polygon.symbolScheme.GetScheme();
    polygon.BuildSchemes();
    EXPECT_EQ(polygon.fillColorScheme.GetType(), 2);
    EXPECT_EQ(polygon.fillColorScheme.GetDataIds(), QList<DataId> { a });
    // The current line colour dataset was not changed, so the layer's single black is built again.
    EXPECT_EQ(polygon.lineColorScheme.GetType(), 1);
    // For polygons the size settings go to the line width; for the point layer below they go to
    // the point size.
    EXPECT_EQ(polygon.lineWidthScheme.GetType(), 3);
    EXPECT_EQ(polygon.lineWidthScheme.GetDataId(), DataId(a));
    EXPECT_EQ(polygon.labelScheme.GetType(), 10);
    EXPECT_EQ(polygon.labelScheme.GetDataId(), DataId(b));
    EXPECT_EQ(polygon.pointSizeScheme.GetScheme(), pointSizes);
    EXPECT_EQ(polygon.symbolScheme.GetScheme(), symbols);
    EXPECT_EQ(pointSizes->GetOwnerCount(), 2); // the record read and this copy
    // The new schemes belong to the bindings alone.
    EXPECT_EQ(polygon.fillColorScheme.GetScheme()->GetOwnerCount(), 1);

    // A second layer with schemes of its own, so nothing edited above carries over.
    MLayerProperties points;
    GiveSingleSchemes(points);
    points.kind = MLayerProperties::Points;
    points.ReadSettings(geography);
    points.BuildSchemes();
    EXPECT_EQ(points.labelScheme.GetType(), 10); // also for label settings of type 0
    EXPECT_EQ(points.symbolScheme.GetType(), 1);
    EXPECT_EQ(points.pointSizeScheme.GetType(), 1);
    // No dataset was picked, so the layer's size 5 goes through the settings and comes back
    // unchanged.
    EXPECT_EQ(static_cast<MSingleSizeScheme*>(points.pointSizeScheme.GetScheme())->GetSize(), 5);
    EXPECT_EQ(points.fillColorScheme.GetType(), 1);

    // A binding without a scheme reads as type 0, which builds nothing.
    MLayerProperties bare;
    // The layer has no schemes at all, yet reading it succeeds; only building refuses it.
    bare.ReadSettings(geography);
    EXPECT_NE(AssertionText([&] { bare.BuildSchemes(); }).find("Invalid"), std::string::npos);
}

TEST_F(LayerProperties, RasterLayerChangesOnlyItsColours)
{
    const int raster =
        controller.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20),
                                         TimeStamp(0, 100, true, true), DateOnly, QStringLiteral("Grid"), QString());
    // The id is needed to find the grid, so the test stops here if the geography was not made.
    ASSERT_GE(raster, 0);
    auto* grid = dynamic_cast<MRasterData*>(controller.GetGeoData().value(raster));
    ASSERT_TRUE(grid);
    // The argument 8 is the bit depth, which the last check finds again in the scheme.
    const int photo = grid->GetRasterDataSource()->NewRasterDataset(QStringLiteral("photo"), 4096, 8, 1, QString());
    ASSERT_GE(photo, 0);

    MLayerProperties layer;
    layer.kind = MLayerProperties::Raster;
    layer.ReadSettings(grid);
    EXPECT_EQ(layer.currentSizeDataId, DataId());
    // Type 6 is the true-colour scheme, whose bit depth BuildSchemes has to supply.
    layer.GetCurrentRasterSettings().type = 6;
    layer.BuildSchemes();
    // No raster dataset has been picked at this point, and the depth is 64.
    EXPECT_EQ(dynamic_cast<MTrueColorScheme*>(layer.rasterColorScheme.GetScheme())->GetBitDepth(), 64);
    // Label and fill stay at type 0, without a scheme, because a raster layer builds its raster
    // colours only.
    EXPECT_EQ(layer.labelScheme.GetType(), 0);
    EXPECT_EQ(layer.fillColorScheme.GetType(), 0);

    layer.currentRasterDataId = photo;
    // Settings are kept per dataset, so the type chosen above does not apply to photo and is set
    // again.
    layer.GetCurrentRasterSettings().type = 6;
    layer.BuildSchemes();
    EXPECT_EQ(dynamic_cast<MTrueColorScheme*>(layer.rasterColorScheme.GetScheme())->GetBitDepth(), 8);
}

TEST_F(LayerProperties, HueSaturationLayerOpensAndKeepsItsScheme)
{
    // The scheme follows two datasets, a for the hue and c for the saturation.
    properties.fillColorScheme =
        MLayerColorScheme(new MHSLColorScheme(0, 240, 0, 255, 0, 10, 0, 10, 1, 1), { a, c }, false);
    MColorScheme* hsl = properties.fillColorScheme.GetScheme();
    MLayerProperties read = Read(MLayerProperties::Polygons);
    // The settings are filed under the first of the two datasets.
    EXPECT_EQ(read.currentFillColorDataId, DataId(a));
    EXPECT_EQ(read.GetCurrentFillSettings().type, 9);
    read.BuildSchemes();
    // Type 9 settings hold the binding as it was read, and BuildSchemes gives it back instead of
    // making a new scheme; the same pointer proves it.
    EXPECT_EQ(read.fillColorScheme.GetScheme(), hsl);
    EXPECT_EQ(read.fillColorScheme.GetDataIds(), (QList<DataId> { a, c }));

    // Two datasets under any other scheme cannot be edited.
    MLayerProperties two;
    two.lineColorScheme = MLayerColorScheme(new MSingleColorScheme(Qt::red, 1, 1), { a, b }, false);
    // The single colour scheme is not the reason for the refusal; the second dataset is, as the
    // text of the condition shows.
    EXPECT_NE(AssertionText([&] { two.ReadSettings(geography); }).find("lineColorScheme.GetDataIds().size() < 2"),
              std::string::npos);
}

TEST_F(LayerProperties, SettingsThatDescribeNoSchemeAreRefused)
{
    ColorSettings color;
    // Type 9 is among the refused because BuildColorScheme cannot make a hue-saturation scheme
    // from settings; such a layer keeps its binding instead.
    for (int type : { 0, 5, 9, 7 }) {
        color.type = type;
        EXPECT_NE(AssertionText([&] { MLayerProperties::BuildColorScheme(color, 64); }).find("Invalid color scheme"),
                  std::string::npos)
            << type;
    }
    color.type = 1;
    // Settings built here may follow one dataset at most, even for a single colour.
    color.ids = { a, b };
    EXPECT_NE(AssertionText([&] { MLayerProperties::BuildColorScheme(color, 64); }).find("settings.ids.size() <= 1"),
              std::string::npos);
    // Back to one dataset, so that the check on ids passes and the one on the ramp is reached.
    color.ids = { a };
    color.type = 2;
    // One colour against no values: the lengths 1 and 0 differ.
    color.uniSettings.continuousColors = { Qt::red };
    EXPECT_NE(AssertionText([&] {
                  MLayerProperties::BuildColorScheme(color, 64);
              }).find("continuousColors.size() == settings.uniSettings.continuousValues.size()"),
              std::string::npos);
    SizeSettings size;
    size.type = 0;
    EXPECT_NE(AssertionText([&] { MLayerProperties::BuildSizeScheme(size); }).find("Invalid size scheme"),
              std::string::npos);
    SymbolSettings symbol;
    // The ramp code 2 is valid for colours but describes no symbol scheme.
    symbol.type = 2;
    EXPECT_NE(AssertionText([&] { MLayerProperties::BuildSymbolScheme(symbol); }).find("Invalid symbol scheme"),
              std::string::npos);
    // ReadSettings was not called, so there is no entry for a. The getter asserts this rather than
    // adding a default entry.
    MLayerProperties empty;
    empty.currentLineColorDataId = a;
    EXPECT_NE(
        AssertionText([&] { empty.GetCurrentLineSettings(); }).find("lineSettingsMap.contains(currentLineColorDataId)"),
        std::string::npos);
    // The transparent single colour is built without fill and line.
    ColorSettings transparent;
    // The type is left at its default, from which a single colour scheme is built.
    transparent.uniSettings.transparent = true;
    const auto scheme = MLayerProperties::BuildColorScheme(transparent, 64);
    QColor c2;
    // Starting from -1 makes sure that a brush of 0 was really written by the call.
    int brush = -1, pen = -1;
    static_cast<MSingleColorScheme*>(scheme.get())->GetSingleColor(&c2, &brush, &pen);
    EXPECT_FALSE(c2.isValid());
    EXPECT_EQ(brush, 0);
}
