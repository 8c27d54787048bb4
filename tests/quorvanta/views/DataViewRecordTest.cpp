// The project tree's record: written and read back with folders, names, icons and expanded
// items; the layouts of older files read from bytes built by hand; nodes that name what the
// project does not hold left out; and the whole tree kept by a saved and opened project.

#include "DataViewFixture.h"
#include "LoadingVersionScope.h"
#include "ShellApplication.h"
#include "VersionNumbers.h"
#include "frames/MLogView.h"

#include <QBuffer>
#include <QHeaderView>
#include <QDataStream>
#include <QPixmap>
#include <QTemporaryDir>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// A solid 15 x 15 pixmap of one colour, as an icon is stored.
QPixmap Swatch(const QColor& colour)
{
    QPixmap pixmap(15, 15);
    pixmap.fill(colour);
    return pixmap;
}

// Node bytes written field by field as the record's layout says, for one file version.
class RecordWriter
{
public:
    explicit RecordWriter(int version) : mVersion(version), mOut(&mBytes, QIODevice::WriteOnly)
    {
        mOut.setVersion(QDataStream::Qt_5_4);
    }

    RecordWriter& Count(qint32 count)
    {
        mOut << count;
        return *this;
    }
    // Kind, text, icon, expanded byte (from 101000); the id when given.
    RecordWriter& Node(int kind, const QString& text, const QColor& colour, bool expanded, const qint32* id)
    {
        if (mVersion >= 101000)
            mOut << qint32(kind);
        else
            mOut << qint8(kind == 0 ? 1 : 0);
        mOut << text << Swatch(colour);
        if (mVersion >= 101000)
            mOut << qint8(expanded ? 1 : 0);
        if (id)
            mOut << *id;
        return *this;
    }
    RecordWriter& Geography(qint32 id, const QString& text, qint32 children)
    {
        return Node(0, text, Qt::blue, true, &id).Count(children);
    }
    // Files before 101000 give dataset nodes no children count.
    RecordWriter& Dataset(qint32 id, const QString& text, const QColor& colour, qint32 children = 0)
    {
        Node(1, text, colour, false, &id);
        return mVersion >= 101000 ? Count(children) : *this;
    }
    RecordWriter& Folder(const QString& text, bool expanded, qint32 children)
    {
        return Node(2, text, Qt::yellow, expanded, nullptr).Count(children);
    }
    const QByteArray& Bytes() const { return mBytes; }

private:
    int mVersion;
    QByteArray mBytes;
    QDataStream mOut;
};

class DataViewRecord : public DataViewFixture
{
protected:
    QByteArray Save()
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_4);
        view->Save(out);
        return bytes;
    }

    // Reads the bytes, as of the file version, into the emptied tree.
    bool Restore(const QByteArray& bytes, int version)
    {
        LoadingVersionScope scope(version);
        view->Clear();
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_4);
        return view->Restore(in);
    }

    static QColor IconColour(QTreeWidgetItem* item) { return item->icon(0).pixmap(15).toImage().pixelColor(7, 7); }
};

TEST_F(DataViewRecord, AnEmptyTreeIsOneZeroCount)
{
    EXPECT_EQ(Save(), QByteArray(4, '\0'));
    EXPECT_TRUE(Restore(Save(), serializationVersionNumber));
    EXPECT_EQ(view->topLevelItemCount(), 0);
}

TEST_F(DataViewRecord, FoldersNamesIconsAndExpandedItemsComeBack)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F"), Named("inner") });
    AddDataset(g, QStringLiteral("b"));
    Answering(Type(QStringLiteral("empty")), [&] { GeographyItem(g)->CreateDataFolder(); });
    view->FindDatasetItem(a)->parent()->setExpanded(true);
    GeographyItem(g)->setExpanded(true);
    const QString outline = Outline();
    ASSERT_EQ(outline, QStringLiteral("g:parcels(f:F(f:inner(d:a)),d:b,f:empty)"));

    const QByteArray bytes = Save();
    ASSERT_TRUE(Restore(bytes, serializationVersionNumber));
    EXPECT_EQ(Outline(), outline);
    MGeographyItem* geography = GeographyItem(g);
    EXPECT_TRUE(geography->isExpanded());
    EXPECT_FALSE(geography->child(0)->isExpanded());
    EXPECT_TRUE(geography->child(0)->child(0)->isExpanded());
    EXPECT_EQ(IconColour(geography->child(2)), QColor(210, 160, 40)); // the folder pictogram
    EXPECT_EQ(IconColour(view->FindDatasetItem(a)), QColor(30, 60, 200));
    EXPECT_EQ(view->FindDatasetItem(a)->toolTip(0), Source(g)->GetShortDescription(a));
    // The same tree writes the same bytes.
    EXPECT_EQ(Save(), bytes);
}

TEST_F(DataViewRecord, SiblingFoldersOfOneNameOrNoneAreNumbered)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    RecordWriter record(serializationVersionNumber);
    record.Count(1).Geography(g, QStringLiteral("parcels"), 4);
    record.Folder(QStringLiteral("X"), false, 0).Folder(QStringLiteral("X"), false, 0);
    record.Folder(QString(), false, 0).Folder(QString(), false, 0);
    ASSERT_TRUE(Restore(record.Bytes(), serializationVersionNumber));
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(f:X,f:X 2,f:Folder,f:Folder 2)"));
}

TEST_F(DataViewRecord, OldLayoutsAreRead)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"));
    // No values: not valid.
    const DataId empty = DataId(Source(g)->NewVectorDataset(QStringLiteral("none"), DataTypeCode::Decimal,
                                                            MVectorDataset::TimeSlice, 1, QString()));

    // 100999: one-byte kinds, no expanded byte, no children of datasets, no folders.
    RecordWriter oldest(100999);
    oldest.Count(1).Geography(g, QStringLiteral("stored"), 2);
    oldest.Dataset(a, QStringLiteral("a stored"), Qt::red).Dataset(empty, QStringLiteral("none"), Qt::red);
    ASSERT_TRUE(Restore(oldest.Bytes(), 100999));
    // Texts and icons are taken as stored.
    EXPECT_EQ(Outline(), QStringLiteral("g:stored(d:a stored,d:none)"));
    EXPECT_EQ(IconColour(view->FindDatasetItem(a)), QColor(Qt::red));
    // Files before 201007 show a dataset without valid data with the empty-data pictogram, a
    // grey frame whose centre is clear.
    EXPECT_EQ(IconColour(view->FindDatasetItem(empty)), QColor(0, 0, 0, 0));

    // 119999: folders, whose names become the datasets' paths.
    RecordWriter folders(119999);
    folders.Count(1).Geography(g, QStringLiteral("parcels"), 1).Folder(QStringLiteral("F"), true, 2);
    folders.Dataset(a, QStringLiteral("a"), Qt::red).Dataset(empty, QStringLiteral("none"), Qt::red);
    ASSERT_TRUE(Restore(folders.Bytes(), 119999));
    EXPECT_EQ(Path(a), "F");
    EXPECT_EQ(Path(empty), "F");
    EXPECT_TRUE(GeographyItem(g)->child(0)->isExpanded());

    // Up to 201006 a dataset without valid data shows the empty-data icon; from 201007 the
    // stored icon stays.
    for (const int version : { 201006, 201007 }) {
        RecordWriter record(version);
        record.Count(1).Geography(g, QStringLiteral("parcels"), 2);
        record.Dataset(a, QStringLiteral("a"), Qt::red).Dataset(empty, QStringLiteral("none"), Qt::red);
        ASSERT_TRUE(Restore(record.Bytes(), version));
        EXPECT_EQ(IconColour(view->FindDatasetItem(a)), QColor(Qt::red)) << version;
        EXPECT_EQ(IconColour(view->FindDatasetItem(empty)), version == 201006 ? QColor(0, 0, 0, 0) : QColor(Qt::red))
            << version;
    }
}

TEST_F(DataViewRecord, NodesNamingWhatTheProjectLacksAreLeftOut)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"), { Named("F") });
    const DataId b = AddDataset(g, QStringLiteral("b"));
    RecordWriter record(serializationVersionNumber);
    record.Count(2).Geography(g + 500, QStringLiteral("gone"), 1).Dataset(a, QStringLiteral("a"), Qt::red);
    record.Geography(g, QStringLiteral("parcels"), 2).Dataset(b + 77, QStringLiteral("lost"), Qt::red, 1);
    record.Dataset(b, QStringLiteral("b below lost"), Qt::red).Dataset(b, QStringLiteral("b again"), Qt::red);
    ASSERT_TRUE(Restore(record.Bytes(), serializationVersionNumber));
    // What the project holds is all there, a by its path.
    EXPECT_EQ(Outline(), QStringLiteral("g:parcels(d:b again,f:F(d:a))"));
    EXPECT_TRUE(controller->GetLogView()->toPlainText().contains(QStringLiteral("left out")));
}

TEST_F(DataViewRecord, DamagedRecordsAreRefusedWithoutCrashing)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    RecordWriter good(serializationVersionNumber);
    good.Count(1).Geography(g, QStringLiteral("parcels"), 1).Folder(QStringLiteral("F"), false, 0);
    const QByteArray bytes = good.Bytes();
    // Every truncation, a count beyond the bytes, a kind the tree never writes, a folder at top
    // level.
    for (int length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(Restore(bytes.left(length), serializationVersionNumber)) << length;
    RecordWriter huge(serializationVersionNumber);
    huge.Count(0x7fffffff);
    EXPECT_FALSE(Restore(huge.Bytes(), serializationVersionNumber));
    RecordWriter kind(serializationVersionNumber);
    kind.Count(1).Node(7, QStringLiteral("?"), Qt::red, false, nullptr).Count(0);
    EXPECT_FALSE(Restore(kind.Bytes(), serializationVersionNumber));
    RecordWriter top(serializationVersionNumber);
    top.Count(1).Folder(QStringLiteral("F"), false, 0);
    EXPECT_FALSE(Restore(top.Bytes(), serializationVersionNumber));
}

TEST_F(DataViewRecord, ASavedProjectKeepsTheTree)
{
    const int g = AddGeography(QStringLiteral("parcels"));
    const DataId a = AddDataset(g, QStringLiteral("a"));
    AddDataset(g, QStringLiteral("b"));
    Answering(Type(QStringLiteral("empty")), [&] { GeographyItem(g)->CreateDataFolder(); });
    // Sorted through the header's menu.
    QTimer::singleShot(0, [] {
        if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) {
            ADD_FAILURE() << "the header's menu did not open";
            return;
        }
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(menu->actions().size(), 1);
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(menu->actions().first()).center());
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->header()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->header()->viewport(), &event);
    GeographyItem(g)->setExpanded(true);
    const QString outline = Outline();
    ASSERT_EQ(outline, QStringLiteral("g:parcels(d:a,d:b,f:empty)"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tree.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    EXPECT_EQ(Outline(), outline);
    EXPECT_TRUE(GeographyItem(g)->isExpanded());
    EXPECT_NE(view->FindDatasetItem(a), nullptr);
    EXPECT_FALSE(controller->IsProjectDirty());
}

} // namespace
