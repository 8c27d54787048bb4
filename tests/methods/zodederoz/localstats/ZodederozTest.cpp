/*
 * Runs a statistics plug-in over small point sets and compares its datasets, labels, maps and log
 * lines with fixed reference figures. MakeObjects builds a geography with four input datasets and
 * keeps their ids in the fixture; Run packs those ids and a RunOptions into a positional value
 * list, calls the method and fills report. The readers then find outputs by dataset name in that
 * geography, or through the ids in report, so MakeObjects has to come before Run and Run before
 * any reader. Maps, colour schemes, log lines and the simulated cancel go through the recorder,
 * which keeps gathering when one test runs the method several times. Two tests do without a run:
 * one checks the method's record, the other calls the multiple testing code directly.
 */
#include "LocalStatsFixture.h"
#include "MVectorDataSource.h"
#include "MultipleTesting.h"

#include <cmath>

// The Zodederoz plug-in run as the host runs it. Expected figures come from R
// (tests/data/zodederoz/zodederoz-figures.R, output beside it): prop.test for the rate difference,
// the Wald error of ln RR by hand, p.adjust for the corrections.

namespace {
// Stands both for a missing input and for an expected missing output. NaN is unequal to itself, so
// ExpectNumbers tests for it with isnan.
const double NaN = std::numeric_limits<double>::quiet_NaN();
// The data library's normal probability agrees with R's pnorm to far better than this.
const double Tolerance = 1e-9;

// The defaults give a two-tailed run of both statistics with no correction and no threshold, so a
// test sets just the fields it is about.
struct RunOptions
{
    // Must be one of the texts the plug-in declares for "Statistic type"; the same holds for
    // correction. RecordAndDescriptors lists both sets.
    QString type = QStringLiteral("Both");
    bool twoTailed = true;
    // In the unit of the rates, per multiplier persons: 10 with a multiplier of 1000 is a
    // difference in proportions of 0.01.
    double differenceThreshold = 0.0;
    // An excess over equality, not a ratio: 0.5 tests against a rate ratio of 1.5, and 0 against
    // 1.
    double ratioThreshold = 0.0;
    double alpha = 0.05;
    QString correction = QStringLiteral("None");
    // The test rates are per 1000 persons, so 50 means a proportion of 0.05. The plug-in's own
    // default is 100000, which would turn the same figures into other proportions; the value has
    // to be passed.
    int multiplier = 1000;
    // Start and end cover the whole 0 to 100 interval in which MakeObjects stores its values.
    qint64 start = 0;
    qint64 end = 100;
};

class ZodederozTest : public LocalStatsTest
{
protected:
    MethodPlugin zodederoz { "Zodederoz" };

    // Rates per 1000 persons with their populations, one row per object:
    //  0-6   usable objects (R's cases 0 to 6; object 4 has a reference rate of 0, object 5 a target rate of 0);
    //  7     a reference rate of 1000 per 1000; 8 both rates 0; 9 a target population of 0;
    //  10    a reference population of 0; 11 a missing reference rate; 12 a target rate of 1000 per 1000.
    void MakeObjects()
    {
        // The four lists are read by position, so one column describes one object. Object 0 has 50
        // per 1000 among 1000 persons, 50 cases, against 75 per 1000 among 800, 60 cases. A change
        // here moves the expected figures of several tests.
        const QVector<double> referenceRates = { 50, 50, 40, 3, 0, 20, 120, 1000, 0, 50, 50, NaN, 50 };
        const QVector<double> referencePopulations = {
            1000, 2000, 500, 10000, 300, 400, 100, 100, 100, 100, 0, 100, 100
        };
        const QVector<double> targetRates = { 75, 40, 40, 8, 50, 0, 240, 50, 0, 50, 60, 50, 1000 };
        const QVector<double> targetPopulations = { 800, 2500, 400, 5000, 200, 500, 200, 100, 100, 0, 100, 100, 100 };
        MakeObjects(referenceRates, referencePopulations, targetRates, targetPopulations);
    }

    // The number of points comes from the first list, so the other three need the same length. A
    // call overwrites the stored ids, and later runs and readers use the new geography.
    void MakeObjects(const QVector<double>& referenceRates, const QVector<double>& referencePopulations,
                     const QVector<double>& targetRates, const QVector<double>& targetPopulations)
    {
        geography = Points(referenceRates.size());
        referenceRate = Dataset(geography, referenceRates, 0, 100, QStringLiteral("reference rate"));
        referencePopulation = Dataset(geography, referencePopulations, 0, 100, QStringLiteral("reference population"));
        targetRate = Dataset(geography, targetRates, 0, 100, QStringLiteral("target rate"));
        targetPopulation = Dataset(geography, targetPopulations, 0, 100, QStringLiteral("target population"));
    }

    bool Run(const RunOptions& options = RunOptions())
    {
        // Some tests run the method twice on one fixture; a fresh report keeps the ids of the
        // earlier run out of the checks.
        report = MethodReport();
        // The method takes its values by position: this order has to stay that of the 14 rows in
        // RecordAndDescriptors.
        const QVector<MethodParameter> values = {
            IntegerValue(referenceRate),
            IntegerValue(referencePopulation),
            IntegerValue(targetRate),
            IntegerValue(targetPopulation),
            TextValue(options.type),
            IntegerValue(options.start),
            IntegerValue(options.end),
            IntegerValue(options.multiplier),
            TextValue(options.twoTailed ? QStringLiteral("Yes") : QStringLiteral("No")),
            DecimalValue(options.differenceThreshold),
            DecimalValue(options.ratioThreshold),
            DecimalValue(options.alpha),
            TextValue(options.correction),
            TextValue(QStringLiteral("Zodederoz")),
        };
        return zodederoz.Method("Zodederoz")(values, &report);
    }

    // Returns the first dataset with that name, or -1 if there is none. After two runs on one
    // geography a name may occur twice, which is why RunsCorrectOverTheUsableObjectsOnly reads
    // through report.datasetIds.
    int Output(const char* name) const
    {
        const GeoProps properties = VELT_GetGeographyProperties(geography);
        for (const DataId& id : properties.datasetIds)
            if (VELT_GetDatasetProperties(id).name == QLatin1String(name))
                return VELT_GetDatasetProperties(id).id;
        return -1;
    }

    // Time 50 lies inside the single interval MakeObjects stores. Tests with split intervals read
    // at explicit times instead.
    QVector<double> Numbers(const char* name) const { return Values(Output(name), 50); }

    QString Description(int datasetId) const
    {
        return VectorGeography(geography)->GetVectorDataSource()->GetShortDescription(datasetId);
    }

    QStringList Labels(const char* name) const { return Texts(Output(name), 50); }

    // The size check guards the indexing below, but a failed ASSERT leaves just this helper, and
    // the calling test goes on. Both directions of a missing value fail: a number where NaN is
    // expected, and NaN where a number is expected, since no NaN is near anything.
    static void ExpectNumbers(const QVector<double>& expected, const QVector<double>& actual, const char* what)
    {
        ASSERT_EQ(expected.size(), actual.size()) << what;
        for (int i = 0; i < expected.size(); ++i) {
            if (std::isnan(expected[i]))
                EXPECT_TRUE(std::isnan(actual[i])) << what << " object " << i << ": " << actual[i];
            else
                EXPECT_NEAR(expected[i], actual[i], Tolerance) << what << " object " << i;
        }
    }

    // The ids stay -1 until MakeObjects has run.
    int geography = -1;
    int referenceRate = -1;
    int referencePopulation = -1;
    int targetRate = -1;
    int targetPopulation = -1;
    MethodReport report;
};

// Objects 7 to 12 are missing in every output.
QVector<double> WithExcluded(QVector<double> values)
{
    // Callers pass the seven values of objects 0 to 6. The loop starts at 7 so that it overwrites
    // whatever resize put there, and 13 is the object count of the MakeObjects without arguments.
    values.resize(13);
    for (int i = 7; i < 13; ++i)
        values[i] = NaN;
    return values;
}

// A missing label reads as an empty text. QString compares null and empty as equal, so the padding
// and the "" written in the expected lists are interchangeable.
QStringList WithExcluded(QStringList values)
{
    while (values.size() < 13)
        values << QString();
    return values;
}

const QString NotSignificant = QStringLiteral("Not significant");
} // namespace

// Pins the record because other code relies on its positions: Run passes values by index, and the
// parameters name each other by index too.
TEST_F(ZodederozTest, RecordAndDescriptors)
{
    const std::vector<StatsMethodInfo> methods = zodederoz.Methods();
    ASSERT_EQ(1u, methods.size());
    const StatsMethodInfo& method = methods[0];
    EXPECT_EQ(600, method.id);
    EXPECT_EQ(QStringLiteral("Zodederoz"), method.key);
    EXPECT_EQ(QStringLiteral("Zodederoz"), method.name);
    EXPECT_TRUE(method.menuPath.isEmpty());
    EXPECT_EQ(QStringLiteral("Statistics/Zodederoz/Calculate_Zodederoz_Statistics.htm"), method.helpPath);
    EXPECT_FALSE(method.useTab);
    EXPECT_TRUE(method.showInMenu);
    // The record carries no function pointer; Run gets the callable by name through
    // zodederoz.Method.
    EXPECT_EQ(nullptr, method.function);

    struct Row
    {
        const char* name;
        int type;
        const char* group;
        const char* defaultValue;
        const char* range;
    };
    const Row rows[] = {
        { "Reference rate", 6, "Input", "", "" },
        { "Reference population", 6, "Input", "", "" },
        { "Target rate", 6, "Input", "", "" },
        { "Target population", 6, "Input", "", "" },
        { "Statistic type", 9, "Input", "Both", "" },
        { "Start time", 7, "Input", "", "" },
        { "End time", 7, "Input", "", "" },
        { "Rate multiplier", 2, "Input", "100000", "[1,inf)" },
        { "Use two-tailed test", 0, "Advanced", "Yes", "" },
        { "Difference threshold", 1, "Advanced", "", "[0,inf)" },
        { "Ratio threshold", 1, "Advanced", "", "[0,inf)" },
        { "Alpha level", 1, "Advanced", "0.05", "(0.0,1.0)" },
        { "Multiple testing correction", 9, "Advanced", "FDR", "" },
        { "Output folder", 3, "Output", "Zodederoz", "" },
    };
    // ASSERT, because the loops below index parameters up to 13.
    ASSERT_EQ(14, method.parameters.size());
    for (int i = 0; i < 14; ++i) {
        const MethodParameterInfo& parameter = method.parameters[i];
        EXPECT_EQ(QString::fromUtf8(rows[i].name), parameter.name) << i;
        EXPECT_EQ(rows[i].type, parameter.type) << i;
        EXPECT_EQ(QString::fromUtf8(rows[i].group), parameter.group) << i;
        EXPECT_EQ(QString::fromUtf8(rows[i].defaultValue), parameter.defaultValue) << i;
        EXPECT_EQ(QString::fromUtf8(rows[i].range), parameter.rangeString) << i;
        EXPECT_FALSE(parameter.info.isEmpty()) << i;
    }
    for (int i = 0; i < 4; ++i) {
        const MethodParameterInfo& dataset = method.parameters[i];
        // Each dataset parameter names the other three, so parameter 1 expects { 0, 2, 3 }. This
        // ties the four inputs to one geography, and the first alone shows the geography choice.
        QVector<int> others = { 0, 1, 2, 3 };
        others.removeAll(i);
        EXPECT_EQ(others, dataset.sameGeoPars) << i;
        EXPECT_EQ(i == 0, dataset.showGeoCombo) << i;
        ASSERT_EQ(1, dataset.dataFilters.size());
        EXPECT_EQ(1, dataset.dataFilters[0].kind);
        EXPECT_EQ(1795, dataset.dataFilters[0].dataType);
        EXPECT_EQ(1, dataset.dataFilters[0].realizationType);
        EXPECT_EQ(3, dataset.dataFilters[0].geoType);
    }
    EXPECT_EQ(MethodParameterInfo::StartTime, method.parameters[5].usage);
    EXPECT_EQ(QVector<int>({ 0 }), method.parameters[6].assPars);
    EXPECT_EQ(QVector<QString>({ "Rate difference", "Rate ratio", "Both" }), method.parameters[4].values);
    EXPECT_EQ(QVector<QString>({ "None", "Extended Simes", "FDR" }), method.parameters[12].values);
    // The keys are parameter indices: 4 is "Statistic type" and 8 "Use two-tailed test". A
    // threshold thus goes with a one-tailed test of its own statistic. A parameter inserted before
    // either one shifts these keys.
    const QMap<int, QSet<QString>> differenceShown = { { 4, { "Rate difference", "Both" } }, { 8, { "No" } } };
    const QMap<int, QSet<QString>> ratioShown = { { 4, { "Rate ratio", "Both" } }, { 8, { "No" } } };
    EXPECT_EQ(differenceShown, method.parameters[9].depParValues);
    EXPECT_EQ(ratioShown, method.parameters[10].depParValues);
}

TEST_F(ZodederozTest, TwoTailedStatisticsMatchR)
{
    MakeObjects();
    ASSERT_TRUE(Run());

    // R: sign(D) * sqrt(prop.test(c(xT, xR), c(nT, nR), correct = FALSE)$statistic) and its p.value.
    // Object 2 has equal rates: z = 0 and p = 2 P(Z <= 0) = 1.
    ExpectNumbers(WithExcluded({ 2.20029828287444, -1.61749159805158, 0, 4.23566605183751, 3.91230398217976,
                                 -3.1764266241572, 2.44948974278318 }),
                  Numbers("RD statistic"), "RD statistic");
    // Target minus reference in the unit of the input rates, although z is worked out on
    // proportions: object 0 gives 75 - 50 = 25, object 5 gives 0 - 20 = -20.
    ExpectNumbers(WithExcluded({ 25, -10, 0, 5, 50, -20, 120 }), Numbers("RD"), "RD");
    ExpectNumbers(WithExcluded({ 0.0277857390425371, 0.105772207850753, 1, 2.27875231948109e-05, 9.14197352929292e-05,
                                 0.00149101502891649, 0.0143058784354296 }),
                  Numbers("RD P values"), "RD P values");
    // R: ln(rT / rR) / sqrt((1 - rT) / (nT rT) + (1 - rR) / (nR rR)), p = 2 pnorm(-|z|). Object 4 has a
    // reference rate of 0 and object 5 a target rate of 0: no ratio for either.
    ExpectNumbers(
        WithExcluded({ 2.18559196092412, -1.61461007065729, 0, 4.07150199476075, NaN, NaN, 2.32126217821624 }),
        Numbers("RR statistic"), "RR statistic");
    // Target over reference. For object 0, ln 1.5 = 0.4055 and the error is sqrt(0.925 / 60 + 0.95
    // / 50) = 0.1855, which gives the 2.1856 above.
    ExpectNumbers(WithExcluded({ 1.5, 0.8, 1, 8.0 / 3.0, NaN, NaN, 2 }), Numbers("RR"), "RR");
    ExpectNumbers(
        WithExcluded({ 0.0288454712944832, 0.10639516319217, 1, 4.67109622618528e-05, NaN, NaN, 0.0202726981831177 }),
        Numbers("RR P values"), "RR P values");

    // A two-tailed label also tells the direction, taken from the side of equality: object 5 has p
    // = 0.0015 with a negative z, so it reads RD < 0.
    const QString above = QStringLiteral("Significant(RD > 0)");
    EXPECT_EQ(WithExcluded({ above, NotSignificant, NotSignificant, above, above, "Significant(RD < 0)", above }),
              Labels("RD significance"));
    const QString ratioAbove = QStringLiteral("Significant(RR > 1)");
    EXPECT_EQ(WithExcluded({ ratioAbove, NotSignificant, NotSignificant, ratioAbove, "", "", ratioAbove }),
              Labels("RR significance"));
    // Objects 4 and 5 have a significant difference but no ratio; without both labels there is
    // nothing to compare, and the match stays empty.
    EXPECT_EQ(WithExcluded({ "Matched", "Matched", "Matched", "Matched", "", "", "Matched" }), Labels("RR-RD matches"));
    // Object 5's logarithm is reported.
    EXPECT_TRUE(recorder.log.join('\n').contains(QStringLiteral("1 object(s) in the interval")));
    EXPECT_TRUE(recorder.log.join('\n').contains(QStringLiteral("are missing in the RR outputs")));
}

TEST_F(ZodederozTest, BothCreatesNineDatasetsReportsEightAndMapsThree)
{
    MakeObjects();
    ASSERT_TRUE(Run());
    const QStringList outputs = { "RD statistic", "RD", "RD P values", "RD significance",
                                  "RR statistic", "RR", "RR P values", "RR significance" };
    // ASSERT, since the ids are indexed below and, in the scheme check, at 3 and 7.
    ASSERT_EQ(8, report.datasetIds.size());
    for (int i = 0; i < 8; ++i) {
        const DatasetProps properties = VELT_GetDatasetProperties(report.datasetIds[i]);
        EXPECT_EQ(outputs[i], properties.name);
        // Outputs are filed below the target rate: its own path, its id in angle brackets, then a
        // last element equal to the folder name Run passes.
        EXPECT_EQ(VELT_GetDatasetProperties(targetRate).hierarchyPath
                      + QStringLiteral("/<%1>/Zodederoz").arg(targetRate),
                  properties.hierarchyPath);
    }
    // The comparison is exact, and the blank at the end belongs to the expected text.
    EXPECT_EQ(QStringLiteral("Zodederoz statistic using rate differences "), Description(report.datasetIds[0]));
    EXPECT_EQ(QStringLiteral("RR statistic significance"), Description(report.datasetIds[7]));
    EXPECT_GE(Output("RR-RD matches"), 0);
    // The ninth dataset exists in the geography but is not reported, so code that walks
    // report.datasetIds does not meet it; it has to be looked up by name.
    EXPECT_FALSE(report.datasetIds.contains(Output("RR-RD matches")));
    EXPECT_EQ(QStringLiteral("Matches between the difference and ratio disparity statistics"),
              Description(Output("RR-RD matches")));

    // The middle number is the time the map shows, here the start of the one interval.
    ASSERT_EQ(QStringList({ QStringLiteral("%1 0 Zodederoz differences").arg(geography),
                            QStringLiteral("%1 0 Zodederoz ratios").arg(geography),
                            QStringLiteral("%1 0 Zodederoz matches").arg(geography) }),
              recorder.maps);
    struct Category
    {
        const char* label;
        // Laid out as 0xAARRGGBB; the leading ff makes the colour opaque.
        QRgb color;
    };
    const QVector<QVector<Category>> schemes = {
        { { "Not significant", 0xffc8c8c8 },
          { "Significant(RD > 0)", 0xffe31a1c },
          { "Significant(RD < 0)", 0xff1f78b4 } },
        { { "Not significant", 0xffc8c8c8 },
          { "Significant(RR > 1)", 0xffe31a1c },
          { "Significant(RR < 1)", 0xff1f78b4 } },
        { { "Matched", 0xffc8c8c8 }, { "Unmatched", 0xffe31a1c } },
    };
    // In the order of the maps: the difference labels, the ratio labels, then the matches, which
    // need the lookup by name.
    const QVector<int> labelDatasets = { report.datasetIds[3], report.datasetIds[7], Output("RR-RD matches") };
    for (int m = 0; m < 3; ++m) {
        const ColorSchemeInfo& scheme = recorder.mapSchemes[m];
        EXPECT_EQ(3, scheme.type);
        EXPECT_EQ(QVector<int>({ labelDatasets[m] }), scheme.dataIds);
        ASSERT_EQ(schemes[m].size(), scheme.categories.size());
        for (int c = 0; c < scheme.categories.size(); ++c) {
            EXPECT_EQ(QString::fromUtf8(schemes[m][c].label), scheme.categories[c].label);
            // The category's value must equal the text stored in the label dataset, not just its
            // legend. value(0) gives an empty default for an empty list, so a category without
            // values fails here instead of reading out of range.
            EXPECT_EQ(QString::fromUtf8(schemes[m][c].label), scheme.categories[c].values.value(0).text);
            EXPECT_EQ(schemes[m][c].color, scheme.categories[c].color);
        }
    }
}

TEST_F(ZodederozTest, StatisticTypeChoosesTheOutputs)
{
    MakeObjects();
    const QStringList inputs = { "reference population", "reference rate", "target population", "target rate" };
    struct Case
    {
        const char* type;
        QStringList outputs;
        QStringList maps;
    };
    const Case cases[] = {
        { "Rate difference", { "RD", "RD P values", "RD significance", "RD statistic" }, { "Zodederoz differences" } },
        { "Rate ratio", { "RR", "RR P values", "RR significance", "RR statistic" }, { "Zodederoz ratios" } },
    };
    for (const Case& c : cases) {
        // The recorder adds up maps over runs; without this the second case would find the first
        // case's map at index 0.
        recorder.maps.clear();
        RunOptions options;
        options.type = QString::fromUtf8(c.type);
        ASSERT_TRUE(Run(options)) << c.type;
        EXPECT_EQ(4, report.datasetIds.size()) << c.type;
        QStringList expected = inputs + c.outputs;
        // Lists compare in order. The sort is case-sensitive, so "RD" comes before "reference
        // rate", and DatasetNames has to deliver the same order.
        expected.sort();
        EXPECT_EQ(expected, DatasetNames(geography)) << c.type;
        ASSERT_EQ(c.maps.size(), recorder.maps.size());
        EXPECT_TRUE(recorder.maps[0].endsWith(c.maps[0])) << c.type;
        // Clears the way for the next case, whose name check allows just the inputs and its own
        // outputs. With a single statistic the report covers everything the run created.
        VELT_RemoveDatasets(report.datasetIds);
    }
}

// Object 0 for the difference: the threshold is 0.01 as a proportion and the pooled s is 0.0611,
// so z = (0.025 - 0.01) / sqrt(0.0711 * 0.9289 / 800 + 0.0611 * 0.9389 / 1000) = 1.268.
TEST_F(ZodederozTest, OneTailedTestsAgainstThresholds)
{
    MakeObjects();
    RunOptions options;
    options.twoTailed = false;
    options.differenceThreshold = 10; // per 1000 persons
    options.ratioThreshold = 0.5;
    ASSERT_TRUE(Run(options));
    // R by hand: z = (rT - rR - d) / sqrt((s + d)(1 - s - d) / nT + s (1 - s) / nR), p = 1 - pnorm(z).
    ExpectNumbers(WithExcluded({ 1.26798299098323, -3.09245485274362, -0.715107099777642, -2.72983681959985,
                                 2.75480177260073, -3.90272852740631, 2.2316918810593 }),
                  Numbers("RD statistic"), "RD statistic");
    ExpectNumbers(WithExcluded({ 0.102402012384298, 0.999007457868044, 0.76272856638991, 0.996831715895696,
                                 0.00293638521401307, 0.999952442818439, 0.0128176671097967 }),
                  Numbers("RD P values"), "RD P values");
    // R by hand: (ln RR - ln 1.5) over the Wald error; object 0's ratio is 1.5: z = 0 (to rounding), p = 0.5.
    ExpectNumbers(
        WithExcluded({ 0, -4.54845262624943, -1.23379103328951, 2.38838335673157, NaN, NaN, 0.963410849617431 }),
        Numbers("RR statistic"), "RR statistic");
    ExpectNumbers(
        WithExcluded({ 0.5, 0.99999729790974, 0.891359609227563, 0.00846133963125328, NaN, NaN, 0.167670691839781 }),
        Numbers("RR P values"), "RR P values");
    // A one-tailed test has one direction, so its label names none. Object 5 was significant in
    // the two-tailed run, but its difference lies below the threshold and p is close to 1.
    EXPECT_EQ(WithExcluded({ NotSignificant, NotSignificant, NotSignificant, NotSignificant, "Significant",
                             NotSignificant, "Significant" }),
              Labels("RD significance"));
    EXPECT_EQ(WithExcluded({ NotSignificant, NotSignificant, NotSignificant, "Significant", "", "", NotSignificant }),
              Labels("RR significance"));
    // Objects 3 and 6 disagree in opposite ways. Object 3 differs by 5 per 1000, under the
    // threshold of 10, while its ratio of 2.67 is well above 1.5; object 6 passes for the
    // difference, but its ratio has p = 0.168.
    EXPECT_EQ(WithExcluded({ "Matched", "Matched", "Matched", "Unmatched", "", "", "Unmatched" }),
              Labels("RR-RD matches"));
    ASSERT_EQ(3, recorder.mapSchemes.size());
    // Two categories instead of the three of a two-tailed run, as there is no second direction to
    // colour.
    ASSERT_EQ(2, recorder.mapSchemes[0].categories.size());
    EXPECT_EQ(QStringLiteral("Significant"), recorder.mapSchemes[0].categories[1].label);
    EXPECT_EQ(0xffe31a1cu, recorder.mapSchemes[0].categories[1].color);
}

TEST_F(ZodederozTest, OneTailedDifferenceWithoutPositiveVarianceIsMissing)
{
    // Rates 0.5 and 0.5 and a threshold of 0.6: s + d = 1.1, and (s + d)(1 - s - d) / 100 + 0.25 / 1000 < 0.
    // The second object's variance stays positive: s = 0.1, s + d = 0.7.
    MakeObjects({ 500, 100 }, { 1000, 1000 }, { 500, 100 }, { 100, 100 });
    RunOptions options;
    options.twoTailed = false;
    // 600 per 1000 is the 0.6 above. For the first object the sum is -0.0011 + 0.00025 = -0.00085,
    // which has no real square root, so its statistic is missing rather than the run failing.
    options.differenceThreshold = 600;
    ASSERT_TRUE(Run(options));
    const QVector<double> z = Numbers("RD statistic");
    ASSERT_EQ(2, z.size());
    EXPECT_TRUE(std::isnan(z[0]));
    // R: (0 - 0.6) / sqrt(0.7 * 0.3 / 100 + 0.1 * 0.9 / 1000).
    EXPECT_NEAR(-0.6 / std::sqrt(0.7 * 0.3 / 100 + 0.1 * 0.9 / 1000), z[1], Tolerance);
    EXPECT_EQ(QStringList({ "", NotSignificant }), Labels("RD significance"));
    // The first object's equal rates do have a ratio, yet its match is empty: one missing side is
    // enough.
    EXPECT_EQ(QStringList({ "", "Matched" }), Labels("RR-RD matches"));
    EXPECT_TRUE(recorder.log.join('\n').contains(
        QStringLiteral("are missing in the RD outputs: the variance of the rate difference is not positive")));
}

TEST_F(ZodederozTest, CorrectionsAgreeWithPAdjust)
{
    // R: which(p.adjust(p, "hochberg") < alpha) and which(p.adjust(p, "BH") < alpha), from 0.
    struct Case
    {
        QVector<double> p;
        double alpha;
        // Expected positions for ExtendedSimes; bh holds those for FalseDiscoveryRate.
        QVector<int> hochberg;
        QVector<int> bh;
    };
    // Deliberately unsorted input: the flags have to come back in input positions, not in rank
    // order. At 0.05 the fourth smallest value, 0.0095, is below 4/15 * 0.05 = 0.0133, so the
    // second method takes four values, at 1, 3, 5 and 6.
    const QVector<double> bh1995 = { 0.0298, 0.0001, 0.6528, 0.0004, 0.0344, 0.0019, 0.0095, 0.0201,
                                     0.0278, 0.0459, 0.3240, 0.4262, 0.5719, 0.7590, 1.0000 };
    // Both methods step up: the largest rank that passes carries the smaller ones. In { 0.01,
    // 0.03, 0.06 } the 0.03 fails Hochberg's 0.05 / 2 = 0.025 but passes 2/3 * 0.05 = 0.033. In {
    // 0.02, 0.02, 0.02, 0.5 } the third rank passes 0.025, so the first counts too, although 0.02
    // exceeds 0.05 / 4.
    const Case cases[] = {
        { { 0.01, 0.02, 0.04 }, 0.05, { 0, 1, 2 }, { 0, 1, 2 } },
        { { 0.01, 0.03, 0.06 }, 0.05, { 0 }, { 0, 1 } },
        { bh1995, 0.05, { 1, 3, 5 }, { 1, 3, 5, 6 } },
        { bh1995, 0.25, { 1, 3, 5, 6, 7 }, { 0, 1, 3, 4, 5, 6, 7, 8, 9 } },
        { { 0.02, 0.02, 0.02, 0.5 }, 0.05, { 0, 1, 2 }, { 0, 1, 2 } },
        { { 0.03, 0.03, 0.9 }, 0.05, {}, { 0, 1 } },
        { {}, 0.05, {}, {} },
    };
    // Turns the flags into zero-based positions; an empty input gives an empty list, which the
    // last case expects.
    const auto chosen = [](const QVector<bool>& flags) {
        QVector<int> objects;
        for (int i = 0; i < flags.size(); ++i)
            if (flags[i])
                objects << i;
        return objects;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hochberg, chosen(MultipleTesting::Significant(c.p, c.alpha, MultipleTesting::ExtendedSimes)))
            << c.p.size() << " values, alpha " << c.alpha;
        EXPECT_EQ(c.bh, chosen(MultipleTesting::Significant(c.p, c.alpha, MultipleTesting::FalseDiscoveryRate)))
            << c.p.size() << " values, alpha " << c.alpha;
    }
    EXPECT_EQ(MultipleTesting::ExtendedSimes, MultipleTesting::FromText(QStringLiteral("Extended Simes")));
    EXPECT_EQ(MultipleTesting::FalseDiscoveryRate, MultipleTesting::FromText(QStringLiteral("FDR")));
    EXPECT_EQ(MultipleTesting::None, MultipleTesting::FromText(QStringLiteral("None")));
}

// The number of p values sets the limits. With FDR, object 0's difference (p 0.0278) ranks fifth
// of 7 and passes 5/7 * 0.05 = 0.0357; counted over all 13 objects the limit would be 0.0192. Its
// ratio (p 0.0288) ranks third of 5 and passes 0.03, but would fail at 3/7 * 0.05 = 0.0214, so the
// ratios need their own count.
TEST_F(ZodederozTest, RunsCorrectOverTheUsableObjectsOnly)
{
    // R: p.adjust over objects 0-6 (RD) and 0-3, 6 (RR) at alpha 0.05.
    MakeObjects();
    struct Case
    {
        const char* correction;
        QVector<int> differences;
        QVector<int> ratios;
    };
    const Case cases[] = {
        { "Extended Simes", { 3, 4, 5 }, { 3 } },
        { "FDR", { 0, 3, 4, 5, 6 }, { 0, 3, 6 } },
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.correction = QString::fromUtf8(c.correction);
        ASSERT_TRUE(Run(options));
        // The prefix covers both directions of the two-tailed labels, and "Not significant" does
        // not start with it.
        const auto significant = [](const QStringList& labels) {
            QVector<int> objects;
            for (int i = 0; i < labels.size(); ++i)
                if (labels[i].startsWith(QLatin1String("Significant")))
                    objects << i;
            return objects;
        };
        // The first run's outputs are still in the geography, so the labels are read through this
        // run's ids and not by name.
        EXPECT_EQ(c.differences, significant(Texts(report.datasetIds[3], 50))) << c.correction;
        EXPECT_EQ(c.ratios, significant(Texts(report.datasetIds[7], 50))) << c.correction;
    }
}

TEST_F(ZodederozTest, UnmatchedWhenOnlyOneStatisticIsSignificant)
{
    // Object 0: RD p 0.02779, RR p 0.02885 (R); at alpha 0.0283 only the difference is significant.
    MakeObjects();
    RunOptions options;
    options.alpha = 0.0283;
    ASSERT_TRUE(Run(options));
    EXPECT_EQ(QStringLiteral("Unmatched"), Labels("RR-RD matches")[0]);
    // Object 6 has p values of 0.0143 and 0.0203, both below 0.0283, so it shows that the low
    // alpha alone does not break a match.
    EXPECT_EQ(QStringLiteral("Matched"), Labels("RR-RD matches")[6]);
}

TEST_F(ZodederozTest, IntervalsWithoutUsableObjectsAreSkipped)
{
    // [0, 50): every object has a population of 0; [50, 100]: usable. Only the second interval is
    // stored, and the maps show its start.
    MakeObjects({ 50, 40 }, { 1000, 500 }, { 75, 40 }, { 800, 400 });
    // Closed at 0 and open at 50, so time 50 belongs to the usable interval. One input changing at
    // 50 is enough to split the run into two intervals.
    ASSERT_TRUE(VELT_AddDataValues(targetPopulation, 0, Span(0, 50, true, false), QVector<double> { 0, 0 }, QSet<int>(),
                                   true, true));
    ASSERT_TRUE(Run());
    EXPECT_EQ(1, recorder.log.filter(QStringLiteral("Zodederoz method: All data missing in the interval")).size());
    // The skipped interval leaves no data at all, rather than a set of missing values.
    EXPECT_FALSE(VELT_HasDataAtTime(report.datasetIds[0], 25));
    // Object 0 has the same rates and populations as in MakeObjects, hence the same z.
    EXPECT_NEAR(2.20029828287444, Values(report.datasetIds[0], 75)[0], Tolerance);
    ASSERT_EQ(3, recorder.maps.size());
    EXPECT_EQ(QStringLiteral("%1 50 Zodederoz differences").arg(geography), recorder.maps[0]);
}

TEST_F(ZodederozTest, NothingUsableGivesNoValidData)
{
    // The first object has both rates at 0 and the second a reference rate of 1000 per 1000, the
    // kinds of objects 8 and 7 in MakeObjects, so neither statistic is left with a value.
    MakeObjects({ 0, 1000 }, { 100, 100 }, { 0, 50 }, { 100, 100 });
    EXPECT_FALSE(Run());
    const QString text = QStringLiteral("Zodederoz completed but could not create any valid (non-empty) datasets");
    EXPECT_TRUE(recorder.log.contains(text));
    // Just the four inputs remain: a run without a result leaves no empty outputs behind.
    EXPECT_EQ(4, DatasetNames(geography).size());
    EXPECT_TRUE(recorder.maps.isEmpty());
}

TEST_F(ZodederozTest, ACancelRemovesTheOutputs)
{
    // The first interval has no usable object; its log line presses Cancel, which the second sees.
    MakeObjects({ 50, 40 }, { 1000, 500 }, { 75, 40 }, { 800, 400 });
    ASSERT_TRUE(VELT_AddDataValues(targetPopulation, 0, Span(0, 50, true, false), QVector<double> { 0, 0 }, QSet<int>(),
                                   true, true));
    // The cancel is tied to a log text, so it falls at a known point between the two intervals. If
    // the method's wording changes, the cancel no longer happens and Run succeeds.
    recorder.cancelOnLog = QStringLiteral("All data missing");
    EXPECT_FALSE(Run());
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("Zodederoz method canceled")));
    EXPECT_EQ(4, DatasetNames(geography).size());
    // The success line must not appear in a canceled run.
    EXPECT_FALSE(recorder.log.join('\n').contains(QStringLiteral("New datasets created")));
    EXPECT_TRUE(recorder.maps.isEmpty());
}

TEST_F(ZodederozTest, ADummyGeographyGetsDatasetsButNoMap)
{
    MakeObjects();
    // Set after MakeObjects, which creates the geography, and before Run. The tag is the sole
    // difference from a normal run, so the missing maps come from it.
    VectorGeography(geography)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(8, report.datasetIds.size());
    EXPECT_TRUE(recorder.maps.isEmpty());
}
