// The geography vector layer of the layer stack: its drawable copy of a geography, drawn by draw
// groups into an image; picking within three pixels for points and by containment for polygons;
// queries that follow the time last shown; the neighbour listing of a click under a rook weight
// set, checked against the weights spdep gives; the missing-value legend row; and stores that
// cannot be read.

#include "AdjacencySet.h"
#include "AssertionText.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "KRPoint.h"
#include "KRPolygon.h"
#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "VELTBuilder.h"
#include "geography/MGeoVectorData.h"
#include "layers/DrawableObjectTypes.h"
#include "layers/MLayerProperties.h"
#include "layers/MVELTLayer.h"
#include "map/MLayerView.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QColor kWhite(Qt::white);
const QColor kFill(20, 160, 40);

// The log of the installed controller, kept for the test to read.
class LoggingController : public ControllerBase
{
public:
    void AddToLog(const QString& text, bool html) override
    {
        if (html)
            log.append(text);
    }
    QStringList log;
};

class VectorLayerTest : public FreshBlockStore
{
protected:
    void SetUp() override
    {
        FreshBlockStore::SetUp();
        DrawableObjectTypes::Register();
        InitializeCInterface(&controller);
    }
    void TearDown() override
    {
        layer.reset();
        InitializeCInterface(nullptr);
        FreshBlockStore::TearDown();
    }

    // A geography of the objects, each over its time range, registered with the controller.
    MGeoVectorData* AddGeography(const QVector<TreeObject*>& objects, const QVector<timeRange>& times,
                                 const timeRange& span = timeRange(0, 100, true, true))
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 30, 0, 30 }, span), nullptr, nullptr);
        for (int i = 0; i < objects.size(); ++i)
            builder.CreateChain({ objects[i] }, { times[i] }, -1);
        const std::string path = dir.filePath(QStringLiteral("source.geo")).toStdString();
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MGeoVectorData(QStringLiteral("source"), DateOnly, QString());
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    // Nine 10 x 10 squares over (0, 0)-(30, 30); object i in column i mod 3 and row i div 3 from
    // the bottom.
    MGeoVectorData* AddSquares()
    {
        QVector<TreeObject*> squares;
        QVector<timeRange> times;
        for (int i = 0; i < 9; ++i) {
            const double x = 10 * (i % 3), y = 10 * (i / 3);
            squares.append(
                new KRPolygon(QVector<QPointF> { { x, y }, { x, y + 10 }, { x + 10, y + 10 }, { x + 10, y } }));
            times.append(timeRange(0, 100, true, true));
        }
        return AddGeography(squares, times);
    }

    // A layer of the geography, built and shown in a 30 x 30 view of its rectangle at the time.
    MVELTLayer& Shown(MGeoVectorData* geography, int kind, qint64 time = 0)
    {
        layer = std::make_unique<MVELTLayer>(kind, geography);
        EXPECT_TRUE(layer->BuildDrawableGeography());
        view.resize(30, 30);
        // Adding a layer fits the world to it; the tests look at the whole square.
        view.AddLayer(layer.get(), 0);
        view.SetWorldRect(Rect2D { 0, 30, 0, 30 });
        layer->UpdateTime(time);
        layer->TransformObjects(QRectF());
        return *layer;
    }

    // The layer's draw groups of the whole view, in ascending key, on white.
    QImage Painted()
    {
        QImage image(30, 30, QImage::Format_ARGB32);
        image.fill(kWhite);
        QPainter painter(&image);
        const QMap<int, SelectionRecord> groups = layer->GetDrawGroups(QRectF());
        for (const SelectionRecord& group : groups) {
            QSet<int> ids;
            for (uint id : group.ids)
                ids.insert(int(id));
            layer->DrawObjects(&painter, ids);
        }
        return image;
    }

    static QSet<int> At(MVELTLayer& layer, const QPointF& p)
    {
        QSet<int> ids;
        layer.ObjectsAtPoint(p, ids);
        return ids;
    }

    LoggingController controller;
    QTemporaryDir dir;
    MLayerView view;
    std::unique_ptr<MVELTLayer> layer;
};

TEST_F(VectorLayerTest, DefaultsFollowTheKindOfGeography)
{
    MVELTLayer& polygons = Shown(AddSquares(), 2);
    EXPECT_EQ(polygons.GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(polygons.GetSelectionMethod(), 0);
    EXPECT_EQ(polygons.GetPickByBox(), 0);
    EXPECT_EQ(polygons.GetMissingFillStyle(), int(Qt::DiagCrossPattern));
    EXPECT_EQ(polygons.GetSelectedLineWidth(), 1);
    EXPECT_EQ(polygons.GetSerialId(), MSerial::Tag("vclr"));

    MVELTLayer points(0, AddGeography({ new KRPoint(5, 5) }, { timeRange(0, 100, true, true) }));
    EXPECT_EQ(points.GetLayerType(), MLayer::Points);
    EXPECT_EQ(points.GetSelectionMethod(), 0);
    EXPECT_EQ(points.GetPickByBox(), 1);
    EXPECT_EQ(points.GetSelectedPointSize(), 10);
    EXPECT_TRUE(points.GetUseSelectedPointSize());
    EXPECT_EQ(points.GetMissingFillStyle(), int(Qt::SolidPattern));
}

TEST_F(VectorLayerTest, PolygonsAreFilledAndTheOutsideKeepsTheBackground)
{
    MVELTLayer& polygons = Shown(AddSquares(), 2);
    polygons.SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(kFill, 1, 1), DataId(-1)));
    polygons.UpdateAllObjects(0, true);
    const QImage image = Painted();
    EXPECT_EQ(image.pixelColor(5, 25), kFill); // inside object 0 (bottom left)
    EXPECT_EQ(image.pixelColor(15, 15), kFill);

    // Only the objects asked for are drawn.
    QImage partial(30, 30, QImage::Format_ARGB32);
    partial.fill(kWhite);
    {
        QPainter painter(&partial);
        polygons.DrawObjects(&painter, { 0 });
    }
    EXPECT_EQ(partial.pixelColor(5, 25), kFill);
    EXPECT_EQ(partial.pixelColor(25, 5), kWhite);
}

TEST_F(VectorLayerTest, APointDrawsInTheLayersColoursSizeSymbolAndSelectionLook)
{
    // One point at the view's centre, pixel (15, 15), one pixel a world unit. A "Filled square" of
    // size 10 is the rectangle (10, 10, 11, 11): its corner pixels are filled, where a circle of
    // that size would leave them white, and its outline runs along columns 10 and 21.
    const QColor kOutline(0, 0, 255);
    const QColor kSelectedFill(250, 200, 0);
    const QColor kSelectedOutline(200, 0, 200);
    MVELTLayer& points = Shown(AddGeography({ new KRPoint(15, 15) }, { timeRange(0, 100, true, true) }), 0);
    points.SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(kFill, 1, 1), DataId(-1)));
    points.SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(kOutline, 1, 1), DataId(-1)));
    points.SetPointSizeScheme(MLayerSizeScheme(new MSingleSizeScheme(10), DataId(-1), false));
    points.SetSymbolScheme(MLayerSymbolScheme(DataId(-1), new MSingleSymbolScheme(3), false));
    points.UpdateAllObjects(0, true);
    const QImage plain = Painted();
    for (const QPoint& inside : { QPoint(15, 15), QPoint(11, 11), QPoint(19, 11), QPoint(11, 19), QPoint(19, 19) })
        EXPECT_EQ(plain.pixelColor(inside), kFill) << inside.x() << "," << inside.y();
    EXPECT_EQ(plain.pixelColor(10, 15), kOutline);
    EXPECT_EQ(plain.pixelColor(21, 15), kOutline);
    EXPECT_EQ(plain.pixelColor(23, 15), kWhite);

    // Selected, with the layer drawing selections in a fill, outline and size of their own: a
    // square of size 4, the rectangle (13, 13, 5, 5).
    MLayerProperties properties = points.GetProperties();
    properties.drawSelectedFill = true;
    properties.selectedFillColor = kSelectedFill;
    properties.selectedFillPattern = 1;
    properties.drawSelectedLine = true;
    properties.selectedLineColor = kSelectedOutline;
    properties.drawSelectedPointSize = true;
    properties.selectedPointSize = 4;
    points.SetProperties(properties);
    ASSERT_TRUE(points.SelectAtPoint(QPointF(15, 15), false));
    points.UpdateAllObjects(0, true);
    const QImage selected = Painted();
    EXPECT_EQ(selected.pixelColor(15, 15), kSelectedFill);
    EXPECT_EQ(selected.pixelColor(13, 15), kSelectedOutline);
    EXPECT_EQ(selected.pixelColor(18, 15), kSelectedOutline);
    EXPECT_EQ(selected.pixelColor(11, 11), kWhite);
    EXPECT_EQ(selected.pixelColor(20, 15), kWhite);
}

TEST_F(VectorLayerTest, APolygonClickTakesOnlyTheContainingPolygonAndSelectedDrawLast)
{
    MVELTLayer& polygons = Shown(AddSquares(), 2);
    EXPECT_EQ(At(polygons, QPointF(15, 15)), QSet<int> { 4 });
    EXPECT_EQ(At(polygons, QPointF(25, 5)), QSet<int> { 2 });
    EXPECT_TRUE(At(polygons, QPointF(35, 5)).isEmpty());

    ASSERT_TRUE(polygons.SelectAtPoint(QPointF(15, 15), false));
    EXPECT_EQ(polygons.GetAttributes()->GetIdsByState(1, true), QVector<unsigned> { 4 });
    const QMap<int, SelectionRecord> groups = polygons.GetDrawGroups(QRectF());
    EXPECT_EQ(groups.keys(), (QList<int> { 0, 2 }));
    EXPECT_EQ(groups[2].ids, QSet<uint> { 4 });
}

TEST_F(VectorLayerTest, PointsArePickedWithinThreePixels)
{
    // One pixel is one world unit in the 30 x 30 view.
    MVELTLayer& points = Shown(AddGeography({ new KRPoint(10, 10), new KRPoint(20, 20) },
                                            { timeRange(0, 100, true, true), timeRange(0, 100, true, true) }),
                               0);
    EXPECT_EQ(At(points, QPointF(12.5, 10)), QSet<int> { 0 });
    EXPECT_EQ(At(points, QPointF(10, 7.5)), QSet<int> { 0 });
    EXPECT_TRUE(At(points, QPointF(13.5, 10)).isEmpty());
    EXPECT_EQ(At(points, QPointF(20, 20)), QSet<int> { 1 });
}

TEST_F(VectorLayerTest, QueriesFollowTheTimeLastShown)
{
    MVELTLayer& points = Shown(AddGeography({ new KRPoint(10, 10), new KRPoint(20, 20) },
                                            { timeRange(0, 50, true, false), timeRange(0, 100, true, true) }),
                               0, 10);
    EXPECT_EQ(At(points, QPointF(10, 10)), QSet<int> { 0 });
    points.UpdateTime(70);
    EXPECT_TRUE(At(points, QPointF(10, 10)).isEmpty());
    EXPECT_EQ(At(points, QPointF(20, 20)), QSet<int> { 1 });
    // The rectangle queries too.
    QSet<int> inRect;
    points.ObjectsInWorldRectByMethod(Rect2D { 0, 30, 0, 30 }, inRect, 1);
    EXPECT_EQ(inRect, QSet<int> { 1 });
}

// A stored range may reach far past the 64-bit times (a project's object over [0, 5.5e303]): the
// layer's time span and its objects' stamps end at the latest and earliest 64-bit times, and the
// objects are there at the times inside.
TEST_F(VectorLayerTest, TimesPastThe64BitRangeEndAtIt)
{
    const double far = 5.5e303;
    MVELTLayer& points = Shown(AddGeography({ new KRPoint(10, 10), new KRPoint(20, 20) },
                                            { timeRange(0, far, true, true), timeRange(-far, 0, true, true) },
                                            timeRange(-far, far, true, true)),
                               0, 10);
    points.UpdateBoundingRect();
    EXPECT_EQ(points.GetTimeStamp(),
              TimeStamp(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, true));
    EXPECT_EQ(At(points, QPointF(10, 10)), QSet<int> { 0 });
    EXPECT_NE(QColor(Painted().pixel(10, 20)), kWhite);
    points.UpdateTime(-10);
    EXPECT_EQ(At(points, QPointF(20, 20)), QSet<int> { 1 });
    EXPECT_TRUE(At(points, QPointF(10, 10)).isEmpty());
}

TEST_F(VectorLayerTest, AClickListsTheNeighboursWithTheirRowStandardisedWeights)
{
    MGeoVectorData* squares = AddSquares();
    auto* rook = new AdjacencySet(QStringLiteral("Rook"), squares, 1, false, StandardizedWeights, false);
    ASSERT_TRUE(squares->AddSpatialWeightSet(rook));
    MVELTLayer& polygons = Shown(squares, 2);
    polygons.SetSelectedObjectWeightSetId(rook->GetId());

    // spdep::nb2listw(cell2nb(3, 3), style = "W"), objects numbered from 1.
    std::map<int, std::map<int, double>> expected;
    QFile fixture(TestPaths::Data(QStringLiteral("neighbourlisting/rook3x3.txt")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly | QIODevice::Text));
    while (!fixture.atEnd()) {
        const QStringList fields = QString::fromLatin1(fixture.readLine()).simplified().split(' ');
        if (fields.size() == 3)
            expected[fields[0].toInt()][fields[1].toInt()] = fields[2].toDouble();
    }
    ASSERT_EQ(expected.size(), 9u);

    const QRegularExpression neighbourLine(QStringLiteral("^&nbsp;&nbsp;(\\d+), weight=(\\S+)$"));
    for (int i = 0; i < 9; ++i) {
        controller.log.clear();
        polygons.SelectAtPoint(QPointF(10 * (i % 3) + 5, 10 * (i / 3) + 5), false);
        ASSERT_EQ(controller.log.size(), 1) << i;
        const QString text = controller.log.first();
        const QString heading =
            QStringLiteral("Neighbor ids of object %1 using spatial weight set, Rook:\n").arg(i + 1);
        ASSERT_TRUE(text.startsWith(heading)) << text.toStdString();
        ASSERT_TRUE(text.endsWith(QStringLiteral("\n\n"))) << text.toStdString();
        std::map<int, double> listed;
        const QStringList lines = text.mid(heading.size()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const auto match = neighbourLine.match(line);
            ASSERT_TRUE(match.hasMatch()) << line.toStdString();
            listed[match.captured(1).toInt()] = match.captured(2).toDouble();
        }
        const std::map<int, double>& row = expected[i + 1];
        ASSERT_EQ(listed.size(), row.size()) << text.toStdString();
        for (const auto& [neighbour, weight] : row) {
            ASSERT_TRUE(listed.count(neighbour)) << i << " lacks " << neighbour;
            EXPECT_NEAR(listed[neighbour], weight, 1e-6) << i << " -> " << neighbour;
        }
    }
    // The selection marks the neighbours of every selected square.
    EXPECT_EQ(polygons.GetAttributes()->GetStateCount(2, true), 9);
}

TEST_F(VectorLayerTest, AnObjectWithoutNeighboursIsListedAsNone)
{
    MGeoVectorData* single =
        AddGeography({ new KRPolygon(QVector<QPointF> { { 0, 0 }, { 0, 10 }, { 10, 10 }, { 10, 0 } }) },
                     { timeRange(0, 100, true, true) });
    auto* rook = new AdjacencySet(QStringLiteral("Lonely"), single, 1, false, StandardizedWeights, false);
    ASSERT_TRUE(single->AddSpatialWeightSet(rook));
    MVELTLayer& polygons = Shown(single, 2);
    polygons.SetSelectedObjectWeightSetId(rook->GetId());
    polygons.SelectAtPoint(QPointF(5, 5), true);
    ASSERT_EQ(controller.log.size(), 1);
    EXPECT_EQ(controller.log.first(),
              QStringLiteral("Neighbor ids of object 1 using spatial weight set, Lonely:\n(None)\n\n"));
}

TEST_F(VectorLayerTest, TheMissingValueLegendRowSelectsTheObjectsWithoutAValue)
{
    MGeoVectorData* squares = AddSquares();
    MVectorDataSource* source = squares->GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true),
                                           QVector<double> { 1, 2, 3, 4, 5, 6, 7, 8, 9 }, QSet<int> { 3, 7 }, true,
                                           true));
    MVELTLayer& polygons = Shown(squares, 2);
    polygons.SelectLegendEntry(DataId(id), -1);
    EXPECT_EQ(polygons.GetAttributes()->GetIdsByState(1, true), (QVector<unsigned> { 3, 7 }));
}

TEST_F(VectorLayerTest, AStoreThatCannotBeReadIsNotKept)
{
    MVELTLayer polygons(2, AddSquares());
    const QString garbage = dir.filePath(QStringLiteral("garbage.geo"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a geography at all");
    file.close();
    EXPECT_FALSE(polygons.OpenGeometry(garbage));
    EXPECT_FALSE(polygons.HasGeometry());
    // A real geography file cut short.
    const QString whole = dir.filePath(QStringLiteral("source.geo"));
    QFile source(whole);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    for (int keep : { 16, int(bytes.size()) / 2, int(bytes.size()) - 8 }) {
        const QString cut = dir.filePath(QStringLiteral("cut.geo"));
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(bytes.left(keep));
        part.close();
        EXPECT_FALSE(polygons.OpenGeometry(cut)) << keep;
        EXPECT_FALSE(polygons.HasGeometry()) << keep;
    }
    EXPECT_EQ(AssertionCondition([&] { polygons.OpenGeometry(dir.filePath(QStringLiteral("absent.geo"))); }),
              "file.isOpen()");
    ASSERT_TRUE(polygons.BuildDrawableGeography());
    EXPECT_EQ(AssertionCondition([&] { polygons.BuildDrawableGeography(); }), "mKestrels == NULL");
}

TEST_F(VectorLayerTest, LinksToObjectsAbsentAtTheTimeAreLeftOut)
{
    MVELTLayer& points = Shown(
        AddGeography({ new KRPoint(5, 15), new KRPoint(25, 15), new KRPoint(15, 5) },
                     { timeRange(0, 100, true, true), timeRange(0, 100, true, true), timeRange(0, 50, true, false) }),
        0, 70);
    const auto link = [&points](int a, int b) {
        return (quint64(points.ToChainId(a)) << 32) | quint64(quint32(points.ToChainId(b)));
    };
    points.SetNeighborLinks({ link(0, 1), link(1, 2) });
    const QImage image = Painted();
    // The link between the first two points runs along y = 15 in world units, pixel row 15.
    EXPECT_EQ(image.pixelColor(15, 15), QColor(150, 150, 150));
    // The third point does not exist at 70: no link towards it, and no error.
    EXPECT_EQ(image.pixelColor(20, 20), kWhite);
}

} // namespace
