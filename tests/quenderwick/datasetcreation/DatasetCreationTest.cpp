// Creation, announcement, removal, metadata and statistics of datasets by packed id, on the
// dataset access project (three polygons, a few vector datasets, a 2 x 2 raster).

#include "DatasetAccessFixture.h"

#include "DatasetCreationAPI.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "RasterAPI.h"
#include "WeightSetAPI.h"
#include "AdjacencySet.h"

#include <QObject>

#include <functional>
#include <vector>

namespace {
// The id lists of every emission of one of the data source's list signals, and the flag of the
// added signal.
struct Calls
{
    std::vector<QList<int>> ids;
    std::vector<bool> flags;
    int count() const { return static_cast<int>(ids.size()); }
    // The flag defaults to true so that signals which carry no flag can share this recorder. For
    // those the stored flag says nothing. Both vectors grow together, so index i in ids and in
    // flags belongs to the same emission.
    void Record(const QList<DataId>& list, bool flag = true)
    {
        // Ids are flattened to plain int so that a test can compare a whole emission with a
        // QList<int>, order and duplicates included.
        QList<int> plain;
        for (const DataId& id : list)
            plain.append(id);
        ids.push_back(plain);
        flags.push_back(flag);
    }
};

// For signals whose one argument is the id list. A connection to a lambda without a context object
// is direct, so the call is recorded before the emitting function returns and a test can check the
// count on the next line.
template <typename Signal>
void Spy(MDataSource* source, Signal signal, Calls& calls)
{
    QObject::connect(source, signal, [&calls](const QList<DataId>& list) { calls.Record(list); });
}

// DatasetsAddedSignal has a second argument. Qt would accept Spy's one-argument lambda for it and
// drop the flag, so this variant takes both and records the flag as sent.
void SpyAdded(MDataSource* source, Calls& calls)
{
    QObject::connect(source, &MDataSource::DatasetsAddedSignal,
                     [&calls](const QList<DataId>& list, bool flag) { calls.Record(list, flag); });
}
} // namespace

using DatasetCreation = DatasetAccess;

// Creates through the packed-id function and reads the result back through the data source, which
// shows that both work on the same dataset. The last two calls are refusals and give -1 instead of
// an id.
TEST_F(DatasetCreation, NewVectorDatasetOnlyInVectorGeographies)
{
    Calls added;
    // Connected before the creation, so that a signal sent from inside it would be counted below.
    SpyAdded(source, added);
    const int id = VELT_NewVectorDataset(vector, QStringLiteral("out"), MVectorDataset::TimeSeries,
                                         DataTypeCode::Integer, 4, QStringLiteral("results"));
    // The checks that follow look the dataset up by this id and use the result as a pointer, so a
    // failed creation has to end the test here.
    ASSERT_GE(id, 0);
    // The next id of the source, in the geography's high 16 bits; the fixture made four before it.
    EXPECT_EQ(VELT_GetGeographyId(id), vector);
    EXPECT_EQ(id, cased + 1);
    const MDataset* dataset = source->GetDataset(id);
    ASSERT_NE(dataset, nullptr);
    // The dataset reports its type as a plain number: DataTypeCode::Integer comes back as 2.
    EXPECT_EQ(dataset->GetDataType(), 2);
    EXPECT_EQ(source->GetVectorDataset(id)->GetStorageType(), MVectorDataset::TimeSeries);
    EXPECT_EQ(source->GetDisplayName(id), QStringLiteral("out"));
    QString path;
    ASSERT_TRUE(source->GetHierarchyPathAsString(id, path));
    // The text form of a one-level path starts with the separator.
    EXPECT_EQ(path, QStringLiteral("/results"));
    EXPECT_EQ(added.count(), 0); // the caller announces

    // Two different refusals: the raster geography exists but takes no vector dataset, while 999
    // names no geography at all.
    EXPECT_EQ(VELT_NewVectorDataset(raster, QStringLiteral("out"), MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1,
                                    QString()),
              -1);
    EXPECT_EQ(VELT_NewVectorDataset(999, QStringLiteral("out"), MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1,
                                    QString()),
              -1);
}

// The suggestion is the base itself while that name is free, otherwise the base followed by a
// space and a number counted up from 2 until the name is free.
TEST_F(DatasetCreation, SuggestUniqueDatasetName)
{
    // The fixture holds "pop" twice, "Pop", "rate".
    const int alpha = source->NewVectorDataset(QStringLiteral("Alpha"), 1, MVectorDataset::TimeSlice, 1);
    ASSERT_GE(alpha, 0);
    // Stored in lower case on purpose, as the counterpart of the capitalised "Beta" asked for
    // below.
    const int alphaLower = source->NewVectorDataset(QStringLiteral("beta"), 1, MVectorDataset::TimeSlice, 1);
    ASSERT_GE(alphaLower, 0);
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(vector, QStringLiteral("Alpha")), QStringLiteral("Alpha 2"));
    // With "Alpha" and "Alpha 2" both taken, the next suggestion has to move on to 3.
    ASSERT_GE(source->NewVectorDataset(QStringLiteral("Alpha 2"), 1, MVectorDataset::TimeSlice, 1), 0);
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(vector, QStringLiteral("Alpha")), QStringLiteral("Alpha 3"));
    // Letter case counts: only "beta" exists.
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(vector, QStringLiteral("Beta")), QStringLiteral("Beta"));
    // "pop" exists twice, yet the answer is "pop 2" and not "pop 3": the number depends on which
    // names are taken, not on how many datasets share the base.
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(vector, QStringLiteral("pop")), QStringLiteral("pop 2"));
    // Letters outside ASCII stay as they are.
    const QString accented = QString::fromUtf8("D\xC3\xA9"
                                               "c\xC3\xA8s");
    // The name above is given as UTF-8 bytes in two adjacent literals. In one literal the escape
    // \xA9 would swallow the following c as a further hex digit.
    ASSERT_GE(source->NewVectorDataset(accented, 1, MVectorDataset::TimeSlice, 1), 0);
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(vector, accented), accented + QStringLiteral(" 2"));
    // An unknown geography gives the base back.
    EXPECT_EQ(VELT_SuggestUniqueDatasetName(999, QStringLiteral("pop")), QStringLiteral("pop"));
}

// Each call takes one packed id, finds the data source through the geography part and sends one
// signal with a list of one id. An unknown geography gives false and no signal.
TEST_F(DatasetCreation, SingleAnnouncements)
{
    Calls added;
    SpyAdded(source, added);
    Calls changed;
    Spy(source, &MDataSource::DatasetsChangedSignal, changed);
    EXPECT_TRUE(VELT_NewDatasetCreated(series));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.ids.at(0), QList<int> { series });
    // The caller passes no flag, and the announcement goes out with true. A migration that
    // announces its copy sends false instead.
    EXPECT_TRUE(added.flags.at(0));
    EXPECT_TRUE(VELT_DatasetChanged(slices));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.ids.at(0), QList<int> { slices });

    // A packed id made by hand: geography 999 in the high 16 bits and dataset 1 in the low ones,
    // 999 * 65536 + 1 = 65470465.
    const int unknown = (999 << 16) + 1;
    EXPECT_FALSE(VELT_NewDatasetCreated(unknown));
    EXPECT_FALSE(VELT_DatasetChanged(unknown));
    // Both counts are still 1, so the refused calls sent nothing.
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// Ids are gathered by geography and the groups are announced in ascending order of geography id.
// The walk ends with false at the first unknown geography, and groups announced before that point
// stay announced.
TEST_F(DatasetCreation, GroupedAnnouncementsStopAtFirstUnknownGeography)
{
    MDataSource* rasterSource = controller.GetGeoData().value(raster)->GetDataSource();
    Calls vectorChanged;
    Spy(source, &MDataSource::DatasetsChangedSignal, vectorChanged);
    Calls rasterChanged;
    Spy(rasterSource, &MDataSource::DatasetsChangedSignal, rasterChanged);
    Calls vectorAdded;
    SpyAdded(source, vectorAdded);
    // The cases below rest on the order of the geography ids: with vector below raster, raster +
    // 10 is certain to lie above vector too.
    ASSERT_LT(vector, raster);

    // Both known: one call per geography, order kept inside a geography.
    EXPECT_TRUE(VELT_DatasetsChanged({ series, image, slices }));
    // The raster id stood between the two vector ids in the list, so a single call holding both
    // series and slices shows that grouping does not depend on neighbours in the list.
    ASSERT_EQ(vectorChanged.count(), 1);
    EXPECT_EQ(vectorChanged.ids.at(0), (QList<int> { series, slices }));
    ASSERT_EQ(rasterChanged.count(), 1);
    EXPECT_EQ(rasterChanged.ids.at(0), QList<int> { image });

    // A higher unknown geography: the lower one is announced first, then false.
    const int high = (raster + 10) << 16;
    // The unknown id comes first in the list, yet slices is still announced. What counts is the
    // order of the geography ids, not the position in the list.
    EXPECT_FALSE(VELT_DatasetsChanged({ high, slices }));
    // One more than before: the group of the vector geography went out although the call as a
    // whole returned false.
    EXPECT_EQ(vectorChanged.count(), 2);
    // A lower unknown geography: nothing is announced.
    const int low = -1;
    // Here slices comes first in the list, but the geography part of -1 sorts below vector, so the
    // walk ends before it reaches the known group.
    EXPECT_FALSE(VELT_NewDatasetsCreated({ slices, low }));
    EXPECT_EQ(vectorAdded.count(), 0);
    EXPECT_TRUE(VELT_NewDatasetsCreated({ twin, cased }));
    ASSERT_EQ(vectorAdded.count(), 1);
    EXPECT_EQ(vectorAdded.ids.at(0), (QList<int> { twin, cased }));
    EXPECT_TRUE(vectorAdded.flags.at(0));

    // An empty list counts as a failure for both functions, although there is no unknown id in it.
    EXPECT_FALSE(VELT_DatasetsChanged({}));
    EXPECT_FALSE(VELT_NewDatasetsCreated({}));
}

// Removal is judged by the geography: a dataset that is already gone is a success, an unknown
// geography is not. The signal is sent for datasets that were really there.
TEST_F(DatasetCreation, Removal)
{
    Calls dying;
    Spy(source, &MDataSource::DatasetsDyingSignal, dying);
    EXPECT_TRUE(VELT_RemoveDataset(twin));
    EXPECT_EQ(source->GetDataset(twin), nullptr);
    ASSERT_EQ(dying.count(), 1);
    // Already gone: true, no signal.
    EXPECT_TRUE(VELT_RemoveDataset(twin));
    // The second removal of twin found nothing to remove, so the count stays at 1.
    EXPECT_EQ(dying.count(), 1);
    // Contrast with the repeated removal above: there the geography was known and only the dataset
    // was absent.
    EXPECT_FALSE(VELT_RemoveDataset((999 << 16) + 1));

    // The unknown geography is skipped, the known one loses its datasets in one call.
    EXPECT_TRUE(VELT_RemoveDatasets({ (999 << 16) + 1, slices, cased }));
    // Two datasets went but the count rose by one, from 1 to 2, because the ids of a geography are
    // removed together. Unlike the grouped announcements, an unknown geography with a lower or
    // higher id does not turn the result into false here.
    ASSERT_EQ(dying.count(), 2);
    EXPECT_EQ(dying.ids.at(1), (QList<int> { slices, cased }));
    EXPECT_EQ(source->GetDataset(slices), nullptr);
    EXPECT_EQ(source->GetDataset(cased), nullptr);
    // series was not in the list and has to survive the removal of its neighbours.
    EXPECT_NE(source->GetDataset(series), nullptr);
    EXPECT_FALSE(VELT_RemoveDatasets({}));
}

// Attributes and metadata share one store, so the number 42 set as an attribute reads back as the
// text "42". For a dataset that is absent from a known geography, reading succeeds with an invalid
// value while writing fails. An unknown geography makes both fail.
TEST_F(DatasetCreation, MetadataAndAttributes)
{
    QVariant value = 42;
    EXPECT_TRUE(VELT_SetDatasetAttribute(series, QStringLiteral("seed"), value));
    QVariant read;
    EXPECT_TRUE(VELT_GetDatasetAttribute(series, QStringLiteral("seed"), read));
    EXPECT_EQ(read.toInt(), 42);
    EXPECT_EQ(VELT_GetDatasetMetaData(series, QStringLiteral("seed")), QStringLiteral("42"));

    // Absent tag or dataset: true with an invalid value, a null text.
    read = 7;
    // read holds a valid 7 before the call, so an invalid value afterwards shows that the call
    // cleared it and did not just leave it alone.
    EXPECT_TRUE(VELT_GetDatasetAttribute(series, QStringLiteral("none"), read));
    EXPECT_FALSE(read.isValid());
    // The previous call left read invalid. Without a new valid value the next check would pass
    // even if the call did nothing.
    read = 7;
    // Adding 100 changes only the dataset part of the id. The geography stays known, and the
    // dataset is one it does not hold.
    EXPECT_TRUE(VELT_GetDatasetAttribute(series + 100, QStringLiteral("seed"), read));
    EXPECT_FALSE(read.isValid());
    // isNull is stricter than isEmpty: an empty text that is not null would fail here.
    EXPECT_TRUE(VELT_GetDatasetMetaData(series, QStringLiteral("none")).isNull());
    EXPECT_TRUE(VELT_GetDatasetMetaData(series + 100, QStringLiteral("seed")).isNull());
    EXPECT_FALSE(VELT_GetDatasetAttribute((999 << 16) + 1, QStringLiteral("seed"), read));

    // image lives in the raster geography, so the same functions have to serve datasets of both
    // kinds.
    EXPECT_TRUE(VELT_SetDatasetMetaData(image, QStringLiteral("method"), QStringLiteral("kriging")));
    EXPECT_EQ(VELT_GetDatasetMetaData(image, QStringLiteral("method")), QStringLiteral("kriging"));
    // The write is refused where a read of the same absent dataset would return true.
    EXPECT_FALSE(VELT_SetDatasetMetaData(image + 100, QStringLiteral("method"), QStringLiteral("x")));
    EXPECT_FALSE(VELT_SetDatasetAttribute(series + 100, QStringLiteral("seed"), value));
    EXPECT_FALSE(VELT_SetDatasetAttribute((999 << 16) + 1, QStringLiteral("seed"), value));
}

// Setting replaces a description and appending extends it. For ids that name no dataset all four
// functions give false, and the reading one leaves its output as it was.
TEST_F(DatasetCreation, Descriptions)
{
    EXPECT_TRUE(VELT_SetShortDescription(slices, QStringLiteral("short")));
    EXPECT_EQ(source->GetShortDescription(slices), QStringLiteral("short"));
    EXPECT_TRUE(VELT_SetLongDescription(slices, QStringLiteral("first")));
    EXPECT_TRUE(VELT_AppendToLongDescription(slices, QStringLiteral("second")));
    QString text;
    ASSERT_TRUE(VELT_GetLongDescription(slices, text));
    EXPECT_EQ(text, source->GetLongDescription(slices));
    // Only the start and the presence of the second text are checked, so what the library puts
    // between the two parts is left open.
    EXPECT_TRUE(text.startsWith(QStringLiteral("first")));
    EXPECT_TRUE(text.contains(QStringLiteral("second")));

    // Both ways an id can miss: a known geography without that dataset, and an unknown geography.
    // They have to behave alike.
    for (int id : { slices + 100, (999 << 16) + 1 }) {
        // Set anew in each round, so that the last check of the loop speaks for the read of that
        // round.
        text = QStringLiteral("kept");
        EXPECT_FALSE(VELT_SetShortDescription(id, QStringLiteral("x")));
        EXPECT_FALSE(VELT_SetLongDescription(id, QStringLiteral("x")));
        EXPECT_FALSE(VELT_AppendToLongDescription(id, QStringLiteral("x")));
        EXPECT_FALSE(VELT_GetLongDescription(id, text));
        EXPECT_EQ(text, QStringLiteral("kept"));
    }
}

TEST_F(DatasetCreation, Statistics)
{
    // Slice [0,10) holds 1 2 3: mean 2, max 3, min 1 (by hand).
    double value = 0;
    // Time 5 lies in the slice [0,10), so the functions with a time argument see 1 2 3 only. The
    // overloads without a time, used further down, cover both slices.
    ASSERT_TRUE(VELT_GetMean(slices, 0, 5, value));
    EXPECT_DOUBLE_EQ(value, 2.0);
    ASSERT_TRUE(VELT_GetMax(slices, 0, 5, value));
    EXPECT_DOUBLE_EQ(value, 3.0);
    ASSERT_TRUE(VELT_GetMin(slices, 0, 5, value));
    EXPECT_DOUBLE_EQ(value, 1.0);
    // Population deviation of 1 2 3: sqrt(((1-2)^2 + 0 + (3-2)^2) / 3) = sqrt(2/3).
    ASSERT_TRUE(VELT_GetStddev(slices, 0, 5, value));
    // About 0.816. A sample deviation would divide by 2 instead of 3 and give exactly 1, so this
    // value tells the two apart.
    EXPECT_DOUBLE_EQ(value, std::sqrt(2.0 / 3.0));
    // Over both slices (4, missing, 6 in the second): max 6, min 1.
    ASSERT_TRUE(VELT_GetMax(slices, 0, value));
    EXPECT_DOUBLE_EQ(value, 6.0);
    ASSERT_TRUE(VELT_GetMin(slices, 0, value));
    // The gap in the second slice is left out. Counted as zero, it would bring the minimum down to
    // 0.
    EXPECT_DOUBLE_EQ(value, 1.0);

    // The raster's first image 1, missing, 3, 4 and second 1 2 3 4: global max 4, min 1.
    ASSERT_TRUE(VELT_GetMax(image, 0, value));
    EXPECT_DOUBLE_EQ(value, 4.0);
    ASSERT_TRUE(VELT_GetMin(image, 0, value));
    EXPECT_DOUBLE_EQ(value, 1.0);

    // -5 lies outside the fixture's values, so the single check at the end shows that none of the
    // five refused calls wrote to the output.
    value = -5;
    const int unknown = (999 << 16) + 1;
    EXPECT_FALSE(VELT_GetMean(unknown, 0, 5, value));
    EXPECT_FALSE(VELT_GetStddev(unknown, 0, 5, value));
    EXPECT_FALSE(VELT_GetMax(unknown, 0, 5, value));
    EXPECT_FALSE(VELT_GetMin(unknown, 0, value));
    // The one case with a known geography: here it is the dataset that is absent.
    EXPECT_FALSE(VELT_GetMean(slices + 100, 0, 5, value));
    EXPECT_EQ(value, -5);
}

// Adds vector geographies of a chosen size to the dataset fixture, so that a migration can be
// given a target that fits and one that does not.
class DatasetMigration : public DatasetAccess
{
protected:
    // A vector geography of count triangles observed over [0, 100].
    int AddVectorGeography(const QString& name, int count)
    {
        // name becomes a file in the fixture's directory. The geography is built into that file,
        // opened from it and handed to the controller. The result is its id, or -1 when building
        // or opening fails, so callers have to check it.
        const std::string path = dir.filePath(name).toStdString();
        VELTBuilder builder(RectInT(Rect2D { -10, 110, -10, 110 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // Triangle number chain starts at x = 10 * chain and is 5 wide, so neighbours never touch:
        // a count of 3 covers 0 to 5, 10 to 15 and 20 to 25.
        for (int chain = 0; chain < count; ++chain)
            builder.CreateChain({ new KRPolygon(QVector<QPointF> {
                                    { chain * 10.0, 0 }, { chain * 10.0 + 5, 0 }, { chain * 10.0 + 5, 5 } }) },
                                { Range("[0,100]") }, chain);
        // Finish takes the path that is opened below, so nothing can be read before it has
        // succeeded.
        if (!builder.Finish(path.c_str(), nullptr))
            return -1;
        auto* geography = new VectorGeography();
        // release() ends the smart pointer's hold before the raw pointer is passed on. If
        // Initialize fails, the controller does not know the geography yet, so it is deleted here.
        if (!geography->Initialize(OpenGeography<Kestrels>(path).release(), false)) {
            delete geography;
            return -1;
        }
        // The key has to be the geography's own id: packed dataset ids carry that number in their
        // high bits, and the lookup by geography goes through this container.
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    MVectorDataSource* VectorSource(int geographyId)
    {
        // The cast is not checked and the lookup gives a null pointer for an id that is not held,
        // so pass only ids of vector geographies already registered.
        return static_cast<MVectorDataSource*>(controller.GetGeoData().value(geographyId)->GetDataSource());
    }
};

// A migration makes a new dataset in the target and takes over name, folder, types, realization
// count, values and gaps. Both storage types are run: slices with an announcement, series without
// one.
TEST_F(DatasetMigration, CopiesVectorDatasetsIntoGeographyOfSameSize)
{
    const int target = AddVectorGeography(QStringLiteral("w"), 3);
    ASSERT_GE(target, 0);
    MVectorDataSource* targetSource = VectorSource(target);
    Calls added;
    SpyAdded(targetSource, added);

    // Slices, one realization, folder "a": the values and missing object follow.
    const int copy = VELT_MigrateDataset(slices, target, true);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(VELT_GetGeographyId(copy), target);
    EXPECT_EQ(targetSource->GetDisplayName(copy), QStringLiteral("pop"));
    EXPECT_EQ(targetSource->GetVectorDataset(copy)->GetStorageType(), MVectorDataset::TimeSlice);
    EXPECT_EQ(targetSource->GetDataset(copy)->GetDataType(), 1);
    QString path;
    ASSERT_TRUE(targetSource->GetHierarchyPathAsString(copy, path));
    EXPECT_EQ(path, QStringLiteral("/a"));
    const MVectorDataset* copied = targetSource->GetVectorDataset(copy);
    // The fixture's values: [0,10) = 1 2 3, [10,20) = 4 - 6.
    const double expected[2][3] = { { 1, 2, 3 }, { 4, 0, 6 } };
    // The 0 in the second row of the table only fills the place of the gap. It is never compared,
    // because slice 1 with object 1 takes the IsMissing branch.
    for (int slice = 0; slice < 2; ++slice) {
        for (int object = 0; object < 3; ++object) {
            // slice * 10 + 5 is the middle of the slice: 5 in [0,10) and 15 in [10,20).
            const MDatum value = copied->GetValue(object, slice * 10 + 5, 0);
            if (slice == 1 && object == 1)
                EXPECT_TRUE(value.IsMissing());
            else
                EXPECT_DOUBLE_EQ(value.toDouble(), expected[slice][object]) << slice << " " << object;
        }
    }
    // The signal comes from the target's data source, where the copy lives, and names the new id
    // rather than the id of slices.
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.ids.at(0), QList<int> { copy });
    EXPECT_FALSE(added.flags.at(0));

    // Series, three realizations, integers; not announced.
    const int seriesCopy = VELT_MigrateDataset(series, target, false);
    ASSERT_GE(seriesCopy, 0);
    // Still the one call from the first migration, because the last argument was false this time.
    EXPECT_EQ(added.count(), 1);
    const MVectorDataset* copiedSeries = targetSource->GetVectorDataset(seriesCopy);
    EXPECT_EQ(copiedSeries->GetRealizationCount(), 3);
    EXPECT_EQ(copiedSeries->GetStorageType(), MVectorDataset::TimeSeries);
    // Object 0: 7 over [0,5), 8 over [5,8); object 1: 9 over [2,4).
    EXPECT_DOUBLE_EQ(copiedSeries->GetValue(0, 1, 0).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(copiedSeries->GetValue(0, 6, 0).toDouble(), 8.0);
    EXPECT_DOUBLE_EQ(copiedSeries->GetValue(1, 3, 0).toDouble(), 9.0);
    // Time 6 lies past the end of object 1's only value, so the copy has to keep the time without
    // data as well as the values.
    EXPECT_TRUE(copiedSeries->GetValue(1, 6, 0).IsMissing());
    // Deep copy: a change to the source leaves the copy alone.
    ASSERT_TRUE(VELT_RemoveDataset(series));
    // The pointer was fetched before the removal and is still good afterwards, since the copy
    // belongs to the target's data source and not to the one that lost series.
    EXPECT_DOUBLE_EQ(copiedSeries->GetValue(0, 1, 0).toDouble(), 7.0);
}

// A target has to be of the same kind and hold as many objects as the source: three polygons do
// not go into a geography of two. Every refusal gives -1.
TEST_F(DatasetMigration, RefusesMismatchedTargets)
{
    const int smaller = AddVectorGeography(QStringLiteral("w2"), 2);
    ASSERT_GE(smaller, 0);
    // The ids are noted before the attempt, to show that a refusal leaves no half-filled dataset
    // behind in the target.
    const QList<DataId> before = VectorSource(smaller)->GetDatasetIds();
    EXPECT_EQ(VELT_MigrateDataset(slices, smaller, true), -1);
    EXPECT_EQ(VectorSource(smaller)->GetDatasetIds(), before);
    // Different kinds, unknown geographies, an unknown dataset.
    EXPECT_EQ(VELT_MigrateDataset(slices, raster, true), -1);
    EXPECT_EQ(VELT_MigrateDataset(image, vector, true), -1);
    EXPECT_EQ(VELT_MigrateDataset(slices, 999, true), -1);
    // The target would fit here, so it is the source id that is refused, first for its dataset
    // part and then, in the next line, for its geography part.
    EXPECT_EQ(VELT_MigrateDataset(slices + 100, vector, true), -1);
    EXPECT_EQ(VELT_MigrateDataset((999 << 16) + 1, vector, true), -1);
}

TEST_F(DatasetMigration, CopiesRasterImagesAndTheirMissingPixels)
{
    // The target has the same 2 x 2 shape as the fixture's raster, and its span of 0 to 100 covers
    // the times of both images.
    const int target = VELT_CreateNewRasterGeography(QStringLiteral("r2"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(target, 0);
    const int copy = VELT_MigrateDataset(image, target, false);
    ASSERT_GE(copy, 0);
    EXPECT_EQ(VELT_GetGeographyId(copy), target);
    auto* targetSource = static_cast<MRasterDataSource*>(controller.GetGeoData().value(target)->GetDataSource());
    EXPECT_EQ(targetSource->GetDisplayName(copy), QStringLiteral("img"));
    QVector<Interval> times;
    ASSERT_TRUE(VELT_GetTimeSliceDataIntervals(copy, 0, times));
    // The intervals stay half open, so time 50 belongs to the second image alone.
    EXPECT_EQ(Stamps(times), (QVector<TimeStamp> { TimeStamp(0, 50, true, false), TimeStamp(50, 100, true, false) }));
    // The fixture's images: 1 - 3 4 over [0,50) and 1 2 3 4 over [50,100), pixel order.
    const double first[4] = { 1, -9, 3, 4 };
    // The -9 in the table only fills the place of pixel 1, which has to be missing and is not
    // compared.
    for (unsigned pixel = 0; pixel < 4; ++pixel) {
        double value = 0;
        // Pixels run along rows of two: pixel 1 is column 1 of row 0, pixel 2 is column 0 of row
        // 1.
        const unsigned column = pixel % 2, row = pixel / 2;
        // Time 10 falls into the first image and time 60, used below, into the second.
        EXPECT_EQ(targetSource->IsMissing(copy, 0, column, row, 10), pixel == 1) << pixel;
        if (pixel != 1) {
            ASSERT_TRUE(targetSource->GetRasterValue(copy, 0, column, row, 10, value));
            EXPECT_DOUBLE_EQ(value, first[pixel]);
        }
        ASSERT_TRUE(targetSource->GetRasterValue(copy, 0, column, row, 60, value));
        // The second image has no gap and holds 1 2 3 4, which is the pixel number plus one.
        EXPECT_DOUBLE_EQ(value, pixel + 1.0);
    }

    // Three pixels against four: refused.
    const int narrow = VELT_CreateNewRasterGeography(QStringLiteral("r3"), 3, 1, QRectF(0, 0, 3, 1), Span(0, 100),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(narrow, 0);
    EXPECT_EQ(VELT_MigrateDataset(image, narrow, false), -1);
}

// A plug-in's literal keeps its characters in the plug-in's image, which goes when the plug-in is
// unloaded; what the library keeps of a text handed in (and Qt's copy of the last row a view laid
// out, which outlives the dataset) must not point there. This program's literals stand in for a
// plug-in's: a kept text must equal the one handed in and lie elsewhere.
TEST_F(DatasetCreation, TextsHandedInAreKeptInStorageOfTheLibrarysOwn)
{
    const int dataset = VELT_NewVectorDataset(vector, QStringLiteral("described"), MVectorDataset::TimeSlice,
                                              DataTypeCode::Decimal, 1, QString());
    // A second dataset, because the append case needs a long description that is still empty,
    // while the case before it fills that of the first.
    const int appended = VELT_NewVectorDataset(vector, QStringLiteral("appended"), MVectorDataset::TimeSlice,
                                               DataTypeCode::Decimal, 1, QString());
    ASSERT_GE(dataset, 0);
    ASSERT_GE(appended, 0);
    MDataset* described = source->GetDataset(dataset);
    ASSERT_NE(described, nullptr);
    // The name under which the tag was stored.
    const auto storedTag = [described](const QString& tag) {
        // Returns the stored key and not the argument. The two are equal as text, but only the key
        // shows where the library keeps its characters.
        for (const QString& stored : described->GetMetaData().getTags())
            if (stored == tag)
                return stored;
        return QString();
    };
    // An id the controller does not hold, such as -1 from a failed creation, ends in a null text.
    // The case then fails in the comparison and not on a null pointer.
    const auto geographyMetaData = [this](int geography, const char* tag) {
        MGeoData* made = controller.GetGeoData().value(geography);
        return made ? made->GetMetaData()[QString::fromLatin1(tag)].toString() : QString();
    };
    const auto rasterWith = [](const QString& history, const QString& projection) {
        return VELT_CreateNewRasterGeography(QStringLiteral("g"), 1, 1, QRectF(0, 0, 1, 1), Span(0, 100), DateOnly,
                                             history, projection);
    };
    // Creates a cluster set and looks it up by the id just returned. Name and description come
    // back as a pair, and each of the two cases uses its own half.
    const auto clusterSet = [this](const QString& name, const QString& description) {
        const AdjacencySet* set = controller.GetGeoData().value(vector)->GetSpatialWeightSet(
            VELT_CreateClusterSet(vector, name, description));
        return set ? std::make_pair(set->GetName(), set->GetInformation()) : std::make_pair(QString(), QString());
    };
    // One way to hand a text in: kept passes handed to the library and returns what the library
    // holds afterwards, and what names the case in a failure message.
    struct Case
    {
        const char* what;
        QString handed;
        std::function<QString(const QString&)> kept;
    };
    // A QString made by QStringLiteral points at characters in the program's static data, and
    // plain copies go on pointing there. The cases run in this order on the same two datasets, and
    // the lambdas may capture by reference because they run before the test ends.
    const Case cases[] = {
        { "vector dataset name", QStringLiteral("Simulated values"),
          [&](const QString& text) {
              return source->GetDisplayName(
                  VELT_NewVectorDataset(vector, text, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString()));
          } },
        { "raster dataset name", QStringLiteral("Kriging estimate"),
          [&](const QString& text) {
              const int id = VELT_NewRasterDataset(raster, text, 256, 64, 1, QString());
              return controller.GetGeoData().value(raster)->GetDataSource()->GetDisplayName(id);
          } },
        { "metadata tag", QStringLiteral("Kriging type"),
          [&](const QString& text) {
              // The text is the tag here and not the value, since the key of an entry is kept too.
              VELT_SetDatasetMetaData(dataset, text, QStringLiteral("ordinary"));
              return storedTag(text);
          } },
        { "metadata text", QStringLiteral("ordinary kriging"),
          [&](const QString& text) {
              VELT_SetDatasetMetaData(dataset, QStringLiteral("Type"), text);
              return described->GetMetaData(QStringLiteral("Type")).toString();
          } },
        { "attribute text", QStringLiteral("realizations"),
          [&](const QString& text) {
              // A QVariant made from a QString shares its characters, so copying the variant alone
              // would still keep the caller's storage.
              QVariant value(text);
              VELT_SetDatasetAttribute(dataset, QStringLiteral("Unit"), value);
              return described->GetMetaData(QStringLiteral("Unit")).toString();
          } },
        { "attribute text list", QStringLiteral("first realization"),
          [&](const QString& text) {
              // One level deeper: the list in the variant holds strings that share in the same
              // way. value(0) gives a null text should the list come back empty.
              QVariant value(QStringList { text });
              VELT_SetDatasetAttribute(dataset, QStringLiteral("Units"), value);
              return described->GetMetaData(QStringLiteral("Units")).toStringList().value(0);
          } },
        { "short description", QStringLiteral("Estimates"),
          [&](const QString& text) {
              return VELT_SetShortDescription(dataset, text) ? source->GetShortDescription(dataset) : QString();
          } },
        { "long description", QStringLiteral("Estimates of ordinary kriging"),
          [&](const QString& text) {
              return VELT_SetLongDescription(dataset, text) ? source->GetLongDescription(dataset) : QString();
          } },
        // Appended to nothing, the text would become the description itself.
        { "first appended description", QStringLiteral("Created by Kriging"),
          [&](const QString& text) {
              return VELT_AppendToLongDescription(appended, text) ? source->GetLongDescription(appended) : QString();
          } },
        { "raster geography name", QStringLiteral("meuse cells"),
          [&](const QString& text) {
              const int id = VELT_CreateNewRasterGeography(text, 1, 1, QRectF(0, 0, 1, 1), Span(0, 100), DateOnly,
                                                           QString(), QString());
              MGeoData* made = controller.GetGeoData().value(id);
              return made ? made->GetName() : QString();
          } },
        { "raster geography history", QStringLiteral("Made by the simulation"),
          [&](const QString& text) { return geographyMetaData(rasterWith(text, QString()), "History"); } },
        { "raster geography projection", QStringLiteral("+proj=utm +zone=31"),
          [&](const QString& text) { return geographyMetaData(rasterWith(QString(), text), "Projection"); } },
        { "cluster set name", QStringLiteral("Clusters"),
          [&](const QString& text) { return clusterSet(text, QStringLiteral("d")).first; } },
        { "cluster set description", QStringLiteral("Clusters found by the scan"),
          [&](const QString& text) { return clusterSet(QStringLiteral("n"), text).second; } },
    };
    for (const Case& c : cases) {
        // Held in a variable so that the characters stay alive while both addresses are compared.
        const QString kept = c.kept(c.handed);
        // A null or empty text would also lie at another address, so the address check means
        // something only together with this one.
        EXPECT_EQ(kept, c.handed) << c.what;
        // constData never detaches, so taking the address cannot itself create the separate copy
        // that is being looked for.
        EXPECT_NE(kept.constData(), c.handed.constData()) << c.what << " shares the caller's characters";
    }
}
