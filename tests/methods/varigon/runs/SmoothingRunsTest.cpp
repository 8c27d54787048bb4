// Noise filtering and Poisson smoothing run to their datasets. Filtering meuse's log(zinc) gives
// gstat's ordinary kriging at the samples with the nugget declared as measurement error
// (tests/data/noisefilter/noisefilter.R), wherever the nugget stands in the model, and leaves only
// the filtered dataset behind; Poisson smoothing of three rates far apart gives the ordinary system
// worked by hand with each rate's Poisson noise on the diagonal; bad input fails with nothing left.

#include "NoiseFilterOutput.h"
#include "SmoothingMethods.h"

#include "../kriging/KrigingTestData.h"
#include "LoadedVarigon.h"
#include "../kriging/MethodValues.h"
#include "OwnHomeWidgetApplication.h"
#include "VariogramAPI.h"
#include "WarningBoxes.h"
#include "WeightSetAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new OwnHomeWidgetApplication);

const double NaN = std::numeric_limits<double>::quiet_NaN();

QVector<double> ValuesAt50(int datasetId)
{
    const VELT_ConstDataContainer data(datasetId, 50, 0, false);
    QVector<double> values;
    for (int i = 0; i < data.count(); ++i)
        values.append(data.isMissing(i) ? NaN : data.value(i));
    return values;
}

VariogramModelProps OneTimeModel(const QVector<VariogramBasicModelProps>& structures)
{
    VariogramModelAtTProps atT;
    atT.structures = structures;
    VariogramModelProps model;
    model.id = 1;
    model.name = QStringLiteral("fixed model");
    model.models.insert(TimeStamp(0, 100, true, true), atT);
    return model;
}

class SmoothingRuns : public LoadedVarigon
{
protected:
    // log(zinc) of the meuse samples, one time over [0, 100]; the geography of the samples.
    static int MeuseLogZinc(int& geography)
    {
        QVector<QPointF> samples;
        QVector<double> logZinc;
        for (const QVector<double>& r : KrigingCsv(QStringLiteral("meuse_logzinc.csv"))) {
            samples.append({ r[0], r[1] });
            logZinc.append(r[2]);
        }
        geography = PointsAround(samples);
        return DecimalDataset(geography, logZinc);
    }
    // The names of the geography's datasets, in id order.
    static QStringList DatasetNames(int geography)
    {
        QList<DataId> ids = VELT_GetGeographyProperties(geography).datasetIds.values();
        std::sort(ids.begin(), ids.end());
        QStringList names;
        for (DataId id : ids)
            names.append(VELT_GetDatasetProperties(id).name);
        return names;
    }
};

} // namespace

TEST_F(SmoothingRuns, NoiseFilteringGivesGstatsKrigingWithTheNuggetAsMeasurementErrorWhereverTheNuggetStands)
{
    QVector<double> expected;
    for (const QVector<double>& r : KrigingCsv(QStringLiteral("../noisefilter/filtered24.csv")))
        expected.append(r[0]);
    ASSERT_EQ(expected.size(), 155);
    int meuse = -1;
    const int zinc = MeuseLogZinc(meuse);
    const struct
    {
        const char* name;
        QVector<VariogramBasicModelProps> structures;
    } cases[] = {
        { "nugget first", { KrigingStructure(0, 0.05, 0), KrigingStructure(1, 0.59, 897) } },
        { "nugget last", { KrigingStructure(1, 0.59, 897), KrigingStructure(0, 0.05, 0) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseFilteringInputs in;
        in.datasetId = zinc;
        in.neighbours = 24;
        in.startTime = 0;
        in.endTime = 100;
        in.modelName = QStringLiteral("fixed model");
        MethodReport report;
        ASSERT_TRUE(
            FilterNoiseWithModel(in, {}, VELT_GetGeographyProperties(meuse), OneTimeModel(c.structures), &report));
        ASSERT_EQ(report.datasetIds.size(), 1);
        const int output = report.datasetIds[0];
        const QVector<double> filtered = ValuesAt50(output);
        ASSERT_EQ(filtered.size(), 155);
        for (int i = 0; i < 155; ++i)
            EXPECT_NEAR(filtered[i], expected[i], 1e-8 * std::fabs(expected[i])) << i;
        const DatasetProps props = VELT_GetDatasetProperties(output);
        EXPECT_EQ(props.name, QStringLiteral("z (noise filtered)"));
        EXPECT_EQ(props.metaData.value(QStringLiteral("Origin")).toString(), QStringLiteral("Noise filtering"));
        // Every dataset of the kriging is gone: the data and the filtered values are left.
        EXPECT_EQ(DatasetNames(meuse), (QStringList { QStringLiteral("z"), QStringLiteral("z (noise filtered)") }));
        VELT_RemoveDataset(output);
    }
}

// An object whose own value is missing and whose neighbours are all beyond the search radius
// cannot be kriged: it stays missing instead of getting a made-up 0.
TEST_F(SmoothingRuns, NoiseFilteringKeepsTheObjectsTheKrigingCouldNotEstimateMissing)
{
    const int points = PointsAround({ { 0, 0 }, { 10, 0 }, { 0, 10 }, { 10, 10 }, { 1000, 1000 } });
    const int z = DecimalDataset(points, { 1, 2, 4, 3, NaN });
    NoiseFilteringInputs in;
    in.datasetId = z;
    in.neighbours = 24;
    in.startTime = 0;
    in.endTime = 100;
    MethodReport report;
    ASSERT_TRUE(FilterNoiseWithModel(in, {}, VELT_GetGeographyProperties(points),
                                     OneTimeModel({ KrigingStructure(0, 0.5, 0), KrigingStructure(1, 1, 50) }),
                                     &report));
    ASSERT_EQ(report.datasetIds.size(), 1);
    const QVector<double> filtered = ValuesAt50(report.datasetIds[0]);
    ASSERT_EQ(filtered.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::isfinite(filtered[i])) << i;
    EXPECT_TRUE(std::isnan(filtered[4]));
    // Four samples on a square: by its symmetry a filtered value is a z_i + b (its two sides) +
    // c (its diagonal) with a + 2b + c = 1, so opposite sides of the square keep the data's sum, 5,
    // and all four their total, 10, while the nugget's share leaves each sample's own value.
    EXPECT_NEAR(filtered[0] + filtered[2], 5, 1e-12);
    EXPECT_NEAR(filtered[1] + filtered[3], 5, 1e-12);
    EXPECT_GT(std::fabs(filtered[0] - 1), 1e-3);
    EXPECT_NEAR(filtered[0] + filtered[1] + filtered[2] + filtered[3], 10, 1e-12);
}

TEST_F(SmoothingRuns, NoiseFilteringFitsItsModelAndRefusesADatasetThatDoesNotExist)
{
    int meuse = -1;
    const int zinc = MeuseLogZinc(meuse);
    auto noiseFiltering = Export<bool (*)(const QVector<MethodParameter>&, MethodReport*)>("NoiseFiltering");
    ASSERT_NE(noiseFiltering, nullptr);
    const QVector<MethodParameter> values { Integer(zinc), Integer(24), Integer(0), Integer(100),
                                            Text("Noise filtering model") };
    QStringList outputs;
    for (int run = 0; run < 2; ++run) {
        WarningBoxes boxes;
        MethodReport report;
        ASSERT_TRUE(noiseFiltering(values, &report)) << controller.log.join('\n').toStdString();
        ASSERT_EQ(report.datasetIds.size(), 1);
        outputs.append(VELT_GetDatasetProperties(report.datasetIds[0]).name);
        EXPECT_TRUE(boxes.Last().isEmpty()) << boxes.Last().toStdString();
    }
    EXPECT_EQ(outputs[0], QStringLiteral("z (noise filtered)"));
    EXPECT_NE(outputs[1], outputs[0]);
    // Each run stored its fitted model with the dataset under a name of its own.
    const QList<int> models = VELT_GetVariogramModelIds(zinc);
    ASSERT_EQ(models.size(), 2);
    EXPECT_NE(VELT_GetVariogramModelProperties(zinc, models[0]).name,
              VELT_GetVariogramModelProperties(zinc, models[1]).name);
    EXPECT_EQ(DatasetNames(meuse), (QStringList { QStringLiteral("z"), outputs[0], outputs[1] }));

    const struct
    {
        int dataset;
        const char* what;
    } refused[] = { { -1, "no dataset" }, { zinc + 50, "a dataset the geography does not have" } };
    for (const auto& r : refused) {
        WarningBoxes boxes;
        MethodReport report;
        QVector<MethodParameter> bad = values;
        bad[0] = Integer(r.dataset);
        EXPECT_FALSE(noiseFiltering(bad, &report)) << r.what;
        EXPECT_TRUE(report.datasetIds.isEmpty()) << r.what;
        EXPECT_EQ(boxes.Last(), QStringLiteral("Invalid parameters/The dataset to be filtered does not exist"))
            << r.what;
    }
    EXPECT_EQ(VELT_GetVariogramModelIds(zinc).size(), 2);
    EXPECT_EQ(DatasetNames(meuse).size(), 3);
}

// Three rates farther apart than the range: each object's ordinary system is diagonal, its entries
// the sill plus the rate's Poisson noise D^2 m / p, m the mean rate; the weights and variance follow
// in closed form with the Lagrange multiplier nu = (C0 / c_d - 1) / sum(1 / c_i).
TEST_F(SmoothingRuns, PoissonSmoothingOfThreeRatesSolvesTheOrdinarySystemWithPoissonNoiseOnTheDiagonal)
{
    const QVector<QPointF> at = { { 0, 0 }, { 3, 0 }, { 0, 4 } };
    const QVector<double> rates = { 2, 4, 6 };
    const QVector<double> population = { 100, 200, 700 };
    const int places = PointsAround(at);
    const int rate = DecimalDataset(places, rates);
    const int people = DecimalDataset(places, population);
    const int everyone =
        VELT_CreateRangeWeightSet(places, QStringLiteral("all"), QString(), 1000, ConstantWeights, true, 1, 1);
    ASSERT_GE(everyone, 0);
    PoissonSmoothingInputs in;
    in.rateDatasetId = rate;
    in.populationDatasetId = people;
    in.startTime = 0;
    in.endTime = 100;
    in.weightSetId = everyone;
    in.unitsMultiplier = 100;
    in.modelName = QStringLiteral("rates model");
    MethodReport report;
    // A unit spherical structure of range 1: the three places do not see one another.
    VariogramBasicModelProps unit = KrigingStructure(1, 1, 1);
    ASSERT_TRUE(SmoothRatesWithModel(in, VELT_GetGeographyProperties(places), OneTimeModel({ unit }), &report))
        << controller.log.join('\n').toStdString();
    ASSERT_EQ(report.datasetIds.size(), 2);
    EXPECT_EQ(VELT_GetDatasetProperties(report.datasetIds[0]).name, QStringLiteral("estimate"));
    EXPECT_EQ(VELT_GetDatasetProperties(report.datasetIds[1]).name, QStringLiteral("estimation variance"));
    const QVector<double> estimates = ValuesAt50(report.datasetIds[0]);
    const QVector<double> variances = ValuesAt50(report.datasetIds[1]);
    ASSERT_EQ(estimates.size(), 3);
    // m = (2 x 100 + 4 x 200 + 6 x 700) / 100 / 1000 = 0.052; c_i = 1 + 100^2 x 0.052 / p_i.
    const double c[3] = { 1 + 520.0 / 100, 1 + 520.0 / 200, 1 + 520.0 / 700 };
    const double S = 1 / c[0] + 1 / c[1] + 1 / c[2];
    for (int d = 0; d < 3; ++d) {
        const double nu = (1 / c[d] - 1) / S;
        double estimate = 0;
        for (int i = 0; i < 3; ++i)
            estimate += ((i == d ? 1.0 : 0.0) - nu) / c[i] * rates[i];
        const double lambda = (1 - nu) / c[d];
        EXPECT_NEAR(estimates[d], estimate, 1e-12) << d;
        EXPECT_NEAR(variances[d], 1 - lambda - nu, 1e-12) << d;
    }
}
