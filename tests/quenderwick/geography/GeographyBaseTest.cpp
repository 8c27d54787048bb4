/*
 * Checks what MGeoData gives a geography: ids drawn from a class-wide counter, the stored record
 * in several layouts, listener connections, selection layers with their managing views, and the
 * static flag. The record tests write a TestGeography with Saved or build the bytes by hand, then
 * read them through Restore into another object. The id counter and the loading version are shared
 * by the whole process, so a test that relies on exact ids sets the counter first, and a test that
 * reads a record holds a LoadingVersionScope.
 */
#include "MLinker.h"
#include "MMetaData.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include "GeographyTestSupport.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"

#include <QBuffer>
#include <QDataStream>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Hears the dataset signals of the data source, but not the geography's renames.
class DatasetOnlyListener : public QObject
{
    Q_OBJECT
public slots:
    // The bodies stay empty because only the presence of the slots counts: AddListener takes any
    // QObject and finds out at run time whether it can connect.
    void DatasetsDyingSlot(const QList<DataId>&) {}
    void DatasetsAddedSlot(const QList<DataId>&, bool) {}
    void DatasetsChangedSlot(const QList<DataId>&) {}
    void DatasetNameChangedSlot(const DataId&, const QString&) {}
    void SuspendDataUsageSlot(MDataSource*) {}
    void ResumeDataUsageSlot(MDataSource*) {}
};

// Adds the rename slot that DatasetOnlyListener lacks, which is the whole difference between a
// listener that AddListener accepts and one that it refuses.
class Listener : public DatasetOnlyListener
{
    Q_OBJECT
public:
    QStringList names;
public slots:
    void GeographyNameChangedSlot(MGeoData*, const char* name) { names << QString::fromLocal8Bit(name); }
};

// Has the three model slots and none of the dataset slots, so it fits AddVariogramModelListener;
// DatasetOnlyListener has none of these and is refused there.
class VariogramListener : public QObject
{
    Q_OBJECT
public:
    int added = 0;
public slots:
    void VariogramModelAddedSlot(const DataId&, qint32) { ++added; }
    void VariogramModelRemovedSlot(const DataId&, qint32) {}
    void VariogramModelChangedSlot(const DataId&, qint32) {}
};

// The least that makes an MLinker usable: it hands the layers to the base class, so a test can
// watch the link between a view and the layers end when either side is destroyed.
class View : public MLinker
{
public:
    explicit View(MAttributes* layers) : MLinker(layers) {}
    bool UpdateView() override { return true; }
    void ClearViewSelection() override {}
};

} // namespace

TEST(GeographyBase, IdsComeFromTheClassCounter)
{
    // The constructor takes the counter's value and then advances it, so a start of 40 gives 40
    // and 41 and leaves 42.
    MGeoData::SetNextId(40);
    TestGeography a(QStringLiteral("a"));
    TestGeography b(QStringLiteral("b"));
    EXPECT_EQ(40, a.GetId());
    EXPECT_EQ(41, b.GetId());
    EXPECT_EQ(42, MGeoData::GetNextId());
    EXPECT_EQ(-1, a.GetParentId());
    EXPECT_FALSE(a.IsStatic());
}

TEST(GeographyBase, IdsPastTheSixteenBitRangeAreRefusedNotWrapped)
{
    // Dataset ids hold the geography id as a signed 16-bit number, so 32767 is the last one.
    MGeoData::SetNextId(32767);
    TestGeography last(QStringLiteral("last"));
    EXPECT_EQ(32767, last.GetId());
    // The counter stands at 32768 after the last good id. The refused construction must not
    // advance it, and it must not wrap to a negative id either.
    EXPECT_THROW(TestGeography(QStringLiteral("one too many")), velt_error);
    EXPECT_EQ(32768, MGeoData::GetNextId());

    // A stored id or counter outside that range is a damaged record.
    const struct
    {
        qint32 id;
        // In turn: an id one past the top, a negative id, a negative counter, and a counter of
        // 40000, which lies beyond the 32768 that a full range leaves behind.
        qint32 nextId;
    } damaged[] = { { 32768, 32769 }, { -2, 1 }, { 3, -7 }, { 3, 40000 } };
    for (const auto& c : damaged) {
        // Needed in each round: the counter is still 32768 from the part above, and constructing a
        // geography at that value throws.
        MGeoData::SetNextId(0);
        TestGeography saved(QStringLiteral("g"));
        QByteArray bytes = Saved(saved);
        // ReadWrite starts at the first byte and keeps the content. Reading the name therefore
        // moves the stream exactly to the id, and the two numbers overwrite eight bytes in place
        // without changing the length.
        QDataStream patch(&bytes, QIODevice::ReadWrite);
        // The name comes first, then the id and the counter.
        QString name;
        patch >> name;
        patch << c.id << c.nextId;
        LoadingVersionScope current(serializationVersionNumber);
        TestGeography restored(QStringLiteral("shell"));
        EXPECT_FALSE(Restore(restored, bytes)) << c.id << " " << c.nextId;
    }
    // The counter outlives the test, so it is put back for whatever runs next in this process.
    MGeoData::SetNextId(0);
}

TEST(GeographyBase, AReadCounterNeverHandsOutTheIdOfALivingGeography)
{
    QByteArray bytes;
    {
        // The inner block destroys the saved geography, so nobody holds id 3 any more when its
        // record is read below.
        MGeoData::SetNextId(3);
        TestGeography saved(QStringLiteral("old"));
        bytes = Saved(saved); // id 3, counter 4
    }
    MGeoData::SetNextId(5);
    TestGeography living(QStringLiteral("living"));
    ASSERT_EQ(5, living.GetId());
    LoadingVersionScope version(serializationVersionNumber);
    TestGeography restored(QStringLiteral("shell")); // 6 until the read
    ASSERT_TRUE(Restore(restored, bytes));
    ASSERT_EQ(3, restored.GetId());
    EXPECT_EQ(4, MGeoData::GetNextId()); // the file's counter, as stored

    // 4 is free; 5 is held by the living geography and skipped; 6 was given up by the read.
    TestGeography first(QStringLiteral("first"));
    TestGeography second(QStringLiteral("second"));
    EXPECT_EQ(4, first.GetId());
    EXPECT_EQ(6, second.GetId());
    EXPECT_EQ(7, MGeoData::GetNextId());
    MGeoData::SetNextId(0);
}

TEST(GeographyBase, CommonRecordRoundTripsAndRestoresTheCounter)
{
    // The saved geography takes 7 and the record stores the counter as 8. Moving the counter to
    // 100 before the read gives the shell id 100, so 7 and 8 can only come from the record.
    MGeoData::SetNextId(7);
    TestGeography saved(QStringLiteral("Counties"), DateAndTime);
    saved.SetParentId(3);
    // Unsorted on purpose of the check: the indexes must come back in the stored order, not in
    // ascending order.
    saved.SetParentObjectIds({ 4, 0, 2 });
    MMetaData meta;
    meta.setTag(QStringLiteral("Distance unit"), QStringLiteral("km"));
    saved.SetMetaData(meta);
    saved.SetStatic(true);
    const QByteArray bytes = Saved(saved);

    LoadingVersionScope version(serializationVersionNumber);
    MGeoData::SetNextId(100);
    TestGeography restored(QStringLiteral("shell"));
    ASSERT_TRUE(Restore(restored, bytes));
    EXPECT_EQ(QStringLiteral("Counties"), restored.GetName());
    // The saved geography is still alive with id 7, so a read takes over the stored id even when
    // another object holds it.
    EXPECT_EQ(7, restored.GetId());
    EXPECT_EQ(8, MGeoData::GetNextId());
    EXPECT_TRUE(restored.IsStatic());
    EXPECT_EQ(DateAndTime, restored.GetTheTimeFormat());
    EXPECT_EQ(3, restored.GetParentId());
    EXPECT_EQ(QVector<int>({ 4, 0, 2 }), restored.GetParentObjectIds());
    QString unit;
    EXPECT_TRUE(restored.GetDistanceUnit(unit));
    EXPECT_EQ(QStringLiteral("km"), unit);
}

TEST(GeographyBase, OlderLayoutsTakeTheTimeFormatFromTwoFlags)
{
    // Version 1.5.0: id, counter, has-date flag, has-time flag, parent, parent count, weight count.
    struct Case
    {
        qint8 hasDate;
        qint8 hasTime;
        TimeFormat expected;
    };
    // Without a date the result is TimeOfDay whatever the time flag says; with a date the time
    // flag decides between DateOnly and DateAndTime.
    const Case cases[] = { { 0, 0, TimeOfDay }, { 0, 1, TimeOfDay }, { 1, 0, DateOnly }, { 1, 1, DateAndTime } };
    LoadingVersionScope version(105000);
    for (const Case& c : cases) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The widths matter, because QDataStream writes plain values without type marks: one byte
        // per flag, four for each other field. Here the id is 5, the counter 9, there is no
        // parent, one parent index 6 and no weight sets.
        out << qint32(5) << qint32(9) << c.hasDate << c.hasTime << qint32(-1) << quint32(1) << qint32(6) << quint32(0);
        // PlainNumber is none of the expected formats, so a reader that ignored the flags would
        // fail in all four cases.
        TestGeography geography(QStringLiteral("kept"), PlainNumber);
        ASSERT_TRUE(Restore(geography, bytes));
        EXPECT_EQ(c.expected, geography.GetTheTimeFormat()) << int(c.hasDate) << int(c.hasTime);
        EXPECT_EQ(QStringLiteral("kept"), geography.GetName()); // no name before 1.30.0
        EXPECT_EQ(QVector<int>({ 6 }), geography.GetParentObjectIds());
    }
}

TEST(GeographyBase, TheOldestLayoutHoldsOnlyTheIds)
{
    LoadingVersionScope version(101000);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Just the id 2 and the counter 3. Name, time format and parent are not in this layout, so
    // they keep what the constructor gave them.
    out << qint32(2) << qint32(3);
    TestGeography geography(QStringLiteral("kept"), PlainNumber);
    ASSERT_TRUE(Restore(geography, bytes));
    EXPECT_EQ(2, geography.GetId());
    EXPECT_EQ(PlainNumber, geography.GetTheTimeFormat());
    EXPECT_EQ(-1, geography.GetParentId());
}

TEST(GeographyBase, DamagedRecordsFailWithoutCrashing)
{
    TestGeography saved(QStringLiteral("Tracts"));
    saved.SetParentObjectIds({ 1, 2, 3 });
    const QByteArray bytes = Saved(saved);
    LoadingVersionScope current(serializationVersionNumber);
    // Tries each proper prefix, from no bytes at all to one byte short. The full length is left
    // out because that record is valid.
    for (int length = 0; length < bytes.size(); ++length) {
        TestGeography geography(QStringLiteral("shell"));
        EXPECT_FALSE(Restore(geography, bytes.left(length))) << length;
    }

    // A parent count far beyond the bytes left.
    loadingVersionNumber = 105000;
    QByteArray huge;
    QDataStream out(&huge, QIODevice::WriteOnly);
    // The count claims 2147483647 indexes, more than 8 GB, but a single four-byte index follows.
    // The read has to end with false instead of reserving that much memory.
    out << qint32(5) << qint32(9) << qint8(1) << qint8(0) << qint32(-1) << quint32(0x7fffffff) << qint32(1);
    TestGeography geography(QStringLiteral("shell"));
    EXPECT_FALSE(Restore(geography, huge));

    // A bad time format code: format, parent, count, three indexes and the weight count end the record.
    loadingVersionNumber = serializationVersionNumber;
    QByteArray bad = Saved(saved);
    QDataStream patch(&bad, QIODevice::ReadWrite);
    // Counts back from the end: 4 + 4 + 4 + 12 + 4 = 28 bytes, which is where the format code
    // starts. The sum depends on the three parent indexes set above and on there being no weight
    // sets.
    patch.device()->seek(bad.size() - (4 + 4 + 4 + 3 * 4 + 4));
    patch << qint32(9);
    EXPECT_FALSE(Restore(geography, bad));
}

TEST(GeographyBase, AWeightSetEntryWithoutItsRecordIsRefused)
{
    TestGeography saved(QStringLiteral("Tracts"));
    QByteArray bytes = Saved(saved);
    LoadingVersionScope current(serializationVersionNumber);
    QDataStream patch(&bytes, QIODevice::ReadWrite);
    // With no weight sets the record ends in a four-byte count of 0. That becomes 1, and the key
    // 65536 is appended behind it, so the data stops where the set itself should begin.
    patch.device()->seek(bytes.size() - 4);
    patch << quint32(1) << qint32(65536);
    TestGeography geography(QStringLiteral("shell"));
    EXPECT_FALSE(Restore(geography, bytes));
}

TEST(GeographyBase, ListenersHearRenamesAndMustHaveEverySlot)
{
    TestGeography geography(QStringLiteral("old"));
    Listener listener;
    EXPECT_TRUE(geography.AddListener(&listener));
    geography.SetName(QStringLiteral("new"));
    EXPECT_EQ(QStringList({ QStringLiteral("new") }), listener.names);
    // The second rename happens after the listener is removed, so the list must still hold the one
    // name.
    geography.RemoveListener(&listener);
    geography.SetName(QStringLiteral("newer"));
    EXPECT_EQ(1, listener.names.size());

    DatasetOnlyListener partial;
    // The rename slot alone is absent here, and that is enough to raise the assertion.
    EXPECT_EQ("Can't connect signals", QuotedAssertion([&] { geography.AddListener(&partial); }));
    EXPECT_EQ("Can't connect signals", QuotedAssertion([&] { geography.AddVariogramModelListener(&partial); }));

    VariogramListener models;
    EXPECT_TRUE(geography.AddVariogramModelListener(&models));
    const int id = geography.Source()->NewDataset(QStringLiteral("d"));
    VariogramModel model;
    model.datasetId = DataId(id);
    // The model goes in through the data source, yet the listener registered on the geography
    // hears it, and hears it once.
    EXPECT_TRUE(geography.Source()->AddVariogramModel(DataId(id), model));
    EXPECT_EQ(1, models.added);
}

TEST(GeographyBase, OnlyPopulationZeroOfTheLayersExists)
{
    TestGeography bare(QStringLiteral("bare"));
    // A geography without layers answers null for population 0, whereas a population other than 0
    // raises an assertion.
    EXPECT_EQ(nullptr, bare.GetAttributes(0));
    TestGeography layered(QStringLiteral("layered"), DateOnly, true);
    EXPECT_EQ(layered.Layers().first(), layered.GetAttributes(0));
    EXPECT_EQ("Invalid attribute population id", QuotedAssertion([&] { layered.GetAttributes(1); }));
}

TEST(GeographyBase, TheLastManagingViewGoneResetsTheLayers)
{
    TestGeography geography(QStringLiteral("g"), DateOnly, true);
    MAttributes* layers = geography.GetAttributes(0);
    // On the heap so that each view can be destroyed at a chosen moment; its destructor is what
    // takes it off the geography's list of managers.
    auto* first = new View(layers);
    auto* second = new View(layers);
    geography.AddObjectManager(first);
    geography.AddObjectManager(second);
    layers->SetAttribute(1, 2, true);
    layers->SetAttribute(2, 3, true);
    delete first;
    EXPECT_TRUE(layers->GetAttribute(1, 2)); // one view still manages the objects
    EXPECT_EQ(second, geography.GetObjectManager());
    delete second;
    EXPECT_EQ(nullptr, geography.GetObjectManager());
    // After the reset layer 0 is set for all four objects and the other layers are empty, so both
    // the marks set above are gone.
    EXPECT_EQ(4, layers->GetStateCount(0, true));
    EXPECT_EQ(0, layers->GetStateCount(1, true));
    EXPECT_EQ(0, layers->GetStateCount(2, true));
}

TEST(GeographyBase, ViewsOutliveTheGeographyWithoutLayers)
{
    auto geography = std::make_unique<TestGeography>(QStringLiteral("g"), DateOnly, true);
    View view(geography->GetAttributes(0));
    geography->AddObjectManager(&view);
    // The view lives on the stack and is destroyed after this. Its pointer to the layers must be
    // null by then, as the layers went with the geography.
    geography.reset();
    EXPECT_EQ(nullptr, view.GetAttributes());
}

TEST(GeographyBase, StaticFlagReachesEveryDataset)
{
    TestGeography geography(QStringLiteral("g"));
    const int a = geography.Source()->NewDataset(QStringLiteral("a"));
    const int b = geography.Source()->NewDataset(QStringLiteral("b"));
    EXPECT_TRUE(geography.SetStatic(true));
    EXPECT_TRUE(geography.Source()->GetDataset(a)->IsStatic());
    EXPECT_TRUE(geography.Source()->GetDataset(b)->IsStatic());
    EXPECT_TRUE(geography.IsDatasetIdValid(a));
    // The second dataset has the highest id handed out, so the next number belongs to no dataset.
    EXPECT_FALSE(geography.IsDatasetIdValid(b + 1));
    EXPECT_TRUE(geography.IsNumeric(a));
    QString unit = QStringLiteral("untouched");
    // A geography without the unit tag returns false and leaves the caller's string as it was.
    EXPECT_FALSE(geography.GetDistanceUnit(unit));
    EXPECT_EQ(QStringLiteral("untouched"), unit);
}

#include "GeographyBaseTest.moc"
