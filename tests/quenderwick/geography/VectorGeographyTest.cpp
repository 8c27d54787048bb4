#include "ControllerBase.h"
#include "GeographyRecordLoader.h"
#include "HilbertTreeRecord.h"
#include "KRPoint.h"
#include "MAttributes.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELTBuilder.h"
#include "VersionNumbers.h"

#include "FreshBlockStore.h"
#include "GeographyFixtures.h"
#include "LoadingVersionScope.h"
#include "QuotedAssertion.h"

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
    void AddLayers()
    {
        auto* layers = new MAttributes(int(GetObjectCount()));
        for (int k = 0; k < 3; ++k)
            layers->AddAttribute();
        mAttributes.append(layers);
    }
};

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
    static void SetUpTestSuite() { QStandardPaths::setTestModeEnabled(true); }

    // One point chain per id, each observed over the range.
    Kestrels* Store(const QVector<int>& ids, const char* range = "[0,100]")
    {
        const std::string path = dir.filePath(QStringLiteral("store%1").arg(++stores)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, Range(range)), nullptr, nullptr);
        for (int id : ids)
            builder.CreateChain({ new KRPoint(id % 100, 1) }, { Range(range) }, id);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        return OpenGeography<Kestrels>(path).release();
    }

    QTemporaryDir dir;
    int stores = 0;
};

TimeStamp Closed(qint64 start, qint64 end)
{
    return TimeStamp(start, end, true, true);
}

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
    ASSERT_TRUE(geography.Initialize(Store({ 7, 3, 12 }), false));
    EXPECT_EQ(QVector<int>({ 3, 7, 12 }), geography.GetKestreletIdMap());
    EXPECT_EQ(7, geography.GetKestreletId(1));
    EXPECT_EQ(-1, geography.GetKestreletId(3));
    EXPECT_EQ(2u, geography.GetObjectId(12));
    EXPECT_EQ(unsigned(-1), geography.GetObjectId(5));
    EXPECT_EQ(3u, geography.GetObjectCount());
    EXPECT_TRUE(geography.IsValid());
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
    EXPECT_EQ((geography.GetId() & 0xffff) << 16, id);
}

TEST_F(VectorGeography, TimeBoundsAreTruncatedAndAnInstantIncludesItself)
{
    Geography instant;
    instant.Initialize(Store({ 1 }, "[10,10.9)"), false);
    EXPECT_EQ(TimeStamp(10, 10, true, true), instant.GetTimeBounds());
    Geography open;
    open.Initialize(Store({ 1 }, "(-2.5,7.9]"), false);
    const TimeStamp bounds = open.GetTimeBounds();
    EXPECT_EQ(-2, bounds.startTime);
    EXPECT_EQ(7, bounds.endTime);
    EXPECT_FALSE(bounds.inclusiveStart);
    EXPECT_TRUE(bounds.inclusiveEnd);
    EXPECT_TRUE(open.ExistsAtTime(5));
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
    slices.insert(Closed(0, 0), new TimeSliceData<int>({ 0, 1, 2, 3, 4 }, {}));
    ASSERT_TRUE(dataset->SetTimeSliceData(0, slices, true));
    MAttributes* layers = geography.GetAttributes(0);
    for (unsigned i = 0; i < 5; ++i) {
        layers->SetAttribute(0, i, i % 2 == 0);
        layers->SetAttribute(1, i, true);
        layers->SetAttribute(2, i, i == 3);
    }
    Listener listener;
    ASSERT_TRUE(geography.AddListener(&listener));

    geography.RemoveObjects({ 0, 2, 9 });
    EXPECT_EQ(QVector<int>({ 11, 13, 14 }), geography.GetKestreletIdMap());
    EXPECT_EQ(1u, geography.GetObjectId(13));
    EXPECT_EQ(unsigned(-1), geography.GetObjectId(10));
    EXPECT_EQ(3u, geography.GetObjectCount());
    EXPECT_EQ(3, geography.GetKestrels()->GetChainCount());
    const QString g = QString::number(geography.GetId());
    EXPECT_EQ(QStringList({ QStringLiteral("suspend"), QStringLiteral("will ") + g + QStringLiteral(" 0,2,9"),
                            QStringLiteral("were ") + g + QStringLiteral(" 0,2,9"), QStringLiteral("resume") }),
              listener.heard);
    EXPECT_EQ(MDatum(3), dataset->GetValue(1, 0, 0));
    EXPECT_EQ(0, layers->GetStateCount(1, true)); // the selection is cleared
    EXPECT_EQ(QList<bool>({ false, false, true }), layers->GetObjectAttributes(1).mid(0, 3)); // old 3 keeps layers 0 and 2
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
    ASSERT_TRUE(geography.ReplaceVELT(Store({ 3, 7, 20 })));
    EXPECT_EQ(QVector<int>({ 3, 7, 20 }), geography.GetKestreletIdMap());
    EXPECT_EQ(2u, geography.GetObjectId(20));
    EXPECT_EQ(3u, geography.GetObjectCount());
    EXPECT_TRUE(geography.GetVectorDataSource()->IsMissing(id, 0, 2, 0)); // the new object has no value
    EXPECT_EQ(MDatum(1.5), geography.GetVectorDataSource()->GetVectorDataset(id)->GetValue(1, 0, 0));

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
    slices.insert(Closed(0, 9), new TimeSliceData<double>({ 1.5, 2.0, 5.0, 5.5, 0 }, { 4 }));
    source->GetVectorDataset(decimals)->SetTimeSliceData(0, slices, true);
    const int texts = source->NewVectorDataset(QStringLiteral("t"), 4, MVectorDataset::TimeSlice, 1, QString());
    QMap<TimeStamp, TimeSliceData<QString>*> textSlices;
    textSlices.insert(Closed(0, 9), new TimeSliceData<QString>({ "a", "b", "a", "c", "d" }, {}));
    source->GetVectorDataset(texts)->SetTimeSliceData(0, textSlices, true);
    MAttributes* layers = geography.GetAttributes(0);

    geography.SelectObjectsByRange(1, decimals, 4, 2.0, 5.0, 0);
    EXPECT_EQ(QVector<unsigned>({ 1, 2 }), layers->GetIdsByState(1, true)); // both ends are in the range
    geography.SelectObjectsByRange(2, texts, 4, -1e9, 1e9, 0);
    EXPECT_EQ(0, layers->GetStateCount(2, true));

    layers->SetAllAttribute(1, false);
    geography.SelectObjectsByValue(1, decimals, 4, {}, 0);
    EXPECT_EQ(QVector<unsigned>({ 4 }), layers->GetIdsByState(1, true)); // the missing values
    geography.SelectObjectsByValue(1, texts, 4, { MDatum(QStringLiteral("a")) }, 0);
    EXPECT_EQ(QVector<unsigned>({ 0, 2, 4 }), layers->GetIdsByState(1, true)); // nothing cleared first
    layers->SetAllAttribute(1, false);
    geography.SelectObjectsByValue(1, decimals, 4, { MDatum(5.5), MDatum(2.0) }, 0);
    EXPECT_EQ(QVector<unsigned>({ 1, 3 }), layers->GetIdsByState(1, true));
}

TEST_F(VectorGeography, MissingDataAgainstTheTimesObjectsExist)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }, "[0,10]"), false);
    MVectorDataSource* source = geography.GetVectorDataSource();
    const int id = source->NewVectorDataset(QStringLiteral("s"), 1, MVectorDataset::TimeSeries, 1, QString());
    MVectorDataset* dataset = source->GetVectorDataset(id);
    dataset->SetTimeSeriesData(0, 0, Series(0, 10, 1.0), false);
    dataset->SetTimeSeriesData(1, 0, Series(0, 10, 2.0), false);
    EXPECT_FALSE(geography.HasObjectsWithMissingData(id));
    dataset->SetTimeSeriesData(1, 0, Series(0, 5, 2.0), false);
    EXPECT_TRUE(geography.HasObjectsWithMissingData(id));
    EXPECT_FALSE(geography.HasObjectsWithMissingData(id + 1));
    EXPECT_TRUE(geography.SetMissingValue(id, 0, 0, Closed(3, 4)));
    EXPECT_FALSE(geography.SetMissingValue(id, 0, 2, Closed(3, 4)));
}

TEST_F(VectorGeography, RecordRoundTripsWithItsDatasets)
{
    Geography saved;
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
        Geography cut;
        QDataStream in(bytes.left(length));
        EXPECT_FALSE(cut.RestoreFromStream(in)) << length;
    }
}

TEST_F(VectorGeography, RecordLoansEndWithOneCheckInAlsoForRecordZero)
{
    Geography geography;
    geography.Initialize(Store({ 1, 2 }), false);
    const int recordId = geography.GetKestrels()->GetObjectChains().first()->GetObservations().first().second;
    ASSERT_EQ(0, recordId);
    {
        GeographyRecordLoader loader(recordId, &geography, false);
        ASSERT_TRUE(loader.record);
        loader.loanedObject = loader.record->GetTreeObject(loader.tree);
        EXPECT_TRUE(loader.loanedObject);
    }
    // The tree lets a record go when its last check-out ends: a further check-in finds none.
    const HilbertTree* tree = geography.GetKestrels()->GetRTree();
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
    const int id = controller.AddNewVectorGeography(path, QStringLiteral("sites"), QStringLiteral("made here"), DateOnly,
                                                    -1, nullptr);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(controller.GetGeoData().contains(id));
    auto* geography = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id));
    ASSERT_TRUE(geography);
    EXPECT_EQ(2u, geography->GetObjectCount());
    EXPECT_EQ(QStringLiteral("made here"), geography->GetMetaData()[QStringLiteral("History")].toString());
    EXPECT_EQ(QStringLiteral("Unknown"), geography->GetMetaData()[QStringLiteral("Projection")].toString());

    // A file that is no store adds nothing.
    const QString text = dir.filePath(QStringLiteral("text"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a store at all");
    }
    const int before = controller.GetGeoData().size();
    EXPECT_EQ(-1, controller.AddNewVectorGeography(text, QStringLiteral("x"), QString(), DateOnly, -1, nullptr));
    EXPECT_EQ(before, controller.GetGeoData().size());
}

#include "VectorGeographyTest.moc"
