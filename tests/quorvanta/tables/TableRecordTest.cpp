// The 'tabl' view record: the animating window's part, the geography's id and, from 1.20.0 on, the
// window's toolbar and dock state; records of older layouts are built here byte by byte.

#include "TableFixture.h"

#include "LoadingVersionScope.h"
#include "VersionNumbers.h"
#include "base/MSerial.h"

#include <QBuffer>
#include <QDataStream>
#include <QPixmap>
#include <QRect>

namespace {

// Table records are made in two ways, by saving an open table or by writing the fields of an older
// layout by hand, and are then read into a fresh MAbstractTableView. LoadingVersionScope tells the
// reader which version the bytes follow, so it has to be in place before Restore. The tests judge
// both the stream's status and the table that comes out, for whole, truncated and wrongly
// addressed records.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The frame window's and the animating window's fields as a file of the version holds them, for a
// window at the time, followed by the table's own fields.
QByteArray OldRecord(int version, qint64 time, qint32 geographyId, bool withState)
{
    // The casts fix the width of each field: a bare 0 would go out as four bytes where qint8(0)
    // takes one, and the reader would find every later field shifted.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_4);
    out << QStringLiteral("Table: wells");
    if (version > 170001)
        out << qint8(0);
    out << QPixmap() << QPoint(10, 20) << QSize(400, 300) << qint8(0);
    if (version >= 120000)
        out << qint8(0);
    out << qint32(40) << qint32(31);
    const auto oldToolBar = [&out] {
        out << QRect(0, 0, 100, 20) << qint32(2) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
    };
    // Of the versions used here only 119999 gets the toolbar block, and it gets it twice: once
    // here for the first window's fields and again further down.
    if (version >= 110000 && version <= 119999)
        oldToolBar();
    // No synchronised views; the time; the reserved field.
    out << qint32(0) << qint64(time) << qint64(0);
    if (version < 107000)
        out << qint64(0);
    if (version >= 101000)
        out << qint8(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0) << qint32(0) << qint32(0);
    if (version >= 107000)
        out << qint32(0) << qint32(DateOnly);
    if (version >= 110000)
        out << qint8(0);
    if (version >= 110000 && version <= 119999)
        oldToolBar();
    // The id alone stands for the geography. With state, a null QByteArray follows, which still
    // takes four bytes in the stream.
    out << geographyId;
    if (withState)
        out << QByteArray();
    return bytes;
}

} // namespace

class TableRecord : public TableFixture
{
};

TEST_F(TableRecord, ATableRoundTripsItsGeographyAndTime)
{
    MGeoVectorData* wells = AddPoints(4);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2, 3, 4 });
    MAbstractTableView* table = OpenTable(wells);
    table->SetCurrentTime(60);
    EXPECT_EQ(table->GetSerialId(), 0x7461626C);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_4);
        table->Save(out);
    }
    // Save has just written the current layout, so the reader is set to the same version.
    LoadingVersionScope scope(serializationVersionNumber);
    MAbstractTableView restored;
    QDataStream in(&bytes, QIODevice::ReadOnly);
    in.setVersion(QDataStream::Qt_5_4);
    restored.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    // Reading too few fields would leave the status Ok, so the end of the stream is checked as
    // well.
    EXPECT_TRUE(in.atEnd());
    ASSERT_TRUE(restored.GetTable());
    EXPECT_EQ(restored.GetTable()->GetGeography(), wells);
    EXPECT_EQ(restored.GetCurrentTime(), 60);
    EXPECT_EQ(restored.GetTable()->GetModel()->columnCount(), 1);
    EXPECT_EQ(restored.GetTable()->GetModel()->rowCount(), 4);
}

TEST_F(TableRecord, OlderLayoutsAreReadByTheirVersion)
{
    MGeoVectorData* wells = AddPoints(2);
    AddDecimals(wells, QStringLiteral("depth"), { 1, 2 });
    const struct
    {
        // 119999 and 120000 lie on either side of a layout change: the first is the last with
        // toolbar blocks, the second the first with the trailing state.
        int version;
        bool withState;
    } cases[] = { { 105000, false }, { 107000, false }, { 119999, false }, { 120000, true } };
    for (const auto& c : cases) {
        const QByteArray bytes = OldRecord(c.version, 70, wells->GetId(), c.withState);
        LoadingVersionScope scope(c.version);
        MAbstractTableView restored;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_4);
        restored.Restore(in);
        EXPECT_EQ(in.status(), QDataStream::Ok) << c.version;
        EXPECT_TRUE(in.atEnd()) << c.version;
        ASSERT_TRUE(restored.GetTable()) << c.version;
        EXPECT_EQ(restored.GetTable()->GetGeography(), wells) << c.version;
        EXPECT_EQ(restored.GetCurrentTime(), 70) << c.version;
        EXPECT_EQ(restored.GetViewId(), 31) << c.version;
    }
}

TEST_F(TableRecord, ARecordOfAGeographyTheProjectDoesNotHoldIsDamaged)
{
    MGeoVectorData* wells = AddPoints(2);
    // The bytes are as complete as in the 120000 case above, so the corrupt status comes from the
    // id, which is 50 past that of the one geography added.
    const QByteArray bytes = OldRecord(120000, 0, wells->GetId() + 50, true);
    LoadingVersionScope scope(120000);
    MAbstractTableView restored;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_5_4);
    restored.Restore(in);
    EXPECT_EQ(in.status(), QDataStream::ReadCorruptData);
    EXPECT_FALSE(restored.GetTable());
}

TEST_F(TableRecord, TheRegistryMakesATableFromItsTag)
{
    ASSERT_TRUE(serialCreators().contains(MSerial::Tag("tabl")));
    // The creator hands over a new object, which the test owns and deletes through its base.
    MSerial* made = serialCreators().value(MSerial::Tag("tabl"))();
    EXPECT_TRUE(dynamic_cast<MAbstractTableView*>(made));
    delete made;
}

TEST_F(TableRecord, ATruncatedRecordIsRefusedWithoutATable)
{
    MGeoVectorData* wells = AddPoints(2);
    const QByteArray whole = OldRecord(120000, 0, wells->GetId(), true);
    LoadingVersionScope scope(120000);
    // Length 9 ends inside the title, after its four length bytes and two and a half UTF-16
    // characters. Nine bytes off the end take the id, the state's four bytes and the single byte
    // before them.
    for (const int length : { 0, 9, int(whole.size()) - 9 }) {
        MAbstractTableView restored;
        QDataStream in(whole.left(length));
        in.setVersion(QDataStream::Qt_5_4);
        restored.Restore(in);
        EXPECT_NE(in.status(), QDataStream::Ok) << length;
        EXPECT_EQ(restored.GetTable(), nullptr) << length;
    }
}
