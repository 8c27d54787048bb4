/*
 * Checks how a plain request record is turned into a binding that carries a scheme and the ids of
 * the datasets behind it. Each test fills a request whose type number picks the kind of scheme,
 * hands it to one of the two creating functions and casts the binding's scheme to the class it
 * expects. The datasets come from the fixture. Requests that cannot be met end in one of three
 * ways: a plain single scheme, a binding without a scheme for an unknown type, or velt_error when
 * the lists do not fit together.
 */
#include "SchemeData.h"

#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MCategoricalSymbolScheme.h"
#include "schemes/MClassifiedColorScheme.h"
#include "schemes/MClassifiedSymbolScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MHSLColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "schemes/SchemesFromInfo.h"
#include "velt_error.h"

// Methods' scheme requests made into the application's scheme bindings.

namespace {
// The fifth point of the numbers dataset is NAN and therefore stored as missing, so it takes no
// part in the range -2 to 17.
class SchemesFromInfo : public SchemeData
{
protected:
    // -2 .. 17: the range a continuous request is stretched over.
    int Numbers() { return Decimals(QStringLiteral("numbers"), { 3, -2, 17, 5, NAN }); }

    static QColor SingleColor(const MLayerColorScheme& binding)
    {
        // For any other kind of scheme, or none, the colour stays invalid. A comparison with a
        // real colour then fails instead of dereferencing null.
        auto* single = dynamic_cast<MSingleColorScheme*>(binding.GetScheme());
        QColor color;
        int brush = 0, pen = 0;
        if (single)
            single->GetSingleColor(&color, &brush, &pen);
        return color;
    }
};

// Type 0 is a single colour, 1 continuous, 2 classified, 3 categorical, 4 true colour and 5 hue
// and saturation. Whatever a test does not set keeps the defaults of ColorSchemeInfo.
ColorSchemeInfo Request(int type, const QVector<int>& ids)
{
    ColorSchemeInfo info;
    info.type = type;
    info.dataIds = ids;
    return info;
}
} // namespace

TEST_F(SchemesFromInfo, ContinuousRequestTakesTheDatasetRange)
{
    ColorSchemeInfo info = Request(1, { Numbers() });
    info.values = { 0, 5, 10 };
    // The alpha of ramp colours is ignored.
    info.colors = { 0x10ff0000, 0xff00ff00, 0x000000ff };
    info.fillPattern = 2;
    info.lineStyle = 3;
    // The binding is kept in a variable because the scheme pointer taken from it is only borrowed.
    const MLayerColorScheme binding = CreateColorSchemeFromInfo(info);
    auto* ramp = dynamic_cast<MContinuousColorScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, ramp);
    // Only the outer breaks move to the dataset's range, 0 to -2 and 10 to 17. The inner break
    // stays at 5, where a linear stretch would have put it at 7.5.
    EXPECT_EQ(QList<double>({ -2, 5, 17 }), ramp->GetValues());
    EXPECT_EQ(QList<QColor>({ QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) }), ramp->GetColors());
    EXPECT_EQ(3, ramp->GetClassType());
    EXPECT_EQ(2, ramp->GetBrush());
    EXPECT_EQ(3, ramp->GetPen());
    EXPECT_EQ(QList<DataId>({ DataId(info.dataIds[0]) }), binding.GetDataIds());
    EXPECT_FALSE(binding.GetInterpolate());
    // The binding is the only owner. A higher count would mean that a reference was left behind
    // while the scheme was made, and the scheme would never be freed.
    EXPECT_EQ(1, binding.GetScheme()->GetOwnerCount());
}

TEST_F(SchemesFromInfo, RequestsThatCannotColourByValueTurnGrey)
{
    const int texts = Texts(QStringLiteral("names"), { "a", "b", "c", "d", "e" });
    // No time slice is added, so this decimal dataset has no range to classify.
    const int empty =
        source->NewVectorDataset(QStringLiteral("empty"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    // Dataset ids carry the id of their geography above the low 16 bits. With geography id 1 this
    // gives 8 << 16 = 524288, an id under a geography that was never registered.
    const int unknownGeography = (geography->GetId() + 7) << 16;
    struct Case
    {
        const char* what;
        ColorSchemeInfo info;
    };
    ColorSchemeInfo continuous = Request(1, { texts });
    // Breaks and colours pair up here, so only the text dataset can be the reason for turning
    // grey.
    continuous.values = { 0, 1 };
    continuous.colors = { 0xffff0000, 0xff0000ff };
    ColorSchemeInfo classified = Request(2, { empty });
    classified.classes = { ColorClassInfo() };
    ColorSchemeInfo noDataset = Request(1, {});
    noDataset.values = { 0 };
    noDataset.colors = { 0xffff0000 };
    // The colour and value lists are left empty, yet this request has to turn grey and not throw
    // as the short lists in MalformedRequestsRaiseInternalErrors do.
    ColorSchemeInfo hueSaturation = Request(5, { unknownGeography, unknownGeography + 1 });
    // The reverse case: the dataset is numeric, but there are no breaks to build a ramp from.
    ColorSchemeInfo emptyRamp = Request(1, { Numbers() });
    const Case cases[] = {
        { "continuous on texts", continuous },       { "classified on a dataset without values", classified },
        { "continuous without dataset", noDataset }, { "hue and saturation on an unknown geography", hueSaturation },
        { "ramp without breaks", emptyRamp },
    };
    // Each case is copied because the array is const and the pattern and line style are added
    // here.
    for (Case c : cases) {
        c.info.fillPattern = 4;
        c.info.lineStyle = 5;
        const MLayerColorScheme binding = CreateColorSchemeFromInfo(c.info);
        // Being fatal, this check also covers the same cast further down, which is dereferenced
        // without a test.
        ASSERT_NE(nullptr, dynamic_cast<MSingleColorScheme*>(binding.GetScheme())) << c.what;
        EXPECT_EQ(QColor(150, 150, 150), SingleColor(binding)) << c.what;
        QColor color;
        int brush = 0, pen = 0;
        dynamic_cast<MSingleColorScheme*>(binding.GetScheme())->GetSingleColor(&color, &brush, &pen);
        // Only the colouring is given up: the requested fill pattern and line style carry over to
        // the grey scheme.
        EXPECT_EQ(4, brush) << c.what;
        EXPECT_EQ(5, pen) << c.what;
    }
}

TEST_F(SchemesFromInfo, CategoricalRequestOnTextsKeepsItsCategories)
{
    const int texts = Texts(QStringLiteral("names"), { "a", "b", "c", "d", "e" });
    ColorSchemeInfo info = Request(3, { texts });
    ColorCategoryInfo first;
    first.color = 0xffe31a1c;
    first.label = QStringLiteral("A or B");
    // Requests hold datum values while schemes hold MDatum, so each value is converted. The qint64
    // 7 below has to arrive as the long long 7.
    first.values = { datum("a"), datum("b") };
    first.fillPattern = 2;
    ColorCategoryInfo second;
    second.color = 0x00123456; // alpha 0: no colour
    second.label = QStringLiteral("numbers");
    second.values = { datum(1.5), datum(qint64(7)) };
    info.categories = { first, second };
    const MLayerColorScheme binding = CreateColorSchemeFromInfo(info);
    auto* categorical = dynamic_cast<MCategoricalColorScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, categorical);
    // The colours come from the request and not from a named palette, hence this name.
    EXPECT_EQ(QStringLiteral("Custom"), categorical->GetPaletteName());
    const QList<AttributeCategory> categories = categorical->GetCategories();
    ASSERT_EQ(2, categories.size());
    EXPECT_EQ(QColor(0xe3, 0x1a, 0x1c), categories[0].color);
    EXPECT_EQ(QStringLiteral("A or B"), categories[0].label);
    // The values form a set, so their order in the request does not matter.
    EXPECT_EQ(QSet<MDatum>({ MDatum("a"), MDatum("b") }), categories[0].values);
    EXPECT_EQ(2, categories[0].brush);
    EXPECT_FALSE(categories[1].color.isValid());
    EXPECT_EQ(QSet<MDatum>({ MDatum(1.5), MDatum(7LL) }), categories[1].values);
}

TEST_F(SchemesFromInfo, ClassesKeepTheirColoursUnlessTransparent)
{
    ColorSchemeInfo info = Request(2, { Numbers() });
    ColorClassInfo opaque;
    opaque.color = 0xff204060;
    opaque.label = QStringLiteral("low");
    opaque.minimum = -2;
    opaque.maximum = 5;
    opaque.fillPattern = 3;
    opaque.lineStyle = 2;
    // The copy differs in colour, label and bounds. Its colour has the same red, green and blue
    // with alpha 0, so the alpha alone decides whether the class is coloured.
    ColorClassInfo clear = opaque;
    clear.color = 0x00204060;
    clear.label = QStringLiteral("high");
    clear.minimum = 5;
    clear.maximum = 17;
    info.classes = { opaque, clear };
    const MLayerColorScheme binding = CreateColorSchemeFromInfo(info);
    auto* classified = dynamic_cast<MClassifiedColorScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, classified);
    EXPECT_EQ(3, classified->GetClassType());
    EXPECT_EQ(QStringLiteral("Custom"), classified->GetPaletteName());
    const QList<AttributeClass> classes = classified->GetIntervals();
    ASSERT_EQ(2, classes.size());
    EXPECT_EQ(QColor(0x20, 0x40, 0x60), classes[0].color);
    EXPECT_EQ(QStringLiteral("low"), classes[0].label);
    EXPECT_EQ(-2, classes[0].minimum);
    EXPECT_EQ(5, classes[0].maximum);
    EXPECT_EQ(3, classes[0].brush);
    EXPECT_EQ(2, classes[0].pen);
    // Alpha 0 means no colour for a class, whereas ramps and single colours ignore the alpha
    // altogether.
    EXPECT_FALSE(classes[1].color.isValid());
    EXPECT_EQ(QStringLiteral("high"), classes[1].label);
}

TEST_F(SchemesFromInfo, SingleTrueAndHueSaturationRequests)
{
    ColorSchemeInfo single = Request(0, {});
    single.color = 0x80336699; // the alpha is ignored
    EXPECT_EQ(QColor(0x33, 0x66, 0x99), SingleColor(CreateColorSchemeFromInfo(single)));

    ColorSchemeInfo trueColor = Request(4, {});
    // A true-colour request needs only the bit depth and names no dataset.
    trueColor.bitDepth = 24;
    const MLayerColorScheme rasterBinding = CreateColorSchemeFromInfo(trueColor);
    auto* raster = dynamic_cast<MTrueColorScheme*>(rasterBinding.GetScheme());
    ASSERT_NE(nullptr, raster);
    EXPECT_EQ(24, raster->GetBitDepth());

    const int hue = Numbers();
    const int saturation = Decimals(QStringLiteral("saturation"), { 0, 1, 2, 3, 4 });
    ColorSchemeInfo hsl = Request(5, { hue, saturation });
    // For this type the list holds no colours but bounds: lowest and highest hue, then lowest and
    // highest saturation. The values follow the same order, so -2 to 17 is the hue dataset's range
    // and 0 to 4 the saturation dataset's.
    hsl.colors = { 0, 240, 20, 255 };
    hsl.values = { -2, 17, 0, 4 };
    const MLayerColorScheme binding = CreateColorSchemeFromInfo(hsl);
    auto* scheme = dynamic_cast<MHSLColorScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, scheme);
    EXPECT_EQ(240, scheme->maximumHue);
    EXPECT_EQ(20, scheme->minimumSaturation);
    EXPECT_EQ(17, scheme->maximumHueValue);
    EXPECT_EQ(4, scheme->maximumSatValue);
    // The order matters: the hue dataset comes first and the saturation dataset second.
    EXPECT_EQ(QList<DataId>({ DataId(hue), DataId(saturation) }), binding.GetDataIds());

    // An unknown type gives a binding without a scheme, even with a usable dataset. Callers have
    // to check for null.
    EXPECT_EQ(nullptr, CreateColorSchemeFromInfo(Request(9, { hue })).GetScheme());
}

TEST_F(SchemesFromInfo, MalformedRequestsRaiseInternalErrors)
{
    const int hue = Numbers();
    // Both lists have their four entries, so the missing second dataset is the only reason to
    // throw.
    ColorSchemeInfo oneDataset = Request(5, { hue });
    oneDataset.colors = { 0, 1, 2, 3 };
    oneDataset.values = { 0, 1, 2, 3 };
    EXPECT_THROW(CreateColorSchemeFromInfo(oneDataset), velt_error);
    // Naming the same dataset twice satisfies the count of two, which leaves the short lists as
    // the cause.
    ColorSchemeInfo shortLists = Request(5, { hue, hue });
    shortLists.colors = { 0, 1 };
    EXPECT_THROW(CreateColorSchemeFromInfo(shortLists), velt_error);
    // Two breaks with one colour cannot be paired. Unlike a ramp with no breaks at all, which
    // turns grey, this is an error.
    ColorSchemeInfo unpaired = Request(1, { hue });
    unpaired.values = { 0, 1 };
    unpaired.colors = { 0xffff0000 };
    EXPECT_THROW(CreateColorSchemeFromInfo(unpaired), velt_error);
}

TEST_F(SchemesFromInfo, SymbolRequests)
{
    const int numbers = Numbers();
    // The type is left at its default, which selects the single symbol.
    SymbolSchemeInfo single;
    single.symbol = 4;
    single.dataId = numbers;
    // This binding is assigned anew for each request below. A scheme pointer taken from it must
    // not be used after the next assignment, as its scheme may be gone by then.
    MLayerSymbolScheme binding = CreateSymbolSchemeFromInfo(single);
    auto* singleScheme = dynamic_cast<MSingleSymbolScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, singleScheme);
    EXPECT_EQ(4, singleScheme->GetSymbol());
    EXPECT_EQ(DataId(numbers), binding.GetDataId());
    EXPECT_EQ(1, binding.GetRealizationCount());
    EXPECT_FALSE(binding.GetInterpolate());

    SymbolSchemeInfo classified;
    classified.type = 1;
    // The request says nothing about realizations. The count of 3 checked below has to come from
    // the dataset itself.
    classified.dataId = Decimals(QStringLiteral("three realizations"), { 1, 2, 3, 4, 5 }, 3);
    SymbolClassInfo low;
    low.symbol = 2;
    low.minimum = 1;
    low.maximum = 3;
    classified.classes = { low };
    binding = CreateSymbolSchemeFromInfo(classified);
    auto* classes = dynamic_cast<MClassifiedSymbolScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, classes);
    EXPECT_EQ(3, classes->GetClassType());
    ASSERT_EQ(1, classes->GetIntervalCount());
    EXPECT_EQ(2, classes->GetIntervals()[0].symbol);
    EXPECT_EQ(3, classes->GetIntervals()[0].maximum);
    // A symbol class carries no colour, so the colour of the interval stays invalid.
    EXPECT_FALSE(classes->GetIntervals()[0].color.isValid());
    EXPECT_EQ(3, binding.GetRealizationCount());

    // Without a numeric dataset a classified request gets symbol 0.
    classified.dataId = Texts(QStringLiteral("names"), { "a", "b", "c", "d", "e" });
    // Type and classes are unchanged from the request above, so symbol 2 would appear if the class
    // were still used.
    binding = CreateSymbolSchemeFromInfo(classified);
    singleScheme = dynamic_cast<MSingleSymbolScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, singleScheme);
    EXPECT_EQ(0, singleScheme->GetSymbol());

    SymbolSchemeInfo categorical;
    categorical.type = 2;
    // The same text dataset that a classified request cannot use is fine here, since categories
    // match single values and need no range.
    categorical.dataId = classified.dataId;
    SymbolCategoryInfo names;
    names.symbol = 6;
    names.values = { datum("a"), datum("c") };
    categorical.categories = { names };
    binding = CreateSymbolSchemeFromInfo(categorical);
    auto* categories = dynamic_cast<MCategoricalSymbolScheme*>(binding.GetScheme());
    ASSERT_NE(nullptr, categories);
    ASSERT_EQ(1, categories->GetCategoryCount());
    EXPECT_EQ(6, categories->GetCategories()[0].symbol);
    EXPECT_EQ(QSet<MDatum>({ MDatum("a"), MDatum("c") }), categories->GetCategories()[0].values);

    // As with colours, an unknown type leaves the binding without a scheme and does not throw.
    SymbolSchemeInfo unknown;
    unknown.type = 7;
    EXPECT_EQ(nullptr, CreateSymbolSchemeFromInfo(unknown).GetScheme());
}
