// The geography layer: its time from the window around its canvas, selection by point, rubber
// band, value and range on the geography's shared selection layers, the weight set whose
// neighbours it shows, its record and the older box record of its time span.

#include "FreshBlockStore.h"
#include "FivePointGeography.h"
#include "GeographyFixtures.h"
#include "InstalledController.h"
#include "LoadingVersionScope.h"
#include "ModalAnswerer.h"
#include "OldLayerRecords.h"
#include "RecordedWindow.h"
#include "ShellApplication.h"

#include "MAttributes.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VersionNumbers.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "frames/MAnimatingWindow.h"
#include "frames/MCanvasWindow.h"
#include "frames/MLayerCanvas.h"
#include "geography/MGeoRasterData.h"
#include "geography/MGeoVectorData.h"
#include "layers/LayerCanvasHost.h"
#include "layers/MGeoLayer.h"
#include "layers/MGraphicsBase.h"
#include "layers/MLayerProperties.h"
#include "schemes/MSingleColorScheme.h"

#include <QDialog>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtEndian>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Opens the protected canvas pointer and item groups to the tests, and replaces the update of the
// linked views by a counter, so a test can tell how often a selection change asked for one.
class ProbeGeoLayer : public MGeoLayer
{
public:
    using MGeoLayer::MGeoLayer;
    // Sets the pointer and nothing else, with no ownership. A test must bind null before it
    // deletes the canvas, or the layer would keep a dangling pointer.
    void Bind(LayerCanvasHost* canvas) { mView = canvas; }
    // Items held in groups without a scene; the test deletes them after ForgetItems.
    void Hold(int group, MGraphicsBase* item)
    {
        // Grows the list of groups to reach the index but never shrinks it, so groups can be
        // filled in any order and several items can share one.
        mItems.resize(qMax(mItems.size(), group + 1));
        mItems[group].append(item);
    }
    bool UpdateView() override
    {
        ++updates;
        return false;
    }
    int GetSerialId() const override { return Tag("tgeo"); }
    int updates = 0;
};

// An item of one object, a rectangle in the scene, existing over [0, 100].
class ProbeItem : public QGraphicsRectItem, public MGraphicsBase
{
public:
    // The same rectangle goes to both bases: to the scene item as its shape and to the layer's
    // item as its bounds. The default time range includes both ends.
    ProbeItem(MLayer* layer, int objectId, const QRectF& rect, const timeRange& range = timeRange(0, 100, true, true))
        : QGraphicsRectItem(rect), MGraphicsBase(range, layer, objectId, rect)
    {
    }
    // Counts the calls, so tests can tell an item that was restyled from one that was merely shown
    // or hidden.
    bool UpdateAppearance(MAttributes*) override
    {
        ++appearanceUpdates;
        return true;
    }
    int appearanceUpdates = 0;
};

class AnimatedWindow : public Recorded<MAnimatedCanvasWindow>
{
public:
    AnimatedWindow() : Recorded<MAnimatedCanvasWindow>(DateOnly) {}
    qint64 GetCurrentTime() const override { return 42; }
    void UpdateTime(qint64, bool) override {}
};

class TableWindow : public Recorded<MAnimatingWindow>
{
public:
    qint64 GetCurrentTime() const override { return 17; }
    void UpdateTime(qint64, bool) override {}
};

using CanvasWindow = Recorded<MCanvasWindow>;
using FrameWindow = Recorded<MFrameWindow>;

// The raw bytes are put together by hand, 8 per value and without a length, so the expected
// records do not depend on the byte order of the machine or of a stream.
QByteArray LittleEndian(std::initializer_list<double> values)
{
    QByteArray bytes;
    for (double value : values) {
        uchar raw[8];
        qToLittleEndian<double>(value, raw);
        bytes.append(reinterpret_cast<const char*>(raw), 8);
    }
    return bytes;
}

} // namespace

// Each test gets five points and a small raster, both registered with the controller, where a
// layer that is restored from a record looks up its geography by id.
class GeoLayerTest : public InstalledController
{
protected:
    static constexpr int kObjects = 5;

    void SetUp() override
    {
        // The base class comes first because the controller used further down belongs to it.
        InstalledController::SetUp();
        const std::string path = dir.filePath(QStringLiteral("points")).toStdString();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use both
        // geographies without checking them.
        ASSERT_TRUE(WriteFivePoints(path));
        points = new MGeoVectorData(QStringLiteral("points"), DateOnly, QString());
        // The release gives up the smart pointer's ownership; the opened geography is from here on
        // in the hands of the geography data.
        ASSERT_TRUE(points->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(points->GetId(), points);
        grid = new MGeoRasterData(QStringLiteral("grid"), TimeStamp(0, 100, true, true), DateOnly, QString());
        // Three columns and two rows over 30 by 20 make cells of 10 by 10, the size behind the
        // points and bands of the raster test.
        ASSERT_TRUE(grid->InitializeAttributes(3, 2, QRectF(0, 0, 30, 20)));
        controller.GetGeoData().insert(grid->GetId(), grid);
    }

    // Decimals over [0, 50).
    int Decimals(const QVector<double>& values)
    {
        // Adds one time slice with the value for object i at index i, so the list needs one value
        // per object. The slice ends before 50, which makes the dataset one that varies in time.
        MVectorDataSource* source = points->GetVectorDataSource();
        const int id =
            source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        // A non-fatal check, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 50, true, false), values, {}, true, true));
        return id;
    }

    // One 5 x 5 item per object at x = 10 i: the layer's groups, which it puts into the scene that
    // holds its canvas's layer items.
    static void AddItems(LayerCanvasHost& canvas, ProbeGeoLayer& layer)
    {
        // The canvas has to be bound before the items are set, since the layer reaches the scene
        // through it.
        layer.Bind(&canvas);
        QVector<QVector<MGraphicsBase*>> groups;
        // Group i holds the single item of object i. Object 2, for instance, covers x from 20 to
        // 25 and y from 0 to 5, with gaps of 5 between neighbours.
        for (int i = 0; i < kObjects; ++i)
            groups.append({ new ProbeItem(&layer, i, QRectF(i * 10.0, 0, 5, 5)) });
        layer.SetGraphicsItems(groups);
    }

    // The directory and the files written into it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    MGeoVectorData* points = nullptr;
    MGeoRasterData* grid = nullptr;
};

// The layer has no time of its own: it takes that of the window around its canvas, 0 from a window
// that shows no time, and -1 when there is none to ask. A static geography overrides all of this
// with 0.
TEST_F(GeoLayerTest, TimeComesFromTheWindowAroundTheCanvas)
{
    ProbeGeoLayer layer(points, MLayer::Points);
    EXPECT_EQ(layer.GetTime(), -1) << "no canvas";

    AnimatedWindow animated;
    TableWindow animating;
    CanvasWindow still;
    FrameWindow plain;
    QWidget loose;
    const struct
    {
        const char* what;
        QWidget* window;
        qint64 time;
    } cases[] = {
        { "animated canvas window", &animated, 42 }, { "canvas window", &still, 0 },
        { "animating window", &animating, 17 },      { "other frame window", &plain, -1 },
        { "no frame window", &loose, -1 },
    };
    for (const auto& c : cases) {
        // A new canvas for each window, as it is the widget it is placed in that decides the time.
        auto* canvas = new MLayerCanvas(c.window);
        layer.Bind(canvas);
        EXPECT_EQ(layer.GetTime(), c.time) << c.what;
        // Unbound before the delete so that the layer never holds a deleted canvas.
        layer.Bind(nullptr);
        delete canvas;
    }
    ASSERT_TRUE(points->SetStatic(true));
    EXPECT_EQ(layer.GetTime(), 0) << "static, no canvas";
    // This window reported 42 above; now that the geography is static the layer must not use it.
    auto* canvas = new MLayerCanvas(&animated);
    layer.Bind(canvas);
    EXPECT_EQ(layer.GetTime(), 0) << "static, animated window";
    layer.Bind(nullptr);
    delete canvas;
}

// A canvas that layers know only through their host interface: a graphics view of the test with
// its items in a scene of their own, a window time of its own and a count of selection notices.
class ProbeHost : public QGraphicsView, public LayerCanvasHost
{
public:
    // The view shows one scene while the layer's items live in another, so a layer that put its
    // items into the view's scene would be caught.
    ProbeHost() { setScene(&shown); }
    QGraphicsView* GetHostView() override { return this; }
    QGraphicsScene* GetItemScene() const override { return &items; }
    QList<MLayer*> GetLayers() const override { return {}; }
    int GetLayerCount() const override { return 0; }
    MLayer* MoveLayer(int, int) override { return nullptr; }
    void RepaintItemArea(const QRectF&) override {}
    bool IsSettlingScrollBars() const override { return false; }
    void HideSelectionRect() override {}
    void DeselectAll() override {}
    void AnnounceSelectionChange() override { ++notices; }
    qint64 GetWindowTime() const override { return 33; }
    MAnimatedCanvasWindow* GetAnimatedWindow() const override { return nullptr; }
    void ShowStatusMessage(const QString&, int) override {}

    QGraphicsScene shown;
    // Mutable because the const accessor has to hand out a pointer through which items can be
    // added.
    mutable QGraphicsScene items;
    int notices = 0;
};

// The probe host is neither a layer canvas nor inside a frame window. Time, items and selection
// still have to work, so the layer must not cast its canvas to a concrete class.
TEST_F(GeoLayerTest, ALayerNeedsOfItsCanvasOnlyTheHostInterface)
{
    ProbeHost host;
    host.resize(200, 200);
    ProbeGeoLayer layer(points, MLayer::Points);
    AddItems(host, layer);
    EXPECT_EQ(layer.GetTime(), 33);
    EXPECT_EQ(layer.GetCanvas(), &host);
    EXPECT_EQ(layer.GetAnimatedCanvasWindow(), nullptr);
    // The point lies in the square of object 2, which spans 20 to 25. The selection lands in layer
    // 1 of the geography's attributes, which the tests use as the selection throughout.
    layer.SelectAtPoint(QPointF(22, 2), false);
    EXPECT_EQ(points->GetAttributes(0)->GetIdsByState(1, true), (QVector<unsigned> { 2 }));
    // The notice may come later than the selection itself, hence a wait of up to two seconds
    // instead of a direct check.
    QTRY_VERIFY_WITH_TIMEOUT(host.notices > 0, 2000);
    layer.Bind(nullptr);
}

// While a band is dragged, SelectInRects gets its current and its previous rectangle. Objects that
// were in the previous one but not in the current one lose their selection, unless the user is
// adding.
TEST_F(GeoLayerTest, RubberBandDeselectsWhatLeftItUnlessAdding)
{
    MLayerCanvas canvas;
    ProbeGeoLayer layer(points, MLayer::Points);
    AddItems(canvas, layer);
    MAttributes* attributes = points->GetAttributes(0);
    // Object 4 was selected before; the band never reaches it.
    attributes->SetAttribute(1, 4, true);
    // It reaches from x = -1 to 36, past the square of object 3 at 30 to 35 and short of object 4
    // at 40.
    const QRectF previous(-1, -1, 37, 7); // objects 0 to 3
    // From x = 9 to 26, which covers the squares at 10 and 20.
    const QRectF current(9, -1, 17, 7);   // objects 1 and 2, inside previous

    // Plays the part of the previous band, which had selected the objects at its two ends.
    attributes->SetAttributeIds(1, QSet<unsigned> { 0, 3 }, true);
    EXPECT_TRUE(layer.SelectInRects(current, previous, false));
    // Objects 0 and 3 have left the band and are dropped, 1 and 2 are new, and 4 was in neither
    // rectangle, so it stays.
    EXPECT_EQ(attributes->GetIdsByState(1, true), (QVector<unsigned> { 1, 2, 4 }));
    EXPECT_EQ(layer.updates, 1);

    // Puts back the two objects that the first call removed, so the same rectangles can be tried
    // with adding.
    attributes->SetAttributeIds(1, QSet<unsigned> { 0, 3 }, true);
    layer.SelectInRects(current, previous, true);
    EXPECT_EQ(attributes->GetIdsByState(1, true), (QVector<unsigned> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(layer.GetSelectedCount(), 5);
    EXPECT_TRUE(layer.HasSelection());
    // The first square starts at x = 0 and the last ends at 45, so the union is 45 wide and 5
    // high.
    EXPECT_EQ(layer.GetSelectionBounds(), QRectF(0, 0, 45, 5)) << "the five squares";
    // The selection belongs to the geography, so this second layer has the same five objects
    // selected. It has no items to take bounds from, and the result is an empty rectangle.
    ProbeGeoLayer bare(points, MLayer::Points);
    EXPECT_EQ(bare.GetSelectionBounds(), QRectF()) << "no item group of the layer";
}

// Without the flag a click adds the object and leaves the others selected; with it, a click on a
// selected object deselects that object alone.
TEST_F(GeoLayerTest, PointToolAddsOrToggles)
{
    MLayerCanvas canvas;
    canvas.resize(200, 200);
    ProbeGeoLayer layer(points, MLayer::Points);
    AddItems(canvas, layer);
    MAttributes* attributes = points->GetAttributes(0);
    attributes->SetAttribute(1, 0, true);
    layer.SelectAtPoint(QPointF(22, 2), false);
    EXPECT_EQ(attributes->GetIdsByState(1, true), (QVector<unsigned> { 0, 2 }));
    layer.SelectAtPoint(QPointF(22, 2), true);
    EXPECT_EQ(attributes->GetIdsByState(1, true), (QVector<unsigned> { 0 }));
    // Nothing under the point: nothing changes, the linked views still update.
    const int updates = layer.updates;
    // The point is between the squares of objects 0 and 1 and far above or below both.
    layer.SelectAtPoint(QPointF(7.5, 50), false);
    EXPECT_EQ(attributes->GetIdsByState(1, true), (QVector<unsigned> { 0 }));
    EXPECT_EQ(layer.updates, updates + 1);
}

// Cells of a 3 x 2 grid over (0, 0, 30, 20): row 0 is the top row.
TEST_F(GeoLayerTest, RasterCellsBySelectionAndCountsByState)
{
    // A raster layer needs no items or canvas for this: cells are found from the grid's geometry.
    ProbeGeoLayer layer(grid, MLayer::Raster);
    EXPECT_FALSE(layer.HasSelection());
    EXPECT_TRUE(layer.SelectAtPoint(QPointF(25, 5), false));
    EXPECT_TRUE(layer.HasSelection());
    EXPECT_EQ(layer.GetSelectedCount(), 1);
    // A cell's id is column + row * 3. The point (25, 5) is in column 2 and, as y grows upwards
    // from the bottom, in row 1, which gives 5.
    EXPECT_TRUE(layer.IsObjectSelected(2 + 1 * 3));
    // Outside the grid: nothing, and no update of the linked views.
    const int updates = layer.updates;
    // Unlike a click beside the points of a vector layer, which still updates, a click outside the
    // grid returns false and updates nothing.
    EXPECT_FALSE(layer.SelectAtPoint(QPointF(35, 5), false));
    EXPECT_EQ(layer.updates, updates);
    layer.SelectAtPoint(QPointF(25, 5), true);
    EXPECT_FALSE(layer.HasSelection());

    // A band over the left column, then over the middle one without adding.
    layer.SelectInRects(QRectF(1, 1, 5, 15), QRectF(), false);
    // The band covers x from 1 to 6 and y from 1 to 16, so it touches both rows of column 0: cells
    // 0 and 3.
    EXPECT_EQ(layer.GetSelectedCount(), 2);
    // The earlier band is passed as the previous rectangle, so its cells 0 and 3 are dropped and
    // the middle column's 1 and 4 take their place.
    layer.SelectInRects(QRectF(11, 1, 5, 15), QRectF(1, 1, 5, 15), false);
    EXPECT_EQ(layer.GetSelectedObjectIds().ids, (QSet<uint> { 1, 4 }));
    // The selection comes back as a set of ids; the record's other form, the cells, stays null.
    EXPECT_TRUE(layer.GetSelectedObjectIds().cells.isNull());
}

// Object i has the value i + 1. Object 0 is selected beforehand so that its absence afterwards
// shows that the old selection was replaced, not extended.
TEST_F(GeoLayerTest, SelectionByValueAndRangeReplacesTheSelection)
{
    const int id = Decimals({ 1, 2, 3, 4, 5 });
    // The layer's time is 0 in this window, inside the dataset's [0, 50). Without a canvas it
    // would be -1, when the dataset has no values.
    CanvasWindow window;
    auto* canvas = new MLayerCanvas(&window);
    ProbeGeoLayer layer(points, MLayer::Points);
    layer.Bind(canvas);
    points->GetAttributes(0)->SetAttribute(1, 0, true);
    // Both limits belong to the range: 2 and 4 themselves match, at objects 1 and 3.
    layer.SelectObjectsByRange(id, 2, 4);
    EXPECT_EQ(layer.GetSelectedObjectIds().ids, (QSet<uint> { 1, 2, 3 }));
    layer.SelectObjectsByValue(id, { MDatum(5.0) });
    EXPECT_EQ(layer.GetSelectedObjectIds().ids, (QSet<uint> { 4 }));
    // Only object 4 was selected, so the other four are selected now.
    layer.InvertSelection();
    EXPECT_EQ(layer.GetSelectedCount(), 4);
    layer.SelectAll();
    EXPECT_EQ(layer.GetSelectedCount(), 5);
    SelectionRecord record;
    record.ids = { 3 };
    layer.SetSelection(record);
    EXPECT_EQ(layer.GetSelectedObjectIds().ids, (QSet<uint> { 3 }));
    layer.ClearViewSelection();
    EXPECT_FALSE(layer.HasSelection());
    layer.Bind(nullptr);
}

// Choosing a set switches its use on and choosing -1 switches it off. An id that the geography
// does not know is ignored and leaves both the id and the switch as they were.
TEST_F(GeoLayerTest, WeightSetsUnknownAndRemoved)
{
    ASSERT_TRUE(points->AddSpatialWeightSet(MGeoData::CreateDefaultAdjacencySet(points, false)));
    const int weights = points->GetSpatialWeightsIds().first();
    ProbeGeoLayer layer(points, MLayer::Points);
    EXPECT_FALSE(layer.PrecalculateSelectedObjectWeights()) << "no weight set chosen";

    layer.SetSelectedObjectWeightSetId(weights);
    EXPECT_TRUE(layer.GetUseSelectedObjectWeightSet());
    layer.SetSelectedObjectWeightSetId(weights + 100);
    EXPECT_EQ(layer.GetSelectedObjectWeightSetId(), weights) << "an unknown id changes nothing";
    EXPECT_TRUE(layer.GetUseSelectedObjectWeightSet());
    layer.SetSelectedObjectWeightSetId(-1);
    EXPECT_FALSE(layer.GetUseSelectedObjectWeightSet());
    EXPECT_EQ(layer.GetSelectedObjectWeightSetId(), -1);

    layer.SetSelectedObjectWeightSetId(weights);
    // The set is removed after it was chosen, which leaves the layer with an id that no longer
    // leads anywhere. That is how the error path can be reached, since the setter refuses unknown
    // ids.
    ASSERT_TRUE(points->RemoveSpatialWeightSet(weights));
    QStringList texts;
    QString dialogClass;
    // Has to exist before the call below: the error dialog is modal, and the call returns only
    // after something has closed it. The callback notes the dialog's class and texts, then rejects
    // it.
    ModalAnswerer answerer([&](QWidget* modal) {
        dialogClass = QString::fromLatin1(modal->metaObject()->className());
        for (const QLabel* label : modal->findChildren<QLabel*>())
            texts << label->text();
        static_cast<QDialog*>(modal)->reject();
    });
    EXPECT_FALSE(layer.PrecalculateSelectedObjectWeights());
    EXPECT_EQ(answerer.Count(), 1);
    EXPECT_EQ(dialogClass, "VELTExceptionDlg");
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Quorvanta encountered an illegal internal condition creating the spatial "
                                      "weight set.  We apologize for any inconvenience.")))
        << texts.join('\n').toStdString();
}

// A layer is static only if its geography and the datasets its schemes use are. Here the points
// and their dataset both vary in time.
TEST_F(GeoLayerTest, StaticOnlyWhenGeographyAndDatasetsAre)
{
    const int id = Decimals({ 1, 2, 3, 4, 5 });
    ProbeGeoLayer layer(points, MLayer::Points);
    // The scheme carries the dataset's id, which is how the layer comes to depend on that dataset.
    layer.SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(Qt::red, 1, 1), id));
    EXPECT_FALSE(layer.IsStatic());
    EXPECT_TRUE(layer.DependsOnGeographyData(points));
    EXPECT_FALSE(layer.DependsOnGeographyData(grid));
    EXPECT_TRUE(layer.UsesGeography(points));
    EXPECT_TRUE(layer.UsesDataSource(points->GetDataSource()));
    EXPECT_FALSE(layer.UsesDataSource(grid->GetDataSource()));
    ProbeGeoLayer empty(grid, MLayer::Raster);
    ASSERT_TRUE(grid->SetStatic(true));
    EXPECT_TRUE(empty.IsStatic()) << "a static geography without datasets";
}

TEST_F(GeoLayerTest, PropertiesCarryNameAndKindAndAnnounce)
{
    ProbeGeoLayer layer(points, MLayer::Points);
    layer.SetName(QStringLiteral("Wells"));
    layer.SetNameSetByUser(true);
    // The record is a copy: changing it below has no effect on the layer until SetProperties hands
    // it back.
    MLayerProperties record = layer.GetProperties();
    EXPECT_EQ(record.name, "Wells");
    EXPECT_TRUE(record.nameSetByUser);
    EXPECT_TRUE(record.visible);
    EXPECT_EQ(record.kind, 0);
    record.name = QStringLiteral("Springs");
    record.visible = false;
    int announced = 0;
    QObject::connect(&layer, &MGeoLayer::LayerChangedSignal, [&](MLayer* changed) {
        EXPECT_EQ(changed, &layer);
        ++announced;
    });
    layer.SetProperties(record);
    EXPECT_EQ(layer.GetName(), "Springs");
    EXPECT_FALSE(layer.IsVisible());
    // Name and visibility change together but are announced once, not per field.
    EXPECT_EQ(announced, 1);

    // The properties model reads a layer with the settings of its geography's datasets.
    const int id = Decimals({ 1, 2, 3, 4, 5 });
    // Built after the dataset was added, so the record has fill settings for it, and also an entry
    // under the default id for the choice of no dataset.
    const MLayerProperties read(layer);
    EXPECT_EQ(read.name, "Springs");
    EXPECT_TRUE(read.fillSettingsMap.contains(id));
    EXPECT_TRUE(read.fillSettingsMap.contains(DataId()));
}

TEST_F(GeoLayerTest, RecordRoundTripAndOlderForms)
{
    ProbeGeoLayer written(points, MLayer::Points);
    // Set to something other than 0, so that a realization lost in the record would be noticed.
    written.SetRealization(2);
    written.SetName(QStringLiteral("Wells"));
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { written.Save(out); });
    {
        // Starts without a geography; Restore finds it through the id in the record, among those
        // registered with the controller.
        ProbeGeoLayer read;
        // Restore chooses the layout by the version in force, which is the current one in this
        // block and 150000 further down.
        LoadingVersionScope scope(serializationVersionNumber);
        QDataStream in(bytes);
        read.Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(read.GetGeoData(), points);
        EXPECT_EQ(read.GetAttributes(), points->GetAttributes(0));
        EXPECT_EQ(read.GetRealization(), 2);
        EXPECT_EQ(read.GetTimeStamp(), written.GetTimeStamp());
        EXPECT_EQ(read.GetName(), "Wells");
    }
    // Before 160001 a box of three dimensions: times 3.9 and 7.2 become [3, 7]; before 306010 no
    // realization.
    const QByteArray old = StreamBytes([&](QDataStream& out) {
                               // The old layout in order: geography id, number of dimensions, six
                               // raw doubles with the three minimums first, then the record of the
                               // base layer.
                               out << qint32(points->GetId()) << qint32(3);
                               const QByteArray box = LittleEndian({ 1, 2, 3.9, 4, 5, 7.2 });
                               out.writeRawData(box.constData(), box.size());
                           })
                           + OldLayerRecord(150000, 0);
    ProbeGeoLayer read;
    // A value that Restore has to overwrite: the old record has no realization, and the layer must
    // end with 0, not keep the 4.
    read.SetRealization(4);
    // Stays in force to the end of the test, so the two damaged records below are read in the old
    // layout as well.
    LoadingVersionScope scope(150000);
    QDataStream in(old);
    read.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // With every byte consumed, the reader took neither too little nor too much of the old layout.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.GetTimeStamp(), TimeStamp(3, 7, true, true));
    EXPECT_EQ(read.GetRealization(), 0);
    EXPECT_EQ(read.GetName(), "Wells");

    // Another dimension, or a geography the project does not have, is a damaged record.
    const QByteArray otherDimension =
        StreamBytes([&](QDataStream& out) { out << qint32(points->GetId()) << qint32(2); });
    ProbeGeoLayer flat;
    QDataStream flatIn(otherDimension);
    flat.Restore(flatIn);
    EXPECT_EQ(flatIn.status(), QDataStream::ReadCorruptData);

    // Nothing follows the id, because an unknown geography must stop the reading at once and leave
    // the layer without one.
    const QByteArray unknown = StreamBytes([](QDataStream& out) { out << qint32(9999); });
    ProbeGeoLayer lost;
    QDataStream lostIn(unknown);
    lost.Restore(lostIn);
    EXPECT_EQ(lostIn.status(), QDataStream::ReadCorruptData);
    EXPECT_EQ(lost.GetGeoData(), nullptr);
}

TEST_F(GeoLayerTest, ItemsFollowTimeSelectionAndVisibility)
{
    // The items are held without a scene or canvas, so times are passed in by hand. Object 0 has
    // one item; object 1 has two, the first of which exists only from 200 to 300.
    ProbeGeoLayer layer(points, MLayer::Polygons);
    auto* early = new ProbeItem(&layer, 0, QRectF(0, 0, 5, 5));
    auto* late = new ProbeItem(&layer, 1, QRectF(10, 0, 5, 5), timeRange(200, 300, true, true));
    auto* second = new ProbeItem(&layer, 1, QRectF(10, 10, 5, 5));
    layer.Hold(0, early);
    layer.Hold(1, late);
    layer.Hold(1, second);

    // An invisible layer hides its items whatever the time and does not spend work on their
    // appearance.
    layer.SetVisible(false);
    layer.UpdateTime(50);
    for (ProbeItem* item : { early, late, second }) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->appearanceUpdates, 0);
    }
    layer.SetVisible(true);
    // Time 50 lies in the range of the early item but not of the late one. An item is restyled as
    // it becomes visible, and one that stays hidden is not.
    layer.UpdateTime(50);
    EXPECT_TRUE(early->isVisible());
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(early->appearanceUpdates, 1) << "shown again";
    EXPECT_EQ(late->appearanceUpdates, 0);
    layer.UpdateTime(60);
    EXPECT_EQ(early->appearanceUpdates, 1) << "already shown and no scheme changed";

    MAttributes* attributes = points->GetAttributes(0);
    EXPECT_EQ(layer.GetSelectionBounds(), QRectF(0, 0, 0, 0));
    // The union of the visible items of objects 0 and 1, (0, 0, 5, 5) and (10, 10, 5, 5), is 15 by
    // 15.
    attributes->SetAttributeIds(1, QSet<unsigned> { 0, 1 }, true);
    // Hidden items do not count: object 1 shows only its second item.
    EXPECT_EQ(layer.GetSelectionBounds(), QRectF(0, 0, 15, 15));

    // Without a canvas the time is -1 on a time-varying geography: no item exists then.
    EXPECT_FALSE(layer.UpdateObjectItems(0));
    // Ids past the last group and below 0 are refused, not used as an index.
    EXPECT_FALSE(layer.UpdateObjectItems(7));
    EXPECT_FALSE(layer.UpdateObjectItems(-1));
    // A static geography has time 0 even without a canvas, so the items that exist at 0 can now be
    // updated.
    ASSERT_TRUE(points->SetStatic(true));
    const int before = second->appearanceUpdates;
    EXPECT_TRUE(layer.UpdateObjectItems(1));
    // The late item comes first in the group but does not exist at 0, so the update has to pass
    // over it to the second.
    EXPECT_EQ(second->appearanceUpdates, before + 1) << "the first item that exists at time 0";

    // The layer must drop its pointers before the items are deleted, as it would otherwise still
    // hold them when it is destroyed itself.
    layer.ForgetItems();
    delete early;
    delete late;
    delete second;
}

// Six doubles, little-endian whatever the stream's byte order, x, y and t minimum first.
TEST(GeoLayerBox, RectInTAsLittleEndianDoubles)
{
    RectInT box;
    box.xmin = 1;
    box.xmax = 4;
    box.ymin = 2;
    box.ymax = 5;
    box.tmin = 3;
    box.tmax = 6;
    // Filled with ones so that flags written by mistake would show: the bytes must be exactly the
    // 48 of the six doubles.
    box.closedEnds = 0xFF;
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { MGeoLayer::WriteRectInT(out, box); });
    EXPECT_EQ(bytes, LittleEndian({ 1, 2, 3, 4, 5, 6 }));
    // Compared field by field, since the order in the bytes (x, y, t minimum, then maximum)
    // differs from the pairs in which the box was filled.
    RectInT read;
    QDataStream in(bytes);
    MGeoLayer::ReadRectInT(in, read);
    EXPECT_EQ(read.xmin, 1);
    EXPECT_EQ(read.ymin, 2);
    EXPECT_EQ(read.tmin, 3);
    EXPECT_EQ(read.xmax, 4);
    EXPECT_EQ(read.ymax, 5);
    EXPECT_EQ(read.tmax, 6);
    EXPECT_EQ(read.closedEnds, 0) << "the flags are not stored";
    // 40 bytes hold five of the six doubles, so the last one cannot be read.
    QDataStream cut(bytes.left(40));
    RectInT untouched;
    MGeoLayer::ReadRectInT(cut, untouched);
    EXPECT_NE(cut.status(), QDataStream::Ok);
    // The first double was readable, yet the box keeps its initial value: a record that is cut
    // short must not leave it half filled.
    EXPECT_EQ(untouched.xmin, HUGE_VAL);
}
