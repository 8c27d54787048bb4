// The animated graph window's record as projects of older versions wrote it, assembled byte by
// byte: no record lengths (files before 202006), the frame and animation parts of the version, a
// small graph of the squares, the kind, and the dock layout from 120000 on. Records before 107000
// carry no time format and take the geography's; records before 120000 carry no layout and
// leave the statistics dock hidden; from 120000 the stored layout decides.

#include "../mapcanvas/MapFixture.h"

#include "GraphRecords.h"
#include "graphwindows/GraphWindowSetup.h"
#include "graphwindows/MAnimatedGraphWindow.h"
#include "graphwindows/MStatsView.h"
#include "layers/MMapLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MGraphWidget.h"

#include <QPointer>

#include <memory>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

constexpr int kTinyGraphTag = MSerial::Tag("tgrf");

// A graph whose record is the id of the geography it shows; its layer draws the geography's objects.
class TinyGraph : public MGraphWidget
{
public:
    static MSerial* Create() { return new TinyGraph; }
    int GetSerialId() const override { return kTinyGraphTag; }
    void ShowContextMenu(QMenu* menu) override { AddContextMenuSkeleton(menu); }
    MGeoLayer* Show(MGeoVectorData* geography)
    {
        auto* layer = new MMapLayer(MLayer::Polygons, geography);
        EXPECT_TRUE(layer->CreateGraphicsItems());
        mCanvas->AddGeoLayer(layer, 0);
        return layer;
    }
    void Save(QDataStream& stream) override
    {
        const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
        stream << qint32(layers.isEmpty() ? -1 : layers.first()->GetGeoData()->GetId());
    }
    void Restore(QDataStream& stream) override
    {
        qint32 id = -1;
        stream >> id;
        auto* geography = qobject_cast<MGeoVectorData*>(InstalledController()->GetGeoData().value(id, nullptr));
        if (!geography) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        Show(geography);
    }
};

// An old frame window's toolbar entry (geometry, dock 2 for the top area, three unused fields,
// shown), read by records from 110000 to 119999.
void WriteOldToolBar(QDataStream& out)
{
    out << QRect(0, 0, 100, 20) << qint32(2) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
}

constexpr qint64 kCurrentTime = 45;

// The window's record of the version, field by field as that version wrote them.
QByteArray OldRecord(int version, int geographyId, qint32 timeFormat, const QByteArray& layout)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(MSerial::Tag("angw")) << qint32(0);
    // The frame window: title, a null icon, position, size, maximized, minimized from 120000,
    // the next and own view ids.
    out << QStringLiteral("Kinds") << qint32(0) << QPoint(10, 20) << QSize(600, 400) << qint8(0);
    if (version >= 120000)
        out << qint8(0);
    out << qint32(8) << qint32(7);
    if (version >= 110000 && version <= 119999)
        WriteOldToolBar(out);
    // The animation: no synchronised windows, the current time, a reserved field, a field of its
    // own before 107000, the step (exact flag and six counts), from 107000 the numeric step and
    // the time format, from 110000 the loop flag and until 119999 the animation toolbar.
    out << qint32(0) << qint64(kCurrentTime) << qint64(0);
    if (version < 107000)
        out << qint64(0);
    out << qint8(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(10);
    if (version >= 107000)
        out << qint32(1) << timeFormat;
    if (version >= 110000)
        out << qint8(0);
    if (version >= 110000 && version <= 119999)
        WriteOldToolBar(out);
    // The graph, framed by its tag and flags only.
    out << qint32(kTinyGraphTag) << qint32(0) << qint32(geographyId);
    out << qint32(MAnimatedGraphWindow::HistogramKind);
    if (version >= 120000)
        out << layout;
    return bytes;
}

} // namespace

class AnimatedGraphWindowGatesTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        serialCreators().insert(kTinyGraphTag, &TinyGraph::Create);
        ASSERT_EQ(squares->GetTheTimeFormat(), DateOnly);
    }
    void TearDown() override
    {
        serialCreators().remove(kTinyGraphTag);
        MapFixture::TearDown();
    }

    // The layout of a histogram window of the squares, its dock shown or hidden.
    QByteArray Layout(bool dockShown)
    {
        MAnimatedGraphWindow window(DateAndTime);
        auto* graph = new TinyGraph;
        GraphWindowSetup::Graph setup;
        setup.widget = graph;
        setup.defaultTitle = QStringLiteral("Kinds");
        setup.buildLayer = [this, graph] { return graph->Show(squares); };
        EXPECT_TRUE(GraphWindowSetup::Run(window, MAnimatedGraphWindow::HistogramKind, QString(), setup));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        if (!dockShown)
            window.GetStatsView()->close();
        return window.saveState(0);
    }
};

TEST_F(AnimatedGraphWindowGatesTest, OlderRecordsTakeTheGeographysTimeFormatAndLeaveTheDockHiddenUntilTheLayoutIsStored)
{
    const QByteArray shown = Layout(true);
    const QByteArray hidden = Layout(false);
    ASSERT_NE(shown, hidden);
    struct Case
    {
        int version;
        QByteArray layout;
        TimeFormat format;
        bool dockShown;
    };
    // The records say dates and times; the squares have dates.
    const Case cases[] = {
        { 106999, QByteArray(), DateOnly, false },    { 107000, QByteArray(), DateAndTime, false },
        { 119999, QByteArray(), DateAndTime, false }, { 120000, shown, DateAndTime, true },
        { 120000, hidden, DateAndTime, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.dockShown);
        bool atEnd = false;
        std::unique_ptr<MAnimatedGraphWindow> read = ReadRecordAs<MAnimatedGraphWindow>(
            OldRecord(c.version, squares->GetId(), DateAndTime, c.layout), atEnd, c.version);
        ASSERT_TRUE(read);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(read->GetGraphKind(), int(MAnimatedGraphWindow::HistogramKind));
        EXPECT_EQ(read->GetTimeFormat(), c.format);
        EXPECT_EQ(read->GetCurrentTime(), kCurrentTime);
        ASSERT_TRUE(dynamic_cast<TinyGraph*>(read->GetGraphWidget()));
        EXPECT_EQ(read->GetGraphWidget()->GetLayerCanvas()->GetGeoLayers().size(), 1);
        ASSERT_TRUE(read->GetStatsView());
        EXPECT_EQ(!read->GetStatsView()->isHidden(), c.dockShown);
        EXPECT_EQ(read->GetStatsAction()->isChecked(), c.dockShown);
    }
}

TEST_F(AnimatedGraphWindowGatesTest, AnOldRecordOfAnUnknownKindOrCutShortLeavesTheStreamDamaged)
{
    // Without record lengths nothing after a damaged record can be found: the reader stops there.
    QByteArray unknownKind = OldRecord(107000, squares->GetId(), DateAndTime, QByteArray());
    unknownKind.replace(unknownKind.size() - 4, 4, QByteArray("\0\0\0\6", 4));
    const QByteArray whole = OldRecord(107000, squares->GetId(), DateAndTime, QByteArray());
    for (const QByteArray& bytes : { unknownKind, whole.left(whole.size() - 2), whole.left(30) }) {
        bool atEnd = true;
        ReadRecordAs<MAnimatedGraphWindow>(bytes, atEnd, 107000);
        EXPECT_FALSE(atEnd);
    }
}
