/*
 * Checks how a geography keeps its weight sets: lookup by id and time, replacement, renaming,
 * copying, the signals sent for each step, and reading the sets back from saved records. A set's
 * id is the geography's id shifted left 16 bits plus a running counter, so the tests rewind the
 * shared static counters first and then work out the expected ids. Listeners collect the signals
 * as text lines, and a logging controller collects the notes written during a read. How a record
 * is read depends on the global loading version, so a test sets up a version scope before it
 * restores bytes.
 */
#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MMetaData.h"
#include "VersionNumbers.h"

#include "FreshBlockStore.h"
#include "GeographyTestSupport.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"
#include "WeightRowText.h"

#include <QDataStream>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Expected ids, names, orders and rows are worked by hand from the sets each test builds.

namespace {

// Hears all four weight-set signals, each as "what id" (renames as "renamed id name").
class WeightSetListener : public QObject
{
    Q_OBJECT
public:
    // Entries pile up in arrival order across a whole test, so the tests clear the list before a
    // step whose signals are compared alone.
    QStringList heard;
public slots:
    void WeightSetAddedSlot(MGeoData*, qint32 id) { heard << QStringLiteral("added %1").arg(id); }
    void WeightSetRemovedSlot(MGeoData*, qint32 id) { heard << QStringLiteral("removed %1").arg(id); }
    void WeightSetChangedSlot(MGeoData*, qint32 id) { heard << QStringLiteral("changed %1").arg(id); }
    void WeightSetRenamedSlot(MGeoData*, qint32 id, const char* name)
    {
        // The id is filled in before the name, so a percent sign within a name can't be taken for
        // a place marker.
        heard << QStringLiteral("renamed %1 %2").arg(id).arg(QString::fromLocal8Bit(name));
    }
};

// Lacks the rename slot.
class PartialWeightSetListener : public QObject
{
    Q_OBJECT
public slots:
    // These three match the full listener's slots, which leaves the missing rename slot as the
    // sole reason for the connection to fail.
    void WeightSetAddedSlot(MGeoData*, qint32) {}
    void WeightSetRemovedSlot(MGeoData*, qint32) {}
    void WeightSetChangedSlot(MGeoData*, qint32) {}
};

// Stands in for the application's controller and keeps the text of each note in order, dropping
// the flag that comes with it.
class LoggingController : public ControllerBase
{
public:
    QStringList log;
    void AddToLog(const QString& text, bool) override { log << text; }
};

class WeightSetRegistry : public FreshBlockStore
{
protected:
    void TearDown() override
    {
        // A controller handed to the interface is a local of the test body and is already
        // destroyed when this runs, so the interface must let go of its address here.
        InitializeCInterface(nullptr);
        // The loading version is a global; putting it back at the current version keeps one test's
        // choice from reaching the next.
        loadingVersionNumber = serializationVersionNumber;
        FreshBlockStore::TearDown();
    }

    // A custom set of the geography's four objects with rows at [0, 0] and [10, 12]:
    // object 1 has neighbours 2 and 3 at half weight each in both.
    static AdjacencySet* CustomSet(MGeoData& geography, const QString& name, bool clusters = false)
    {
        auto* set = new AdjacencySet(name, &geography, clusters, false);
        // One half is exact in a float, so the row prints as "2:0.5 3:0.5" with no rounding
        // digits.
        const QVector<neighborDatum> row { Neighbor(2, 0.5f), Neighbor(3, 0.5f) };
        // The helper returns a value, and the ASSERT macros can't be used in such a function, so
        // EXPECT is used. Both ends of a time stamp are included: the second row answers for times
        // 10, 11 and 12, and nothing covers 1 to 9.
        EXPECT_TRUE(set->AddToSpatialWeights(1, row, TimeStamp(0, 0, true, true), false));
        EXPECT_TRUE(set->AddToSpatialWeights(1, row, TimeStamp(10, 12, true, true), false));
        // The caller gets a set that points at the geography but isn't in its registry yet; it
        // still has to be added.
        return set;
    }
};

} // namespace

TEST_F(WeightSetRegistry, SetsAreAddedRemovedAndReplacedWithTheirSignals)
{
    TestGeography geography(QStringLiteral("g"));
    WeightSetListener listener;
    ASSERT_TRUE(geography.AddSpatialWeightSetListener(&listener));
    AdjacencySet::SetNextId(5);
    // With a geography id of 3, for example, the base is 196608 and counter 5 gives the set id
    // 196613.
    const int base = geography.GetId() << 16;

    // A QPointer turns null when its object is deleted, so the test can see that the registry
    // deleted a set without touching freed memory.
    QPointer<AdjacencySet> first = new AdjacencySet(QStringLiteral("first"), &geography, false, false);
    QPointer<AdjacencySet> second = new AdjacencySet(QStringLiteral("second"), &geography, true, false);
    ASSERT_EQ(base + 5, first->GetId());
    ASSERT_EQ(base + 6, second->GetId());
    // Added out of order; the registry lists them by ascending id.
    EXPECT_TRUE(geography.AddSpatialWeightSet(second));
    // The first set has the lower id because it was built first, not because of when it was added.
    EXPECT_TRUE(geography.AddSpatialWeightSet(first));
    EXPECT_EQ(QList<int>({ base + 5, base + 6 }), geography.GetSpatialWeightsIds());
    EXPECT_EQ(QList<QString>({ QStringLiteral("first"), QStringLiteral("second") }),
              geography.GetSpatialWeightsNames());
    EXPECT_EQ(first.data(), geography.GetSpatialWeightSet(base + 5));
    // An unknown id gives a null pointer, and adding null is refused with false; neither leaves an
    // entry in the listener's list below.
    EXPECT_EQ(nullptr, geography.GetSpatialWeightSet(base + 7));
    EXPECT_FALSE(geography.AddSpatialWeightSet(nullptr));

    // A set taking an id already held replaces the set there, which is deleted.
    AdjacencySet::SetNextId(5);
    // The counter was wound back to 5, so this set gets the same id as the first one.
    QPointer<AdjacencySet> replacement = new AdjacencySet(QStringLiteral("replacement"), &geography, false, false);
    EXPECT_TRUE(geography.AddSpatialWeightSet(replacement));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(replacement.data(), geography.GetSpatialWeightSet(base + 5));
    EXPECT_EQ(2, geography.GetSpatialWeightsIds().size());

    geography.SpatialWeightSetChanged(second);
    EXPECT_FALSE(geography.RemoveSpatialWeightSet(base + 9));
    EXPECT_TRUE(geography.RemoveSpatialWeightSet(base + 6));
    EXPECT_TRUE(second.isNull());
    // Replacing the set at counter 5 shows up as a second "added" with no "removed" before it, and
    // the failed removal of counter 9 is silent. A listener that tracks sets by id must therefore
    // accept an "added" for an id it already knows.
    EXPECT_EQ(QStringList({ QStringLiteral("added %1").arg(base + 6), QStringLiteral("added %1").arg(base + 5),
                            QStringLiteral("added %1").arg(base + 5), QStringLiteral("changed %1").arg(base + 6),
                            QStringLiteral("removed %1").arg(base + 6) }),
              listener.heard);

    // Removing them all goes in ascending id order.
    AdjacencySet::SetNextId(20);
    // Counter 20 leaves a gap after 5, so the expected removals are 5 and then 20.
    geography.AddSpatialWeightSet(new AdjacencySet(QStringLiteral("third"), &geography, false, false));
    listener.heard.clear();
    geography.RemoveAllSpatialWeightSets();
    EXPECT_TRUE(replacement.isNull());
    EXPECT_TRUE(geography.GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(QStringList({ QStringLiteral("removed %1").arg(base + 5), QStringLiteral("removed %1").arg(base + 20) }),
              listener.heard);

    geography.RemoveSpatialWeightSetListener(&listener);
    geography.AddSpatialWeightSet(new AdjacencySet(QStringLiteral("unheard"), &geography, false, false));
    // The count stays at the two removals, which shows that the set added after disconnecting
    // wasn't announced.
    EXPECT_EQ(2, listener.heard.size());

    PartialWeightSetListener partial;
    // A listener with a missing slot trips an assertion instead of getting a false return; the
    // helper hands back the assertion's text for the comparison.
    EXPECT_EQ("Can't connect signals", QuotedAssertion([&] { geography.AddSpatialWeightSetListener(&partial); }));
}

TEST_F(WeightSetRegistry, RenamesAndDuplicates)
{
    TestGeography geography(QStringLiteral("g"));
    WeightSetListener listener;
    geography.AddSpatialWeightSetListener(&listener);
    AdjacencySet::SetNextId(1);
    const int base = geography.GetId() << 16;
    geography.AddSpatialWeightSet(CustomSet(geography, QStringLiteral("imported")));
    // Drops the "added" entry from the set-up, so that the lists below hold just the renames and
    // the copy.
    listener.heard.clear();

    EXPECT_FALSE(geography.RenameSpatialWeightSet(base + 9, "lost"));
    EXPECT_TRUE(listener.heard.isEmpty());
    // The set repeats its own rename through the geography, and the geography announces it too.
    EXPECT_TRUE(geography.RenameSpatialWeightSet(base + 1, "wells"));
    EXPECT_EQ(QStringLiteral("wells"), geography.GetSpatialWeightSet(base + 1)->GetName());
    const QString renamed = QStringLiteral("renamed %1 wells").arg(base + 1);
    EXPECT_EQ(QStringList({ renamed, renamed }), listener.heard);

    listener.heard.clear();
    EXPECT_FALSE(geography.DuplicateSpatialWeightSet(base + 9));
    EXPECT_TRUE(listener.heard.isEmpty());
    EXPECT_TRUE(geography.DuplicateSpatialWeightSet(base + 1));
    ASSERT_EQ(QList<int>({ base + 1, base + 2 }), geography.GetSpatialWeightsIds());
    EXPECT_EQ(QStringLiteral("wells copy"), geography.GetSpatialWeightSet(base + 2)->GetName());
    // The copy takes the next counter, 2. Its rename is heard once and comes before its "added",
    // so a listener can be told of a new name for an id it hasn't met yet.
    EXPECT_EQ(QStringList(
                  { QStringLiteral("renamed %1 wells copy").arg(base + 2), QStringLiteral("added %1").arg(base + 2) }),
              listener.heard);
    // The copy's rows are its own: clearing the source leaves them.
    geography.GetSpatialWeightSet(base + 1)->ClearSpatialWeights();
    // Time 11 falls inside the row at [10, 12], so this also shows that the rows were copied along
    // with the name.
    EXPECT_EQ(QStringLiteral("2:0.5 3:0.5"), RowText(geography.GetSpatialWeightsForObject(base + 2, 11.0, 1)));
}

TEST_F(WeightSetRegistry, OnlyVectorAndRasterGeographiesHaveADefaultSet)
{
    TestGeography geography(QStringLiteral("neither"));
    EXPECT_EQ("rd", QuotedAssertion([&] { MGeoData::CreateDefaultAdjacencySet(&geography, false); }));
}

TEST_F(WeightSetRegistry, TimesAreTruncatedTowardZero)
{
    TestGeography geography(QStringLiteral("g"));
    // With the counter at 0 the set's id equals the shifted geography id, with nothing to add.
    AdjacencySet::SetNextId(0);
    const int id = geography.GetId() << 16;
    geography.AddSpatialWeightSet(CustomSet(geography, QStringLiteral("c")));

    // Rows at [0, 0] and [10, 12].
    EXPECT_TRUE(geography.HasSpatialWeightSetAtTime(id, -0.5)); // time 0
    EXPECT_TRUE(geography.HasSpatialWeightSetAtTime(id, 0.99));
    // Truncation takes -0.5 to 0, which the row at [0, 0] covers, but -1.0 stays -1 and is
    // outside. Rounding down would have sent both to -1.
    EXPECT_FALSE(geography.HasSpatialWeightSetAtTime(id, -1.0));
    EXPECT_FALSE(geography.HasSpatialWeightSetAtTime(id + 1, 0.0));
    // 12.9 becomes 12, the last time the row covers; rounding to nearest would give 13 and find
    // nothing.
    EXPECT_EQ(QStringLiteral("2:0.5 3:0.5"), RowText(geography.GetSpatialWeightsForObject(id, 12.9, 1))); // time 12
    EXPECT_TRUE(geography.GetSpatialWeightsForObject(id, 13.0, 1).isEmpty());
    EXPECT_TRUE(geography.GetSpatialWeightsForObject(id, 12.9, 0).isEmpty()); // object 0 has no neighbours
    // An unknown set id reads as an empty row, the same answer as for a time or an object without
    // neighbours, so callers can't tell these cases apart by the row.
    EXPECT_TRUE(geography.GetSpatialWeightsForObject(id + 1, 12.9, 1).isEmpty());

    // Clearing keeps the set but drops its rows.
    geography.ClearSpatialWeightSets();
    ASSERT_NE(nullptr, geography.GetSpatialWeightSet(id));
    EXPECT_TRUE(geography.GetSpatialWeightSet(id)->IsEmpty());
    EXPECT_FALSE(geography.HasSpatialWeightSetAtTime(id, 0.0));
}

TEST_F(WeightSetRegistry, RecordHoldsTheSetsInDescendingIdOrderAndReadsThemBack)
{
    // Fixes the geography's id at 3, so the set ids below can be written out as 196616 and 196617.
    MGeoData::SetNextId(3);
    TestGeography saved(QStringLiteral("g"));
    AdjacencySet::SetNextId(8);
    saved.AddSpatialWeightSet(CustomSet(saved, QStringLiteral("low")));
    // The number given here is the ring count and the last flag is include-ego; both are checked
    // again after the read.
    saved.AddSpatialWeightSet(new AdjacencySet(QStringLiteral("high"), &saved, 2, false, ConstantWeights, true));
    const int low = (3 << 16) + 8;
    const int high = (3 << 16) + 9;
    const QByteArray bytes = Saved(saved);

    // Name, id, counter, static flag, metadata, time format, parent, no parent indexes, then the sets.
    QDataStream in(bytes);
    // The variables' widths must match the record field by field, since the stream holds no type
    // marks: one wrong size would shift everything read after it.
    QString name;
    qint32 id = 0, counter = 0, format = 0, parent = 0;
    qint8 isStatic = 0;
    MMetaData meta;
    quint32 parents = 0, sets = 0;
    qint32 firstId = 0;
    in >> name >> id >> counter >> isStatic >> meta >> format >> parent >> parents >> sets >> firstId;
    EXPECT_EQ(2u, sets);
    // A set's entry starts with its id, so the first value after the count shows that the higher
    // id was written first.
    EXPECT_EQ(high, firstId);

    LoadingVersionScope current(serializationVersionNumber);
    TestGeography restored(QStringLiteral("shell"));
    WeightSetListener listener;
    // Connected before the read, so that a signal sent while restoring would be caught.
    restored.AddSpatialWeightSetListener(&listener);
    ASSERT_TRUE(Restore(restored, bytes));
    EXPECT_TRUE(listener.heard.isEmpty()); // reading a record announces nothing
    ASSERT_EQ(QList<int>({ low, high }), restored.GetSpatialWeightsIds());
    EXPECT_EQ(QList<QString>({ QStringLiteral("low"), QStringLiteral("high") }), restored.GetSpatialWeightsNames());
    const AdjacencySet* contiguity = restored.GetSpatialWeightSet(high);
    // The sets must point at the geography that read them, not at the one that was saved.
    EXPECT_EQ(&restored, contiguity->GetGeoData());
    EXPECT_EQ(PolygonContiguity, contiguity->NeighborType());
    EXPECT_EQ(2, contiguity->RingCount());
    EXPECT_TRUE(contiguity->IncludeEgo());
    EXPECT_EQ(QStringLiteral("2:0.5 3:0.5"), RowText(restored.GetSpatialWeightsForObject(low, 11.0, 1)));
    EXPECT_EQ(QStringLiteral("2:0.5 3:0.5"), RowText(restored.GetSpatialWeightsForObject(low, 0.0, 1)));

    // A restored set repeats its renames through its new geography.
    restored.GetSpatialWeightSet(low)->SetName(QStringLiteral("renamed"), true);
    // Renaming the set directly is heard once, while renaming through the geography is heard twice
    // because both of them announce it.
    EXPECT_EQ(QStringList({ QStringLiteral("renamed %1 renamed").arg(low) }), listener.heard);
    MGeoData::SetNextId(0);
}

TEST_F(WeightSetRegistry, DamagedWeightSetSectionsAreRefusedAndLeaveNoSet)
{
    TestGeography saved(QStringLiteral("g"));
    saved.AddSpatialWeightSet(CustomSet(saved, QStringLiteral("a")));
    saved.AddSpatialWeightSet(CustomSet(saved, QStringLiteral("b")));
    const QByteArray bytes = Saved(saved);
    // A record with the same name but no sets has the same length up to its end, which is a
    // four-byte count of zero. Its size marks where the set entries begin in the longer record.
    const QByteArray empty = Saved(*std::make_unique<TestGeography>(QStringLiteral("g")));
    LoadingVersionScope current(serializationVersionNumber);

    // Every cut: the record fails and the geography has no set.
    for (int length = 0; length < bytes.size(); ++length) {
        TestGeography geography(QStringLiteral("shell"));
        // A set already in place shows whether a failed read also clears what the geography held
        // before.
        geography.AddSpatialWeightSet(new AdjacencySet(QStringLiteral("before"), &geography, false, false));
        const bool read = Restore(geography, bytes.left(length));
        EXPECT_FALSE(read) << length;
        // A cut in the sets leaves the map empty.
        if (length >= empty.size()) {
            EXPECT_TRUE(geography.GetSpatialWeightsIds().isEmpty()) << length;
        }
    }

    // A count of sets far beyond the bytes left, and one id given twice.
    QByteArray huge = empty;
    // Opening for reading and writing keeps the bytes in place, so the write below changes the
    // last four, the count, and nothing else.
    QDataStream patch(&huge, QIODevice::ReadWrite);
    patch.device()->seek(huge.size() - 4);
    // The record now claims 2147483647 sets with no bytes behind the count, and the read has to
    // fail on that.
    patch << quint32(0x7fffffff);
    TestGeography geography(QStringLiteral("shell"));
    EXPECT_FALSE(Restore(geography, huge));

    const int count = empty.size() - 4;
    // Both sets have one-letter names and equal rows, so their entries are equally long and half
    // of what follows the count is one whole entry. If 200 bytes followed, the first 100 would be
    // it. Giving one set a longer name would break this split.
    const QByteArray firstEntry = bytes.mid(count + 4, (bytes.size() - count - 4) / 2);
    QByteArray twice = empty.left(count);
    QDataStream out(&twice, QIODevice::WriteOnly | QIODevice::Append);
    out << quint32(2);
    // The entries are appended to the array directly, after the stream has written the count; the
    // stream isn't used again, so its position doesn't matter.
    twice += firstEntry + firstEntry;
    EXPECT_FALSE(Restore(geography, twice));
    // The first of the two equal entries is well formed, yet it isn't kept either once the second
    // repeats its id.
    EXPECT_TRUE(geography.GetSpatialWeightsIds().isEmpty());
    // The same entry once reads.
    QByteArray once = empty.left(count);
    QDataStream one(&once, QIODevice::WriteOnly | QIODevice::Append);
    one << quint32(1);
    once += firstEntry;
    // Reading this entry alone succeeds, so the refusal above came from the repeated id and not
    // from how the entry was cut out.
    EXPECT_TRUE(Restore(geography, once));
    EXPECT_EQ(1, geography.GetSpatialWeightsIds().size());
}

TEST_F(WeightSetRegistry, RecordsBefore402DropCustomAndClusterSetsWithANote)
{
    LoggingController controller;
    // Has to come before the restores, because the notes reach the log through this interface.
    InitializeCInterface(&controller);
    TestGeography saved(QStringLiteral("g"));
    AdjacencySet::SetNextId(1);
    const int base = saved.GetId() << 16;
    auto* computed = new AdjacencySet(QStringLiteral("contiguity"), &saved, 1, true, StandardizedWeights, false);
    // Gives the computed set a row of its own, so that the two reads below can tell dropped rows
    // from kept ones.
    computed->AddToSpatialWeights(0, { Neighbor(1, 1.0f) }, TimeStamp(0, 5, true, true), false);
    saved.AddSpatialWeightSet(computed);                                           // base + 1
    saved.AddSpatialWeightSet(CustomSet(saved, QStringLiteral("imported")));       // base + 2
    saved.AddSpatialWeightSet(CustomSet(saved, QStringLiteral("hotspots"), true)); // base + 3
    const QByteArray bytes = Saved(saved);

    // The layout of 3.0 is today's; only the version decides.
    {
        LoadingVersionScope old(300000);
        TestGeography restored(QStringLiteral("shell"));
        WeightSetListener listener;
        restored.AddSpatialWeightSetListener(&listener);
        ASSERT_TRUE(Restore(restored, bytes));
        EXPECT_EQ(
            QStringList({ QStringLiteral("Note: the custom spatial-weight set, imported, was deleted because of "
                                         "incompatibility with Quorvanta 4.  You'll need to re-import it."),
                          QStringLiteral("Note: the cluster set, hotspots, was deleted because of incompatibility "
                                         "with Quorvanta 4.  You'll need to recreate it.") }),
            controller.log);
        // Unlike a plain read, dropping a set during a read is announced. Signals and notes both
        // follow ascending ids, the imported set before the cluster set.
        EXPECT_EQ(
            QStringList({ QStringLiteral("removed %1").arg(base + 2), QStringLiteral("removed %1").arg(base + 3) }),
            listener.heard);
        ASSERT_EQ(QList<int>({ base + 1 }), restored.GetSpatialWeightsIds());
        EXPECT_TRUE(restored.GetSpatialWeightSet(base + 1)->IsEmpty()); // computed rows are dropped
    }
    controller.log.clear();
    {
        // The same bytes are read under 4.0.2, so the version alone accounts for the different
        // result: no notes, three sets, and the computed rows still there.
        LoadingVersionScope newer(400002);
        TestGeography restored(QStringLiteral("shell"));
        ASSERT_TRUE(Restore(restored, bytes));
        EXPECT_TRUE(controller.log.isEmpty());
        EXPECT_EQ(QList<int>({ base + 1, base + 2, base + 3 }), restored.GetSpatialWeightsIds());
        EXPECT_FALSE(restored.GetSpatialWeightSet(base + 1)->IsEmpty());
    }
}

TEST_F(WeightSetRegistry, RecordsKeyedByNameGiveTheSetsNewIdsInNameOrder)
{
    // Version 1.10: id, counter, time format, parent, no parent indexes, then sets keyed by name.
    // A set record of that version: the six codes and counts, range, numerator, power, the
    // include-ego flag, the information text and an empty legacy rows record.
    const auto setRecord = [](QDataStream& out, qint32 rings) {
        // The casts set how many bytes are written: six four-byte integers with the rings in fifth
        // place, three doubles, then one byte for the flag. A bare 0 for the flag would write four
        // bytes and misplace the text after it.
        out << qint32(1) << qint32(PolygonContiguity) << qint32(StandardizedWeights) << qint32(0) << rings << qint32(1)
            << 0.0 << 1.0 << 1.0 << qint8(0) << QStringLiteral("info") << qint32(0);
    };
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(3) << qint32(4) << qint32(DateOnly) << qint32(-1) << quint32(0) << quint32(2);
    // "b" is written before "a" so that ids given in record order would be caught by the checks
    // below.
    out << QStringLiteral("b");
    setRecord(out, 2);
    out << QStringLiteral("a");
    setRecord(out, 1);

    LoadingVersionScope old(110000);
    // These entries carry no ids, so the sets draw them from this counter as they are read: "a"
    // gets 10 and "b" gets 11.
    AdjacencySet::SetNextId(10);
    TestGeography restored(QStringLiteral("shell"));
    ASSERT_TRUE(Restore(restored, bytes));
    EXPECT_EQ(3, restored.GetId());
    const int a = (3 << 16) + 10;
    const int b = (3 << 16) + 11;
    ASSERT_EQ(QList<int>({ a, b }), restored.GetSpatialWeightsIds());
    EXPECT_EQ(QStringLiteral("a"), restored.GetSpatialWeightSet(a)->GetName());
    // The ring counts tie each name to its own entry: 1 was written under "a" and 2 under "b", so
    // a mix-up while sorting by name would show here.
    EXPECT_EQ(1, restored.GetSpatialWeightSet(a)->RingCount());
    EXPECT_EQ(2, restored.GetSpatialWeightSet(b)->RingCount());
    EXPECT_EQ(&restored, restored.GetSpatialWeightSet(b)->GetGeoData());
    // The counter moved from 10 to 12, so reading two sets used up exactly two ids.
    EXPECT_EQ(12, AdjacencySet::NextId());
}

#include "WeightSetRegistryTest.moc"
