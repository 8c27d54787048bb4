// The time intervals of a kriging run: the model's times narrowed by every input that takes part,
// dataset times read from realization 0, and clipped to the closed period asked for. Expected
// intervals are worked by hand from the fixture's times.

#include "KrigingTimeIntervals.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Sets up one small model and a few datasets whose times differ, so that a test can change a
// single input and see which intervals survive. SetUp builds the geographies first, because the
// datasets are attached to them by id. Inputs then describes a plain run, a test alters some of
// its fields, and Text turns the resulting intervals into a string to compare.
class KrigingTimes : public InstalledController
{
protected:
    void SetUp() override
    {
        InstalledController::SetUp();
        geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 0, 1 } }, 0, 100);
        // A fatal failure here ends SetUp before a dataset is built on a bad id, and the test body
        // does not run.
        ASSERT_GE(geography, 0);
        // Objects of the discretization geography exist from 0 to 15 only.
        discGeography = PointGeography({ { 0, 0 } }, 0, 15);
        ASSERT_GE(discGeography, 0);
        // The intervals are half open, so neighbours touch without sharing a time: 10 belongs to
        // the second one alone.
        source = Dataset("z", { Span(0, 10, true, false), Span(10, 20, true, false), Span(20, 30, true, false) });
        firstOnly = Dataset("first", { Span(0, 10, true, false) });
        noSecond = Dataset("lm", { Span(0, 10, true, false), Span(20, 30, true, false) });
        // The model stops at 20 while the source goes on to 30, so [20,30) is in no expected
        // result.
        model.models.insert(TimeStamp(0, 10, true, false), VariogramModelAtTProps());
        model.models.insert(TimeStamp(10, 20, true, false), VariogramModelAtTProps());
        // The source covers both model times, so as estimator dataset it removes nothing unless a
        // test replaces it.
        model.estimatorDatasetId = source;
    }

    // Writes three values per interval, one for each point of the geography, to realization 0. An
    // empty list gives a dataset without times.
    int Dataset(const char* name, const QVector<Interval>& times)
    {
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, 1, QString());
        for (const Interval& t : times)
            EXPECT_TRUE(VELT_AddDataValues(id, 0, t, QVector<double> { 1, 2, 3 }, {}, false, false));
        return id;
    }

    // The period 0 to 100 contains both model times, so nothing is clipped until a test narrows
    // it.
    KrigingTimeInputs Inputs() const
    {
        KrigingArguments a;
        a.srcDatasetId = source;
        a.destGeographyId = geography;
        a.startTime = 0;
        a.endTime = 100;
        return KrigingTimeInputsOf(a, &model);
    }

    int geography = -1, discGeography = -1, source = -1, firstOnly = -1, noSecond = -1;
    VariogramModelProps model;
};

// Brackets show which ends are inclusive, so a wrong end fails the comparison as a wrong time
// does. An empty list gives an empty string.
QString Text(const QVector<Interval>& list)
{
    QString text;
    for (const Interval& t : list)
        text += QStringLiteral("%1%2,%3%4 ")
                    .arg(t.inclusiveStart ? '[' : '(')
                    .arg(t.startTime)
                    .arg(t.endTime)
                    .arg(t.inclusiveEnd ? ']' : ')');
    return text.trimmed();
}

} // namespace

// A period of 5 to 15 shows both effects of clipping: [0,10) becomes [5,10), and [10,20) becomes
// [10,15], its end now inclusive because the period is closed.
TEST_F(KrigingTimes, EveryInputThatTakesPartNarrowsTheModelsTimes)
{
    const QString both = QStringLiteral("[0,10) [10,20)");
    const QString first = QStringLiteral("[0,10)");
    const struct
    {
        std::function<void(KrigingTimeInputs&)> change;
        QString expected;
        const char* what;
    } cases[] = {
        { [](KrigingTimeInputs&) {}, both, "the model's times where the data exist" },
        { [](KrigingTimeInputs& in) { in.start = 5, in.end = 15; }, "[5,10) [10,15]", "clipped to the closed period" },
        { [](KrigingTimeInputs& in) { in.start = 30, in.end = 40; }, "", "no common time" },
        { [&](KrigingTimeInputs& in) { in.srcDatasetId = noSecond; }, first, "the source data" },
        { [&](KrigingTimeInputs& in) { in.maskDatasetId = firstOnly; }, first, "a mask" },
        { [&](KrigingTimeInputs& in) { in.src.customCentroids = true, in.src.centroidDataset = firstOnly; }, first,
          "source centroid weights" },
        { [&](KrigingTimeInputs& in) { in.src.centroidDataset = firstOnly; }, both, "centroid weights not asked for" },
        { [&](KrigingTimeInputs& in) { in.dest.discScheme = 2, in.dest.discGeography = discGeography; },
          "[0,10) [10,15]", "the destination's discretization geography" },
        { [&](KrigingTimeInputs& in) {
             // This geography exists from 0 to 100, so the loss of [10,20) can come from the
             // weights alone.
             in.src.discScheme = 2, in.src.discGeography = geography, in.src.discWeightDataset = firstOnly;
         },
          first, "the discretization weights" },
        { [&](KrigingTimeInputs& in) { in.dest.discScheme = 3, in.dest.discGeography = discGeography; }, both,
          "random points add nothing" },
        { [&](KrigingTimeInputs& in) { in.populationAdjustment = 1, in.populationDatasetId = firstOnly; }, first,
          "the population" },
        { [&](KrigingTimeInputs& in) { in.populationDatasetId = firstOnly; }, both, "population without adjustment" },
        { [&](KrigingTimeInputs& in) { in.estimationType = 1, in.localMeanDatasetId = noSecond; }, first,
          "local means drop the time they lack" },
        { [&](KrigingTimeInputs& in) {
             // The local means have both times, which leaves the variances as the cause of the
             // narrowing.
             in.estimationType = 1, in.localMeanDatasetId = source, in.localMeanVarianceDatasetId = firstOnly;
         },
          first, "variances of the local means" },
        { [&](KrigingTimeInputs& in) { in.estimationType = 0, in.localMeanDatasetId = noSecond; }, both,
          "local means without secondary information" },
        { [&](KrigingTimeInputs& in) {
             // The destination dataset lacks [10,20) and would remove it if this drift counted.
             in.estimationType = 1, in.externalDrifts = true, in.srcDrift[0] = -1, in.destDrift[0] = firstOnly;
         },
          both, "a drift without its source dataset adds nothing" },
        { [&](KrigingTimeInputs& in) {
             // The source side has both times, so the destination side does the narrowing. The
             // three drift cases use slots 0, 1 and 2 in turn.
             in.estimationType = 1, in.externalDrifts = true, in.srcDrift[1] = source, in.destDrift[1] = firstOnly;
         },
          first, "a drift's destination dataset" },
        { [&](KrigingTimeInputs& in) {
             in.estimationType = 1, in.externalDrifts = true, in.srcDrift[2] = firstOnly, in.destDrift[2] = source;
         },
          first, "a drift's source dataset" },
    };
    for (const auto& c : cases) {
        // Fresh inputs for each case keep one change from leaking into the next.
        KrigingTimeInputs in = Inputs();
        c.change(in);
        EXPECT_EQ(Text(KrigingTimeIntervals(in)), c.expected) << c.what;
    }
}

TEST_F(KrigingTimes, TheEstimatorDatasetOfTheModelNarrowsALocalMeanRun)
{
    // The model was fitted to residuals that exist in the first interval only.
    model.estimatorDatasetId = firstOnly;
    // Taken after the estimator dataset is replaced, so the inputs are built from the changed
    // model.
    KrigingTimeInputs in = Inputs();
    in.estimationType = 1;
    in.localMeanDatasetId = source;
    EXPECT_EQ(Text(KrigingTimeIntervals(in)), QStringLiteral("[0,10)"));
    // The local mean dataset stays set; the estimation type alone decides that the estimator's
    // times no longer count.
    in.estimationType = 0;
    EXPECT_EQ(Text(KrigingTimeIntervals(in)), QStringLiteral("[0,10) [10,20)"));
}

TEST_F(KrigingTimes, ADatasetOrGeographyWithoutTimesLeavesNoInterval)
{
    const int empty = Dataset("empty", {});
    KrigingTimeInputs in = Inputs();
    in.maskDatasetId = empty;
    EXPECT_TRUE(KrigingTimeIntervals(in).isEmpty());
    in = Inputs();
    // With no destination object times there is nothing to intersect, although the datasets and
    // the model still have theirs.
    in.destObjectTimes.clear();
    EXPECT_TRUE(KrigingTimeIntervals(in).isEmpty());
    in = Inputs();
    // A null model must give an empty list, not a crash.
    in.model = nullptr;
    EXPECT_TRUE(KrigingTimeIntervals(in).isEmpty());
}
