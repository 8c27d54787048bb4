// The "mapw" record: a window saved and read back through the registry's creator has the same
// layers, legend font, time and dock layout; records of 1.09 to 1.19 place the docks from their dock
// records first; records before 1.09 read the docks after the layers, show the inspect dock and fit
// the map; a bad dock position is an internal error; a layer that names a dataset its geography
// does not hold comes back with the plain look of its kind.

#include "../mapcanvas/MapFixture.h"

#include "LoadingVersionScope.h"
#include "StreamBytes.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "frames/MDockWidget.h"
#include "legend/MListPane.h"
#include "map/MMapWindow.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDockWidget>
#include <QPixmap>
#include <QToolBar>

#include "QtWaitsFailTests.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

const QFont kLegendFont(QStringLiteral("Sans"), 13);

// The view state of a fitted canvas over x 0..50, y 0..10 in the layout of versions 112001 to
// 179999: the world as xmin, xmax, ymin, ymax, fitted, centre, drawing rectangle, an int and the font.
void WriteOldCanvas(QDataStream& out)
{
    out << 0.0 << 50.0 << 0.0 << 10.0 << qint8(1) << QPointF(25, 5) << QRectF(0, 0, 75, 10) << qint32(0)
        << QFont(QStringLiteral("Sans"), 9);
    out << qint32(0); // no layers
}

// The canvas view state of versions up to 112000, with the map canvas's zoom fields after it.
void WriteOlderCanvas(QDataStream& out)
{
    out << 0.0 << 50.0 << 0.0 << 10.0 << 3.0 << 4.0 << 5.0 << 6.0 << qint32(0) << QFont(QStringLiteral("Sans"), 9)
        << 1.5;
    out << qint32(600) << qint32(300) << QPoint(10, 10);
    out << qint32(0); // no layers
}

// A dock record: geometry, position code, three ignored fields and, when asked, the visible byte.
void WriteDock(QDataStream& out, const QRect& geometry, qint32 position, bool withVisible, bool visible)
{
    out << geometry << position << qint32(0) << qint8(0) << qint32(0);
    if (withVisible)
        out << qint8(visible ? 1 : 0);
}

// A toolbar block of records from 1.10 to 1.19: geometry, top area, three unused fields, shown.
void WriteOldToolBar(QDataStream& out)
{
    out << QRect(0, 0, 100, 20) << qint32(2) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
}

// The part the animated canvas window writes ahead of the map's own fields, in the layout of the
// version: the frame record (title, creation flag after 1.70.001, icon, place, size, maximized,
// minimized from 1.20, the id counter and the view id, the toolbar block of 1.10 to 1.19), then the
// animation record (no synchronised views, the time, a reserved number, an obsolete one before 1.07,
// the step from 1.01, the number step and the format from 1.07, loop from 1.10, the toolbar block
// of 1.10 to 1.19).
void WriteWindowPart(QDataStream& out, int version, qint64 current)
{
    const bool toolbarBlock = version >= 110000 && version <= 119999;
    out << QStringLiteral("Old map");
    if (version > 170001)
        out << qint8(0);
    out << QPixmap() << QPoint(0, 0) << QSize(600, 300) << qint8(0);
    if (version >= 120000)
        out << qint8(0);
    out << qint32(1) << qint32(1);
    if (toolbarBlock)
        WriteOldToolBar(out);
    out << qint32(0) << qint64(current) << qint64(0);
    if (version < 107000)
        out << qint64(0);
    if (version >= 101000)
        out << qint8(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0);
    if (version >= 107000)
        out << qint32(1) << qint32(DateAndTime);
    if (version >= 110000)
        out << qint8(0);
    if (toolbarBlock)
        WriteOldToolBar(out);
}

QDockWidget* Dock(MMapWindow& window, const char* name)
{
    return window.findChild<QDockWidget*>(QString::fromLatin1(name));
}

} // namespace

class MapRecordTest : public MapFixture
{
protected:
    // Reads the payload into a window made by the registry's creator, as the project loader does.
    std::unique_ptr<MMapWindow> Read(const QByteArray& bytes, int version)
    {
        LoadingVersionScope scope(version);
        const MSerialCreator creator = serialCreators().value(MSerial::Tag("mapw"), nullptr);
        EXPECT_TRUE(creator);
        std::unique_ptr<MMapWindow> window(dynamic_cast<MMapWindow*>(creator()));
        EXPECT_TRUE(window);
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        VELT_Progress progress("Opening project", "", "Cancel");
        window->Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok);
        return window;
    }
};

TEST_F(MapRecordTest, SavedWindowReadsBackWithItsLayersFontTimeAndDocks)
{
    MVectorDataSource* source = squares->GetVectorDataSource();
    const int id =
        source->NewVectorDataset(QStringLiteral("kind"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(
        source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), QVector<int> { 1, 2, 3 }, {}, true, true));
    QByteArray bytes;
    {
        MMapWindow window(DateOnly);
        window.resize(600, 300);
        DataId shown(id), none;
        ASSERT_TRUE(window.AddGeography(squares, QStringLiteral("Counties"), &shown, 0));
        ASSERT_TRUE(window.AddGeography(wells, QStringLiteral("Wells"), &none, 0));
        // The legend's font, as a record gives it.
        const QByteArray font = StreamBytes([](QDataStream& out) { out << kLegendFont; });
        QDataStream in(font);
        window.GetLegendPane()->RestoreFont(in);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.UpdateTime(40, false);
        window.showHideLegend();
        EXPECT_TRUE(Dock(window, "Map legend window")->isHidden());
        bytes = StreamBytes([&](QDataStream& out) { window.Save(out); });
        window.GetMapCanvas()->ShutDownLayers();
    }
    std::unique_ptr<MMapWindow> read = Read(bytes, serializationVersionNumber);
    const QList<MGeoLayer*> layers = read->GetGeoLayers();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]->GetName(), QStringLiteral("Wells"));
    EXPECT_EQ(layers[1]->GetName(), QStringLiteral("Counties"));
    EXPECT_EQ(layers[1]->GetFillColorScheme().GetType(), 2);
    EXPECT_EQ(layers[1]->GetFillColorScheme().GetDataIds(), QList<DataId> { DataId(id) });
    EXPECT_EQ(read->GetLegendPane()->font().toString(), kLegendFont.toString());
    EXPECT_EQ(read->GetLegendPane()->GetLegendFont().toString(), kLegendFont.toString());
    // The legend lists the layers read, with the dataset they are coloured by.
    ASSERT_EQ(read->GetLegendPane()->topLevelItemCount(), 2);
    EXPECT_EQ(read->GetLegendPane()->topLevelItem(0)->text(0), QStringLiteral("Wells"));
    QTreeWidgetItem* counties = read->GetLegendPane()->topLevelItem(1);
    EXPECT_EQ(counties->text(0), QStringLiteral("Counties"));
    ASSERT_GT(counties->childCount(), 0);
    ASSERT_GT(counties->child(0)->childCount(), 0);
    EXPECT_EQ(counties->child(0)->child(0)->text(0), QStringLiteral("kind"));
    EXPECT_EQ(read->GetCurrentTime(), 40);
    qint64 start = -1, end = -1;
    read->GetTimeRange(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 100);
    EXPECT_EQ(read->GetTimeFormat(), DateOnly);
    EXPECT_TRUE(Dock(*read, "Map legend window")->isHidden());
    EXPECT_TRUE(Dock(*read, "Inspect window")->isHidden());
    // The layers share the geography's selection with the other views again.
    EXPECT_TRUE(squares->GetAttributes(0)->GetOwners().contains(layers[1]));
    read->GetMapCanvas()->ShutDownLayers();
}

TEST_F(MapRecordTest, RecordsOfOneNineToOneNineteenPlaceTheDocksFirst)
{
    const QRect floating(40, 50, 210, 330);
    const QByteArray bytes = StreamBytes([&](QDataStream& out) {
        WriteWindowPart(out, 115000, 0);
        WriteDock(out, QRect(0, 0, 200, 400), 5, true, true);
        WriteDock(out, floating, 1, true, false);
        out << kLegendFont << qint32(7) << qint32(8);
        WriteOldCanvas(out);
    });
    std::unique_ptr<MMapWindow> read = Read(bytes, 115000);
    QDockWidget* legend = Dock(*read, "Map legend window");
    QDockWidget* inspect = Dock(*read, "Inspect window");
    EXPECT_EQ(read->dockWidgetArea(legend), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(legend->isHidden());
    EXPECT_TRUE(inspect->isFloating());
    EXPECT_EQ(inspect->geometry(), floating);
    EXPECT_TRUE(inspect->isHidden());
    EXPECT_EQ(read->GetLegendPane()->font().toString(), kLegendFont.toString());

    // Code 3 puts the legend at the bottom.
    const QByteArray bottom = StreamBytes([&](QDataStream& out) {
        WriteWindowPart(out, 119999, 0);
        WriteDock(out, QRect(0, 0, 200, 400), 3, true, true);
        WriteDock(out, floating, 4, true, true);
        out << kLegendFont << qint32(7) << qint32(8);
        WriteOldCanvas(out);
    });
    std::unique_ptr<MMapWindow> second = Read(bottom, 119999);
    EXPECT_EQ(second->dockWidgetArea(Dock(*second, "Map legend window")), Qt::BottomDockWidgetArea);
    EXPECT_EQ(second->dockWidgetArea(Dock(*second, "Inspect window")), Qt::RightDockWidgetArea);
    EXPECT_FALSE(Dock(*second, "Inspect window")->isHidden());
}

TEST_F(MapRecordTest, RecordsBeforeOneNineReadTheDocksAfterTheLayers)
{
    const QByteArray bytes = StreamBytes([&](QDataStream& out) {
        WriteWindowPart(out, 108000, 0);
        out << qint32(1) << qint32(2);
        WriteOlderCanvas(out);
        out << kLegendFont;
        WriteDock(out, QRect(0, 0, 200, 400), 2, true, false);
        // The inspect dock's record has no visible byte: that dock is always shown.
        WriteDock(out, QRect(0, 0, 290, 400), 5, false, false);
    });
    std::unique_ptr<MMapWindow> read = Read(bytes, 108000);
    EXPECT_EQ(read->GetLegendPane()->font().toString(), kLegendFont.toString());
    EXPECT_EQ(read->dockWidgetArea(Dock(*read, "Map legend window")), Qt::TopDockWidgetArea);
    EXPECT_TRUE(Dock(*read, "Map legend window")->isHidden());
    EXPECT_EQ(read->dockWidgetArea(Dock(*read, "Inspect window")), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(Dock(*read, "Inspect window")->isHidden());
    EXPECT_TRUE(read->GetMapCanvas()->IsZoomedToFit());
    ASSERT_TRUE(read->GetViewToolBar());
    EXPECT_FALSE(read->GetViewToolBar()->isHidden());
    EXPECT_EQ(read->GetViewToolBar()->windowTitle(), QStringLiteral("Map tools"));
}

TEST_F(MapRecordTest, DockPositionOutsideOneToFiveIsADamagedRecord)
{
    const QByteArray bytes = StreamBytes([&](QDataStream& out) {
        WriteWindowPart(out, 115000, 0);
        WriteDock(out, QRect(0, 0, 200, 400), 6, true, true);
        WriteDock(out, QRect(0, 0, 200, 400), 5, true, true);
        out << kLegendFont << qint32(7) << qint32(8);
        WriteOldCanvas(out);
    });
    LoadingVersionScope scope(115000);
    MMapWindow window(DateAndTime);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    VELT_Progress progress("Opening project", "", "Cancel");
    window.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
}

// A map stack keeps a layer's binding when its dataset is removed, and saves it; a record may also
// name a dataset of another geography. Such a layer opens with its kind's plain fill, the bindings
// it remembers for such datasets forgotten, and a note in the log, instead of an internal error.
TEST_F(MapRecordTest, ALayerNamingADatasetItsGeographyDoesNotHoldOpensWithThePlainLook)
{
    MVectorDataSource* source = squares->GetVectorDataSource();
    const TimeStamp always(0, 100, true, true);
    const int shown =
        source->NewVectorDataset(QStringLiteral("kind"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    ASSERT_TRUE(source->AddTimeSliceValues(shown, 0, always, QVector<int> { 1, 2, 3 }, {}, true, true));
    MVectorDataSource* other = wells->GetVectorDataSource();
    const int foreign =
        other->NewVectorDataset(QStringLiteral("depth"), DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
    ASSERT_GE(foreign, 0);
    QByteArray bytes, foreignRecord;
    {
        MMapWindow window(DateOnly);
        DataId binding(shown);
        ASSERT_TRUE(window.AddGeography(squares, QStringLiteral("Counties"), &binding, 0));
        bytes = StreamBytes([&](QDataStream& out) { window.Save(out); });
        ASSERT_EQ(window.GetGeoLayers().size(), 1);
        window.GetGeoLayers()[0]->SetFillColorScheme(
            MLayerColorScheme(new MSingleColorScheme(QColor(1, 2, 3), 1, 1), DataId(foreign)));
        foreignRecord = StreamBytes([&](QDataStream& out) { window.Save(out); });
        window.GetMapCanvas()->ShutDownLayers();
    }
    struct Case
    {
        const char* what;
        QByteArray record;
        bool removeShown;
        // The datasets whose fill bindings the layer still remembers.
        QList<DataId> remembered;
    };
    const Case cases[] = {
        { "a dataset of another geography", foreignRecord, false, { DataId(shown) } },
        { "a dataset removed after it was saved", bytes, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.removeShown)
            source->RemoveDatasets({ DataId(shown) });
        controller.log.clear();
        std::unique_ptr<MMapWindow> read = Read(c.record, serializationVersionNumber);
        const QList<MGeoLayer*> layers = read->GetGeoLayers();
        ASSERT_EQ(layers.size(), 1) << qPrintable(controller.log.join('\n'));
        EXPECT_EQ(layers[0]->GetFillColorScheme().GetType(), 1);
        EXPECT_FALSE(layers[0]->GetFillColorScheme().IsValid());
        EXPECT_EQ(layers[0]->GetProperties().fillColorSchemes.keys(), c.remembered);
        // The plain fill of a polygon layer.
        QColor fill;
        int brush = 0, pen = 0;
        ASSERT_TRUE(layers[0]->GetFillColorScheme().GetColor(0, &fill, &brush, &pen));
        EXPECT_EQ(fill, QColor(100, 100, 100));
        EXPECT_TRUE(controller.log.filter(QStringLiteral("datasets its geography does not hold")).size() == 1)
            << qPrintable(controller.log.join('\n'));
        ASSERT_EQ(read->GetLegendPane()->topLevelItemCount(), 1);
        read->GetMapCanvas()->ShutDownLayers();
    }
}

// Whether the user named the map is kept at the end of the record: a project read back keeps
// the typed name from being replaced by a proposed one. A record written before it ends earlier;
// read in a project between two other records, it reads as a proposed name and the records
// after it come back whole.
TEST_F(MapRecordTest, AMapNamedByTheUserStaysNamedAndEarlierRecordsReadAsProposed)
{
    const auto record = [&](bool named, const QString& title) {
        MMapWindow window(DateOnly);
        DataId none;
        EXPECT_TRUE(window.AddGeography(wells, QStringLiteral("Wells"), &none, 0));
        window.setWindowTitle(title);
        window.mapNameSetByUser = named;
        const QByteArray bytes = StreamBytes([&](QDataStream& out) { window.Save(out); });
        window.GetMapCanvas()->ShutDownLayers();
        return bytes;
    };
    // A record as the project writes it: tag, flags, payload length, payload.
    const auto framed = [](const QByteArray& payload) {
        return StreamBytes([&](QDataStream& out) {
            out << qint32(MSerial::Tag("mapw")) << qint32(0) << qint32(payload.size());
            out.writeRawData(payload.constData(), payload.size());
        });
    };
    const QByteArray named = record(true, QStringLiteral("Wells by depth"));
    const QByteArray proposed = record(false, QStringLiteral("Map: depth"));
    // Before the flag: the same record one byte shorter.
    const QByteArray earlier = named.left(named.size() - 1);
    struct Case
    {
        const char* what;
        QByteArray payload;
        QString title;
        bool named;
    };
    const Case cases[] = {
        { "named by the user", named, QStringLiteral("Wells by depth"), true },
        { "proposed", proposed, QStringLiteral("Map: depth"), false },
        { "written before the flag", earlier, QStringLiteral("Wells by depth"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<MMapWindow> direct = Read(c.payload, serializationVersionNumber);
        EXPECT_EQ(direct->windowTitle(), c.title);
        EXPECT_EQ(direct->mapNameSetByUser, c.named);
        direct->GetMapCanvas()->ShutDownLayers();

        controller.log.clear();
        LoadingVersionScope scope(serializationVersionNumber);
        QBuffer buffer;
        buffer.setData(framed(proposed) + framed(c.payload) + framed(named));
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        VELT_Progress progress("Opening project", "", "Cancel");
        QList<bool> flags;
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            MSerial* object = nullptr;
            in >> object;
            auto* window = dynamic_cast<MMapWindow*>(object);
            ASSERT_TRUE(window) << i;
            flags << window->mapNameSetByUser;
            titles << window->windowTitle();
            window->GetMapCanvas()->ShutDownLayers();
            delete window;
        }
        EXPECT_EQ(in.status(), QDataStream::Ok);
        EXPECT_EQ(flags, (QList<bool> { false, c.named, true }));
        EXPECT_EQ(titles, (QStringList { QStringLiteral("Map: depth"), c.title, QStringLiteral("Wells by depth") }));
        EXPECT_TRUE(controller.log.filter(QStringLiteral("Warning")).isEmpty())
            << qPrintable(controller.log.join('\n'));
    }
}
