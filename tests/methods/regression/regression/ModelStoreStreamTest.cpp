// The model store in the project stream: its bytes are those Qt's own data stream gives the same
// maps, older files are read by the maps and fields their version holds and leave the stream right
// after them, and damaged streams (cut anywhere, absurd counts) leave the store with nothing it did
// not read whole.

#include "FakeProject.h"

#include <QBuffer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>
#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

// --- The maps as plain records, written by Qt's operators ----------------------------------------

struct TermRecord
{
    QList<int> ids;
    QList<QString> references;
    qint32 coding = 0;
    // Fewer variables first, then the ids in order.
    bool operator<(const TermRecord& other) const
    {
        return ids.size() != other.ids.size() ? ids.size() < other.ids.size() : ids < other.ids;
    }
};
QDataStream& operator<<(QDataStream& s, const TermRecord& t) { return s << t.ids << t.references << t.coding; }

struct LevelRecord
{
    QList<int> continuous;
    QList<int> categorical;
    QList<QString> values;
    QList<QString> references;
    qint32 coding = 0;
};
QDataStream& operator<<(QDataStream& s, const LevelRecord& l)
{
    return s << l.continuous << l.categorical << l.values << l.references << l.coding;
}

struct RegressionRecord
{
    qint32 id;
    qint32 geography;
    QString name;
    QString reserved;
    qint32 dependent;
    QList<int> independent;
    QList<TermRecord> terms;
    bool zeroIntercept;
    QMap<TermRecord, QList<LevelRecord>> levels;
};
QDataStream& operator<<(QDataStream& s, const RegressionRecord& r)
{
    return s << r.id << r.geography << r.name << r.reserved << r.dependent << r.independent << r.terms
             << r.zeroIntercept << r.levels;
}

struct MixedRecord
{
    RegressionRecord regression;
    bool useSubject;
    qint32 subject;
    qint32 upper;
    bool randomIntercept;
    QMap<TermRecord, bool> fixed;
};
QDataStream& operator<<(QDataStream& s, const MixedRecord& m)
{
    return s << m.regression << m.useSubject << m.subject << m.upper << m.randomIntercept << m.fixed;
}

struct PCARecord
{
    qint32 id;
    qint32 geography;
    QString name;
    QList<int> variables;
};
QDataStream& operator<<(QDataStream& s, const PCARecord& p)
{
    return s << p.id << p.geography << p.name << p.variables;
}

struct DiscrimRecord
{
    qint32 id;
    qint32 geography;
    QString name;
    qint32 group;
    QList<int> variables;
};
QDataStream& operator<<(QDataStream& s, const DiscrimRecord& d)
{
    return s << d.id << d.geography << d.name << d.group << d.variables;
}

QByteArray Bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    write(stream);
    return bytes;
}

// --- Hand-built fixtures of older files ----------------------------------------------------------

class Fixture
{
public:
    Fixture& Int(qint32 v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.append(char((quint32(v) >> shift) & 0xff));
        return *this;
    }
    Fixture& Byte(int v)
    {
        bytes.append(char(v));
        return *this;
    }
    // Qt's string: its length in bytes, then UTF-16 big-endian.
    Fixture& Text(const char* latin1)
    {
        const int n = int(qstrlen(latin1));
        Int(2 * n);
        for (int i = 0; i < n; ++i)
            Byte(0).Byte(latin1[i]);
        return *this;
    }
    // A regression record with one main-effect term and its one level.
    Fixture& RegressionModel(bool withId, int id, int geography, const char* name, int dependent, int independent)
    {
        if (withId)
            Int(id);
        Int(geography).Text(name).Text("").Int(dependent);
        Int(1).Int(independent);                                    // independent ids
        Int(1).Int(1).Int(independent).Int(0).Int(0);               // terms: [independent], no references, coding 0
        Byte(0);                                                    // intercept kept
        Int(1).Int(1).Int(independent).Int(0).Int(0);               // levels: key term
        Int(1).Int(1).Int(independent).Int(0).Int(0).Int(0).Int(0); // one level: continuous [independent]
        return *this;
    }
    Fixture& MixedTail(int upperGeography) { return Byte(0).Int(-1).Int(upperGeography).Byte(1).Int(0); }
    Fixture& PCAModel(bool withId, int id, int geography, const char* name, int a, int b)
    {
        if (withId)
            Int(id);
        return Int(geography).Text(name).Int(2).Int(a).Int(b);
    }
    Fixture& DiscrimModel(int id, int geography, const char* name, int group, int variable)
    {
        return Int(id).Int(geography).Text(name).Int(group).Int(1).Int(variable);
    }

    QByteArray bytes;
};

constexpr qint32 Sentinel = 0x5EA1ED;

class ModelStoreStream : public FakeProject
{
protected:
    void SetUp() override
    {
        FakeProject::SetUp();
        y = Dataset(2, 1, "Y");
        a = Categorical(2, 2, "A", { "a", "b", "c" });
        x = Dataset(2, 3, "X");
        z = Dataset(2, 4, "Z");
        w = Dataset(5, 1, "W");
        v = Dataset(5, 2, "V");
    }

    // Models under geographies 2 and 5 of every kind; ids as the counters give them.
    void FillStore(RegressionModelManager& store)
    {
        store.AddRegressionModel(
            2, new RegressionModel(2, "M1", y, { a, x },
                                   { Term({ a }, { "a" }, -1), Term({ x }), Term({ a, x }, { "a" }) }, false));
        store.AddRegressionModel(5, new RegressionModel(5, "M2", w, { v }, { Term({ v }) }, true));
        store.AddMixedRegressionModel(2, new MixedRegressionModel(2, "Mixed", y, false, -1, 5, true, { x, z },
                                                                  { Term({ x }), Term({ z }) },
                                                                  { { Term({ x }), true } }, false));
        store.AddPCAModel(5, new PCAModel(5, "P", { w, v }));
        store.AddDiscrimModel(2, new DiscrimModel(2, "D", a, { x, y }));
    }

    // The same maps as records, the levels worked by hand from the definitions: A's reference "a"
    // is left out until A*X, which has a continuous variable, keeps every combination.
    QByteArray QtBytesOfFilledStore() const
    {
        const TermRecord tA { { a }, { "a" }, -1 }, tX { { x }, {}, 0 }, tAX { { a, x }, { "a" }, 0 },
            tZ { { z }, {}, 0 };
        const TermRecord tV { { v }, {}, 0 };
        RegressionRecord m1 { 0, 2, "M1", QString(), y, { a, x }, { tA, tX, tAX }, false, {} };
        m1.levels[tA] = { { {}, { a }, { "b" }, { "a" }, -1 }, { {}, { a }, { "c" }, { "a" }, -1 } };
        m1.levels[tX] = { { { x }, {}, {}, {}, 0 } };
        m1.levels[tAX] = { { { x }, { a }, { "a" }, { "a" }, 0 },
                           { { x }, { a }, { "b" }, { "a" }, 0 },
                           { { x }, { a }, { "c" }, { "a" }, 0 } };
        RegressionRecord m2 { 1, 5, "M2", QString(), w, { v }, { tV }, true, {} };
        m2.levels[tV] = { { { v }, {}, {}, {}, 0 } };
        // A mixed model takes two ids of the shared counter and keeps the second.
        RegressionRecord mixedPart { 3, 2, "Mixed", QString(), y, { x, z }, { tX, tZ }, false, {} };
        mixedPart.levels[tX] = { { { x }, {}, {}, {}, 0 } };
        mixedPart.levels[tZ] = { { { z }, {}, {}, {}, 0 } };
        MixedRecord mixed { mixedPart, false, -1, 5, true, {} };
        mixed.fixed[tX] = true;

        const QMap<int, QList<RegressionRecord>> regression { { 2, { m1 } }, { 5, { m2 } } };
        const QMap<int, QList<MixedRecord>> mixedMap { { 2, { mixed } } };
        const QMap<int, QList<PCARecord>> pca { { 5, { { 0, 5, "P", { w, v } } } } };
        const QMap<int, QList<DiscrimRecord>> discrim { { 2, { { 0, 2, "D", a, { x, y } } } } };
        return Bytes([&](QDataStream& s) { s << regression << mixedMap << pca << discrim; });
    }

    static QByteArray Saved(const RegressionModelManager& store)
    {
        return Bytes([&](QDataStream& s) { store.SaveToStream(s); });
    }

    static int ModelCount(const RegressionModelManager& store)
    {
        int count = 0;
        for (const auto& list : store.RegressionModels())
            count += list.size();
        for (const auto& list : store.MixedRegressionModels())
            count += list.size();
        for (const auto& list : store.PCAModels())
            count += list.size();
        for (const auto& list : store.DiscrimModels())
            count += list.size();
        return count;
    }

    int y = 0, a = 0, x = 0, z = 0, w = 0, v = 0;
};

constexpr int CurrentVersion = 202006;

} // namespace

TEST_F(ModelStoreStream, AnEmptyStoreIsFourZeroCounts)
{
    RegressionModelManager store;
    EXPECT_EQ(Saved(store), QByteArray(16, '\0'));
    store.AddGeography(7);
    // An entry without models is still written: the key and a count of 0.
    const QByteArray withEntry = Saved(store);
    EXPECT_EQ(withEntry.size(), 16 + 3 * 8);
}

TEST_F(ModelStoreStream, TheStoreWritesWhatQtWritesForTheSameMaps)
{
    RegressionModelManager store;
    FillStore(store);
    EXPECT_EQ(Saved(store).toHex(), QtBytesOfFilledStore().toHex());
}

TEST_F(ModelStoreStream, ASavedStoreReadsBackModelByModel)
{
    RegressionModelManager saved;
    FillStore(saved);
    const QByteArray bytes = Saved(saved);

    RegressionModelManager restored;
    QSignalSpy added(&restored, &RegressionModelManager::ModelAdded);
    QDataStream in(bytes);
    restored.RestoreFromStream(in, CurrentVersion);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(Saved(restored), bytes);
    EXPECT_EQ(restored.GetRegressionModelNames(2), QStringList({ "M1" }));
    EXPECT_EQ(restored.GetRegressionModelIds(5), QList<int>({ 1 }));
    const MixedRegressionModel* mixed = restored.GetMixedRegressionModel(2, 3);
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->GetUpperGeographyId(), 5);
    EXPECT_TRUE(mixed->GetTermFixed().value(Term({ x }), false));
    EXPECT_FALSE(mixed->GetTermFixed().contains(Term({ z })));
    EXPECT_EQ(restored.GetDiscrimModel(2, 0)->GetGroupVariableId(), a);
}

TEST_F(ModelStoreStream, GeographiesAreWrittenFromTheLargestId)
{
    RegressionModelManager store;
    store.AddPCAModel(2, new PCAModel(2, "two", {}));
    store.AddPCAModel(5, new PCAModel(5, "five", {}));
    const QByteArray bytes = Saved(store);
    // Regression and mixed maps are empty (4 bytes each), then the PCA map's count and its first key.
    QDataStream in(bytes.mid(8));
    qint32 count = 0, firstKey = 0;
    in >> count >> firstKey;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(firstKey, 5);
}

struct VersionCase
{
    int version;
    bool mixed;
    bool pca;
    bool discrim;
    bool ids;
};

class VersionGate : public ModelStoreStream, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionGate, ReadsTheMapsAndFieldsOfItsVersionAndStopsRightAfterThem)
{
    const VersionCase c = GetParam();
    geographies.insert(5);
    // Stored ids that the counters reach next, since this process has made few models.
    Fixture file;
    file.Int(1).Int(2).Int(1).RegressionModel(c.ids, 5, 2, "old", y, x);
    if (c.mixed)
        file.Int(1).Int(2).Int(1).RegressionModel(c.ids, 6, 2, "oldmixed", y, z).MixedTail(5);
    if (c.pca)
        file.Int(1).Int(2).Int(1).PCAModel(c.ids, 2, 2, "oldpca", x, z);
    if (c.discrim)
        file.Int(1).Int(2).Int(1).DiscrimModel(2, 2, "oldda", a, x);
    const int sentinelAt = file.bytes.size();
    file.Int(Sentinel);

    // What the store held before: the maps the file does not hold keep it.
    RegressionModelManager store;
    store.AddMixedRegressionModel(9, new MixedRegressionModel);
    store.AddPCAModel(9, new PCAModel);
    store.AddDiscrimModel(9, new DiscrimModel);
    const int constructed = ModelIdCounters::regression;

    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QDataStream in(&buffer);
    store.RestoreFromStream(in, c.version);
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(buffer.pos(), sentinelAt);
    qint32 next = 0;
    in >> next;
    EXPECT_EQ(next, Sentinel);

    ASSERT_EQ(store.GetRegressionModelNames(2), QStringList({ "old" }));
    EXPECT_EQ(store.GetRegressionModelIds(2), QList<int>({ c.ids ? 5 : constructed }));
    EXPECT_EQ(store.GetMixedRegressionModelNames(2), c.mixed ? QStringList({ "oldmixed" }) : QStringList());
    EXPECT_EQ(store.GetMixedRegressionModelIds(9).size(), c.mixed ? 0 : 1);
    EXPECT_EQ(store.GetPCAModelNames(2), c.pca ? QStringList({ "oldpca" }) : QStringList());
    EXPECT_EQ(store.GetPCAModelIds(9).size(), c.pca ? 0 : 1);
    EXPECT_EQ(store.GetDiscrimModelIds(2), c.discrim ? QList<int>({ 2 }) : QList<int>());
    EXPECT_EQ(store.GetDiscrimModelIds(9).size(), c.discrim ? 0 : 1);

    // A model made now takes no id the file gave.
    const RegressionModel fresh;
    for (int id : store.GetRegressionModelIds(2) + store.GetMixedRegressionModelIds(2))
        EXPECT_NE(fresh.GetId(), id);
    const PCAModel freshPCA;
    EXPECT_FALSE(store.GetPCAModelIds(2).contains(freshPCA.GetId()));
    const DiscrimModel freshDiscrim;
    EXPECT_FALSE(store.GetDiscrimModelIds(2).contains(freshDiscrim.GetId()));
}

INSTANTIATE_TEST_SUITE_P(
    DataVersions, VersionGate,
    ::testing::Values(
        VersionCase { 160000, false, false, false, false }, VersionCase { 170100, true, false, false, false },
        VersionCase { 170500, true, true, false, false }, VersionCase { 180000, false, false, false, false },
        VersionCase { 180045, false, false, false, false }, VersionCase { 180046, true, false, false, false },
        VersionCase { 180097, true, false, false, false }, VersionCase { 180098, true, true, false, false },
        VersionCase { 201045, true, true, false, false }, VersionCase { 201046, true, true, false, true },
        VersionCase { 202000, true, true, false, true }, VersionCase { 202001, true, true, true, true }));

TEST_F(ModelStoreStream, AStreamCutAnywhereGivesOnlyWholeModelsInTheirOrder)
{
    RegressionModelManager saved;
    FillStore(saved);
    saved.AddRegressionModel(2, new RegressionModel(2, "M3", y, { x }, { Term({ x }) }, false));
    const QByteArray bytes = Saved(saved);
    const int whole = ModelCount(saved);
    for (int cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        RegressionModelManager restored;
        QByteArray part = bytes.left(cut);
        QDataStream in(part);
        restored.RestoreFromStream(in, CurrentVersion);
        EXPECT_LT(ModelCount(restored), whole);
        for (int geo : { 2, 5 }) {
            EXPECT_EQ(restored.GetRegressionModelIds(geo),
                      saved.GetRegressionModelIds(geo).mid(0, restored.GetRegressionModelIds(geo).size()));
            EXPECT_EQ(restored.GetRegressionModelNames(geo),
                      saved.GetRegressionModelNames(geo).mid(0, restored.GetRegressionModelNames(geo).size()));
            EXPECT_EQ(restored.GetPCAModelIds(geo),
                      saved.GetPCAModelIds(geo).mid(0, restored.GetPCAModelIds(geo).size()));
        }
    }
}

struct DamagedCase
{
    const char* what;
    std::function<void(Fixture&)> build;
    bool streamGood;
    QStringList models;
};

// Records of a file old enough to hold the regression map alone, without ids: the damage is the
// file's tail.
const std::vector<DamagedCase>& DamagedCases()
{
    const int y = FakeProject::Packed(2, 1);
    const int x = FakeProject::Packed(2, 3);
    static const std::vector<DamagedCase> cases = {
        { "two billion geographies", [](Fixture& f) { f.Int(2000000000); }, false, {} },
        { "two billion models, one there",
          [=](Fixture& f) { f.Int(1).Int(2).Int(2000000000).RegressionModel(false, 0, 2, "one", y, x); }, true,
          { "one" } },
        { "two billion independent variables",
          [=](Fixture& f) { f.Int(1).Int(2).Int(1).Int(2).Text("m").Text("").Int(y).Int(2000000000).Int(x); }, false,
          {} },
        { "two billion terms",
          [=](Fixture& f) { f.Int(1).Int(2).Int(1).Int(2).Text("m").Text("").Int(y).Int(0).Int(2000000000); }, false,
          {} },
        { "two billion term levels",
          [=](Fixture& f) {
              f.Int(1).Int(2).Int(1).Int(2).Text("m").Text("").Int(y).Int(0).Int(0).Byte(0).Int(1);
              f.Int(1).Int(x).Int(0).Int(0).Int(2000000000);
          },
          false, {} },
        { "a name of two billion bytes", [](Fixture& f) { f.Int(1).Int(2).Int(1).Int(2).Int(2000000000); }, false, {} },
        { "a name of an odd byte count",
          [](Fixture& f) { f.Int(1).Int(2).Int(1).Int(2).Int(3).Byte(0).Byte(65).Byte(0); }, false, {} },
        { "a geography given twice keeps its first list",
          [=](Fixture& f) {
              f.Int(2).Int(2).Int(1).RegressionModel(false, 0, 2, "first", y, x);
              f.Int(2).Int(1).RegressionModel(false, 0, 2, "second", y, x);
          },
          true, { "first" } },
    };
    return cases;
}

class DamagedStream : public ModelStoreStream, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(DamagedStream, IsRefusedWithoutHalfReadModels)
{
    const DamagedCase& c = DamagedCases()[GetParam()];
    SCOPED_TRACE(c.what);
    Fixture file;
    c.build(file);
    RegressionModelManager store;
    QDataStream in(file.bytes);
    store.RestoreFromStream(in, 160000);
    EXPECT_EQ(in.status() == QDataStream::Ok, c.streamGood);
    EXPECT_EQ(store.GetRegressionModelNames(2), c.models);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedStream, ::testing::Range(size_t(0), DamagedCases().size()));

TEST_F(ModelStoreStream, ADamagedMapEmptiesEveryLaterMapOfTheFile)
{
    RegressionModelManager store;
    store.AddPCAModel(5, new PCAModel(5, "kept?", { w }));
    Fixture file;
    file.Int(1).Int(2).Int(1).Int(4).Int(2).Int(2000000000);
    QDataStream in(file.bytes);
    store.RestoreFromStream(in, CurrentVersion);
    EXPECT_NE(in.status(), QDataStream::Ok);
    EXPECT_EQ(ModelCount(store), 0);
}

TEST_F(ModelStoreStream, AFileOfAFutureVersionIsReadWithAllFourMaps)
{
    RegressionModelManager saved;
    FillStore(saved);
    const QByteArray bytes = Saved(saved);
    RegressionModelManager restored;
    QDataStream in(bytes);
    restored.RestoreFromStream(in, 999999);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(ModelCount(restored), ModelCount(saved));
}

namespace {
// The same count of records, each a name, three ids and a list of ids, written with a plain
// stream and read back into objects of their own: what any store of models must at least do.
struct PlainRecord
{
    QString name;
    qint32 geography = 0, dependent = 0, flags = 0;
    QList<qint32> terms;
};

qint64 PlainRoundTripMilliseconds(int records)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (int i = 0; i < records; ++i)
            out << QStringLiteral("R%1").arg(i) << qint32(2) << qint32(3) << qint32(0) << QList<qint32> { 4, 5 };
    }
    std::vector<std::unique_ptr<PlainRecord>> read;
    QDataStream in(bytes);
    while (!in.atEnd()) {
        auto record = std::make_unique<PlainRecord>();
        in >> record->name >> record->geography >> record->dependent >> record->flags >> record->terms;
        read.push_back(std::move(record));
    }
    const qint64 elapsed = timer.elapsed();
    EXPECT_EQ(read.size(), std::size_t(records));
    return elapsed;
}
} // namespace

TEST_F(ModelStoreStream, TenThousandModelsSaveAndLoadWithinATenthOfASecond)
{
    RegressionModelManager store;
    for (int i = 0; i < 2500; ++i) {
        const int geo = 2 + i % 2 * 3;
        const int dependent = geo == 2 ? y : w;
        const int independent = geo == 2 ? x : v;
        store.AddRegressionModel(geo, new RegressionModel(geo, QStringLiteral("R%1").arg(i), dependent, { independent },
                                                          { Term({ independent }) }, false));
        store.AddMixedRegressionModel(2, new MixedRegressionModel(2, QStringLiteral("M%1").arg(i), y, false, -1, 5,
                                                                  true, { x }, { Term({ x }) }, {}, false));
        store.AddPCAModel(geo, new PCAModel(geo, QStringLiteral("P%1").arg(i), { dependent, independent }));
        store.AddDiscrimModel(2, new DiscrimModel(2, QStringLiteral("D%1").arg(i), a, { x, y }));
    }
    qint64 best = std::numeric_limits<qint64>::max();
    qint64 peerBest = std::numeric_limits<qint64>::max();
    // The best of three runs, so that a moment of load on the machine does not decide.
    for (int run = 0; run < 3; ++run) {
        peerBest = qMin(peerBest, PlainRoundTripMilliseconds(10000));
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = Saved(store);
        RegressionModelManager restored;
        QDataStream in(bytes);
        restored.RestoreFromStream(in, CurrentVersion);
        best = qMin(best, timer.elapsed());
        ASSERT_EQ(ModelCount(restored), 10000);
    }
    // A tenth of a second on a quiet machine. On a loaded one (or under the sanitizers) the budget
    // grows with the time a plain stream takes for records of the same size in the same run.
    // The store takes about twice the plain stream's time here.
    std::printf("store %lld ms, plain stream %lld ms\n", static_cast<long long>(best),
                static_cast<long long>(peerBest));
    EXPECT_LT(best, std::max<qint64>(100, 4 * peerBest));
}

TEST(ModelIds, AStoredIdNearTheLargestIntLeavesNewIdsIncreasingAndOfTheirOwn)
{
    // A damaged file's id just below the largest int once moved the counter to it, and the id taken
    // after the next one ran past the largest int.
    int counter = 3;
    ModelIdCounters::MovePast(counter, INT_MAX - 1);
    const int first = ModelIdCounters::Take(counter);
    const int second = ModelIdCounters::Take(counter);
    EXPECT_GE(first, 3);
    EXPECT_GT(second, first);
    EXPECT_NE(first, INT_MAX - 1);
    EXPECT_NE(second, INT_MAX - 1);
    // Ids a project made one by one still move it.
    ModelIdCounters::MovePast(counter, 40);
    EXPECT_EQ(ModelIdCounters::Take(counter), 41);
}
