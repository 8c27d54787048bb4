/*
 * Exercises the bookkeeping a data source does for its datasets: handing out ids, announcing
 * changes, saving and reading records, and managing the variogram models that belong to datasets.
 * Small helpers make empty datasets, turn signals into lines of text and turn a source into bytes,
 * so that the tests can compare whole sequences. Order matters in these sequences, because ids
 * come from counters that run on after removals and the expected lines follow the calls one by
 * one. Tests that read a record hold a version scope around the reading, since the version decides
 * which layout is expected.
 */
#include "MDataSource.h"
#include "MVectorDataset.h"
#include "VELT_Progress.h"
#include "VariogramModel.h"
#include "ProjectDataStore.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A vector data source that makes empty datasets.
class Source : public MDataSource
{
public:
    // The first id carries the geography in its upper bits: 3 << 16 starts the numbering at
    // 196608.
    explicit Source(int firstId) : MDataSource(QString(), firstId) { mType = VectorSource; }
    // Takes the id first and builds the dataset around it. When the numbers have run out the id is
    // -1; nothing is stored then and the caller gets the -1.
    int NewDataset(const QString& name, int realizations = 1)
    {
        const int id = GetNewDatasetId();
        if (id >= 0)
            StoreDataset(new MVectorDataset(this, MVectorDataset::TimeSlice, id, 2, name, QString(), 4, realizations));
        return id;
    }
};

// Records what a listener hears.
class Listener : public QObject
{
    Q_OBJECT
public:
    QStringList heard;
public slots:
    void DatasetsDyingSlot(const QList<DataId>& ids) { heard << QStringLiteral("dying %1").arg(Ids(ids)); }
    void DatasetsAddedSlot(const QList<DataId>& ids, bool show)
    {
        heard << QStringLiteral("added %1 %2").arg(Ids(ids)).arg(show);
    }
    void DatasetsChangedSlot(const QList<DataId>& ids) { heard << QStringLiteral("changed %1").arg(Ids(ids)); }
    void DatasetNameChangedSlot(const DataId& id, const QString& name)
    {
        heard << QStringLiteral("renamed %1 %2").arg(int(id)).arg(name);
    }
    void SuspendDataUsageSlot(MDataSource*) { heard << QStringLiteral("suspend"); }
    void ResumeDataUsageSlot(MDataSource*) { heard << QStringLiteral("resume"); }

private:
    // Joins the ids in the order they arrive, so expected lines also check order and duplicates.
    // An empty list gives an empty text, which is why a line can read "dying " with nothing after
    // it.
    static QString Ids(const QList<DataId>& ids)
    {
        QStringList parts;
        for (const DataId& id : ids)
            parts << QString::number(int(id));
        return parts.join(QLatin1Char(','));
    }
};

// Gives the saved form of a source. The bytes serve as input for reading, as material for damaged
// records and as a reference for comparing two writes.
QByteArray Record(MDataSource& source)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(source.SaveToStream(out));
    return bytes;
}

} // namespace

TEST(DataSource, IdsCountUpAndAreNeverReused)
{
    ResetDataManager();
    Source source(3 << 16);
    EXPECT_EQ(196608, source.NewDataset(QStringLiteral("a"))); // 3 x 65536
    EXPECT_EQ(196609, source.NewDataset(QStringLiteral("b")));
    // Removing the first dataset does not free its number: the next one is 196610, and asking for
    // the type of 196608 fails from here on.
    source.RemoveDataset(DataId(196608));
    EXPECT_EQ(196610, source.NewDataset(QStringLiteral("c")));
    EXPECT_EQ((QList<DataId> { DataId(196609), DataId(196610) }), source.GetDatasetIds());
    int type = 0;
    EXPECT_TRUE(source.GetDataType(196609, type));
    EXPECT_EQ(2, type);
    EXPECT_FALSE(source.GetDataType(196608, type));

    // The 65,536 dataset numbers of a geography are all there is.
    Source full((3 << 16) + 0xFFFE);
    EXPECT_EQ((3 << 16) + 0xFFFE, full.NewDataset(QStringLiteral("x")));
    EXPECT_EQ((3 << 16) + 0xFFFF, full.NewDataset(QStringLiteral("y")));
    EXPECT_EQ(-1, full.NewDataset(QStringLiteral("z")));
    EXPECT_EQ(2, full.GetDatasetIds().size());
}

// Numbers are given back only when no dataset holds one of them, and never past the next one or
// into another geography.
TEST(DataSource, NumbersGoBackOnlyWhenNothingHoldsThem)
{
    ResetDataManager();
    Source source(3 << 16);
    const int a = source.NewDataset(QStringLiteral("a"));
    const int b = source.NewDataset(QStringLiteral("b"));
    const int c = source.NewDataset(QStringLiteral("c"));
    // The ids are 196608, 196609 and 196610, and the next number is 196611. Going back to b would
    // hand out b and c a second time while both are in use.
    EXPECT_FALSE(source.RestoreNextDatasetId(b)); // b and c still there
    source.RemoveDatasets({ DataId(b), DataId(c) });
    EXPECT_FALSE(source.RestoreNextDatasetId(a));             // a still there
    EXPECT_FALSE(source.RestoreNextDatasetId(c + 2));         // past the next number
    EXPECT_FALSE(source.RestoreNextDatasetId((4 << 16) + 1)); // another geography's
    // The refused requests have not moved the counter: it still stands one past c, although b and
    // c are gone.
    EXPECT_EQ(c + 1, source.GetNextDatasetId());
    EXPECT_TRUE(source.RestoreNextDatasetId(b));
    EXPECT_EQ(b, source.GetNextDatasetId());
    EXPECT_EQ(b, source.NewDataset(QStringLiteral("d")));
}

TEST(DataSource, SignalsAndForwarding)
{
    ResetDataManager();
    Source source(1 << 16);
    const int a = source.NewDataset(QStringLiteral("a"));
    const int b = source.NewDataset(QStringLiteral("b"));
    Listener listener;
    EXPECT_TRUE(source.AddListener(&listener));

    // Announcing an empty list sends no signal, unlike removing an empty list further down.
    source.AnnounceNewDatasets({});
    source.AnnounceChangedDatasets({});
    EXPECT_TRUE(listener.heard.isEmpty());
    source.AnnounceNewDataset(DataId(a), false);
    source.AnnounceChangedDatasets({ DataId(a), DataId(b) });
    source.SuspendDataUsage();
    source.ResumeDataUsage();
    // Setting the name it already has succeeds without a signal, so the expected list holds a
    // single rename.
    EXPECT_TRUE(source.SetDisplayName(a, "a"));
    EXPECT_TRUE(source.SetDisplayName(a, "new"));
    EXPECT_FALSE(source.SetDisplayName(999, "x"));
    EXPECT_EQ(QStringLiteral("new"), source.GetDisplayName(a));
    // A single unknown id counts as removed and sends nothing. In a list, an unknown id is passed
    // on to the listeners as given, hence "dying 65537,777".
    EXPECT_TRUE(source.RemoveDataset(DataId(12345)));
    EXPECT_TRUE(source.RemoveDatasets({ DataId(b), DataId(777) }));
    EXPECT_TRUE(source.RemoveDatasets({}));
    const QStringList expected {
        QStringLiteral("added 65536 0"), QStringLiteral("changed 65536,65537"), QStringLiteral("suspend"),
        QStringLiteral("resume"),        QStringLiteral("renamed 65536 new"),   QStringLiteral("dying 65537,777"),
        QStringLiteral("dying ")
    };
    EXPECT_EQ(expected, listener.heard);
    EXPECT_EQ((QList<DataId> { DataId(a) }), source.GetDatasetIds());

    source.RemoveListener(&listener);
    listener.heard.clear();
    // After RemoveListener the additions no longer arrive, but the request to suspend still does.
    // A removed listener must therefore be ready for it as long as it exists; Qt ends the
    // connection when the listener is destroyed.
    source.AnnounceNewDataset(DataId(a));
    source.SuspendDataUsage();
    EXPECT_EQ(QStringList { QStringLiteral("suspend") }, listener.heard);

    QObject plain;
    // A plain QObject has none of the slots, and the failed connection is an assertion, not a
    // false return.
    EXPECT_EQ("Can't connect signals", QuotedAssertion([&] { source.AddListener(&plain); }));

    // Requests for ids the source does not hold get neutral answers.
    EXPECT_TRUE(source.IsValid(999));
    EXPECT_FALSE(source.IsValid(a)); // the base answer of a dataset
    // Empty although dataset a is still held, so this answer must not be taken to mean that the
    // list of ids is empty.
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_TRUE(source.GetDisplayName(999).isNull());
    EXPECT_FALSE(source.GetMetaData(999, QStringLiteral("Name")).isValid());
    EXPECT_FALSE(source.SetMetaData(999, QStringLiteral("t"), 1));
    EXPECT_TRUE(source.SetMetaData(a, QStringLiteral("t"), 1));
    EXPECT_EQ(1, source.GetMetaData(a, QStringLiteral("t")).toInt());
    // The second text is appended directly to the first, without a separator: "x" and "y" give
    // "xy".
    EXPECT_TRUE(source.AddToLongDescription(a, QStringLiteral("x")));
    EXPECT_TRUE(source.AddToLongDescription(a, QStringLiteral("y")));
    EXPECT_EQ(QStringLiteral("xy"), source.GetLongDescription(a));
    EXPECT_FALSE(source.SetShortDescription(999, QStringLiteral("s")));
    EXPECT_FALSE(source.CheckOutDataset(999, 0, 0));
    EXPECT_FALSE(source.CheckOutDataset(a, 0, -1)); // no values to check out yet
    EXPECT_TRUE(source.CheckInDataset(a, 0, 0));
}

TEST(DataSource, RecordRoundTripAndRefusals)
{
    ResetDataManager();
    // Has to stay alive until the last read below, because reading depends on the version it sets.
    LoadingVersionScope version(serializationVersionNumber);
    Source source(2 << 16);
    source.NewDataset(QStringLiteral("first"), 2);
    const int second = source.NewDataset(QStringLiteral("second"));
    source.GetDataset(second)->SetHierarchyPath(QStringLiteral("/f"));
    const QByteArray bytes = Record(source);
    // Started with 0 to show that the numbering comes from the record: the ids are 131072 and
    // 131073 again, and the next new dataset gets 131074.
    Source back(0);
    QDataStream in(bytes);
    ASSERT_TRUE(back.RestoreFromStream(in));
    EXPECT_EQ(source.GetDatasetIds(), back.GetDatasetIds());
    EXPECT_EQ(QStringLiteral("second"), back.GetDisplayName(second));
    EXPECT_EQ(QStringLiteral("/f"), back.GetDataset(second)->GetHierarchyPathAsString());
    EXPECT_EQ(2, back.GetDataset(2 << 16)->GetRealizationCount());
    EXPECT_EQ((2 << 16) + 2, back.NewDataset(QStringLiteral("third")));

    // A raster dataset in a vector source, and truncated records, fail.
    QByteArray raster = bytes;
    // Overwrites the kind of a dataset in place, four bytes for four, so the rest of the record
    // keeps its position. QDataStream writes big-endian by default, which puts the 2 last. If the
    // start of the record grows or shrinks, the offset 12 must change with it.
    raster.replace(12, 4, QByteArray::fromHex("00000002"));
    Source rasterBack(0);
    QDataStream rasterIn(raster);
    EXPECT_FALSE(rasterBack.RestoreFromStream(rasterIn));
    // Steps of 7 begin with the empty record and let the cuts fall at different places within
    // four-byte fields: 0, 7, 14 and 21 leave remainders 0, 3, 2 and 1.
    for (int n = 0; n < bytes.size(); n += 7) {
        Source partial(0);
        // The stream keeps its own shared copy of the bytes, so passing a temporary is fine.
        QDataStream cut(bytes.left(n));
        EXPECT_FALSE(partial.RestoreFromStream(cut)) << n;
    }
}

TEST(DataSource, SaveAndReadReportProgressAndStopWhenCancelled)
{
    ResetDataManager();
    LoadingVersionScope version(serializationVersionNumber);
    Source source(3 << 16);
    for (const char* name : { "a", "b", "c" })
        source.NewDataset(QString::fromLatin1(name));
    // Written before any progress object exists, as the complete record that the later writes are
    // measured against.
    const QByteArray whole = Record(source);
    {
        VELT_Progress progress("Saving", "Saving", "Cancel");
        // The source reports 0 to 100 for its own work; this section maps that to the part of the
        // bar from 0 to 30.
        VELT_Progress::SetProgressBarSubSection(0, 30);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(source.SaveToStream(out));
        // The last dataset reports 100 of the section (0, 30): 30 * (100 * 0.01) + 0 = 30.
        EXPECT_EQ(30, VELT_Progress::ProgressValue());
        EXPECT_EQ(whole, bytes);

        // The request stays in force: both the write and the read below stop because of it,
        // without a second request.
        VELT_Progress::RequestCancel();
        QByteArray cut;
        QDataStream cutOut(&cut, QIODevice::WriteOnly);
        EXPECT_FALSE(source.SaveToStream(cutOut));
        EXPECT_LT(cut.size(), whole.size()) << "the write stops after the first dataset";

        Source back(0);
        QDataStream in(whole);
        // A false return does not mean an untouched source. The first of the three datasets,
        // 196608, is already stored, so a caller that wants all or nothing has to discard the
        // source.
        EXPECT_FALSE(back.RestoreFromStream(in));
        EXPECT_EQ(QList<DataId> { DataId(3 << 16) }, back.GetDatasetIds()) << "datasets read before the cancel stay";
    }
}

TEST(DataSource, OldLayoutNeedsANameForEveryDataset)
{
    ResetDataManager();
    // Builds a record in the old layout by hand, where names and descriptions stand in maps ahead
    // of the datasets and are matched by dataset id, here 7. Widths and order must be exactly
    // those the reader takes, because the stream has no field markers and one wrong width shifts
    // all that follows. The flag leaves out the name entry and nothing else.
    auto oldRecord = [](bool withName) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint32(1) << qint32(8);
        out << QMap<int, QMap<QString, QString>>(); // no old tags (the map form of an empty map)
        QMap<int, QString> names;
        if (withName)
            names.insert(7, QStringLiteral("seven"));
        out << names << QMap<int, QString> { { 7, QStringLiteral("short") } } << QMap<int, QString>();
        out << qint32(12) << qint32(1) << qint32(7);
        // The dataset's own old part: path (none), one statistics record without a count.
        out << qint32(0) << quint32(0) << 0.0 << 0.0;
        for (int i = 0; i < 2; ++i)
            out << qint32(3) << qint8(0) << qint64(0) << 0.0 << QByteArray();
        out << qint8(0) << qint8(0);
        // The vector part: old type code 0, no objects, no slices, no series, no value counts.
        out << qint32(0) << qint32(0) << quint32(0) << quint32(0) << quint32(0);
        return bytes;
    };
    // Selects the old layout for both reads below.
    LoadingVersionScope version(125000);
    {
        Source source(0);
        QDataStream in(oldRecord(true));
        ASSERT_TRUE(source.RestoreFromStream(in));
        EXPECT_EQ(QStringLiteral("seven"), source.GetDisplayName(7));
        EXPECT_EQ(QStringLiteral("short"), source.GetShortDescription(7));
        // The 8 written at the start of the record comes back as the next number, one past dataset
        // 7.
        EXPECT_EQ(8, source.GetNextDatasetId());
    }
    Source source(0);
    QDataStream in(oldRecord(false));
    // A missing name is an assertion, whereas a truncated record makes the read return false.
    EXPECT_EQ("Can't find dataset name", QuotedAssertion([&] { source.RestoreFromStream(in); }));
}

namespace {

// Records the variogram-model signals that leave a data source.
struct ModelLog
{
    QStringList heard;
    // The lambdas hold the address of this log and there is no receiver object through which Qt
    // could disconnect them. The log must not be moved after this call and must be alive whenever
    // one of these signals is sent. Signals sent before the call are not recorded.
    void Attach(MDataSource& source)
    {
        QObject::connect(&source, &MDataSource::VariogramModelAddedSignal, [this](const DataId& d, qint32 m) {
            heard << QStringLiteral("added %1 %2").arg(int(d)).arg(m);
        });
        QObject::connect(&source, &MDataSource::VariogramModelRemovedSignal, [this](const DataId& d, qint32 m) {
            heard << QStringLiteral("removed %1 %2").arg(int(d)).arg(m);
        });
        QObject::connect(&source, &MDataSource::VariogramModelChangedSignal, [this](const DataId& d, qint32 m) {
            heard << QStringLiteral("changed %1 %2").arg(int(d)).arg(m);
        });
    }
};

// Sets the owning dataset and the name; the model's id is filled in when a dataset takes it.
VariogramModel Model(const char* name, int dataset)
{
    VariogramModel model { DataId(dataset) };
    model.name = QString::fromUtf8(name);
    return model;
}

} // namespace

TEST(DataSource, VariogramModelIdsAndSignals)
{
    ResetDataManager();
    LoadingVersionScope version(serializationVersionNumber);
    Source source(1 << 16);
    const int a = source.NewDataset(QStringLiteral("a"));
    const int b = source.NewDataset(QStringLiteral("b"));
    ModelLog log;
    log.Attach(source);

    VariogramModel first = Model("Fit", a);
    VariogramModel second = Model("Other", a);
    EXPECT_TRUE(source.AddVariogramModel(DataId(a), first));
    EXPECT_TRUE(source.AddVariogramModel(DataId(a), second));
    // The add writes the new id back into the caller's model, which the later calls rely on to
    // name the model they replace or move.
    EXPECT_EQ(0, first.id);
    EXPECT_EQ(1, second.id);
    VariogramModel foreign = Model("Foreign", b);
    // A dataset refuses a model that names another dataset as its owner. The refusal uses up no
    // number, as the copy made below gets id 2.
    EXPECT_FALSE(source.GetDataset(a)->AddVariogramModel(foreign, true)); // names dataset b
    EXPECT_FALSE(source.AddVariogramModel(DataId(999), first));

    EXPECT_TRUE(source.DuplicateVariogramModel(DataId(a), 0));
    QList<QString> names;
    EXPECT_TRUE(source.GetVariogramModelNames(DataId(a), names));
    EXPECT_EQ((QList<QString> { QStringLiteral("Fit"), QStringLiteral("Other"), QStringLiteral("Fit copy") }), names);

    // Replacing under the same id keeps the id and still announces an addition.
    second.name = QStringLiteral("Renamed");
    // With false the model keeps its id 1 and takes the place of the stored one. The log shows
    // this as "added 65536 1", while the replacement on the next line shows as "changed 65536 1".
    EXPECT_TRUE(source.GetDataset(a)->AddVariogramModel(second, false));
    EXPECT_TRUE(source.ReplaceVariogramModel(DataId(a), second));

    // Moving a model to dataset b gives it b's next id, 0 here.
    first.datasetId = DataId(b);
    // The first argument is the dataset that holds the model now, and the model's own datasetId is
    // where it goes. The log has the removal from 65536 first and then the addition to 65537.
    EXPECT_TRUE(source.ReplaceVariogramModel(DataId(a), first));
    QList<int> ids;
    EXPECT_TRUE(source.GetVariogramModelIds(DataId(b), ids));
    EXPECT_EQ(QList<int> { 0 }, ids);

    // Removes models 1 and 2, since 0 has moved away. The counter stays at 3, the id the next
    // model gets.
    source.RemoveAllVariogramModels(DataId(a));
    VariogramModel fresh = Model("Fresh", a);
    source.AddVariogramModel(DataId(a), fresh);
    EXPECT_EQ(3, fresh.id); // ids are never handed out again

    const QStringList expected {
        QStringLiteral("added 65536 0"), QStringLiteral("added 65536 1"),   QStringLiteral("added 65536 2"),
        QStringLiteral("added 65536 1"), QStringLiteral("changed 65536 1"), QStringLiteral("removed 65536 0"),
        QStringLiteral("added 65537 0"), QStringLiteral("removed 65536 1"), QStringLiteral("removed 65536 2"),
        QStringLiteral("added 65536 3"),
    };
    EXPECT_EQ(expected, log.heard);

    // The counter and the models travel with the record.
    const QByteArray bytes = Record(source);
    Source back(0);
    QDataStream in(bytes);
    ASSERT_TRUE(back.RestoreFromStream(in));
    // Dataset a holds just model 3 at this point, so the 4 shows that the counter was read back
    // along with it.
    VariogramModel next = Model("Next", a);
    back.AddVariogramModel(DataId(a), next);
    EXPECT_EQ(4, next.id);
    VariogramModel read;
    EXPECT_TRUE(back.GetVariogramModel(DataId(b), 0, read));
    EXPECT_EQ(QStringLiteral("Fit"), read.name);
    EXPECT_EQ((QList<int> { 3, 4 }), back.GetDataset(a)->GetProperties(nullptr).variogramModels.keys());

    // A model moved to a dataset the source does not hold is an internal error.
    next.datasetId = DataId(12345);
    // The target dataset must exist when a model is moved: an unknown one ends in an assertion and
    // not in a false return.
    EXPECT_EQ("dataset", QuotedAssertion([&] { back.ReplaceVariogramModel(DataId(a), next); }));
}

// Datasets number their models from the same start: a model moved to a dataset that holds a model
// under its old id takes that dataset's next id, and the model there stays.
TEST(DataSource, AModelMovedOntoAnotherDatasetsIdTakesItsNextId)
{
    ResetDataManager();
    LoadingVersionScope version(serializationVersionNumber);
    Source source(1 << 16);
    const int cd = source.NewDataset(QStringLiteral("Cd"));
    const int zn = source.NewDataset(QStringLiteral("Zn"));
    VariogramModel moving = Model("Cd spherical", cd);
    VariogramModel own = Model("Zn exponential", zn);
    ASSERT_TRUE(source.AddVariogramModel(DataId(cd), moving));
    ASSERT_TRUE(source.AddVariogramModel(DataId(zn), own));
    ASSERT_EQ(0, moving.id);
    ASSERT_EQ(0, own.id);
    // Attached after both additions, so the log holds the move alone.
    ModelLog log;
    log.Attach(source);

    moving.datasetId = DataId(zn);
    EXPECT_TRUE(source.ReplaceVariogramModel(DataId(cd), moving));
    // Id 0 is taken by the exponential model, so the moved one becomes 1 and the caller's copy is
    // updated. Keeping the 0 would have overwritten the model already there.
    EXPECT_EQ(1, moving.id);
    QList<QString> names;
    EXPECT_TRUE(source.GetVariogramModelNames(DataId(zn), names));
    EXPECT_EQ((QList<QString> { QStringLiteral("Zn exponential"), QStringLiteral("Cd spherical") }), names);
    QList<int> ids;
    EXPECT_TRUE(source.GetVariogramModelIds(DataId(cd), ids));
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_EQ((QStringList { QStringLiteral("removed 65536 0"), QStringLiteral("added 65537 1") }), log.heard);
}

TEST(DataSource, RemovingADatasetRemovesTheModelsMadeFromIt)
{
    ResetDataManager();
    Source source(1 << 16);
    const int a = source.NewDataset(QStringLiteral("a"));
    const int b = source.NewDataset(QStringLiteral("b"));
    VariogramModel ofA = Model("of a", a);
    VariogramModel ofB = Model("of b, weighted by a", b);
    // Ties this model to dataset a although b owns it, so it has to go when a is removed.
    ofB.estimatorDatasetId = DataId(a);
    VariogramModel plainB = Model("plain b", b);
    source.AddVariogramModel(DataId(a), ofA);
    source.AddVariogramModel(DataId(b), ofB);
    source.AddVariogramModel(DataId(b), plainB);
    EXPECT_TRUE(source.HasAssociatedVariogramModels(DataId(a)));
    EXPECT_FALSE(source.HasAssociatedVariogramModels(DataId(777)));

    ModelLog log;
    log.Attach(source);
    Listener listener;
    source.AddListener(&listener);
    EXPECT_TRUE(source.RemoveDataset(DataId(a)));
    EXPECT_EQ(QStringList { QStringLiteral("dying 65536") }, listener.heard);
    // First the model a owns, then model 0 of b, which names a as its estimator. Model 1 of b has
    // no link to a and keeps its id.
    EXPECT_EQ((QStringList { QStringLiteral("removed 65536 0"), QStringLiteral("removed 65537 0") }), log.heard);
    QList<int> ids;
    source.GetVariogramModelIds(DataId(b), ids);
    EXPECT_EQ(QList<int> { 1 }, ids);
}

TEST(DataSource, RemovingSeveralDatasetsRemovesTheModelsMadeFromAnyOfThem)
{
    ResetDataManager();
    Source source(1 << 16);
    const int a = source.NewDataset(QStringLiteral("a"));
    const int b = source.NewDataset(QStringLiteral("b"));
    const int c = source.NewDataset(QStringLiteral("c"));
    VariogramModel ofA = Model("of a", a);
    VariogramModel ofBByC = Model("of b, weighted by c", b);
    ofBByC.estimatorDatasetId = DataId(c);
    VariogramModel plainB = Model("plain b", b);
    VariogramModel ofCByB = Model("of c, weighted by b", c);
    // Here the estimator b stays, but the model still goes because its owner c is removed.
    ofCByB.estimatorDatasetId = DataId(b);
    source.AddVariogramModel(DataId(a), ofA);
    source.AddVariogramModel(DataId(b), ofBByC);
    source.AddVariogramModel(DataId(b), plainB);
    source.AddVariogramModel(DataId(c), ofCByB);

    Listener listener;
    source.AddListener(&listener);
    // An id twice and one the source does not hold change nothing more.
    EXPECT_TRUE(source.RemoveDatasets({ DataId(c), DataId(a), DataId(777), DataId(c) }));
    // One signal covers the whole call and repeats the list as it was passed, in its order and
    // with the duplicate and the unknown id. Listeners must cope with both.
    EXPECT_EQ(QStringList { QStringLiteral("dying 65538,65536,777,65538") }, listener.heard);
    EXPECT_EQ(QList<DataId> { DataId(b) }, source.GetDatasetIds());
    QList<int> ids;
    source.GetVariogramModelIds(DataId(b), ids);
    // Model 0 of b went with its estimator c, which leaves model 1.
    EXPECT_EQ(QList<int> { 1 }, ids);
    EXPECT_FALSE(source.HasAssociatedVariogramModels(DataId(a)));
    EXPECT_FALSE(source.HasAssociatedVariogramModels(DataId(c)));
}

#include "DataSourceTest.moc"
