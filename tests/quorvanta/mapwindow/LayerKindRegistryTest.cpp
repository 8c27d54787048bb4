// Kinds of layer come from the layer-kind registry: the program's kinds keep the codes project files
// hold and claim the geographies of their geometry, and a kind registered here alone (sites, for
// geographies that hold points and polygons together, which no kind of the program draws) makes
// the map window's layer of such a geography, gives it the kind's look and legend rows, draws it in
// the kind's colour and travels in the map's record under its code; once the kind is gone the map
// of such a geography is refused and its layer record is read as damaged.

#include "../mapcanvas/MapFixture.h"

#include "LegendDriving.h"
#include "LoadingVersionScope.h"
#include "MapSettled.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "layers/LayerKind.h"
#include "layers/LayerKindRegistry.h"
#include "layers/MLayerProperties.h"
#include "legend/MListPane.h"
#include "map/MMapWindow.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

#include <QBuffer>

#include "QtWaitsFailTests.h"

using namespace LegendDriving;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kSitesCode = 9;
const QColor kSiteFill(10, 120, 200);

// Sites: a fill of their own colour, a dataset's colours on their outlines.
class SiteLayerKind : public LayerKind
{
public:
    int Code() const override { return kSitesCode; }
    QString Name() const override { return QStringLiteral("sites"); }
    bool Draws(const MGeoData& geography) const override
    {
        const auto* vector = qobject_cast<const MVectorData*>(&geography);
        return vector && vector->GetKestrels() && vector->GetKestrels()->GetGeographyType() == GeoMixed;
    }
    MMapLayer* NewMapLayer(MGeoData* geography) const override
    {
        ++made;
        return new MMapLayer(kSitesCode, qobject_cast<MVectorData*>(geography));
    }
    void ApplyDefaultLook(MLayerProperties& look) const override
    {
        look.fillColorScheme = MLayerColorScheme(new MSingleColorScheme(kSiteFill, 1, 1), DataId());
    }
    QVector<LegendRow> LegendRows() const override
    {
        return { { LegendRow::FillColor, QStringLiteral("Site fill"), 1 },
                 { LegendRow::LineColor, QStringLiteral("Site outline"), 2 } };
    }
    void ShowDatasetColors(MLayer& layer, const MLayerColorScheme& scheme) const override
    {
        layer.SetLineColorScheme(scheme);
    }

    static int made;
};

int SiteLayerKind::made = 0;

// Registers the sites while it lives.
class SitesRegistered
{
public:
    SitesRegistered() { LayerKindRegistry::Register(std::make_unique<SiteLayerKind>()); }
    ~SitesRegistered() { LayerKindRegistry::Unregister(kSitesCode); }
};

} // namespace

class LayerKindRegistryTest : public MapFixture
{
protected:
    // A square at x 0..10 and a point at (15, 5), with an integer dataset of values 1 and 2.
    MGeoVectorData* AddSites()
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 15, 0, 10 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPolygon(Square(0, 0, 10)) }, { Range("[0,100]") }, 0);
        builder.CreateChain({ new KRPoint(15, 5) }, { Range("[0,100]") }, 1);
        MGeoVectorData* sites = Register(builder, QStringLiteral("sites"));
        if (!sites)
            return nullptr;
        MVectorDataSource* source = sites->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("grade"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(
            source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2 }, {}, true, true));
        grade = DataId(id);
        return sites;
    }

    // The window's framed record, as a project holds it, and the window its tag makes of it.
    static QByteArray Framed(MMapWindow& window)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << static_cast<MSerial&>(window);
        return buffer.data();
    }
    static std::unique_ptr<MMapWindow> Read(const QByteArray& bytes)
    {
        LoadingVersionScope scope(serializationVersionNumber);
        QDataStream in(bytes);
        VELT_Progress progress("Opening project", "", "Cancel");
        MSerial* record = nullptr;
        in >> record;
        EXPECT_EQ(in.status(), QDataStream::Ok);
        auto* window = dynamic_cast<MMapWindow*>(record);
        EXPECT_TRUE(window);
        return std::unique_ptr<MMapWindow>(window);
    }

    DataId grade;
};

TEST_F(LayerKindRegistryTest, TheProgramsKindsKeepTheirCodesAndClaimTheirGeometries)
{
    const struct
    {
        int code;
        const char* name;
    } kinds[] = { { MLayer::Points, "points" },
                  { MLayer::Lines, "lines" },
                  { MLayer::Polygons, "polygons" },
                  { MLayer::Raster, "raster" } };
    ASSERT_EQ(LayerKindRegistry::Kinds().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(LayerKindRegistry::Kinds()[i]->Code(), kinds[i].code);
        ASSERT_TRUE(LayerKindRegistry::Find(kinds[i].code));
        EXPECT_EQ(LayerKindRegistry::Find(kinds[i].code)->Name(), QString::fromLatin1(kinds[i].name));
    }
    EXPECT_FALSE(LayerKindRegistry::Find(4));
    EXPECT_FALSE(LayerKindRegistry::Find(-1));
    EXPECT_EQ(LayerKindRegistry::ForGeography(*squares), LayerKindRegistry::Find(MLayer::Polygons));
    EXPECT_EQ(LayerKindRegistry::ForGeography(*wells), LayerKindRegistry::Find(MLayer::Points));
    MGeoVectorData* sites = AddSites();
    ASSERT_TRUE(sites);
    EXPECT_FALSE(LayerKindRegistry::ForGeography(*sites));
}

TEST_F(LayerKindRegistryTest, AKindRegisteredAloneMakesTheMapsLayerWithItsLookRowsAndRecord)
{
    MGeoVectorData* sites = AddSites();
    ASSERT_TRUE(sites);
    QByteArray bytes;
    {
        SitesRegistered registered;
        SiteLayerKind::made = 0;
        MMapWindow window(DateOnly);
        window.resize(600, 300);
        DataId shown = grade;
        ASSERT_TRUE(window.AddGeography(sites, QStringLiteral("Sites"), &shown, 0));
        EXPECT_EQ(SiteLayerKind::made, 1);
        ASSERT_EQ(window.GetGeoLayers().size(), 1);
        MGeoLayer* layer = window.GetGeoLayers().first();
        EXPECT_EQ(layer->GetLayerType(), kSitesCode);
        // The dataset colours the outlines, as the kind shows it; the fill keeps the kind's colour.
        EXPECT_EQ(layer->GetLineColorScheme().GetDataIds(), QList<DataId> { grade });
        EXPECT_FALSE(layer->GetFillColorScheme().IsValid());
        EXPECT_EQ(Texts(window.GetLegendPane()->topLevelItem(0)), QStringList({ "Site fill", "Site outline" }));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY_WITH_TIMEOUT(MapSettled(&window), 5000);
        MMapCanvas* canvas = window.GetMapCanvas();
        const QPoint centre = canvas->mapFromScene(QPointF(5, 5));
        QTRY_COMPARE_WITH_TIMEOUT(Grab(*canvas).pixelColor(centre), kSiteFill, 5000);
        bytes = Framed(window);

        std::unique_ptr<MMapWindow> read = Read(bytes);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->GetGeoLayers().size(), 1);
        MGeoLayer* readLayer = read->GetGeoLayers().first();
        EXPECT_EQ(readLayer->GetLayerType(), kSitesCode);
        EXPECT_EQ(readLayer->GetLineColorScheme().GetDataIds(), QList<DataId> { grade });
        EXPECT_EQ(Texts(read->GetLegendPane()->topLevelItem(0)), QStringList({ "Site fill", "Site outline" }));
        read->GetMapCanvas()->ShutDownLayers();
        window.GetMapCanvas()->ShutDownLayers();
    }

    // Without the kind nothing draws the sites, and a record of its layer is damaged.
    {
        MMapWindow window(DateOnly);
        DataId none;
        EXPECT_THROW(window.AddGeography(sites, QStringLiteral("Sites"), &none, 0), velt_error);
        EXPECT_TRUE(window.GetGeoLayers().isEmpty());
    }
    controller.log.clear();
    std::unique_ptr<MMapWindow> read = Read(bytes);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->GetGeoLayers().isEmpty());
    EXPECT_TRUE(controller.log.join('\n').contains(QStringLiteral("restored without its layers")))
        << controller.log.join('\n').toStdString();
}
