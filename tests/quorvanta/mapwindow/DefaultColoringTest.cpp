// The colour schemes new map layers start with: categories of texts grouped by the closed form
// per = r / 20 + 1 and ceil(r / per) categories; one, two and three or more numeric values; a missing
// minimum; rasters of images, of one value and of booleans; a stored "Color scheme" text that wins.

#include "../rasters/RasterFixtures.h"
#include "GeographyFixtures.h"
#include "ShellApplication.h"

#include "KRLine.h"
#include "KRPoint.h"
#include "Kestrels.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "layers/MMapLayer.h"
#include "map/DefaultColorSchemes.h"
#include "map/MMapWindow.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"

#include <QTemporaryDir>

#include "QtWaitsFailTests.h"

namespace {

// The variable exists so that the registration runs during static initialization, before the tests
// start. GoogleTest owns the environment and deletes it, so nothing here may.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The same span as the "[0,100]" given to each object and to the builder's extent, so a value set
// for it covers the whole life of its object.
const TimeStamp kAllTime(0, 100, true, true);

// Colours of the "Bright colors" palette at indexes 0 and 1, as R's RColorBrewer::brewer.pal(9, "Set1")
// lists them: "#E41A1C" and "#377EB8".
const QColor kBright0(228, 26, 28);
const QColor kBright1(55, 126, 184);

// Gives an invalid QColor when the binding holds no scheme or one of another class, since the cast
// then yields null; a comparison with a real colour fails instead of crashing.
QColor SingleColorOf(const MLayerColorScheme& binding)
{
    auto* single = dynamic_cast<MSingleColorScheme*>(binding.GetScheme());
    QColor color;
    int brush = 0, pen = 0;
    if (single)
        single->GetSingleColor(&color, &brush, &pen);
    return color;
}

} // namespace

// Each test builds its geography with AddRow, hangs datasets on it with AddValues, and passes both
// to the function under test. AddRow has to come first, because the datasets live in the data
// source of the geography it returns.
class DefaultColoringTest : public RasterGeographyTest
{
protected:
    // n objects of the kind (1 points, 2 polygons, 3 lines) on a row, registered.
    MGeoVectorData* AddRow(int kind, int n)
    {
        // The extent grows by 10 per object, the pitch of the row, so it encloses them all: for n
        // = 3 it runs from 0 to 30 and the last polygon covers x 20 to 28.
        VELTBuilder builder(RectInT(Rect2D { 0, 10.0 * n, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i) {
            const double x = 10.0 * i;
            TreeObject* object = nullptr;
            // Only 1 and 3 are tested for; any other kind falls through to polygons.
            if (kind == 1)
                object = new KRPoint(x + 5, 5);
            else if (kind == 3)
                object = new KRLine(QVector<QPointF> { { x, 0 }, { x + 8, 8 } });
            else
                object = new KRPolygon(QPolygonF(QVector<QPointF> { { x, 0 }, { x + 8, 0 }, { x + 8, 8 }, { x, 8 } }));
            // One object per chain, numbered i, so that entry i of a dataset's values belongs to
            // object i.
            builder.CreateChain({ object }, { Range("[0,100]") }, i);
        }
        // The counter rises before it is used, giving files "1", "2" and so on. A test that makes
        // two rows thus keeps the first geography's file intact while the second is written.
        const std::string path = dir.filePath(QString::number(++made)).toStdString();
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MGeoVectorData(QStringLiteral("row"), DateOnly, QString());
        // The file must be finished before it is opened here; release() hands the opened data over
        // as a raw pointer.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    // The element type of the vector picks the dataset's type code, so int, double and QString
    // vectors give different kinds of dataset. Pass one value per object; missing lists the
    // indexes of objects without a value, whose entries in values are mere placeholders.
    template <typename T>
    DataId AddValues(MGeoVectorData* geography, const QVector<T>& values, const QSet<int>& missing = {})
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("values"), TypeCode<T>(), MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, kAllTime, values, missing, true, true));
        return DataId(id);
    }

    QTemporaryDir dir;
    int made = 0;
};

TEST_F(DefaultColoringTest, DistinctTextsGroupIntoAtMostTwentyCategories)
{
    // r texts "t00", "t01", ... on the first r points, the rest repeating "t00".
    const struct
    {
        // With r = 41, per is 41 / 20 + 1 = 3, which makes ceil(41 / 3) = 14 categories, the last
        // holding 41 - 13 * 3 = 2 texts. Between 19 and 20, per steps from 1 to 2 and the count
        // drops from 19 to 10.
        int distinct;
        int categories;
        int lastSize;
        // True only where per is 1: a category of a single text is named by it, while a group gets
        // a numbered label.
        bool labelledByText;
    } cases[] = { { 19, 19, 1, true }, { 20, 10, 2, false }, { 41, 14, 2, false }, { 45, 15, 3, false } };
    // 45 points are enough for the largest case to give every point its own text; the cases share
    // the points, each adding a dataset.
    MGeoVectorData* points = AddRow(1, 45);
    for (const auto& c : cases) {
        QVector<QString> texts;
        // Two digits keep text order equal to number order; unpadded, "t10" would sort before "t2"
        // and the expected groups would not hold.
        for (int i = 0; i < 45; ++i)
            texts << QString::asprintf("t%02d", i < c.distinct ? i : 0);
        const DataId id = AddValues(points, texts);
        const MLayerColorScheme binding = DefaultColorSchemes::CreateDefaultVectorColorScheme(points, id);
        auto* scheme = dynamic_cast<MCategoricalColorScheme*>(binding.GetScheme());
        ASSERT_TRUE(scheme) << c.distinct;
        EXPECT_EQ(binding.GetDataIds(), QList<DataId> { id });
        EXPECT_EQ(scheme->GetPaletteName(), QStringLiteral("Bright colors"));
        const QList<AttributeCategory> categories = scheme->GetCategories();
        // Has to stop the test on a mismatch, because the lines below call last() and index the
        // list.
        ASSERT_EQ(categories.size(), c.categories) << c.distinct;
        EXPECT_EQ(categories.last().values.size(), c.lastSize) << c.distinct;
        const int per = c.distinct / 20 + 1;
        for (int k = 0; k < categories.size(); ++k) {
            const QString label =
                c.labelledByText ? QString::asprintf("t%02d", k) : QStringLiteral("Category %1").arg(k + 1);
            EXPECT_EQ(categories[k].label, label) << c.distinct << " category " << k;
            // Category k begins at text k * per. For r = 41 the last one, k = 13, begins at "t39"
            // and holds "t39" and "t40".
            EXPECT_TRUE(categories[k].values.contains(MDatum(QString::asprintf("t%02d", k * per))));
        }
        EXPECT_EQ(categories[0].color, kBright0);
        EXPECT_EQ(categories[1].color, kBright1);
        EXPECT_EQ(DefaultColorSchemes::TextCategoryCount(c.distinct), c.categories);
    }
}

TEST_F(DefaultColoringTest, NumericValuesGiveSingleColourTwoCategoriesOrTheYellowRedRamp)
{
    MGeoVectorData* points = AddRow(1, 3);
    MGeoVectorData* lines = AddRow(3, 3);

    // Three equal values count as one distinct value. The single colour then depends on the
    // geometry: blue for points, black for lines.
    const MLayerColorScheme onePoint =
        DefaultColorSchemes::CreateDefaultVectorColorScheme(points, AddValues(points, QVector<int> { 7, 7, 7 }));
    EXPECT_EQ(onePoint.GetType(), 1);
    EXPECT_EQ(SingleColorOf(onePoint), QColor(4, 90, 141));
    const MLayerColorScheme oneLine =
        DefaultColorSchemes::CreateDefaultVectorColorScheme(lines, AddValues(lines, QVector<double> { 2.5, 2.5, 2.5 }));
    EXPECT_EQ(SingleColorOf(oneLine), QColor(0, 0, 0));

    // The larger value is stored first, so the expected order shows that categories go by value
    // and not by position. The integers also rule out sorting as text, which would put "12" before
    // "3".
    for (const bool decimal : { false, true }) {
        const DataId id = decimal ? AddValues(points, QVector<double> { 9.5, -1.25, 9.5 })
                                  : AddValues(points, QVector<int> { 12, 3, 12 });
        const MLayerColorScheme two = DefaultColorSchemes::CreateDefaultVectorColorScheme(points, id);
        auto* scheme = dynamic_cast<MCategoricalColorScheme*>(two.GetScheme());
        ASSERT_TRUE(scheme);
        const QList<AttributeCategory> categories = scheme->GetCategories();
        ASSERT_EQ(categories.size(), 2);
        EXPECT_EQ(categories[0].label, decimal ? QStringLiteral("-1.25") : QStringLiteral("3"));
        EXPECT_EQ(categories[1].label, decimal ? QStringLiteral("9.5") : QStringLiteral("12"));
        EXPECT_EQ(categories[0].color, kBright0);
        EXPECT_EQ(categories[1].color, kBright1);
    }

    // The ramp's ends are the minimum and maximum, not the first and last stored values: 4 comes
    // first but gets no stop of its own.
    const MLayerColorScheme three =
        DefaultColorSchemes::CreateDefaultVectorColorScheme(points, AddValues(points, QVector<double> { 4, -2, 10 }));
    auto* ramp = dynamic_cast<MContinuousColorScheme*>(three.GetScheme());
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->GetPaletteName(), QStringLiteral("Yellow-red"));
    EXPECT_EQ(ramp->GetValues(), (QList<double> { -2, 10 }));
    EXPECT_EQ(ramp->GetColors(), (QList<QColor> { QColor(255, 255, 178), QColor(189, 0, 38) }));

    // Every value missing: no minimum and no maximum.
    const MLayerColorScheme none = DefaultColorSchemes::CreateDefaultVectorColorScheme(
        points, AddValues(points, QVector<double> { 0, 0, 0 }, { 0, 1, 2 }));
    // The zeros under the missing marks must not count: as real values they would be one distinct
    // value and give a single colour. Without a range the ramp runs from 0 to 1.
    auto* whiteBlack = dynamic_cast<MContinuousColorScheme*>(none.GetScheme());
    ASSERT_TRUE(whiteBlack);
    EXPECT_EQ(whiteBlack->GetPaletteName(), QStringLiteral("White-black"));
    EXPECT_EQ(whiteBlack->GetValues(), (QList<double> { 0, 1 }));
    EXPECT_EQ(whiteBlack->GetColors(), (QList<QColor> { QColor(255, 255, 255), QColor(0, 0, 0) }));
}

TEST_F(DefaultColoringTest, StoredColorSchemeWinsWhateverTheData)
{
    MGeoVectorData* points = AddRow(1, 3);
    // Three distinct values would give the ramp by the rules, so a single colour below can only
    // come from the stored text.
    const DataId id = AddValues(points, QVector<double> { 1, 2, 3 });
    MSingleColorScheme stored(QColor(10, 20, 30), 1, 1);
    points->GetDataSource()->SetMetaData(id, QStringLiteral("Color scheme"), stored.WriteXml());
    const MLayerColorScheme binding = DefaultColorSchemes::CreateDefaultVectorColorScheme(points, id);
    EXPECT_EQ(binding.GetType(), 1);
    EXPECT_EQ(SingleColorOf(binding), QColor(10, 20, 30));

    // A text that does not read leaves the rules to choose.
    points->GetDataSource()->SetMetaData(id, QStringLiteral("Color scheme"), QStringLiteral("<color_scheme"));
    // Type 2 tells the rules' choice from the stored scheme, which had type 1.
    EXPECT_EQ(DefaultColorSchemes::CreateDefaultVectorColorScheme(points, id).GetType(), 2);
}

TEST_F(DefaultColoringTest, RastersByDataType)
{
    MGeoRasterData* grid = AddGrid(2, 2, QRectF(0, 0, 2, 2));
    const int image = AddDataset<quint32>(grid, DataTypeCode::RasterImage, 32, { 0xFF0000, 0xFF00, 0xFF, 0 });
    const int flat = AddDataset<qint32>(grid, DataTypeCode::RasterSigned, 32, { 4, 4, 4, 4 });
    const int spread = AddDataset<double>(grid, DataTypeCode::RasterDecimal, 64, { 1.5, 3, 4, 8 });
    const int flags = AddDataset<quint8>(grid, DataTypeCode::RasterBoolean, 1, { 1, 0, 1, 1 });

    // The unset id leaves the dataset to the function, which is expected to take the image, added
    // first. The binding must name that dataset, not the unset id.
    const MLayerColorScheme first = DefaultColorSchemes::CreateDefaultRasterColorScheme(grid, DataId());
    EXPECT_EQ(first.GetDataIds(), QList<DataId> { DataId(image) });
    auto* trueColor = dynamic_cast<MTrueColorScheme*>(first.GetScheme());
    ASSERT_TRUE(trueColor);
    EXPECT_EQ(trueColor->GetBitDepth(), 32);

    // Unlike a vector dataset of one value, a raster of one value gets a categorical scheme with a
    // single black category.
    const MLayerColorScheme oneValue = DefaultColorSchemes::CreateDefaultRasterColorScheme(grid, flat);
    auto* custom = dynamic_cast<MCategoricalColorScheme*>(oneValue.GetScheme());
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->GetPaletteName(), QStringLiteral("Custom"));
    ASSERT_EQ(custom->GetCategories().size(), 1);
    EXPECT_EQ(custom->GetCategories()[0].label, QStringLiteral("4"));
    EXPECT_EQ(custom->GetCategories()[0].color, QColor(0, 0, 0));

    const MLayerColorScheme values = DefaultColorSchemes::CreateDefaultRasterColorScheme(grid, spread);
    auto* ramp = dynamic_cast<MContinuousColorScheme*>(values.GetScheme());
    ASSERT_TRUE(ramp);
    EXPECT_EQ(ramp->GetPaletteName(), QStringLiteral("Black-white"));
    EXPECT_EQ(ramp->GetValues(), (QList<double> { 1.5, 8 }));

    // Booleans get no scheme, yet the binding still names the dataset, so code that uses a raster
    // binding has to allow for a null scheme.
    const MLayerColorScheme none = DefaultColorSchemes::CreateDefaultRasterColorScheme(grid, flags);
    EXPECT_EQ(none.GetScheme(), nullptr);
    EXPECT_EQ(none.GetDataIds(), QList<DataId> { DataId(flags) });
}

TEST_F(DefaultColoringTest, NewLayersTakeTheSchemeByKind)
{
    MGeoVectorData* polygons = AddRow(2, 3);
    MGeoVectorData* lines = AddRow(3, 3);

    // Without a dataset: an unset fill and black outlines.
    std::unique_ptr<MMapLayer> bare(MMapWindow::CreateLayer(polygons, QStringLiteral("bare"), nullptr));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(bare->GetName(), QStringLiteral("bare"));
    EXPECT_FALSE(SingleColorOf(bare->GetFillColorScheme()).isValid());
    EXPECT_EQ(SingleColorOf(bare->GetLineColorScheme()), QColor(0, 0, 0));

    // A line layer takes the dataset's scheme as its line colour.
    const DataId id = AddValues(lines, QVector<int> { 1, 5, 9 });
    // The three distinct values 1, 5 and 9 lead to type 2, which a line layer must carry in its
    // line scheme together with the dataset's id.
    std::unique_ptr<MMapLayer> coloured(MMapWindow::CreateLayer(lines, QStringLiteral("roads"), &id));
    ASSERT_TRUE(coloured);
    EXPECT_EQ(coloured->GetLayerType(), MLayer::Lines);
    EXPECT_EQ(coloured->GetLineColorScheme().GetType(), 2);
    EXPECT_EQ(coloured->GetLineColorScheme().GetDataIds(), QList<DataId> { id });
}
