/*
 * Saves projects through the headless calls, unloads them, loads them again and compares what the
 * controller then holds with what was put in. A fixture builds a three-point geography with one
 * series dataset in a temporary folder and registers it with the controller, where the tests also
 * look for it after a load. Ids are carried across the unload and the objects looked up again;
 * pointers taken before it are not used afterwards. Further tests cover value counts, weight sets
 * and empty projects, and check that files cut short, given a false count or lacking a data block
 * are refused.
 */
#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HeadlessAPI.h"
#include "HeadlessProjectHeader.h"
#include "KRPoint.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "ProjectDataStore.h"
#include "VELTBuilder.h"
#include "VersionNumbers.h"

#include "InstalledController.h"
#include "GeographyFixtures.h"
#include "LoadingVersionScope.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <map>

// Round trips compare what was put in with what comes back; damaged files are cut copies of a good one.

namespace {
class HeadlessProject : public InstalledController
{
protected:
    void TearDown() override
    {
        // The project is unloaded first, while the installed controller is still in place; the
        // base class is torn down last.
        VELT_UnloadProject();
        // Loading sets this number from the file's version, so it is put back for whatever runs
        // next.
        loadingVersionNumber = serializationVersionNumber;
        InstalledController::TearDown();
    }

    // A geography of three points with a series dataset of values over [0, 50].
    int AddGeography(const QString& name)
    {
        // The name doubles as the file name in the temporary folder, so two geographies in one
        // test need different names.
        const std::string path = dir.filePath(name).toStdString();
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        // Object i is a chain of the single point (i, 2i). The weight set test relies on these
        // equal gaps along one line.
        for (int i = 0; i < 3; ++i)
            builder.CreateChain({ new KRPoint(i, 2 * i) }, { Range("[0,100]") }, i);
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new MVectorData(name, DateAndTime, QString());
        // release() gives up the smart pointer's hold, so Initialize receives a raw pointer that
        // this function no longer frees.
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        MVectorDataSource* source = geography->GetVectorDataSource();
        datasetId = source->NewVectorDataset(QStringLiteral("values"), 1, MVectorDataset::TimeSeries, 1, QString());
        for (int i = 0; i < 3; ++i) {
            QMap<TimeStamp, double> series;
            series.insert(TimeStamp(0, 50, true, true), 1.5 + i);
            // Object i gets 1.5 + i. The closing false leaves the value out of the dataset's
            // counts, which the "decimal series" case below depends on.
            source->GetVectorDataset(datasetId)->SetTimeSeriesData(i, 0, series, false);
        }
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography->GetId();
    }

    QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // A file that cannot be opened gives an empty array, which the size check in
    // DamagedFilesAreRefused stops at.
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        // Truncation keeps the tail of an earlier, longer copy out of the file. The QFile closes
        // when it goes out of scope, so the bytes are written out before a load opens the path.
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }

    // Removed with its files when the fixture is destroyed, which is after TearDown has unloaded
    // the project.
    QTemporaryDir dir;
    // Set by AddGeography, -1 until then. The same id must find the dataset again after a load.
    int datasetId = -1;
};

TEST_F(HeadlessProject, GeographiesAndTheirValuesComeBack)
{
    const int id = AddGeography(QStringLiteral("wells"));
    ASSERT_TRUE(VELT_SaveProject(File("p.qzp")));
    VELT_UnloadProject();
    // Without this check, a load that did nothing could pass the comparisons below on leftover
    // data.
    EXPECT_TRUE(controller.GetGeoData().isEmpty());

    ASSERT_TRUE(VELT_LoadProject(File("p.qzp")));
    ASSERT_EQ(1, controller.GetGeoData().size());
    // value() gives a null pointer for an unknown id and the cast gives null for another type, so
    // one null check covers both.
    auto* geography = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id));
    ASSERT_NE(nullptr, geography);
    EXPECT_EQ(QStringLiteral("wells"), geography->GetName());
    EXPECT_EQ(3u, geography->GetObjectCount());
    const MVectorDataset* dataset = geography->GetVectorDataSource()->GetVectorDataset(datasetId);
    ASSERT_NE(nullptr, dataset);
    EXPECT_EQ(QStringLiteral("values"), geography->GetDataSource()->GetDisplayName(datasetId));
    EXPECT_EQ(3u, geography->GetVectorDataSource()->GetObjectCount());

    // The series values as they were set: 1.5, 2.5, 3.5 over [0, 50], nothing after.
    QVector<double> values;
    QSet<int> missing;
    ASSERT_TRUE(dataset->GetValues(0, 25, values, missing, false));
    EXPECT_EQ(QVector<double>({ 1.5, 2.5, 3.5 }), values);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_FALSE(dataset->GetValues(0, 75, values, missing, false)) << "no value after 50";
}

// The value table of the dataset's type, each value written as text.
template <typename T>
QMap<QString, int> AsText(const QMap<T, int>* table)
{
    // A null table gives an empty map, so a dataset without a table and one with an empty table
    // compare equal. Whole decimals lose their point as text: 1.0 becomes "1", which is why the
    // partly counted case expects "1" and "2".
    QMap<QString, int> counts;
    if (table)
        for (auto it = table->constBegin(); it != table->constEnd(); ++it)
            counts.insert(QVariant(it.key()).toString(), it.value());
    return counts;
}

QMap<QString, int> Counts(const MVectorDataset& dataset)
{
    // The value type is told from which getter returns a table. Text is the fallback: with no
    // table at all, AsText turns the null into an empty map.
    if (dataset.GetDoubleFrequencies())
        return AsText(dataset.GetDoubleFrequencies());
    if (dataset.GetIntegerFrequencies())
        return AsText(dataset.GetIntegerFrequencies());
    return AsText(dataset.GetStringFrequencies());
}

// Values added with the count update off leave the table empty, and the dataset reads as holding
// none. A project saved so opens with those datasets counted from their values; a table that
// counts anything comes back as it was stored, even where it counts fewer values than are held.
TEST_F(HeadlessProject, DatasetsStoredWithoutTheirValueCountsAreCountedWhenOpened)
{
    const int id = AddGeography(QStringLiteral("wells"));
    MVectorDataSource* source = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id))->GetVectorDataSource();
    const TimeStamp early(0, 10, true, false);
    const TimeStamp late(20, 30, true, false);
    const QSet<int> none;
    const auto slices = [source](const QString& name, DataType type) {
        return source->NewVectorDataset(name, type, MVectorDataset::TimeSlice, 1);
    };
    struct Case
    {
        const char* name;
        // Runs only when the loop below calls it, so the datasets are created in list order.
        std::function<int()> make;
        // The counts expected before saving; the next map holds those expected after loading.
        QMap<QString, int> stored;
        // Counted by hand from the values added.
        QMap<QString, int> opened;
    };
    const QList<Case> cases = {
        // Objects 0 and 2 hold 2.5; object 1 is missing.
        { "decimal slice",
          [&] {
              const int d = slices(QStringLiteral("decimal"), DataTypeCode::Decimal);
              // The 7.0 sits at index 1, which is in the missing set, so the count on opening must
              // skip it.
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, early, QVector<double> { 2.5, 7.0, 2.5 }, { 1 }, true, false));
              return d;
          },
          {},
          { { "2.5", 2 } } },
        { "integer slice",
          [&] {
              const int d = slices(QStringLiteral("integer"), DataTypeCode::Integer);
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, early, QVector<int> { 4, 9, 4 }, none, true, false));
              return d;
          },
          {},
          { { "4", 2 }, { "9", 1 } } },
        { "text slice",
          [&] {
              const int d = slices(QStringLiteral("text"), DataTypeCode::Text);
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, early, QVector<QString> { "b", "a", "b" }, none, true, false));
              return d;
          },
          {},
          { { "a", 1 }, { "b", 2 } } },
        // The fixture's series, set without counting: 1.5, 2.5 and 3.5 once each.
        { "decimal series", [&] { return datasetId; }, {}, { { "1.5", 1 }, { "2.5", 1 }, { "3.5", 1 } } },
        // Counted for the first slice only: the stored table stands.
        { "counted in part",
          [&] {
              const int d = slices(QStringLiteral("part"), DataTypeCode::Decimal);
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, early, QVector<double> { 1, 1, 2 }, none, true, true));
              // The last argument is false here, unlike the call above, so the three 5s are held
              // but not counted. A recount on opening would add "5" three times; the unchanged
              // table shows that none took place.
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, late, QVector<double> { 5, 5, 5 }, none, true, false));
              return d;
          },
          { { "1", 2 }, { "2", 1 } },
          { { "1", 2 }, { "2", 1 } } },
        { "every value missing",
          [&] {
              const int d = slices(QStringLiteral("missing"), DataTypeCode::Integer);
              // The zeros only fill the places of missing objects. Counting them would give "0"
              // three times instead of an empty table.
              EXPECT_TRUE(source->AddTimeSliceValues(d, 0, early, QVector<int> { 0, 0, 0 }, { 0, 1, 2 }, true, false));
              return d;
          },
          {},
          {} },
        { "no values", [&] { return slices(QStringLiteral("empty"), DataTypeCode::Text); }, {}, {} },
    };
    QList<int> ids;
    for (const Case& one : cases) {
        // ids[i] belongs to cases[i]; the second loop needs that pairing to find each dataset in
        // the loaded project.
        ids.append(one.make());
        const MVectorDataset* dataset = source->GetVectorDataset(ids.last());
        ASSERT_NE(nullptr, dataset) << one.name;
        EXPECT_EQ(one.stored, Counts(*dataset)) << one.name;
        // Validity follows the table, not the values held: an uncounted dataset is invalid here
        // and becomes valid after loading if the count finds a value.
        EXPECT_EQ(!one.stored.isEmpty(), dataset->IsValid()) << one.name;
    }

    ASSERT_TRUE(VELT_SaveProject(File("uncounted.qzp")));
    VELT_UnloadProject();
    ASSERT_TRUE(VELT_LoadProject(File("uncounted.qzp")));
    auto* geography = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id));
    ASSERT_NE(nullptr, geography);
    for (int i = 0; i < cases.size(); ++i) {
        const MVectorDataset* dataset = geography->GetVectorDataSource()->GetVectorDataset(ids[i]);
        ASSERT_NE(nullptr, dataset) << cases[i].name;
        EXPECT_EQ(cases[i].opened, Counts(*dataset)) << cases[i].name;
        EXPECT_EQ(!cases[i].opened.isEmpty(), dataset->IsValid()) << cases[i].name;
    }
}

// A dataset to be counted whose block the file does not hold (a text slice always has one): the
// project is refused, as a damaged one is.
TEST_F(HeadlessProject, AnUncountedDatasetWithoutItsBlockIsRefused)
{
    const int id = AddGeography(QStringLiteral("wells"));
    MVectorDataSource* source = dynamic_cast<MVectorData*>(controller.GetGeoData().value(id))->GetVectorDataSource();
    const int text = source->NewVectorDataset(QStringLiteral("text"), DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
    // The closing false leaves the dataset uncounted, so opening the project has to read the
    // slice's block to count it.
    ASSERT_TRUE(source->AddTimeSliceValues(text, 0, TimeStamp(0, 10, true, false), QVector<QString> { "a", "b", "c" },
                                           QSet<int>(), true, false));
    const auto* slices = source->GetVectorDataset(text)->GetTimeSliceStringData(0);
    ASSERT_TRUE(slices && slices->size() == 1);
    const int block = slices->first()->GetBlockId();
    // The slice still carries the block's id, but the store no longer holds the block. The read
    // below confirms that before the save.
    DeleteDataBlock(block);
    QByteArray bytes;
    ASSERT_FALSE(ReadDataBlock(block, bytes));
    // Saving succeeds despite the gap; it is the load that must notice it.
    ASSERT_TRUE(VELT_SaveProject(File("lacking.qzp")));
    VELT_UnloadProject();
    EXPECT_FALSE(VELT_LoadProject(File("lacking.qzp")));
}

TEST_F(HeadlessProject, WeightSetsComeBackWithTheirComputedRows)
{
    const int id = AddGeography(QStringLiteral("wells"));
    MGeoData* geography = controller.GetGeoData().value(id);
    // Points (0, 0), (1, 2), (2, 4): each one's nearest neighbour is the middle point, and the
    // middle point's nearest are both ends at the same distance, sharing the row.
    auto* nearest = new AdjacencySet(QStringLiteral("nearest"), geography, 1, StandardizedWeights, false, 1.0, 1.0);
    ASSERT_TRUE(geography->AddSpatialWeightSet(nearest));
    // The rows are worked out for time 25, the time that the lambda and the check after loading
    // also ask for.
    ASSERT_TRUE(nearest->PrecalculateSpatialWeights(25, false));
    const int setId = nearest->GetId();
    const QList<int> setIds = geography->GetSpatialWeightsIds();
    // Keyed by object and then by neighbour id, so the order in which neighbours are returned does
    // not affect the comparison. The geography is a parameter because the restored one is read the
    // same way.
    auto rows = [](MGeoData* g, int set) {
        std::map<int, std::map<int, float>> byObject;
        for (unsigned object = 0; object < 3; ++object)
            for (const neighborDatum& d : g->GetSpatialWeightsForObject(set, 25, object))
                byObject[int(object)][d.id] = d.weight;
        return byObject;
    };
    const auto before = rows(geography, setId);
    ASSERT_EQ((std::map<int, float> { { 1, 1.0f } }), before.at(0));
    // The middle point lies at the square root of 5 from both ends, so they tie for nearest and
    // split the standardized weight of 1 into 0.5 each.
    ASSERT_EQ((std::map<int, float> { { 0, 0.5f }, { 2, 0.5f } }), before.at(1));

    ASSERT_TRUE(VELT_SaveProject(File("w.qzp")));
    VELT_UnloadProject();
    ASSERT_TRUE(VELT_LoadProject(File("w.qzp")));
    MGeoData* restored = controller.GetGeoData().value(id);
    ASSERT_NE(nullptr, restored);
    EXPECT_EQ(setIds, restored->GetSpatialWeightsIds());
    ASSERT_NE(nullptr, restored->GetSpatialWeightSet(setId));
    EXPECT_EQ(QStringLiteral("nearest"), restored->GetSpatialWeightSet(setId)->GetName());
    EXPECT_TRUE(restored->HasSpatialWeightSetAtTime(setId, 25));
    // This also covers object 2, which has no assertion of its own, and compares the weights
    // exactly, without a tolerance.
    EXPECT_EQ(before, rows(restored, setId));
}

TEST_F(HeadlessProject, AnEmptyProjectRoundTrips)
{
    ASSERT_TRUE(VELT_SaveProject(File("empty.qzp")));
    EXPECT_TRUE(VELT_LoadProject(File("empty.qzp")));
    EXPECT_TRUE(controller.GetGeoData().isEmpty());
    EXPECT_FALSE(VELT_LoadProject(File("absent.qzp")));
    // The folders in this path do not exist, and the save has to report that as false.
    EXPECT_FALSE(VELT_SaveProject(dir.filePath(QStringLiteral("no/such/folder/p.qzp"))));
}

TEST_F(HeadlessProject, DamagedFilesAreRefused)
{
    AddGeography(QStringLiteral("wells"));
    ASSERT_TRUE(VELT_SaveProject(File("p.qzp")));
    VELT_UnloadProject();
    const QByteArray good = Bytes(File("p.qzp"));
    ASSERT_GT(good.size(), 100);

    // Every cut copy gives false (some cuts leave a geography behind; it is unloaded each time).
    const int step = std::max(1, good.size() / 97);
    // For a file of 1000 bytes the step is 10 and the cuts are 0, 10 and so on to 990. The first
    // copy is empty, and the loop stops before the full length, which would load.
    for (int cut = 0; cut < good.size(); cut += step) {
        Write(File("cut.qzp"), good.left(cut));
        EXPECT_FALSE(VELT_LoadProject(File("cut.qzp"))) << "cut at " << cut << " of " << good.size();
        VELT_UnloadProject();
    }

    // A geography count far beyond what the file holds.
    QByteArray front;
    {
        QDataStream out(&front, QIODevice::WriteOnly);
        HeadlessProjectHeader::Write(out);
    }
    QByteArray huge = good;
    // The front's length is the offset of the geography count. Finding a big-endian 1 there proves
    // the offset before the byte is changed.
    ASSERT_EQ(QByteArray("\x00\x00\x00\x01", 4), huge.mid(front.size(), 4));
    // Only the top byte changes, so the count reads 0x7F000001, or 2130706433. It stays positive
    // as a signed 32-bit number, so a test for negative counts alone would not catch it.
    huge[front.size()] = '\x7f';
    Write(File("huge.qzp"), huge);
    EXPECT_FALSE(VELT_LoadProject(File("huge.qzp")));
}
} // namespace
