/*
 * Checks MVectorData on real store files: the link between chain ids and object indexes, removal
 * and replacement of objects, selections, missing and static data, weight sets, and the stored
 * record. VectorGeography writes small stores into a temporary folder with VELTBuilder and opens
 * them again; a test then gives such a store to a geography through Initialize. Object indexes
 * follow the ascending chain ids, and datasets, layers and weight rows are addressed by these
 * indexes, so whatever changes the set of chains must keep them in step. VectorGeographyProject
 * also installs a controller, for saving and loading projects.
 */
#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HeadlessAPI.h"
#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "KRLine.h"
#include "KRPoint.h"
#include "MAttributes.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "VELT_Progress.h"
#include "VELT_TestingMode.h"
#include "VersionNumbers.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"
#include "WeightRowText.h"

#include <QBuffer>
#include <QDataStream>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A vector geography with the selection layers the application's class would add.
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
    // Call this after Initialize: the layers are sized by the object count of the store.
    void AddLayers()
    {
        auto* layers = new MAttributes(int(GetObjectCount()));
        for (int k = 0; k < 3; ++k)
            layers->AddAttribute();
        mAttributes.append(layers);
    }
};

// Writes down suspensions, removals and resumptions as text in the order heard, so one list
// comparison checks order and content. The silent slots are there because AddListener refuses a
// listener that lacks one.
class Listener : public QObject
{
    Q_OBJECT
public:
    QStringList heard;
public slots:
    void DatasetsDyingSlot(const QList<DataId>&) {}
    void DatasetsAddedSlot(const QList<DataId>&, bool) {}
    void DatasetsChangedSlot(const QList<DataId>&) {}
    void DatasetNameChangedSlot(const DataId&, const QString&) {}
    void SuspendDataUsageSlot(MDataSource*) { heard << QStringLiteral("suspend"); }
    void ResumeDataUsageSlot(MDataSource*) { heard << QStringLiteral("resume"); }
    void GeographyNameChangedSlot(MGeoData*, const char*) {}
    void ObjectsWillBeRemovedSlot(int id, const QSet<int>& indexes) { heard << Text("will", id, indexes); }
    void ObjectsWereRemovedSlot(int id, const QSet<int>& indexes) { heard << Text("were", id, indexes); }

private:
    // A QSet has no fixed order, so the indexes are sorted first. For geography 3 and the set 0,
    // 2, 9 the text reads "will 3 0,2,9".
    static QString Text(const char* what, int id, const QSet<int>& indexes)
    {
        QList<int> sorted = indexes.values();
        std::sort(sorted.begin(), sorted.end());
        QStringList parts;
        for (int i : sorted)
            parts << QString::number(i);
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(what)).arg(id).arg(parts.join(QLatin1Char(',')));
    }
};

class VectorGeography : public FreshBlockStore
{
protected:
    // Sends QStandardPaths to Qt's test locations, so the tests do not touch the user's own data
    // folders.
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // One point chain per id, each observed over the range.
    Kestrels* Store(const QVector<int>& ids, const char* range = "[0,100]")
    {
        // The counter gives each store its own file, since a test may have several stores open at
        // once.
        const std::string path = dir.filePath(QStringLiteral("store%1").arg(++stores)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, Range(range)), nullptr, nullptr);
        for (int id : ids)
            builder.CreateChain({ new KRPoint(id % 100, 1) }, { Range(range) }, id);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        // The caller owns the result and passes it on to a geography or wraps it in a smart
        // pointer.
        return OpenGeography<Kestrels>(path).release();
    }

    // One chain per object, chain ids 1, 2, ...
    Kestrels* Shapes(const std::vector<TreeObject*>& objects)
    {
        const std::string path = dir.filePath(QStringLiteral("store%1").arg(++stores)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, Range("[0,100]")), nullptr, nullptr);
        int id = 0;
        for (TreeObject* object : objects)
            builder.CreateChain({ object }, { Range("[0,100]") }, ++id);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        return OpenGeography<Kestrels>(path).release();
    }

    QTemporaryDir dir;
    int stores = 0;
};

// Projects saved and loaded through the installed controller.
class VectorGeographyProject : public VectorGeography
{
protected:
    // The base fixture is set up first and torn down last, so the controller is installed only
    // while the base fixture is ready.
    void SetUp() override
    {
        VectorGeography::SetUp();
        InitializeCInterface(&controller);
    }
    void TearDown() override
    {
        // The project is unloaded while the controller is still installed, because the call works
        // on the installed one. Only then is the pointer cleared, before the controller member is
        // destroyed.
        VELT_UnloadProject();
        InitializeCInterface(nullptr);
        VectorGeography::TearDown();
    }

    ControllerBase controller;
};

// An interval that includes both its ends.
TimeStamp Closed(qint64 start, qint64 end) { return TimeStamp(start, end, true, true); }

// A time series of one closed interval with one value, as SetTimeSeriesData takes it.
QMap<TimeStamp, double> Series(qint64 start, qint64 end, double value)
{
    QMap<TimeStamp, double> series;
    series.insert(Closed(start, end), value);
    return series;
}

} // namespace

TEST_F(VectorGeography, ObjectIndexesAreRanksOfChainIds)
{
    Geography geography;
    // Given as 7, 3, 12, the chains are ranked by id: chain 3 is object 0, chain 7 is object 1 and
    // chain 12 is object 2.
    ASSERT_TRUE(geography.Initialize(Store({ 7, 3, 12 }), false));
    EXPECT_EQ(QVector<int>({ 3, 7, 12 }), geography.GetKestreletIdMap());
    EXPECT_EQ(7, geography.GetKestreletId(1));
    // Both directions have their own answer for "not there": -1 for an index past the last object,
    // and the largest unsigned value for a chain id that the store lacks. A 0 would not do, as it
    // is a valid index.
    EXPECT_EQ(-1, geography.GetKestreletId(3));
    EXPECT_EQ(2u, geography.GetObjectId(12));
    EXPECT_EQ(unsigned(-1), geography.GetObjectId(5));
    EXPECT_EQ(3u, geography.GetObjectCount());
    EXPECT_TRUE(geography.IsValid());
    // The store was built without projection information, so both tags are present and say
    // "Unknown".
    EXPECT_EQ(QStringLiteral("Unknown"), geography.GetMetaData()[QStringLiteral("Projection")].toString());
    EXPECT_EQ(QStringLiteral("Unknown"), geography.GetMetaData()[QStringLiteral("Distance unit")].toString());

    const GeoProps props = geography.GetProperties();
    EXPECT_EQ(geography.GetId(), props.id);
    EXPECT_EQ(int(GeoProps::Points), props.geoType);
    EXPECT_EQ(3u, props.objectCount);
    EXPECT_EQ(0, props.rows);
    EXPECT_EQ(Closed(0, 100), props.timeBounds);

    const int id = geography.GetVectorDataSource()->NewVectorDataset(QStringLiteral("d"), 2, MVectorDataset::TimeSlice,
                                                                     1, QString());
    // The first dataset has number 0 in the lower 16 bits, so its id is the geography id shifted
    // up by 16.
    EXPECT_EQ((geography.GetId() & 0xffff) << 16, id);
}

TEST_F(VectorGeography, TimeBoundsAreTruncatedAndAnInstantIncludesItself)
{
    Geography instant;
    // Both ends truncate to 10. Kept half open, the interval from 10 to 10 would contain nothing,
    // so the end becomes inclusive.
    instant.Initialize(Store({ 1 }, "[10,10.9)"), false);
    EXPECT_EQ(TimeStamp(10, 10, true, true), instant.GetTimeBounds());
    Geography open;
    // Truncation goes towards zero: -2.5 becomes -2, where rounding down would give -3, and 7.9
    // becomes 7. The open start stays open.
    open.Initialize(Store({ 1 }, "(-2.5,7.9]"), false);
    const TimeStamp bounds = open.GetTimeBounds();
    EXPECT_EQ(-2, bounds.startTime);
    EXPECT_EQ(7, bounds.endTime);
    EXPECT_FALSE(bounds.inclusiveStart);
    EXPECT_TRUE(bounds.inclusiveEnd);
    EXPECT_TRUE(open.ExistsAtTime(5));
    // Time 50 lies inside the builder's region in space and time only for other stores; this one
    // ends at 7.
    EXPECT_FALSE(open.ExistsAtTime(50));
}

TEST_F(VectorGeography, RemovingObjectsRenumbersEverything)
{
    Geography geography;
    geography.Initialize(Store({ 10, 11, 12, 13, 14 }), false);
    geography.AddLayers();
    MVectorDataSource* source = geography.GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("d"), 2, MVectorDataset::TimeSlice, 1, QString());
    MVectorDataset* dataset = source->GetVectorDataset(id);
    QMap<TimeStamp, TimeSliceData<int>*> slices;
    // Each value equals the object's index before the removal, so a value read afterwards tells
    // which old object it belongs to.
    slices.insert(Closed(0, 0), new TimeSliceData<int>({ 0, 1, 2, 3, 4 }, {}));
    ASSERT_TRUE(dataset->SetTimeSliceData(0, slices, true));
    MAttributes* layers = geography.GetAttributes(0);
    for (unsigned i = 0; i < 5; ++i) {
        // Layer 0 is set for objects 0, 2 and 4, layer 1 for all of them and layer 2 for object 3
        // alone, so the layers show separately how they are renumbered.
        layers->SetAttribute(0, i, i % 2 == 0);
        layers->SetAttribute(1, i, true);
        layers->SetAttribute(2, i, i == 3);
    }
    Listener listener;
    ASSERT_TRUE(geography.AddListener(&listener));

    // Objects 0 and 2 are chains 10 and 12. Index 9 does not exist: it removes nothing, but
    // listeners still get the set as it was passed in.
    geography.RemoveObjects({ 0, 2, 9 });
    EXPECT_EQ(QVector<int>({ 11, 13, 14 }), geography.GetKestreletIdMap());
    EXPECT_EQ(1u, geography.GetObjectId(13));
    EXPECT_EQ(unsigned(-1), geography.GetObjectId(10));
    EXPECT_EQ(3u, geography.GetObjectCount());
    // The chains are gone from the store as well, not just from the geography's map.
    EXPECT_EQ(3, geography.GetKestrels()->GetChainCount());
    const QString g = QString::number(geography.GetId());
    // The order is the rule here: data use is suspended before the first removal signal and
    // resumed after the last, so listeners do not read datasets while indexes change.
    EXPECT_EQ(QStringList({ QStringLiteral("suspend"), QStringLiteral("will ") + g + QStringLiteral(" 0,2,9"),
                            QStringLiteral("were ") + g + QStringLiteral(" 0,2,9"), QStringLiteral("resume") }),
              listener.heard);
    // The new object 1 is the old object 3, and its value moved along with it.
    EXPECT_EQ(MDatum(3), dataset->GetValue(1, 0, 0));
    EXPECT_EQ(0, layers->GetStateCount(1, true)); // the selection is cleared
    EXPECT_EQ(QList<bool>({ false, false, true }),
              layers->GetObjectAttributes(1).mid(0, 3)); // old 3 keeps layers 0 and 2
    // The new object 2 is the old 4, which was even and so had layer 0 set.
    EXPECT_TRUE(layers->GetAttribute(0, 2));
    EXPECT_TRUE(layers->GetAttribute(2, 1));
    EXPECT_FALSE(layers->GetAttribute(2, 0));
}

TEST_F(VectorGeography, ReplacementStoresKeepTheIndexesOfSharedChains)
{
    Geography geography;
    geography.Initialize(Store({ 3, 7 }), false);
    const int id = geography.GetVectorDataSource()->NewVectorDataset(QStringLiteral("d"), 1, MVectorDataset::TimeSlice,
                                                                     1, QString());
    QMap<TimeStamp, TimeSliceData<double>*> slices;
    slices.insert(Closed(0, 0), new TimeSliceData<double>({ 0.5, 1.5 }, {}));
    geography.GetVectorDataSource()->GetVectorDataset(id)->SetTimeSliceData(0, slices, true);
    // Chain 20 ranks behind 3 and 7, so these keep the indexes 0 and 1 and their values stay
    // right.
    ASSERT_TRUE(geography.ReplaceVELT(Store({ 3, 7, 20 })));
    EXPECT_EQ(QVector<int>({ 3, 7, 20 }), geography.GetKestreletIdMap());
    EXPECT_EQ(2u, geography.GetObjectId(20));
    EXPECT_EQ(3u, geography.GetObjectCount());
    EXPECT_TRUE(geography.GetVectorDataSource()->IsMissing(id, 0, 2, 0)); // the new object has no value
    EXPECT_EQ(MDatum(1.5), geography.GetVectorDataSource()->GetVectorDataset(id)->GetValue(1, 0, 0));

    // Chain 3 has data in the geography but is not in this store, so the replacement is refused
    // with an assertion.
    Kestrels* lacking = Store({ 7, 20 });
    EXPECT_EQ("Invalid chain id", QuotedAssertion([&] { geography.ReplaceVELT(lacking); }));
}

TEST_F(VectorGeography, SelectionsByValueAndRange)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2, 3, 4, 5 }), false);
    geography.AddLayers();
    MVectorDataSource* source = geography.GetVectorDataSource();
    const int decimals = source->NewVectorDataset(QStringLiteral("x"), 1, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<double>*> slices;
    // The second list names the objects without a value: object 4 is missing, and its 0 is only a
    // filler.
    slices.insert(Closed(0, 9), new TimeSliceData<double>({ 1.5, 2.0, 5.0, 5.5, 0 }, { 4 }));
    source->GetVectorDataset(decimals)->SetTimeSliceData(0, slices, true);
    const int texts = source->NewVectorDataset(QStringLiteral("t"), 4, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<QString>*> textSlices;
    textSlices.insert(Closed(0, 9), new TimeSliceData<QString>({ "a", "b", "a", "c", "d" }, {}));
    source->GetVectorDataset(texts)->SetTimeSliceData(0, textSlices, true);
    MAttributes* layers = geography.GetAttributes(0);

    // Time 4 falls into the slice from 0 to 9. Of 1.5, 2.0, 5.0 and 5.5 the middle two match,
    // which are objects 1 and 2.
    geography.SelectObjectsByRange(1, decimals, 4, 2.0, 5.0, 0);
    EXPECT_EQ(QVector<unsigned>({ 1, 2 }), layers->GetIdsByState(1, true)); // both ends are in the range
    // Text has no place in a numeric range, so even a very wide one selects nothing.
    geography.SelectObjectsByRange(2, texts, 4, -1e9, 1e9, 0);
    EXPECT_EQ(0, layers->GetStateCount(2, true));

    // The selections by value add to what is already set, so the layer is emptied first to see one
    // result alone.
    layers->SetAllAttribute(1, false);
    // An empty set of values stands for the missing ones.
    geography.SelectObjectsByValue(1, decimals, 4, {}, 0);
    EXPECT_EQ(QVector<unsigned>({ 4 }), layers->GetIdsByState(1, true)); // the missing values
    geography.SelectObjectsByValue(1, texts, 4, { MDatum(QStringLiteral("a")) }, 0);
    EXPECT_EQ(QVector<unsigned>({ 0, 2, 4 }), layers->GetIdsByState(1, true)); // nothing cleared first
    layers->SetAllAttribute(1, false);
    // The order of the values plays no part: 5.5 is found at object 3 and 2.0 at object 1.
    geography.SelectObjectsByValue(1, decimals, 4, { MDatum(5.5), MDatum(2.0) }, 0);
    EXPECT_EQ(QVector<unsigned>({ 1, 3 }), layers->GetIdsByState(1, true));

    // Integers are matched as integers and read as doubles for ranges.
    const int integers = source->NewVectorDataset(QStringLiteral("n"), 2, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<int>*> intSlices;
    intSlices.insert(Closed(0, 9), new TimeSliceData<int>({ 3, -1, 3, 7, 0 }, {}));
    source->GetVectorDataset(integers)->SetTimeSliceData(0, intSlices, true);
    layers->SetAllAttribute(1, false);
    geography.SelectObjectsByValue(1, integers, 4, { MDatum(3) }, 0);
    EXPECT_EQ(QVector<unsigned>({ 0, 2 }), layers->GetIdsByState(1, true));
    layers->SetAllAttribute(1, false);
    // Both ends count for integers too: -1 is the value of object 1 and 0 that of object 4, which
    // is a real value here as no object is marked missing.
    geography.SelectObjectsByRange(1, integers, 4, -1.0, 0.0, 0);
    EXPECT_EQ(QVector<unsigned>({ 1, 4 }), layers->GetIdsByState(1, true));
}

TEST_F(VectorGeography, MissingDataAgainstTheTimesObjectsExist)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }, "[0,10]"), false);
    MVectorDataSource* source = geography.GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("s"), 1, MVectorDataset::TimeSeries, 1, QString());
    MVectorDataset* dataset = source->GetVectorDataset(id);
    // Both objects exist from 0 to 10, and at first both series cover exactly that span.
    dataset->SetTimeSeriesData(0, 0, Series(0, 10, 1.0), false);
    dataset->SetTimeSeriesData(1, 0, Series(0, 10, 2.0), false);
    EXPECT_FALSE(geography.HasObjectsWithMissingData(id));
    // Now the series of object 1 ends at 5 while the object exists until 10, and the uncovered
    // rest counts as missing.
    dataset->SetTimeSeriesData(1, 0, Series(0, 5, 2.0), false);
    EXPECT_TRUE(geography.HasObjectsWithMissingData(id));
    // An id without a dataset gives false, not an assertion.
    EXPECT_FALSE(geography.HasObjectsWithMissingData(id + 1));
    EXPECT_TRUE(geography.SetMissingValue(id, 0, 0, Closed(3, 4)));
    EXPECT_FALSE(geography.SetMissingValue(id, 0, 2, Closed(3, 4)));
}

TEST_F(VectorGeography, TogglingTheStaticFlagKeepsEveryValue)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }, "[10,20]"), false);
    MVectorDataSource* source = geography.GetVectorDataSource();
    const int slices = source->NewVectorDataset(QStringLiteral("d"), 1, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<double>*> one;
    // Covers only 12 to 14 of the geography's 10 to 20, so the later steps can show which times a
    // toggle leaves behind.
    one.insert(Closed(12, 14), new TimeSliceData<double>({ 1.0, 2.0 }, {}));
    ASSERT_TRUE(source->GetVectorDataset(slices)->SetTimeSliceData(0, one, true));
    const int series = source->NewVectorDataset(QStringLiteral("s"), 1, MVectorDataset::TimeSeries, 1, QString());
    // Only object 0 gets a series. Object 1 has no value, and that too must survive the change to
    // static.
    ASSERT_TRUE(source->GetVectorDataset(series)->SetTimeSeriesData(0, 0, Series(11, 13, 5.0), false));
    const int two = source->NewVectorDataset(QStringLiteral("m"), 1, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<double>*> both;
    // The first slice stops just before 15 and the second starts there, so every time has one
    // value and the two do not overlap.
    both.insert(TimeStamp(10, 15, true, false), new TimeSliceData<double>({ 3.0, 4.0 }, {}));
    both.insert(Closed(15, 20), new TimeSliceData<double>({ 6.0, 7.0 }, {}));
    ASSERT_TRUE(source->GetVectorDataset(two)->SetTimeSliceData(0, both, true));
    // Turns a missing value into -1.0, which works as a mark because no dataset here stores a
    // negative number.
    const auto value = [&](int id, int object, qint64 time) {
        const MDatum datum = source->GetVectorDataset(id)->GetValue(object, time, 0);
        return datum.IsMissing() ? -1.0 : datum.toDouble();
    };

    // "m" cannot become static without losing one of its slices: nothing changes anywhere.
    EXPECT_FALSE(geography.SetStatic(true));
    EXPECT_FALSE(geography.IsStatic());
    for (int id : { slices, series, two })
        EXPECT_FALSE(source->GetVectorDataset(id)->IsStatic()) << id;
    EXPECT_EQ(1.0, value(slices, 0, 13));
    EXPECT_EQ(6.0, value(two, 0, 17));

    // With the dataset of two slices gone, each of the others has at most one value per object,
    // and the change can go through.
    ASSERT_TRUE(source->RemoveDataset(two));
    ASSERT_TRUE(geography.SetStatic(true));
    EXPECT_TRUE(geography.IsStatic());
    EXPECT_TRUE(source->GetVectorDataset(slices)->IsStatic());
    EXPECT_EQ(2.0, value(slices, 1, 999)); // static values answer every time
    EXPECT_EQ(5.0, value(series, 0, -7));
    // Object 1 is still missing; it did not take over the value of object 0.
    EXPECT_EQ(-1.0, value(series, 1, 0));

    // Back to time-dependent: the values cover the geography's span [10, 20] (the store's range).
    ASSERT_TRUE(geography.SetStatic(false));
    EXPECT_FALSE(source->GetVectorDataset(slices)->IsStatic());
    EXPECT_EQ(1.0, value(slices, 0, 10));
    EXPECT_EQ(2.0, value(slices, 1, 20));
    // Time 21 lies just past the span, and 9, checked for the series below, just before it.
    EXPECT_EQ(-1.0, value(slices, 0, 21));
    EXPECT_EQ(5.0, value(series, 0, 15));
    EXPECT_EQ(-1.0, value(series, 0, 9));
    TimeStamp bounds;
    ASSERT_TRUE(source->GetVectorDataset(slices)->GetTimeBounds(bounds));
    // The slice first covered 12 to 14. Static data keeps no times, so the way back gives the full
    // span and not the old one.
    EXPECT_EQ(Closed(10, 20), bounds);
}

TEST_F(VectorGeography, RecordRoundTripsWithItsDatasets)
{
    Geography saved;
    // Chains 4, 9, 2 rank as 2, 4, 9, so chain 4 is object 1 both before saving and after loading.
    saved.Initialize(Store({ 4, 9, 2 }), false);
    MVectorDataSource* source = saved.GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("rate"), 1, MVectorDataset::TimeSlice, 1, QString());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(saved.SaveToStream(out));
    }
    LoadingVersionScope version(serializationVersionNumber);
    Geography restored;
    {
        QDataStream in(bytes);
        // The record carries the store as well, so the restored geography works without being
        // given one.
        ASSERT_TRUE(restored.RestoreFromStream(in));
    }
    EXPECT_EQ(saved.GetKestreletIdMap(), restored.GetKestreletIdMap());
    EXPECT_EQ(1u, restored.GetObjectId(4));
    EXPECT_EQ(3u, restored.GetObjectCount());
    EXPECT_EQ(saved.GetId(), restored.GetId());
    ASSERT_TRUE(restored.GetVectorDataSource()->GetVectorDataset(id));
    EXPECT_EQ(QStringLiteral("rate"), restored.GetVectorDataSource()->GetDisplayName(id));
    EXPECT_TRUE(restored.IsValid());

    // Every cut of the record fails cleanly.
    for (int length = 0; length < bytes.size(); length += std::max(1, bytes.size() / 97)) {
        // A fresh geography for each cut, so that nothing left by one failed read can influence
        // the next.
        Geography cut;
        QDataStream in(bytes.left(length));
        EXPECT_FALSE(cut.RestoreFromStream(in)) << length;
    }
}

TEST_F(VectorGeography, TheOldestRecordHoldsTheIdsAndNamedWeightSetsAfterTheStore)
{
    // Version 1.2: the store, the geography id and class counter, the chain-id map, the weight
    // sets keyed by name, the index map and the data source of that version (no datasets).
    std::unique_ptr<Kestrels> store(Store({ 4, 9 }));
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    ASSERT_TRUE(store->Save(out, nullptr));
    out << qint32(6) << qint32(7);
    // The map as a count and then pairs of chain id and index: 4 is object 0 and 9 is object 1.
    out << quint32(2) << qint32(4) << qint32(0) << qint32(9) << qint32(1);
    // A set record of 1.2: six codes and counts, range, power and an empty legacy rows record.
    const auto setRecord = [&out](qint32 geoType, qint32 rule, qint32 count) {
        out << geoType << rule << qint32(StandardizedWeights) << count << qint32(1) << qint32(0) << 0.0 << 1.0
            << qint32(0);
    };
    // "rook" is written before "far" although it sorts behind it, which makes the difference
    // between file order and name order visible below.
    out << quint32(2) << QStringLiteral("rook");
    setRecord(1, PolygonContiguity, 0);
    out << QStringLiteral("far");
    setRecord(0, NearestNeighbors, 3);
    // The index map for the other direction: two entries, with the chain ids 4 and 9 at positions
    // 0 and 1.
    out << quint32(2) << qint32(4) << qint32(9);
    out << qint32(1) << qint32(6 << 16) << quint32(0) << quint32(0) << quint32(0) << quint32(0) << qint32(2)
        << qint32(0) << quint32(0);

    LoadingVersionScope old(102000);
    // Fixes the numbers that the sets will take, since their ids are made during the read.
    AdjacencySet::SetNextId(20);
    Geography restored;
    QDataStream in(bytes);
    ASSERT_TRUE(restored.RestoreFromStream(in));
    EXPECT_EQ(6, restored.GetId());
    EXPECT_EQ(7, MGeoData::GetNextId());
    EXPECT_EQ(QVector<int>({ 4, 9 }), restored.GetKestreletIdMap());
    EXPECT_EQ(2u, restored.GetObjectCount());
    // Sets of that version carry no ids: they take new ones in name order.
    const int far = (6 << 16) + 20;
    const int rook = (6 << 16) + 21;
    ASSERT_EQ(QList<int>({ far, rook }), restored.GetSpatialWeightsIds());
    EXPECT_EQ(QList<QString>({ QStringLiteral("far"), QStringLiteral("rook") }), restored.GetSpatialWeightsNames());
    EXPECT_EQ(3, restored.GetSpatialWeightSet(far)->NeighborCount());
    // The sets must refer to the geography that was read, as they need it to compute their rows.
    EXPECT_EQ(&restored, restored.GetSpatialWeightSet(rook)->GetGeoData());
    EXPECT_TRUE(restored.GetSpatialWeightSet(rook)->IsEmpty());
}

TEST_F(VectorGeography, RecordLoansEndWithOneCheckInAlsoForRecordZero)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }), false);
    const int recordId = geography.GetKestrels()->GetObjectChains().first()->GetObservations().first().second;
    // The test makes sense only for record 0, the id that a loader could mistake for "no record".
    ASSERT_EQ(0, recordId);
    {
        // The loader checks the record out and returns it when the block ends.
        HilbertTreeRecordLoader loan(geography.GetKestrels()->GetRTree(), recordId);
        ASSERT_TRUE(loan.Record());
        EXPECT_TRUE(loan.GetTreeObject());
    }
    // The tree lets a record go when its last check-out ends: a further check-in finds none.
    const HilbertTree* tree = geography.GetKestrels()->GetRTree();
    // Had the loader kept record 0, this extra check-in would find it and pass quietly. The
    // assertion shows that the loan had already ended.
    EXPECT_EQ("Null tree record", QuotedAssertion([&] { tree->CheckInRecord(recordId); }));
}

TEST_F(VectorGeography, ControllerAddsAGeographyFromAStoreFile)
{
    ControllerBase controller;
    const QString path = dir.filePath(QStringLiteral("new.store"));
    {
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, Range("[0,100]")), nullptr, nullptr);
        builder.CreateChain({ new KRPoint(1, 1) }, { Range("[0,100]") }, 5);
        builder.CreateChain({ new KRPoint(2, 2) }, { Range("[0,100]") }, 6);
        ASSERT_TRUE(builder.Finish(path.toStdString().c_str(), nullptr));
    }
    // The result is the new geography's id, and the controller holds the geography under it; -1
    // reports failure, as shown below for a file that is no store.
    const int id = controller.AddNewVectorGeography(path, QStringLiteral("sites"), QStringLiteral("made here"),
                                                    DateOnly, -1, nullptr);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(controller.GetGeoData().contains(id));
    auto* geography = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id));
    ASSERT_TRUE(geography);
    EXPECT_EQ(2u, geography->GetObjectCount());
    EXPECT_EQ(QStringLiteral("made here"), geography->GetMetaData()[QStringLiteral("History")].toString());
    EXPECT_EQ(QStringLiteral("Unknown"), geography->GetMetaData()[QStringLiteral("Projection")].toString());
    EXPECT_EQ(ControllerBase::GetVELTDataPath(), geography->GetDataPath());

    // On its own (the stand-alone mode of the plug-in interface) the library gives no data folder.
    VELT_TestingMode::Set(true);
    const int alone = controller.AddNewVectorGeography(path, QStringLiteral("alone"), QString(), DateOnly, -1, nullptr);
    VELT_TestingMode::Set(false);
    ASSERT_GE(alone, 0);
    EXPECT_TRUE(controller.GetGeoData().value(alone)->GetDataPath().isEmpty());
    EXPECT_FALSE(ControllerBase::GetVELTDataPath().isEmpty());

    // A file that is no store adds nothing.
    const QString text = dir.filePath(QStringLiteral("text"));
    {
        // The block closes the file, which writes its content out before the controller opens it.
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a store at all");
    }
    // The count is compared as well as the result: a failed call must not leave a half-made
    // geography in the map.
    const int before = controller.GetGeoData().size();
    EXPECT_EQ(-1, controller.AddNewVectorGeography(text, QStringLiteral("x"), QString(), DateOnly, -1, nullptr));
    EXPECT_EQ(before, controller.GetGeoData().size());
}

TEST_F(VectorGeography, AddedGeographiesTakeTheirUnitFromTheStore)
{
    // EPSG 32633 (WGS 84 / UTM zone 33N) measures in metres; EPSG 4326 is geographic, in degrees.
    KRProjectionInfo utm;
    ASSERT_TRUE(utm.SetProjectedCS(32633));
    KRProjectionInfo wgs84;
    ASSERT_TRUE(wgs84.SetGeographicCS(4326));
    struct Case
    {
        // The names are the store file, the projection to build it with, and the two tags
        // expected. A geographic system has no projection, so its tag is "Unprojected".
        const char* file;
        const KRProjectionInfo* projection;
        const char* projectionTag;
        const char* unit;
    };
    const Case cases[] = {
        { "utm.store", &utm, "WGS 84 / UTM zone 33N", "Meter" },
        { "wgs84.store", &wgs84, "Unprojected", "Degree" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        {
            // The third argument puts the projection into the store, where Store and Shapes pass
            // null. The controller gets only the path, so the tags must come from the file.
            VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, Range("[0,100]")), nullptr, c.projection);
            builder.CreateChain({ new KRPoint(1, 1) }, { Range("[0,100]") }, 5);
            ASSERT_TRUE(builder.Finish(path.toStdString().c_str(), nullptr));
        }
        ControllerBase controller;
        const int id = controller.AddNewVectorGeography(path, QStringLiteral("g"), QString(), DateOnly, -1, nullptr);
        ASSERT_GE(id, 0);
        MGeoData* geography = controller.GetGeoData().value(id);
        EXPECT_EQ(QString::fromLatin1(c.projectionTag),
                  geography->GetMetaData()[QStringLiteral("Projection")].toString());
        EXPECT_EQ(QString::fromLatin1(c.unit), geography->GetMetaData()[QStringLiteral("Distance unit")].toString());
    }
}

TEST_F(VectorGeography, NewGeographiesGetTheDefaultWeightSetOfTheirKind)
{
    Geography points;
    // The true asks Initialize for a default weight set; the last part of this test passes false
    // and gets none.
    ASSERT_TRUE(points.Initialize(Store({ 1, 2, 3, 4, 5, 6 }), true));
    ASSERT_EQ(1, points.GetSpatialWeightsIds().size());
    const int id = points.GetSpatialWeightsIds().first();
    const AdjacencySet* nearest = points.GetSpatialWeightSet(id);
    EXPECT_EQ(QStringLiteral("Nearest 5 neighbors"), nearest->GetName());
    // The upper 16 bits of a set id are the id of its geography.
    EXPECT_EQ(id >> 16, points.GetId());
    EXPECT_EQ(AdjacencySet::PointGeography, nearest->GeoType());
    EXPECT_EQ(NearestNeighbors, nearest->NeighborType());
    EXPECT_EQ(5, nearest->NeighborCount());
    EXPECT_EQ(StandardizedWeights, nearest->WeightType());
    EXPECT_FALSE(nearest->IncludeEgo());
    EXPECT_EQ(1.0, nearest->InverseDistanceNumerator());
    EXPECT_EQ(1.0, nearest->InverseDistancePower());
    const GeoProps props = points.GetProperties();
    // The summary lists the same sets, keyed by id, so a reader of GeoProps need not ask the
    // geography again.
    ASSERT_EQ(QList<int>({ id }), props.weightSets.keys());
    EXPECT_EQ(QStringLiteral("Nearest 5 neighbors"), props.weightSets[id].name);
    EXPECT_EQ(id, props.weightSets[id].id);

    Geography polygons;
    // Polygons are neighbours by contact instead of by distance, so they get a contiguity rule
    // with one ring.
    ASSERT_TRUE(polygons.Initialize(Shapes({ UnitSquare(0, 0), UnitSquare(1, 0) }), true));
    ASSERT_EQ(1, polygons.GetSpatialWeightsIds().size());
    const AdjacencySet* queen = polygons.GetSpatialWeightSet(polygons.GetSpatialWeightsIds().first());
    EXPECT_EQ(QStringLiteral("Queen neighbors"), queen->GetName());
    EXPECT_EQ(PolygonContiguity, queen->NeighborType());
    EXPECT_EQ(1, queen->RingCount());
    EXPECT_TRUE(queen->QueenNeighbor());
    EXPECT_EQ(StandardizedWeights, queen->WeightType());

    Geography lines;
    ASSERT_TRUE(lines.Initialize(Shapes({ new KRLine(QVector<QPointF> { { 0, 0 }, { 1, 1 } }) }), true));
    // Lines have no default rule either: Initialize succeeds with no set, and the direct call
    // returns null.
    EXPECT_TRUE(lines.GetSpatialWeightsIds().isEmpty());
    EXPECT_EQ(nullptr, MGeoData::CreateDefaultAdjacencySet(&lines, false));

    // A store of several kinds has no neighbour rule: no default set, and no internal error.
    Geography mixed;
    ASSERT_TRUE(mixed.Initialize(Shapes({ new KRPoint(1, 1), UnitSquare(3, 3) }), true));
    ASSERT_EQ(GeoMixed, mixed.GetKestrels()->GetGeographyType());
    EXPECT_TRUE(mixed.GetSpatialWeightsIds().isEmpty());
    // Asked directly, the function treats a mixed store as an error and raises an assertion,
    // unlike for lines. Initialize therefore has to avoid the call for such stores.
    EXPECT_EQ("Invalid geography", QuotedAssertion([&] { MGeoData::CreateDefaultAdjacencySet(&mixed, false); }));

    Geography without;
    ASSERT_TRUE(without.Initialize(Store({ 1, 2 }), false));
    EXPECT_TRUE(without.GetSpatialWeightsIds().isEmpty());
}

TEST_F(VectorGeography, DefaultSetNamesSkipThoseTaken)
{
    const struct
    {
        // The plain name is tried first, then 2, 3 and so on until one is free. With "Queen
        // neighbors 2" taken alone the plain name is still free, so no number is added.
        QStringList taken;
        const char* expected;
    } cases[] = {
        { {}, "Queen neighbors" },
        { { "Queen neighbors", "Queen neighbors 2" }, "Queen neighbors 3" },
        { { "Queen neighbors 2" }, "Queen neighbors" },
        { { "queen neighbors" }, "Queen neighbors" }, // names compare case-sensitively
        { { "Queen neighbors 2", "Queen neighbors 3", "Queen neighbors" }, "Queen neighbors 4" },
    };
    for (const auto& c : cases) {
        Geography polygons;
        // The false matters: a default set made here would already take the name under test.
        polygons.Initialize(Shapes({ UnitSquare(0, 0), UnitSquare(1, 0) }), false);
        for (const QString& name : c.taken)
            polygons.AddSpatialWeightSet(new AdjacencySet(name, &polygons, false, false));
        // The caller owns the returned set, and the geography does not know of it. The second
        // argument decides whether an object counts as its own neighbour.
        std::unique_ptr<AdjacencySet> set(MGeoData::CreateDefaultAdjacencySet(&polygons, true));
        ASSERT_TRUE(set);
        EXPECT_EQ(QString::fromLatin1(c.expected), set->GetName()) << c.taken.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(set->IncludeEgo());
        EXPECT_EQ(c.taken.size(), polygons.GetSpatialWeightsIds().size()); // not added
    }
}

TEST_F(VectorGeography, ComputedWeightsGoWhenObjectsGoOrTheStoreIsReplaced)
{
    // Six points on a line at x = 1 .. 6: the five nearest of each are all the others, and
    // row standardisation gives each 1/5; with one point gone each of the four others weighs 1/4.
    Geography geography;
    geography.Initialize(Store({ 1, 2, 3, 4, 5, 6 }), true);
    const int id = geography.GetSpatialWeightsIds().first();
    // Asking for a row computes the weights if they are not there yet, so the next check finds
    // them at time 5.
    EXPECT_EQ(QStringLiteral("1:0.2 2:0.2 3:0.2 4:0.2 5:0.2"), RowText(geography.GetSpatialWeightsForObject(id, 5, 0)));
    EXPECT_TRUE(geography.HasSpatialWeightSetAtTime(id, 5));

    geography.RemoveObjects({ 0 });
    // The set stays with its id and its rule; only the computed rows are dropped, because their
    // indexes and weights belong to the old objects.
    EXPECT_EQ(QList<int>({ id }), geography.GetSpatialWeightsIds());
    EXPECT_FALSE(geography.HasSpatialWeightSetAtTime(id, 5));
    // Computed again over the five left (old 1 .. 5, now 0 .. 4).
    EXPECT_EQ(QStringLiteral("1:0.25 2:0.25 3:0.25 4:0.25"), RowText(geography.GetSpatialWeightsForObject(id, 5, 0)));

    // The new store holds the five chains left, 2 to 6, and adds 7. With six points again each of
    // the five others weighs 1/5.
    ASSERT_TRUE(geography.ReplaceVELT(Store({ 2, 3, 4, 5, 6, 7 })));
    EXPECT_FALSE(geography.HasSpatialWeightSetAtTime(id, 5));
    EXPECT_EQ(QStringLiteral("1:0.2 2:0.2 3:0.2 4:0.2 5:0.2"), RowText(geography.GetSpatialWeightsForObject(id, 5, 0)));
}

TEST_F(VectorGeography, TheRecordClosesItsShareOfTheProgressBarOnEveryWayOut)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }), false);
    // Open during the whole test, so each save or load below works inside its own section of this
    // bar and has to give it back.
    VELT_Progress progress("Saving", "Saving...", "Cancel");
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(geography.SaveToStream(out));
    }
    // Back on the whole bar: 40 shows as 40, not as a share of a section left open.
    VELT_Progress::UpdateProgress(40, nullptr);
    EXPECT_EQ(40, VELT_Progress::ProgressValue());
    {
        Geography restored;
        QDataStream in(bytes);
        ASSERT_TRUE(restored.RestoreFromStream(in));
    }
    // Each check uses another number, 40, 30 and then 20, so a value left from the step before
    // cannot pass for the new one.
    VELT_Progress::UpdateProgress(30, nullptr);
    EXPECT_EQ(30, VELT_Progress::ProgressValue());
    {
        Geography cut;
        // Half a record makes the read stop somewhere in the middle, on a way out that the
        // successful load does not take.
        QDataStream in(bytes.left(bytes.size() / 2));
        EXPECT_FALSE(cut.RestoreFromStream(in));
    }
    VELT_Progress::UpdateProgress(20, nullptr);
    EXPECT_EQ(20, VELT_Progress::ProgressValue());
}

TEST_F(VectorGeographyProject, WeightSetsTravelWithTheProjectAndKeepTheirRows)
{
    auto* geography = new Geography();
    geography->Initialize(Store({ 1, 2, 3, 4, 5, 6 }), true);
    // The installed controller now holds the geography, which makes it part of the project that is
    // saved below.
    controller.GetGeoData().insert(geography->GetId(), geography);
    const int nearest = geography->GetSpatialWeightsIds().first();
    // Computes the rows before saving, so that the file has rows to carry.
    ASSERT_TRUE(geography->GetSpatialWeightSet(nearest)->PrecalculateSpatialWeights(5, false));
    auto* imported = new AdjacencySet(QStringLiteral("imported"), geography, false, false);
    // Only object 2 gets a row: weight 0.25 for object 0 and 0.75 for object 5. Both are exact as
    // floats, so their text is the same after the round trip.
    ASSERT_TRUE(imported->AddToSpatialWeights(2, { Neighbor(0, 0.25f), Neighbor(5, 0.75f) },
                                              TimeStamp(0, 100, true, true), false));
    geography->AddSpatialWeightSet(imported);
    const int custom = imported->GetId();
    // Six rows of the nearest set, then six of the imported one, so the row of object 2 in the
    // imported set is at 6 + 2 = 8.
    QStringList rows;
    for (int id : { nearest, custom })
        for (unsigned i = 0; i < 6; ++i)
            rows << RowText(geography->GetSpatialWeightsForObject(id, 5, i));
    // Worked by hand: all five others at 1/5 for object 0; the imported row as stored.
    EXPECT_EQ(QStringLiteral("1:0.2 2:0.2 3:0.2 4:0.2 5:0.2"), rows[0]);
    EXPECT_EQ(QStringLiteral("0:0.25 5:0.75"), rows[8]);

    const QString file = dir.filePath(QStringLiteral("p.qzp"));
    // Read before the project is unloaded, since the pointer is of no use afterwards.
    const int geographyId = geography->GetId();
    ASSERT_TRUE(VELT_SaveProject(file));
    VELT_UnloadProject();
    ASSERT_TRUE(VELT_LoadProject(file));
    auto* loaded = dynamic_cast<MVectorData*>(controller.GetGeoData().value(geographyId));
    ASSERT_TRUE(loaded);
    // The ids survive the round trip, so the ones noted before saving can be used on the loaded
    // geography.
    ASSERT_EQ(QList<int>({ nearest, custom }), loaded->GetSpatialWeightsIds());
    EXPECT_EQ(QList<QString>({ QStringLiteral("Nearest 5 neighbors"), QStringLiteral("imported") }),
              loaded->GetSpatialWeightsNames());
    // The computed rows come from the file, not from a new computation.
    EXPECT_TRUE(loaded->HasSpatialWeightSetAtTime(nearest, 5));
    QStringList loadedRows;
    for (int id : { nearest, custom })
        for (unsigned i = 0; i < 6; ++i)
            loadedRows << RowText(loaded->GetSpatialWeightsForObject(id, 5, i));
    EXPECT_EQ(rows, loadedRows);
    // The loaded set must belong to the new geography, not to the one that was unloaded.
    EXPECT_EQ(loaded, loaded->GetSpatialWeightSet(custom)->GetGeoData());
}

#include "VectorGeographyTest.moc"
