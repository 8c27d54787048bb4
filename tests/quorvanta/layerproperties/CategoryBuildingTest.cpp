// First categories of a dataset: its distinct values in ascending order, grouped by g = N / d + 1
// consecutive values (d = 10 colour groups, 5 size or symbol groups), worked by hand per count.

#include "ColouringData.h"

#include "AssertionText.h"
#include "HalfFloat.h"
#include "VELT_Progress.h"
#include "layerproperties/MCategoryTable.h"
#include "schemes/MPalette.h"

namespace {

// Registered during static initialisation, so the application object is set up before the first
// test runs. GoogleTest takes ownership of the environment, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Gives the number of values per category in category order, so one comparison covers both the
// grouping and the number of groups.
QList<int> GroupSizes(const QList<AttributeCategory>& categories)
{
    QList<int> sizes;
    for (const AttributeCategory& c : categories)
        sizes << c.values.size();
    return sizes;
}

QStringList Labels(const QList<AttributeCategory>& categories)
{
    QStringList labels;
    for (const AttributeCategory& c : categories)
        labels << c.label;
    return labels;
}

// The values of each category, ascending, as doubles.
QList<double> FirstValues(const QList<AttributeCategory>& categories)
{
    // Keeps just the smallest value of each category. The values are copied into a list and sorted
    // first, so the result does not depend on the order in which the category stores them. Each
    // category must hold at least one value, as first() needs a non-empty list.
    QList<double> values;
    for (const AttributeCategory& c : categories) {
        QList<MDatum> v(c.values.begin(), c.values.end());
        std::sort(v.begin(), v.end());
        values << v.first().toDouble();
    }
    return values;
}

} // namespace

class CategoryBuildingTest : public ColouringData
{
};

// With 25 values g is 25 / 10 + 1 = 3, which gives eight full groups and a last one with the
// single value left over. With 100 values g is 11, so nine groups take 99 values and a tenth takes
// the last.
TEST_F(CategoryBuildingTest, ColourGroupsHoldNOverTenPlusOneValues)
{
    struct Case
    {
        int distinct;
        QList<int> sizes;
    };
    // The counts 9 and 10 lie on either side of the step in g from 1 to 2, where nine groups drop
    // to five.
    const Case cases[] = {
        { 1, { 1 } },
        { 9, { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
        { 10, { 2, 2, 2, 2, 2 } },
        { 25, { 3, 3, 3, 3, 3, 3, 3, 3, 1 } },
        { 100, { 11, 11, 11, 11, 11, 11, 11, 11, 11, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distinct);
        // Made anew for each case, so colours generated for one case cannot carry over into the
        // next.
        MPalette bright(QStringLiteral("Bright colors"), 1);
        const QList<AttributeCategory> categories =
            MCategoryTable::CreateColorCategories(Ramp(c.distinct, true), &bright);
        EXPECT_EQ(GroupSizes(categories), c.sizes);
        // Labels depend on g, not on a group's own size: the last group of 25 values holds one
        // value but is still "Group 9". Only the case of 100 values reaches index 9, past the
        // palette's nine colours.
        for (int i = 0; i < categories.size(); ++i) {
            // The palette keeps the item it made for an index, also a generated one past its nine.
            EXPECT_EQ(categories[i].color, bright.GetPaletteItem(i).color) << i;
            // 1 is Qt::SolidPattern, and for the pen below Qt::SolidLine.
            EXPECT_EQ(categories[i].brush, 1);
            EXPECT_EQ(categories[i].pen, 1);
            // Groups of one value are named by it, larger groups by their number from 1.
            EXPECT_EQ(categories[i].label,
                      c.sizes[0] == 1 ? QString::number(i) : QStringLiteral("Group %1").arg(i + 1));
        }
        // Consecutive values: group i starts at i * g.
        for (int i = 0; i < categories.size(); ++i)
            EXPECT_EQ(FirstValues(categories)[i], double(i * c.sizes[0]));
    }
}

// The divisor is 5 here: 4 values give g = 1, 5 values give g = 2 with one left over, and 12
// values give g = 3 with four full groups.
TEST_F(CategoryBuildingTest, SizeAndSymbolGroupsHoldNOverFivePlusOneValues)
{
    struct Case
    {
        int distinct;
        QList<int> sizes;
        QStringList sizeLabels;
        // Symbol groups are numbered from 0 and size groups from 1, so the two label lists differ
        // as soon as g exceeds 1.
        QStringList symbolLabels;
    };
    const Case cases[] = {
        { 4, { 1, 1, 1, 1 }, { "0", "1", "2", "3" }, { "0", "1", "2", "3" } },
        { 5, { 2, 2, 1 }, { "Group 1", "Group 2", "Group 3" }, { "Group 0", "Group 1", "Group 2" } },
        { 12,
          { 3, 3, 3, 3 },
          { "Group 1", "Group 2", "Group 3", "Group 4" },
          { "Group 0", "Group 1", "Group 2", "Group 3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distinct);
        const DataId id = Ramp(c.distinct, true);
        const QList<AttributeCategory> sizes = MCategoryTable::CreateSizeCategories(id);
        const QList<AttributeCategory> symbols = MCategoryTable::CreateSymbolCategories(id);
        EXPECT_EQ(GroupSizes(sizes), c.sizes);
        EXPECT_EQ(GroupSizes(symbols), c.sizes);
        EXPECT_EQ(Labels(sizes), c.sizeLabels);
        EXPECT_EQ(Labels(symbols), c.symbolLabels);
        for (int i = 0; i < sizes.size(); ++i) {
            // Sizes start at 1, while symbols are indices that start at 0.
            EXPECT_EQ(sizes[i].size, i + 1);
            EXPECT_EQ(symbols[i].symbol, i);
            // Size categories leave the colour unset, so it stays an invalid QColor.
            EXPECT_FALSE(sizes[i].color.isValid());
        }
    }
}

TEST_F(CategoryBuildingTest, CategoriesFollowTheValuesOrder)
{
    MPalette bright(QStringLiteral("Bright colors"), 1);
    // Texts in the order of their UTF-16 code units: capitals first.
    const QList<AttributeCategory> texts =
        MCategoryTable::CreateColorCategories(Texts(Points(3), { "bay", "Bay", "apple" }), &bright);
    // "B" is 0x42 and "a" is 0x61, so "Bay" comes before "apple". A locale-aware or
    // case-insensitive sort would put "apple" first.
    EXPECT_EQ(Labels(texts), (QStringList { "Bay", "apple", "bay" }));
    // Raster values by value, whatever the order of their stored bits.
    MGeoRasterData* grid = Grid(4, 1);
    // Signed pixels of every width: the bits of -1 come after those of 1.
    const struct
    {
        int bits;
        DataId pixels;
    } widths[] = {
        { 8, Pixels<qint8>(grid, DataTypeCode::RasterSigned, 8, { 1, -1, 0, 1 }) },
        { 16, Pixels<qint16>(grid, DataTypeCode::RasterSigned, 16, { 1, -1, 0, 1 }) },
        { 32, Pixels<qint32>(grid, DataTypeCode::RasterSigned, 32, { 1, -1, 0, 1 }) },
        { 64, Pixels<qint64>(grid, DataTypeCode::RasterSigned, 64, { 1, -1, 0, 1 }) },
    };
    // The repeated 1 counts once, leaving three distinct values. As 3 / 10 + 1 is 1, each value
    // has its own category and FirstValues shows the complete order.
    for (const auto& w : widths)
        EXPECT_EQ(FirstValues(MCategoryTable::CreateColorCategories(w.pixels, &bright)), (QList<double> { -1, 0, 1 }))
            << w.bits << " bits";
    // Half precision: -2 is 0xC000, -1 0xBC00, 0 0x0000, 1 0x3C00.
    const DataId halves = Pixels<quint16>(grid, DataTypeCode::RasterDecimal, 16, { 0x3C00, 0xC000, 0x0000, 0xBC00 });
    // Sorted as plain 16-bit numbers these would come out as 0, 1, -1, -2, so the expected order
    // holds only if the bits are decoded first.
    EXPECT_EQ(FirstValues(MCategoryTable::CreateColorCategories(halves, &bright)), (QList<double> { -2, -1, 0, 1 }));
    // 200 and 255 would be -56 and -1 as signed bytes and would sort before 3. The second 200 must
    // not make another category.
    const DataId unsignedBytes = Pixels<quint8>(grid, DataTypeCode::RasterUnsigned, 8, { 200, 3, 200, 255 });
    EXPECT_EQ(FirstValues(MCategoryTable::CreateColorCategories(unsignedBytes, &bright)),
              (QList<double> { 3, 200, 255 }));
}

TEST_F(CategoryBuildingTest, NothingToGroupGivesNoCategories)
{
    MPalette bright(QStringLiteral("Bright colors"), 1);
    // Both points hold 0, so there is one distinct value and, below, one category.
    const DataId empty = Integers(Points(2), { 0, 0 });
    MGeoVectorData* row = Points(2, QStringLiteral("missing"));
    MVectorDataSource* source = row->GetVectorDataSource();
    // The dataset is created but no value is ever written to it, which is the case that must give
    // no categories.
    const int none =
        source->NewVectorDataset(QStringLiteral("none"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    EXPECT_TRUE(MCategoryTable::CreateColorCategories(DataId(none), &bright).isEmpty());
    EXPECT_TRUE(MCategoryTable::CreateSizeCategories(DataId(none)).isEmpty());
    EXPECT_EQ(MCategoryTable::CreateColorCategories(empty, &bright).size(), 1);
    // Size and symbol categories belong to vector geographies only.
    MGeoRasterData* grid = Grid(2, 1);
    const DataId pixels = Pixels<qint32>(grid, DataTypeCode::RasterSigned, 32, { 1, 2 });
    // Compares the text of the failed condition, so rewording that assertion in MCategoryTable
    // means changing it here too.
    EXPECT_EQ(AssertionCondition([&] { MCategoryTable::CreateSizeCategories(pixels); }), "ISVECTORDATA(id.GeoId())");
    EXPECT_EQ(AssertionCondition([&] { MCategoryTable::CreateSymbolCategories(pixels); }), "ISVECTORDATA(id.GeoId())");
    EXPECT_EQ(MCategoryTable::CreateColorCategories(pixels, &bright).size(), 2);
}

TEST_F(CategoryBuildingTest, ACancelledProgressGivesNoCategories)
{
    MPalette bright(QStringLiteral("Bright colors"), 1);
    // Uncancelled, 30 values would give eight colour groups of up to 4 and five size groups of up
    // to 7, so an empty result can only come from the cancelling.
    const DataId id = Ramp(30, true);
    VELT_Progress progress("Categories", "Creating categories...", "Cancel");
    // Requested while the progress object exists and before any categories are built. One request
    // covers both calls below, so the first call must not use it up.
    VELT_Progress::RequestCancel();
    EXPECT_TRUE(MCategoryTable::CreateColorCategories(id, &bright).isEmpty());
    EXPECT_TRUE(MCategoryTable::CreateSizeCategories(id).isEmpty());
}
