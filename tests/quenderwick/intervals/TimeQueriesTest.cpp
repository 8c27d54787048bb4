/*
 * Checks the queries for no-change intervals and time-step text against geographies that each test
 * builds and inserts into the fixture's controller. The vector helpers write a small file, open it
 * as a geography and give its two objects one stamped value each; the non-vector geography answers
 * through a stub data source instead. A query must come after the geography is in the controller,
 * because it starts from bare ids. A dataset id holds its geography's id in the bits above the low
 * 16, which is how the tests also make an id that no geography has.
 */
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "IntervalAPI.h"
#include "KRPoint.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "MVectorDataset.h"
#include "VELTBuilder.h"

#include "InstalledController.h"
#include "GeographyFixtures.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

// Expected intervals are worked by hand from the objects' and values' ranges.

namespace {
class Geography : public MVectorData
{
public:
    Geography() : MVectorData(QStringLiteral("g"), DateOnly, QString()) {}
};

// A data source that answers one dataset's common stamp itself, as a raster data source does.
class StampSource : public MDataSource
{
public:
    explicit StampSource(int firstId) : MDataSource(QString(), firstId), mDatasetId(firstId) {}
    bool GetCommonTimeStamp(int datasetId, int realization, qint64 time, TimeStamp& stamp) const override
    {
        // The span is half-open: 30 is answered and 40 is refused. On refusal the stamp is left as
        // the caller passed it.
        if (datasetId != mDatasetId || realization != 0 || time < 30 || time >= 40)
            return false;
        stamp = TimeStamp(30, 40, true, false);
        return true;
    }

private:
    // The only dataset id this source answers for; it equals the first id given to the base class.
    int mDatasetId;
};

// A geography that is not a vector geography: its objects never narrow the interval.
class OtherGeography : public MGeoData
{
public:
    OtherGeography() : MGeoData(QStringLiteral("other"), DateOnly, QString())
    {
        // The mask keeps 15 bits, so the shifted id stays non-negative in a 32-bit int: a
        // geography id of 3 gives dataset id 196608.
        mDataSource = new StampSource((mId & 0x7fff) << 16);
    }
    bool IsValid() const override { return true; }
    GeoProps GetProperties() const override { return GeoProps(); }
    unsigned GetObjectCount() const override { return 0; }
    TimeStamp GetTimeBounds() const override { return TimeStamp(); }
    RectInT GetBoundingRect() const override { return RectInT(); }
    bool HasObjectsWithMissingData(int) const override { return false; }
    void SelectObjectsByValue(int, int, qint64, const QSet<MDatum>&, int) override {}
    void SelectObjectsByRange(int, int, qint64, double, double, int) override {}
};

class TimeQueries : public InstalledController
{
protected:
    // A geography of two points observed over the range, owned by the controller.
    Geography* Add(const char* range)
    {
        // The counter gives each call its own file, so a second geography in one test does not
        // overwrite the first one's g1.
        const std::string path = dir.filePath(QStringLiteral("g%1").arg(++made)).toStdString();
        VELTBuilder builder(RectInT(Rect2D { 0, 100, 0, 100 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        builder.CreateChain({ new KRPoint(1, 1) }, { Range(range) }, 0);
        builder.CreateChain({ new KRPoint(2, 2) }, { Range(range) }, 1);
        // EXPECT is used here because the ASSERT macros return without a value and cannot stand in
        // a function that returns a pointer.
        EXPECT_TRUE(builder.Finish(path.c_str(), nullptr));
        auto* geography = new Geography();
        EXPECT_TRUE(geography->Initialize(OpenGeography<Kestrels>(path).release(), false));
        controller.GetGeoData().insert(geography->GetId(), geography);
        return geography;
    }

    // A series dataset whose two objects have values over the stamp.
    static int Dataset(Geography* geography, const TimeStamp& stamp)
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(QStringLiteral("d"), 1, MVectorDataset::TimeSeries, 1, QString());
        // With a single entry, the stamp is the whole span in which the objects have values. Both
        // objects get the same series, so neither narrows the other.
        QMap<TimeStamp, double> series;
        series.insert(stamp, 1.0);
        source->GetVectorDataset(id)->SetTimeSeriesData(0, 0, series, false);
        source->GetVectorDataset(id)->SetTimeSeriesData(1, 0, series, false);
        return id;
    }

    QTemporaryDir dir;
    int made = 0;
};

TEST_F(TimeQueries, AnEmptyListGivesTheWholeTimeLine)
{
    Interval interval;
    // With no dataset to narrow it, the interval keeps the full qint64 range.
    EXPECT_TRUE(VELT_GetNoChangeInterval({}, 12, interval));
    EXPECT_EQ(std::numeric_limits<qint64>::min(), interval.startTime);
    EXPECT_EQ(std::numeric_limits<qint64>::max(), interval.endTime);
}

TEST_F(TimeQueries, TheDatasetAndItsObjectsNarrowTheInterval)
{
    Geography* geography = Add("[0,100]");
    const int id = Dataset(geography, TimeStamp(10, 20, true, false));
    Interval interval;
    // Time 12 lies in both the objects' [0,100] and the values' [10,20), and their overlap is
    // [10,20).
    ASSERT_TRUE(VELT_GetNoChangeInterval({ id }, 12, interval));
    EXPECT_EQ(10, interval.startTime);
    EXPECT_EQ(20, interval.endTime);
    EXPECT_TRUE(interval.inclusiveStart);
    EXPECT_FALSE(interval.inclusiveEnd);

    // Objects that change at 15 narrow the dataset's span; no data at 50 fails but still narrows.
    Geography* shorter = Add("[0,15)");
    // These values cover [0,100], so the end at 15 can come only from the objects: [10,20) cut by
    // [0,15) is [10,15).
    const int other = Dataset(shorter, TimeStamp(0, 100, true, true));
    ASSERT_TRUE(VELT_GetNoChangeInterval({ id, other }, 12, interval));
    EXPECT_EQ(10, interval.startTime);
    EXPECT_EQ(15, interval.endTime);
    EXPECT_FALSE(interval.inclusiveEnd);
    EXPECT_FALSE(VELT_GetNoChangeInterval({ id }, 50, interval));
    EXPECT_FALSE(VELT_GetNoChangeInterval({ other }, 50, interval)) << "no object at the time";
}

TEST_F(TimeQueries, UnknownGeographiesFail)
{
    Geography* geography = Add("[0,100]");
    const int id = Dataset(geography, TimeStamp(10, 20, true, false));
    Interval interval;
    const int unknown = (geography->GetId() + 7) << 16;
    // The unknown id stands first, so a start of 10 afterwards shows that its failure does not
    // stop the later dataset from being applied.
    EXPECT_FALSE(VELT_GetNoChangeInterval({ unknown, id }, 12, interval));
    EXPECT_EQ(10, interval.startTime) << "the known dataset still narrows";

    QString text = QStringLiteral("untouched");
    EXPECT_FALSE(VELT_GetTimeStepString(geography->GetId() + 7, TimeStep(), text));
    EXPECT_EQ(QStringLiteral("untouched"), text);
    EXPECT_TRUE(VELT_GetTimeStepString(geography->GetId(), TimeStep(), text));
    EXPECT_EQ(geography->TimeStepToString(TimeStep()), text);
    // This must stay the last step, since the queries reach geographies through the installed
    // controller. The same call succeeded just above, so the failure comes from the missing
    // controller alone.
    InitializeCInterface(nullptr);
    EXPECT_FALSE(VELT_GetTimeStepString(geography->GetId(), TimeStep(), text)) << "no controller installed";
}
} // namespace

TEST_F(TimeQueries, DatasetsOfOtherGeographiesAnswerThroughTheirDataSource)
{
    auto* other = new OtherGeography();
    controller.GetGeoData().insert(other->GetId(), other);
    // Must match the expression in the OtherGeography constructor, or the stub source refuses the
    // id.
    const int id = (other->GetId() & 0x7fff) << 16;
    Interval interval;
    ASSERT_TRUE(VELT_GetNoChangeInterval({ id }, 35, interval));
    EXPECT_EQ(30, interval.startTime);
    EXPECT_EQ(40, interval.endTime);
    EXPECT_TRUE(interval.inclusiveStart);
    EXPECT_FALSE(interval.inclusiveEnd);
    // Outside the source's stamps the dataset has no data: false.
    EXPECT_FALSE(VELT_GetNoChangeInterval({ id }, 45, interval));
}
