// The records of the canvases and the map layer: the "lcnv" view state in its four layouts, the
// "mpcv" map canvas with its layers in the current and two older layouts, "mplr" on its own,
// truncated and damaged records, and a layer whose geography the project no longer has.

#include "MapFixture.h"

#include "../layers/OldLayerRecords.h"
#include "LoadingVersionScope.h"
#include "StreamBytes.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"

#include <QBuffer>
#include <QProgressDialog>
#include <QtEndian>

#include <limits>

namespace {

// Feeds saved canvas bytes back through Restore and compares the canvas that results. ViewState
// and OldLayerRecord supply records built field by field, SavedMap supplies one saved from a
// filled window, and Reader wraps the bytes in a stream. The layout Restore expects follows from
// the LoadingVersionScope, so a scope of the matching version has to be alive around each read.
// Most map canvas tests go through RestoreInto, which also opens a progress dialog and checks the
// stream status. Damaged records are judged by the status of the stream and by what the canvas
// holds afterwards.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// Gives the tests the scale and centre that Restore took from the record. No canvas of this class
// is shown or laid out here, so these values are compared instead of the view's transform.
class RestoredCanvas : public MLayerCanvas
{
public:
    double Scale() const { return GetRestoredScale(); }
    QPointF Centre() const { return GetRestoredCenter(); }
};

// Writes each double as eight little-endian bytes whatever byte order the stream is set to,
// because writeRawData copies bytes without converting them.
void WriteRawDoubles(QDataStream& out, std::initializer_list<double> values)
{
    for (double value : values) {
        uchar raw[8];
        qToLittleEndian<double>(value, raw);
        out.writeRawData(reinterpret_cast<const char*>(raw), 8);
    }
}

const QFont kFont(QStringLiteral("lucida"), 9);

// The view state of a canvas showing x 1..31 and y 2..42 at scale 2.5 around (7, 8), in the
// layout of the version.
QByteArray ViewState(int version)
{
    return StreamBytes([version](QDataStream& out) {
        if (version >= 400000) {
            // QRectF takes x, y, width and height, so 30 by 40 from (1, 2) reaches 31 and 42, the
            // edges that the older layouts store instead.
            out << QRectF(1, 2, 30, 40) << 2.5 << qint8(0) << QPointF(7, 8) << kFont;
        } else if (version >= 180000) {
            // The raw edges come as left, top, right, bottom; the layout below streams the same
            // four as left, right, top, bottom. Reading one in the order of the other would swap 2
            // and 31.
            WriteRawDoubles(out, { 1, 2, 31, 42 });
            out << qint8(0) << QPointF(7, 8) << QRectF(0, 0, 75, 10) << qint32(99) << kFont;
        } else if (version >= 112001) {
            out << 1.0 << 31.0 << 2.0 << 42.0 << qint8(0) << QPointF(7, 8) << QRectF(0, 0, 75, 10) << qint32(99)
                << kFont;
        } else {
            // This layout has neither the qint8 nor the centre point, so there is no zoomed view
            // to bring back and the canvas is expected to come up fitted.
            out << 1.0 << 31.0 << 2.0 << 42.0 << 3.0 << 4.0 << 5.0 << 6.0 << qint32(99) << kFont << 1.5;
        }
    });
}

// The caller owns the stream and must declare the buffer before it, so that the stream is
// destroyed first. The buffer has to be a fresh one, since QBuffer ignores setData while it is
// open.
QDataStream* Reader(QBuffer& buffer, const QByteArray& bytes)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return new QDataStream(&buffer);
}

} // namespace

TEST(LayerCanvasRecord, FourLayoutsRestoreTheSameWorld)
{
    // The versions sit on both sides of each layout change: 400000 and 399999, 180000 and 179999,
    // 112001 and 112000. A comparison that is off by one in the reader would pick the wrong layout
    // for one of them.
    const struct
    {
        int version;
        bool fit;
    } cases[] = { { 400021, false }, { 400000, false }, { 399999, false }, { 180000, false },
                  { 179999, false }, { 112001, false }, { 112000, true },  { 100000, true } };
    for (const auto& c : cases) {
        LoadingVersionScope scope(c.version);
        RestoredCanvas canvas;
        QBuffer buffer;
        std::unique_ptr<QDataStream> in(Reader(buffer, ViewState(c.version)));
        canvas.Restore(*in);
        EXPECT_EQ(in->status(), QDataStream::Ok) << c.version;
        // The reader must also consume the values it has no use for, such as the 99. In a map
        // canvas record the layer count follows directly, and a field left over would be taken for
        // it.
        EXPECT_TRUE(in->atEnd()) << c.version;
        EXPECT_EQ(canvas.GetWorldRect(), QRectF(1, 2, 30, 40)) << c.version;
        EXPECT_EQ(canvas.IsZoomedToFit(), c.fit) << c.version;
        // In the three newer layouts the font is the last field, so a correct size also shows that
        // the fields before it were read at their right widths.
        EXPECT_EQ(canvas.GetFont().pointSize(), 9) << c.version;
        if (!c.fit) {
            // Current layouts keep the scale; older ones derive it as 75 / 30.
            EXPECT_DOUBLE_EQ(canvas.Scale(), 2.5) << c.version;
            EXPECT_EQ(canvas.Centre(), QPointF(7, 8)) << c.version;
        }
    }
}

TEST(LayerCanvasRecord, RoundTripKeepsWorldScaleFitAndFont)
{
    MLayerCanvas written;
    written.resize(300, 200);
    written.SetWorldRect(QRectF(-5, 0, 10, 20));
    QFont font(QStringLiteral("lucida"), 14);
    written.SetFont(font);
    // This sets the view's transform directly and not through a zoom of the canvas, which is why
    // the restored canvas is still expected to be fitted.
    written.scale(3, -3);
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { written.Save(out); });

    LoadingVersionScope scope(serializationVersionNumber);
    RestoredCanvas read;
    QBuffer buffer;
    std::unique_ptr<QDataStream> in(Reader(buffer, bytes));
    read.Restore(*in);
    EXPECT_EQ(in->status(), QDataStream::Ok);
    EXPECT_TRUE(in->atEnd());
    EXPECT_EQ(read.GetWorldRect(), QRectF(-5, 0, 10, 20));
    EXPECT_TRUE(read.IsZoomedToFit());
    EXPECT_EQ(read.GetFont().pointSize(), 14);
}

TEST(LayerCanvasRecord, TruncatedOrDamagedViewStateLeavesTheCanvasAlone)
{
    LoadingVersionScope scope(serializationVersionNumber);
    const QByteArray whole = ViewState(400021);
    // The cuts include the empty record and leave out the whole one. At length 33 the four doubles
    // of the world rectangle are complete, yet the canvas must keep its null world: nothing may be
    // applied until the whole view state has been read.
    for (int length = 0; length < whole.size(); length += 3) {
        RestoredCanvas canvas;
        QBuffer buffer;
        std::unique_ptr<QDataStream> in(Reader(buffer, whole.left(length)));
        canvas.Restore(*in);
        EXPECT_NE(in->status(), QDataStream::Ok) << length;
        EXPECT_TRUE(canvas.GetWorldRect().isNull()) << length;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // These records have their full length, so only a check of the values can reject them: a NaN
    // edge, a negative width and an infinite height. The reader has to set ReadCorruptData itself,
    // because the stream meets no error of its own.
    for (const QRectF& world : { QRectF(nan, 0, 1, 1), QRectF(0, 0, -1, 1), QRectF(0, 0, 1, HUGE_VAL) }) {
        RestoredCanvas canvas;
        QBuffer buffer;
        std::unique_ptr<QDataStream> in(Reader(
            buffer, StreamBytes([&](QDataStream& out) { out << world << 2.5 << qint8(0) << QPointF(7, 8) << kFont; })));
        canvas.Restore(*in);
        EXPECT_EQ(in->status(), QDataStream::ReadCorruptData);
        EXPECT_TRUE(canvas.GetWorldRect().isNull());
    }
    // A scale that cannot be shown restores as the whole world.
    RestoredCanvas canvas;
    QBuffer buffer;
    std::unique_ptr<QDataStream> in(Reader(buffer, StreamBytes([&](QDataStream& out) {
                                               out << QRectF(0, 0, 1, 1) << -4.0 << qint8(0) << QPointF(7, 8) << kFont;
                                           })));
    canvas.Restore(*in);
    EXPECT_TRUE(canvas.IsZoomedToFit());
}

TEST(LayerCanvasRecord, ProgressNameCutsLongWindowNames)
{
    EXPECT_EQ(MMapCanvas::ProgressName(QString(25, 'a')), QString(25, 'a'));
    // The limit of 25 counts the dots: 26 characters become 22 plus 3.
    EXPECT_EQ(MMapCanvas::ProgressName(QString(26, 'b')), QString(22, 'b') + QStringLiteral("..."));
    EXPECT_EQ(MMapCanvas::ProgressName(QString()), QString());
}

class MapCanvasRecordTest : public MapFixture
{
protected:
    // The window that wrote the record is destroyed on return, so a later restore has only the
    // bytes and the project's geographies to work from.
    QByteArray SavedMap()
    {
        StandInMapWindow window;
        FillMap(window);
        squareLayer->SetName(QStringLiteral("Counties"));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        window.canvas->Save(out);
        return bytes;
    }

    // Restores the bytes into a new window's canvas under an open progress dialog.
    void RestoreInto(StandInMapWindow& window, const QByteArray& bytes, int version,
                     QDataStream::Status expected = QDataStream::Ok)
    {
        LoadingVersionScope scope(version);
        VELT_Progress progress("Opening project", "", "Cancel");
        QBuffer buffer;
        std::unique_ptr<QDataStream> in(Reader(buffer, bytes));
        window.canvas->Restore(*in);
        EXPECT_EQ(in->status(), expected);
        // The label has to be copied while progress is still in scope, as the tests look at it
        // after the dialog has gone.
        progressText = VELT_Progress::Dialog() ? VELT_Progress::Dialog()->labelText() : QString();
    }

    QString progressText;
};

TEST_F(MapCanvasRecordTest, MapCanvasRoundTripRestoresItsLayersInOrder)
{
    const QByteArray bytes = SavedMap();
    StandInMapWindow window(QStringLiteral("A map with a long name, 31 chars"));
    RestoreInto(window, bytes, serializationVersionNumber);
    // The first 22 characters end just before the comma, and the dots replace the rest.
    EXPECT_EQ(progressText, QStringLiteral("Creating \"A map with a long name...\""));
    const QList<MGeoLayer*> layers = window.canvas->GetGeoLayers();
    ASSERT_EQ(layers.size(), 2);
    EXPECT_EQ(layers[0]->GetGeoData(), wells);
    EXPECT_EQ(layers[0]->GetLayerType(), MLayer::Points);
    EXPECT_EQ(layers[1]->GetGeoData(), squares);
    EXPECT_EQ(layers[1]->GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(layers[1]->GetName(), QStringLiteral("Counties"));
    EXPECT_EQ(layers[1]->GetFillColorScheme().GetType(), 4);
    EXPECT_EQ(layers[1]->GetObjectCount(), 3);
    EXPECT_EQ(layers[0]->GetObjectCount(), 2);
    // The first layer in the list is drawn on top, so with two layers the z values run 1, 0.
    EXPECT_EQ(layers[0]->GetZValue(), 1);
    EXPECT_EQ(layers[1]->GetZValue(), 0);
    EXPECT_EQ(window.canvas->GetWorldRect(), QRectF(0, 0, 50, 10));
    EXPECT_TRUE(window.canvas->IsZoomedToFit());
    EXPECT_TRUE(controller.log.isEmpty()) << controller.log.join('\n').toStdString();
}

TEST_F(MapCanvasRecordTest, LayerOfAGeographyTheProjectLacksEndsTheRestoreWithAWarning)
{
    const QByteArray bytes = SavedMap();
    // The squares, second in the record, leave the project.
    controller.GetGeoData().remove(squares->GetId());
    StandInMapWindow window;
    // The status is still expected to be Ok: a missing geography is reported in the log and does
    // not count as damage to the stream.
    RestoreInto(window, bytes, serializationVersionNumber);
    const QList<MGeoLayer*> layers = window.canvas->GetGeoLayers();
    ASSERT_EQ(layers.size(), 1);
    EXPECT_EQ(layers[0]->GetGeoData(), wells);
    EXPECT_TRUE(controller.log.join('\n').contains(QStringLiteral("geography the project does not have")))
        << controller.log.join('\n').toStdString();
    // The squares return to the project so that in the second case only the id 12345 is unknown.
    controller.GetGeoData().insert(squares->GetId(), squares);

    // In the layout before tagged layers the canvas looks the geography up itself.
    controller.log.clear();
    const QByteArray older = StreamBytes([&](QDataStream& out) {
        out.writeRawData(ViewState(399999).constData(), ViewState(399999).size());
        // The record stops after the name, without any layer payload. As RestoreInto expects Ok,
        // the lookup has to give up before it reads on, or the stream would run past its end.
        out << qint32(1) << qint32(12345) << QStringLiteral("Gone");
    });
    StandInMapWindow olderWindow;
    RestoreInto(olderWindow, older, 399999);
    EXPECT_TRUE(olderWindow.canvas->GetGeoLayers().isEmpty());
    EXPECT_TRUE(controller.log.join('\n').contains(QStringLiteral("geography the project does not have")));
}

TEST_F(MapCanvasRecordTest, RecordsBeforeTaggedLayersRestoreFromTheGeographyId)
{
    // 3.99.999: the canvas, then per layer its geography id, name and the layer's own payload
    // with one trailing int.
    const QByteArray v399999 = StreamBytes([&](QDataStream& out) {
        // The view state is copied raw because streaming a QByteArray would put its length in
        // front.
        out.writeRawData(ViewState(399999).constData(), ViewState(399999).size());
        out << qint32(1) << qint32(squares->GetId()) << QStringLiteral("Old squares");
        // The geography id appears a second time here, since the layer's own payload begins with
        // it.
        out << qint32(squares->GetId()) << TimeStamp(0, 100, true, true) << qint32(0);
        const QByteArray layer = OldLayerRecord(399999, MLayer::Polygons);
        out.writeRawData(layer.constData(), layer.size());
        out << qint32(77);
    });
    StandInMapWindow window;
    RestoreInto(window, v399999, 399999);
    ASSERT_EQ(window.canvas->GetGeoLayers().size(), 1);
    const MGeoLayer* layer = window.canvas->GetGeoLayers().first();
    EXPECT_EQ(layer->GetGeoData(), squares);
    EXPECT_EQ(layer->GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(layer->GetObjectCount(), 3);
    // The record marks neighbours through weight set 5, which the geography does not have.
    EXPECT_FALSE(layer->GetUseSelectedObjectWeightSet());
    EXPECT_EQ(layer->GetSelectedObjectWeightSetId(), -1);
    // The recorded world of 30 by 40 from (1, 2) gives way to the extent of the restored layer. A
    // union of the two would reach y 42 instead of 10.
    EXPECT_EQ(window.canvas->GetWorldRect(), QRectF(0, 0, 50, 10));

    // 1.10.000: three more values after the canvas, an extra int per layer, and the legacy layer
    // layout with its space-time box, whose time becomes an open range.
    const QByteArray v110000 = StreamBytes([&](QDataStream& out) {
        out.writeRawData(ViewState(110000).constData(), ViewState(110000).size());
        out << qint32(4) << qint32(5) << QPoint(6, 7);
        out << qint32(1) << qint32(squares->GetId()) << qint32(0) << QStringLiteral("Oldest squares");
        out << qint32(squares->GetId()) << qint32(3);
        // The box holds the lower x, y and time, then the upper ones. Its times 0.5 and 100.9 are
        // expected back as 0 and 100, so the fractions are cut off; rounding would give 101.
        WriteRawDoubles(out, { 0, 0, 0.5, 50, 10, 100.9 });
        const QByteArray layer = OldLayerRecord(110000, MLayer::Polygons);
        out.writeRawData(layer.constData(), layer.size());
        out << qint32(88);
    });
    StandInMapWindow oldest;
    RestoreInto(oldest, v110000, 110000);
    ASSERT_EQ(oldest.canvas->GetGeoLayers().size(), 1);
    const MGeoLayer* legacy = oldest.canvas->GetGeoLayers().first();
    EXPECT_EQ(legacy->GetGeoData(), squares);
    EXPECT_EQ(legacy->GetLayerType(), MLayer::Polygons);
    EXPECT_EQ(legacy->GetTimeStamp(), TimeStamp(0, 100, false, false));
    EXPECT_TRUE(oldest.canvas->IsZoomedToFit());
}

TEST_F(MapCanvasRecordTest, MapLayerRecordOnItsOwn)
{
    StandInMapWindow window;
    FillMap(window);
    squareLayer->SetName(QStringLiteral("Counties"));
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        out << *squareLayer;
    }
    EXPECT_EQ(bytes.left(4), QByteArray("mplr"));
    LoadingVersionScope scope(serializationVersionNumber);
    QBuffer buffer;
    std::unique_ptr<QDataStream> in(Reader(buffer, bytes));
    MSerial* record = nullptr;
    *in >> record;
    // Ownership is taken before the assertion below, which returns from the test on failure and
    // would otherwise leak the record.
    std::unique_ptr<MSerial> owned(record);
    auto* layer = dynamic_cast<MMapLayer*>(record);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->GetGeoData(), squares);
    EXPECT_EQ(layer->GetName(), QStringLiteral("Counties"));
    EXPECT_EQ(layer->GetTimeStamp(), TimeStamp(0, 100, true, true));
    EXPECT_TRUE(in->atEnd());
}

TEST_F(MapCanvasRecordTest, TruncatedMapCanvasRecordsEndCleanly)
{
    const QByteArray whole = SavedMap();
    for (int length = 0; length < whole.size(); length += 7) {
        StandInMapWindow window;
        LoadingVersionScope scope(serializationVersionNumber);
        VELT_Progress progress("Opening project", "", "Cancel");
        QBuffer buffer;
        std::unique_ptr<QDataStream> in(Reader(buffer, whole.left(length)));
        // Restore is called directly because RestoreInto expects one fixed status, while here only
        // the number of layers is bounded. A cut behind the first layer may leave that layer in
        // place.
        window.canvas->Restore(*in);
        EXPECT_LE(window.canvas->GetGeoLayers().size(), 2) << length;
    }
    // A layer count beyond what the bytes can hold is refused before anything is read.
    const QByteArray huge = StreamBytes([&](QDataStream& out) {
        out.writeRawData(ViewState(400021).constData(), ViewState(400021).size());
        out << qint32(1000000);
    });
    StandInMapWindow window;
    // ReadCorruptData tells a refused count from a read that simply ran out of bytes, which
    // QDataStream reports as ReadPastEnd.
    RestoreInto(window, huge, serializationVersionNumber, QDataStream::ReadCorruptData);
    EXPECT_TRUE(window.canvas->GetGeoLayers().isEmpty());
}
