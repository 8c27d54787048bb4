// P-field simulation through the plug-in's exported PField: each realization of the probability
// field moves each estimate by the field's value times the kriging standard deviation (values
// worked by hand), on points and on raster cells; the output's realizations, name, description and
// progress; and bad input and a cancel, which leave nothing in the project.

#include "PFieldSimulation.h"

#include "AnalysisIntervals.h"
#include "../kriging/KrigingTestData.h"
#include "LoadedVarigon.h"
#include "RasterAPI.h"
#include "OwnHomeWidgetApplication.h"
#include "VELT_Progress.h"
#include "WarningBoxes.h"
#include "varigon/VarigonEntryPoints.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Registered while statics are initialized, before RUN_ALL_TESTS starts, as gtest requires of a
// global environment. gtest takes ownership of the object, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

// Marks a missing value in both the inputs and the expected results. NaN compares unequal even to
// itself, so the checks below test for it with std::isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Values of a dataset at time 50 and one realization, NaN where missing.
QVector<double> ValuesAt(int datasetId, int realization)
{
    // Time 50 lies inside [0, 100], the interval that the tests write and check. On the raster it
    // reads the slice with estimates 1 to 4, not the later ones with 9 or 5.
    const VELT_ConstDataContainer data(datasetId, 50, realization, false);
    QVector<double> values;
    for (int i = 0; i < data.count(); ++i)
        values.append(data.isMissing(i) ? NaN : data.value(i));
    return values;
}

// An ASSERT here returns from this helper alone; the calling test records the failure and goes on.
// It also needs the void return type.
void ExpectValues(const QVector<double>& actual, const QVector<double>& expected, const char* what)
{
    // Stops before the loop, which indexes actual by the positions of expected.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (int i = 0; i < expected.size(); ++i) {
        // EXPECT_NEAR fails whenever either side is NaN, so an expected gap needs its own branch.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " object " << i << " holds " << actual[i];
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-12) << what << " object " << i;
    }
}

// Reaches the method through the plug-in's export, so the tests that use this fixture cover the
// call across the plug-in boundary as well as the computation.
class PFieldRun : public LoadedVarigon
{
protected:
    // A decimal dataset of several realizations over [0, 100], NaN for a missing value.
    static int Realizations(int geography, const char* name, const QVector<QVector<double>>& values)
    {
        // The outer vector's size fixes the number of realizations, so each row of values becomes
        // one realization.
        const int id = VELT_NewVectorDataset(geography, QString::fromUtf8(name), MVectorDataset::TimeSlice,
                                             DataTypeCode::Decimal, values.size(), QString());
        for (int r = 0; r < values.size(); ++r) {
            // Rebuilt for each realization, so an object can be missing in one and present in the
            // next. The set holds object indices; the NaN itself stays in the values that are
            // passed along.
            QSet<int> missing;
            for (int i = 0; i < values[r].size(); ++i)
                if (std::isnan(values[r][i]))
                    missing.insert(i);
            // EXPECT, not ASSERT: the function returns the id, and gtest's fatal assertions
            // compile only in functions that return void.
            EXPECT_TRUE(VELT_AddDataValues(id, r, Span(0, 100), values[r], missing, false, false));
        }
        return id;
    }

    // Gives false both when the export is not found and when the method fails. A test that expects
    // failure must therefore also check the warning or the log to tell the two apart.
    bool Run(const PFieldInputs& in, MethodReport& report)
    {
        auto pField = Export<VarigonEntryPoint::PField>("PField");
        return pField
               && pField(in.estimateDatasetId, in.varianceDatasetId, in.probabilityFieldId, in.startTime, in.endTime,
                         in.outputName, &report);
    }
};

} // namespace

// Calls PFieldValue directly, without a project or the plug-in, so a failure here points at the
// formula rather than at reading or writing datasets.
TEST(PFieldValue, IsTheEstimatePlusTheStandardDeviationTimesTheFieldsValue)
{
    // Each row gives estimate, variance, p and the result: -3 with variance 9 and p -1 is -3 + 3 x
    // -1 = -6. A negative variance gives NaN even where p is 0, and an infinite p gives NaN, not
    // infinity.
    const struct
    {
        double estimate, variance, p, expected;
    } cases[] = {
        { 10, 4, 0.5, 11 }, // not 10 + 4 x 0.5 = 12: the deviation scales p, not the variance
        { 10, 4, -0.5, 9 },  { -3, 9, -1, -6 },     { 7, 0, 2.5, 7 }, // no kriging uncertainty: the estimate itself
        { 0, 0.25, 3, 1.5 }, { 1, -1e-12, 0, NaN },                   // a negative variance has no deviation
        { NaN, 1, 1, NaN },  { 1, NaN, 1, NaN },    { 1, 1, std::numeric_limits<double>::infinity(), NaN },
    };
    for (const auto& c : cases) {
        const double value = PFieldValue(c.estimate, c.variance, c.p);
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(value)) << c.estimate << " " << c.variance << " " << c.p;
        else
            EXPECT_DOUBLE_EQ(value, c.expected) << c.estimate << " " << c.variance << " " << c.p;
    }
}

TEST_F(PFieldRun, PointsGetOneRealizationPerFieldRealizationWithTheirDescription)
{
    const int points = PointGeography({ { 0, 0 }, { 10, 0 }, { 0, 10 }, { 10, 10 } });
    const int estimate = DecimalDataset(points, { 10, 1, 5, 2 });
    // Object 2 has no variance, so it is missing in each output realization. In the field below,
    // object 3 lacks a value in realization 1 alone and drops out there only.
    const int variance = DecimalDataset(points, { 4, 1, NaN, 0.25 });
    const int field = Realizations(points, "field", { { 0.5, -1, 1, 2 }, { -2, 0, 1, NaN }, { 1.5, 3, -1, -4 } });
    QVariant source(1234);
    // Set on the estimate alone; finding 1234 on the output further down shows that the method
    // copied it from there.
    VELT_SetDatasetAttribute(estimate, QStringLiteral("Source dataset"), source);
    // A dataset of the asked name already exists: the output takes another one.
    Realizations(points, "P field", { { 0, 0, 0, 0 } });

    // The user's progress dialog shows each realization's share as it is done.
    QVector<int> shown;
    // A timer of zero interval fires whenever events are processed, so it samples the progress
    // while Run is still working. Repeated readings are kept once, in the order first seen, and
    // negative ones are dropped.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int value = VELT_Progress::ProgressValue();
        if (value >= 0 && !shown.contains(value))
            shown.append(value);
    });
    watch.start(0);
    MethodReport report;
    ASSERT_TRUE(Run({ estimate, variance, field, 0, 100, QStringLiteral("P field") }, report));
    watch.stop();
    ASSERT_EQ(report.datasetIds.size(), 1);
    const int output = report.datasetIds[0];
    const DatasetProps props = VELT_GetDatasetProperties(output);
    EXPECT_EQ(props.realizationCount, 3);
    EXPECT_EQ(props.dataType, DataTypeCode::Decimal);
    // The name must differ from the one asked for yet begin with it; the form of the ending is
    // left open. Looking it up by name then has to give the new dataset, not the older one.
    EXPECT_NE(props.name, QStringLiteral("P field"));
    EXPECT_TRUE(props.name.startsWith(QStringLiteral("P field")));
    EXPECT_EQ(VELT_GetDatasetByName(points, props.name), output);
    // Worked by hand: estimate + sqrt(variance) x p; the object without variance is missing in all.
    ExpectValues(ValuesAt(output, 0), { 11, 0, NaN, 3 }, "realization 0");
    // Object 0 is 10 + 2 x -2 = 6, and object 1 is 1 + 1 x 0 = 1.
    ExpectValues(ValuesAt(output, 1), { 6, 1, NaN, NaN }, "realization 1");
    ExpectValues(ValuesAt(output, 2), { 13, 4, NaN, 0 }, "realization 2");
    // The shares are 100 x r / 3 rounded down, for r = 0, 1 and 2.
    EXPECT_EQ(shown, (QVector<int> { 0, 33, 66 }));

    QVariant copied;
    ASSERT_TRUE(VELT_GetDatasetAttribute(output, QStringLiteral("Source dataset"), copied));
    EXPECT_EQ(copied.toInt(), 1234);
    QString description;
    ASSERT_TRUE(VELT_GetLongDescription(output, description));
    const GeoProps geography = VELT_GetGeographyProperties(points);
    // The last line holds the name as asked, "P field", although the dataset itself was given
    // another. All placeholders are filled by one arg call, so a percent sign in the geography's
    // name is not expanded again.
    const QString expectedTail =
        QStringLiteral("Input parameters:\n"
                       " Kriging estimate dataset = %1:z\n"
                       " Kriging variance dataset = %1:z\n"
                       " SGS probability field = %1:field\n"
                       " Start time = %2\n"
                       " End time = %3\n"
                       " Output dataset name = P field\n")
            .arg(geography.name, TimeText(geography.timeFormat, 0), TimeText(geography.timeFormat, 100));
    // This first line ends in the time of the run, so only its beginning can be compared.
    EXPECT_TRUE(description.startsWith(QStringLiteral("Created by the P field method on ")))
        << description.toStdString();
    EXPECT_TRUE(description.endsWith(expectedTail)) << description.toStdString();
    // Seven line ends belong to the expected tail and one to the heading, so no further line can
    // stand between them.
    EXPECT_EQ(description.count(QLatin1Char('\n')), 8);
}

TEST_F(PFieldRun, RasterCellsGetTheirRealizationsAndOnlyTheCommonIntervalsWithinTheRange)
{
    const int raster = VELT_CreateNewRasterGeography(QStringLiteral("cells"), 2, 2, QRectF(0, 0, 2, 2), Span(0, 300),
                                                     DateOnly, QString(), QString());
    ASSERT_GE(raster, 0);
    // The realization count comes from the first slice, so each slice passed in must hold the same
    // number of realizations.
    const auto rasterDataset = [&](const char* name, const QVector<QPair<Interval, QVector<QVector<double>>>>& slices) {
        const int id = VELT_NewRasterDataset(raster, QString::fromUtf8(name), DataTypeCode::RasterDecimal, 64,
                                             slices.first().second.size(), QString());
        for (const auto& slice : slices)
            for (int r = 0; r < slice.second.size(); ++r)
                EXPECT_TRUE(VELT_AddRasterValues(id, r, slice.first, slice.second[r], NaN, false, false));
        return id;
    };
    // Two slices of estimates, the second beyond the field's times; one slice outside the range.
    const int estimate = rasterDataset("estimate", { { Span(0, 100), { { 1, 2, 3, 4 } } },
                                                     { Span(101, 200), { { 9, 9, 9, 9 } } },
                                                     { Span(201, 300), { { 5, 5, 5, 5 } } } });
    // One slice spans the whole time, so the estimate and the field alone decide which intervals
    // are common. The deviations are 1, 2 and 3, and the last cell has none.
    const int variance = rasterDataset("variance", { { Span(0, 300), { { 1, 4, 9, NaN } } } });
    // There is no slice for [101, 200], which rules out the estimates of 9 although they lie
    // within the range asked for.
    const int field = rasterDataset("field", { { Span(0, 100), { { 1, 1, 1, 1 }, { -1, 0.5, 2, 0 } } },
                                               { Span(201, 300), { { 0, 0, -1, 0 }, { 0, 0, 0, 0 } } } });
    MethodReport report;
    // Ending at 200 shuts out [201, 300], which all three datasets do cover; only [0, 100] passes
    // both conditions.
    ASSERT_TRUE(Run({ estimate, variance, field, 0, 200, QStringLiteral("sims") }, report));
    ASSERT_EQ(report.datasetIds.size(), 1);
    const int output = report.datasetIds[0];
    const DatasetProps props = VELT_GetDatasetProperties(output);
    EXPECT_EQ(props.name, QStringLiteral("sims"));
    EXPECT_EQ(props.dataType, DataTypeCode::RasterDecimal);
    EXPECT_EQ(props.realizationCount, 2);
    ExpectValues(ValuesAt(output, 0), { 2, 4, 6, NaN }, "realization 0");
    // Worked by hand: 1 + 1 x -1 = 0, 2 + 2 x 0.5 = 3 and 3 + 3 x 2 = 9.
    ExpectValues(ValuesAt(output, 1), { 0, 3, 9, NaN }, "realization 1");
    QVector<Interval> times;
    ASSERT_TRUE(VELT_GetAllDatasetTimes(output, 1, times));
    ASSERT_EQ(times.size(), 1) << "only [0, 100] is common to all three within [0, 200]";
    EXPECT_EQ(times[0].startTime, 0);
    EXPECT_EQ(times[0].endTime, 100);
}

TEST_F(PFieldRun, BadInputAndACancelLeaveNothing)
{
    const int points = PointGeography({ { 0, 0 }, { 10, 0 }, { 0, 10 } });
    // Has the same coordinates as the first geography, so the refusal must come from the geography
    // being a different one, not from its points lying elsewhere.
    const int others = PointGeography({ { 0, 0 }, { 10, 0 }, { 0, 10 } });
    const int estimate = DecimalDataset(points, { 1, 2, 3 });
    const int variance = DecimalDataset(points, { 1, 1, 1 });
    const int field = Realizations(points, "field", { { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 2 } });
    const int elsewhere = DecimalDataset(others, { 1, 1, 1 });
    const int text = VELT_NewVectorDataset(points, QStringLiteral("names"), MVectorDataset::TimeSlice,
                                           DataTypeCode::Text, 1, QString());
    // Each object lacks one of the three somewhere: no value can be drawn at all.
    const int patchy = DecimalDataset(points, { NaN, 2, 3 });
    // Object 0 has field values but no estimate in patchy; objects 1 and 2 have estimates but no
    // field value in either realization.
    const int gaps = Realizations(points, "gaps", { { 1, NaN, NaN }, { 2, NaN, NaN } });
    // A null log skips the log check, and the cancel case alone has a null warning. Its inputs are
    // valid, so its failure can come only from the cancel.
    const struct
    {
        const char* name;
        PFieldInputs in;
        bool cancel;
        const char* warning;
        const char* log;
    } cases[] = {
        { "no common interval",
          { estimate, variance, field, 200, 300, QStringLiteral("out") },
          false,
          "Invalid time range/The kriging estimate, its variance and the probability field have no time in common in "
          "the specified time range",
          nullptr },
        { "no estimate dataset",
          { -1, variance, field, 0, 100, QStringLiteral("out") },
          false,
          "Invalid parameters/The kriging estimate dataset does not exist",
          nullptr },
        { "an unknown field",
          { estimate, variance, field + 40, 0, 100, QStringLiteral("out") },
          false,
          "Invalid parameters/The probability field dataset does not exist",
          nullptr },
        { "a text variance",
          { estimate, text, field, 0, 100, QStringLiteral("out") },
          false,
          "Invalid parameters/The kriging variance dataset is not a decimal dataset",
          nullptr },
        { "a variance on another geography",
          { estimate, elsewhere, field, 0, 100, QStringLiteral("out") },
          false,
          "Invalid parameters/The kriging estimate, its variance and the probability field must be on one geography",
          nullptr },
        { "no object with all three",
          { patchy, variance, gaps, 0, 100, QStringLiteral("out") },
          false,
          "No valid data/P field simulation completed but could not create any valid (non-empty) datasets",
          nullptr },
        { "cancel after the first realization",
          { estimate, variance, field, 0, 100, QStringLiteral("out") },
          true,
          nullptr,
          "P field method canceled" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a message left by an earlier case could satisfy this one's check.
        controller.log.clear();
        WarningBoxes boxes;
        QTimer press;
        // Waits until the progress reads 0, which means the run is under way, then asks for the
        // cancel once and stops itself.
        QObject::connect(&press, &QTimer::timeout, [&press] {
            if (VELT_Progress::ProgressValue() == 0) {
                VELT_Progress::RequestCancel();
                press.stop();
            }
        });
        if (c.cancel)
            press.start(0);
        MethodReport report;
        EXPECT_FALSE(Run(c.in, report));
        // Ends the polling even if the timer never saw a progress of 0.
        press.stop();
        EXPECT_TRUE(report.datasetIds.isEmpty());
        // The cases share one output name, so a dataset left behind by one of them would also fail
        // those after it.
        EXPECT_EQ(VELT_GetDatasetByName(points, QStringLiteral("out")), -1);
        EXPECT_EQ(boxes.Last(), QString::fromUtf8(c.warning ? c.warning : ""));
        if (c.log)
            EXPECT_TRUE(controller.log.contains(QString::fromUtf8(c.log))) << controller.log.join('\n').toStdString();
    }
}
