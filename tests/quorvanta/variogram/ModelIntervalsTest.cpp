// The intervals a variogram model is built for, worked by hand from the fixture: three points over
// [0, 100], a dataset with values over [10, 20] and [70, 80], estimator datasets over [15, 75]
// (overlapping both) and [30, 40] (meeting neither), and one without values.

#include "InstalledController.h"
#include "PluginGeographies.h"
#include "ShellApplication.h"
#include "pluginapi/DatasetCreationAPI.h"
#include "pluginapi/DatasetValuesAPI.h"
#include "variogram/VariogramModelIntervals.h"

#include <gtest/gtest.h>

namespace {

// Runs as an initializer at namespace scope; googletest owns the environment and sets it up before
// the fixtures.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

TimeStamp Closed(qint64 start, qint64 end) { return TimeStamp(start, end, true, true); }

// Each test gets a new fixture, so the geography and its four datasets are created again for it.
class ModelIntervals : public InstalledController
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the calls below work on the controller it sets up.
        InstalledController::SetUp();
        mGeography = PointGeography({ { 0, 0 }, { 30, 40 }, { 10, 20 } });
        // A fatal failure in SetUp keeps the test body from running on an invalid geography.
        ASSERT_GE(mGeography, 0);
        zinc = Dataset("zinc", { Span(10, 20), Span(70, 80) });
        overlapping = Dataset("population", { Span(15, 75) });
        apart = Dataset("weights", { Span(30, 40) });
        empty = Dataset("nothing", {});
    }

    // Adds one time slice per interval, with one value for each of the three points. An empty list
    // gives a dataset without values.
    DataId Dataset(const char* name, const QVector<Interval>& intervals) const
    {
        const int id = VELT_NewVectorDataset(mGeography, QString::fromLatin1(name), VectorStorage::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one.
        for (const Interval& interval : intervals)
            EXPECT_TRUE(VELT_AddDataValues(id, 0, interval, QVector<double> { 1, 2, 3 }, {}, false, false));
        return DataId(id);
    }

    int mGeography = -1;
    DataId zinc, overlapping, apart, empty;
};

} // namespace

TEST_F(ModelIntervals, DataEstimatorDatasetAndPlacesMeet)
{
    const MVectorData& geography = *VectorGeography(mGeography);
    // DataId(-1) means no estimator dataset, which leaves the geography's own interval.
    const QList<TimeStamp> places = VariogramModelIntervals::GetObjectTimeStamps(geography, DataId(-1));
    EXPECT_EQ(places, QList<TimeStamp> { Closed(0, 100) });
    // With an estimator dataset the times are its own [15, 75] and not the geography's [0, 100].
    EXPECT_EQ(VariogramModelIntervals::GetObjectTimeStamps(geography, overlapping),
              QList<TimeStamp> { Closed(15, 75) });

    const struct
    {
        const char* name;
        DataId dataset;
        DataId estimatorDataset;
        QList<TimeStamp> placeTimes;
        // What is common to all the inputs. With the overlapping estimator, [10, 20] meets [15,
        // 75] in [15, 20] and [70, 80] meets it in [70, 75]. Places over [0, 50] keep [10, 20] and
        // drop [70, 80].
        QList<TimeStamp> expected;
        bool refused;
    } cases[] = {
        { "the dataset alone", zinc, DataId(-1), places, { Closed(10, 20), Closed(70, 80) }, false },
        { "with an overlapping estimator dataset",
          zinc,
          overlapping,
          places,
          { Closed(15, 20), Closed(70, 75) },
          false },
        { "places only at the start", zinc, DataId(-1), { Closed(0, 50) }, { Closed(10, 20) }, false },
        { "an estimator dataset meeting none", zinc, apart, places, {}, true },
        { "an estimator dataset without values", zinc, empty, places, {}, true },
        { "a dataset without values", empty, DataId(-1), places, {}, true },
        { "no places where the data are", zinc, DataId(-1), { Closed(30, 60) }, {}, true },
    };
    for (const auto& c : cases) {
        const VariogramModelIntervals::Choice choice =
            VariogramModelIntervals::ModelIntervals(geography, c.dataset, 0, c.estimatorDataset, c.placeTimes);
        EXPECT_EQ(choice.intervals, c.expected) << c.name;
        // A refusal shows as a problem text together with an empty list of intervals; the text is
        // printed if the case fails.
        EXPECT_EQ(!choice.problem.isEmpty(), c.refused) << c.name << ": " << choice.problem.toStdString();
    }
}
