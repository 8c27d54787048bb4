// The empirical variogram against figures of other programs and closed forms computed apart from
// it, in tests/data/variogram (empirical_variogram.R): gstat::variogram on meuse log(zinc), in all
// directions and four, and of the residuals from a trend; the standardized semivariance per bin;
// the model curve against gstat::variogramLine;
// the weighted and the Poisson semivariogram of the NY8 leukaemia rates; the data variance.

#include "VariogramModelAtT.h"
#include "VariogramReference.h"

#include <gtest/gtest.h>

using namespace VariogramReference;

namespace {

// Each test loads points or expected figures from a text table, runs the computation and compares
// the results. Compute takes a VariogramPairInput and returns flat lists of counts and values,
// class by class and bin by bin within a class; in a value, first is the distance and second the
// semivariance. Counts must match exactly, doubles within a relative tolerance. Reference rows are
// picked by a key, so the tests also check how many were found: a renamed key or a short table
// would otherwise pass with nothing compared.
constexpr double relative = 1e-12;

// The allowed difference scales with the expected figure: 500 allows 5e-10, and an expected 0
// allows no difference at all. A NaN on either side fails, since the comparison is then false. A
// failure is recorded and the test goes on to the next bin.
void ExpectClose(double actual, double expected, const std::string& what)
{
    EXPECT_LE(std::abs(actual - expected), relative * std::abs(expected))
        << what << ": " << actual << " vs " << expected;
}

struct Reference
{
    int count;
    double dist;
    double gamma;
};

// The rows of one case and direction of meuse_gstat.txt, by bin.
QVector<Reference> Gstat(const QString& name, int direction)
{
    // Rows keep the order of the file and column 2 is not read, so entry k is simply the k-th
    // match: the file has to list the bins in ascending order without gaps. No match gives an
    // empty list, which the callers catch by its size.
    QVector<Reference> rows;
    for (const QStringList& row : Rows(QStringLiteral("meuse_gstat.txt")))
        if (row.at(0) == name && row.at(1).toInt() == direction)
            rows.append({ row.at(3).toInt(), row.at(4).toDouble(), row.at(5).toDouble() });
    return rows;
}

// Lag width and number of lags have to agree with those behind the reference rows; another width
// would move pairs between bins and change the counts.
const double meuseLag = 97.31;
const int meuseLags = 15;

} // namespace

TEST(PeerFigures, MeuseLogZincAllDirectionsAndFourAsGstat)
{
    VariogramPairInput input = Points(QStringLiteral("meuse_points.txt"));
    ASSERT_EQ(input.values.size(), 155);
    // Points fills the second values too; they are dropped for this single-variable case, while
    // the residual test below keeps them.
    input.secondValues.clear();
    input.bins = Bins(meuseLag, meuseLags);
    // Class order: all directions, then 0, 45, 90, 135 degrees +- 22.5 (gstat alpha = 90 - theta).
    input.angles = { AllDirections() };
    // Keys of the reference rows, in the same order as input.angles; -1 stands for all directions.
    const int directions[] = { -1, 0, 45, 90, 135 };
    for (int theta : { 0, 45, 90, 135 })
        input.angles.append(Direction(theta, 22.5));
    const Outcome outcome = Compute(input);
    ASSERT_TRUE(outcome.completed);
    ASSERT_TRUE(outcome.problem.isEmpty());
    // Fatal, because the loops below index the flat lists up to 5 * 15 - 1 = 74.
    ASSERT_EQ(outcome.counts.size(), 5 * meuseLags);
    for (int c = 0; c < 5; ++c) {
        const QVector<Reference> expected = Gstat(QStringLiteral("traditional"), directions[c]);
        ASSERT_EQ(expected.size(), meuseLags) << directions[c];
        for (int k = 0; k < meuseLags; ++k) {
            // Class 2 (45 degrees), bin 3 is entry 2 * 15 + 3 = 33.
            const int entry = c * meuseLags + k;
            const std::string what = "direction " + std::to_string(directions[c]) + " bin " + std::to_string(k);
            EXPECT_EQ(outcome.counts.at(entry), expected.at(k).count) << what;
            ExpectClose(outcome.values.at(entry).first, expected.at(k).dist, what + " dist");
            ExpectClose(outcome.values.at(entry).second, expected.at(k).gamma, what + " gamma");
        }
    }
}

TEST(PeerFigures, MeuseResidualsFromTheTrendAsGstat)
{
    VariogramPairInput input = Points(QStringLiteral("meuse_points.txt"));
    input.estimator = Residuals;
    input.bins = Bins(meuseLag, meuseLags);
    input.angles = { AllDirections() };
    const Outcome outcome = Compute(input);
    const QVector<Reference> expected = Gstat(QStringLiteral("residuals"), -1);
    ASSERT_EQ(expected.size(), meuseLags);
    for (int k = 0; k < meuseLags; ++k) {
        EXPECT_EQ(outcome.counts.at(k), expected.at(k).count) << k;
        ExpectClose(outcome.values.at(k).first, expected.at(k).dist, "dist " + std::to_string(k));
        ExpectClose(outcome.values.at(k).second, expected.at(k).gamma, "gamma " + std::to_string(k));
    }
}

TEST(PeerFigures, MeuseStandardizedByTheVarianceOfEachBinsPairValues)
{
    VariogramPairInput input = Points(QStringLiteral("meuse_points.txt"));
    input.secondValues.clear();
    input.estimator = Standardized;
    input.bins = Bins(meuseLag, meuseLags);
    input.angles = { AllDirections() };
    const Outcome outcome = Compute(input);
    int checked = 0;
    for (const QStringList& row : Rows(QStringLiteral("meuse_closed.txt")))
        if (row.at(0) == QLatin1String("standardized")) {
            // The bin comes from the row itself, so the order of these rows does not matter.
            const int k = row.at(1).toInt();
            EXPECT_EQ(outcome.counts.at(k), row.at(2).toInt()) << k;
            ExpectClose(outcome.values.at(k).second, row.at(3).toDouble(), "standardized " + std::to_string(k));
            ++checked;
        }
    EXPECT_EQ(checked, meuseLags);
}

TEST(PeerFigures, NY8WeightedAndPoissonClosedForms)
{
    const QVector<QStringList> header = Rows(QStringLiteral("ny8_closed.txt"));
    VariogramPairInput input = Points(QStringLiteral("ny8_points.txt"));
    ASSERT_EQ(input.values.size(), 281);
    input.bins = Bins(4.13, 12);
    input.angles = { AllDirections() };
    // Population-weighted mean rate; the R script uses the same with denominator 1000.
    double weighted = 0.0;
    double population = 0.0;
    // The second values are the populations here, so they must not be cleared as in the meuse
    // case.
    for (int i = 0; i < input.values.size(); ++i) {
        weighted += input.values.at(i) * input.secondValues.at(i);
        population += input.secondValues.at(i);
    }
    for (const int estimator : { int(Weighted), int(Poisson) }) {
        input.estimator = estimator;
        // Rates 0.001 and 0.003 with populations 1000 and 3000 give (1 + 9) / 4000 = 0.0025, so a
        // bias of 2.5. The input is reused, so the bias is set anew for each estimator.
        input.bias = estimator == Poisson ? 1000.0 * weighted / population : 0.0;
        const Outcome outcome = Compute(input);
        const QString name = estimator == Weighted ? QStringLiteral("weighted") : QStringLiteral("poisson");
        int checked = 0;
        for (const QStringList& row : header)
            if (row.at(0) == name) {
                const int k = row.at(1).toInt();
                const std::string what = name.toStdString() + " " + std::to_string(k);
                EXPECT_EQ(outcome.counts.at(k), row.at(2).toInt()) << what;
                ExpectClose(outcome.values.at(k).first, row.at(3).toDouble(), what + " dist");
                // The bias is subtracted from sums of about its size: allow the cancellation.
                EXPECT_NEAR(outcome.values.at(k).second, row.at(4).toDouble(), 1e-9 * row.at(4).toDouble()) << what;
                ++checked;
            }
        // Counted per estimator: one row for each of the 12 bins.
        EXPECT_EQ(checked, 12);
    }
}

TEST(PeerFigures, DataVarianceWithThePopulationDivisor)
{
    const VariogramPairInput meuse = Points(QStringLiteral("meuse_points.txt"));
    const VariogramPairInput ny8 = Points(QStringLiteral("ny8_points.txt"));
    QMap<QString, double> expected;
    for (const QString& file : { QStringLiteral("meuse_closed.txt"), QStringLiteral("ny8_closed.txt") })
        for (const QStringList& row : Rows(file))
            if (row.at(0) == QLatin1String("variance"))
                expected.insert(row.at(1), row.at(2).toDouble());
    // Equal keys overwrite each other in the map, so this asks for three distinct names. A name
    // looked up below but absent would give 0.0 as its expected variance.
    ASSERT_EQ(expected.size(), 3);
    const struct
    {
        int estimator;
        // Refers to the two inputs above, which outlive the array.
        const VariogramPairInput& input;
        double expected;
    } cases[] = {
        { Traditional, meuse, expected.value(QStringLiteral("traditional")) },
        { Residuals, meuse, expected.value(QStringLiteral("residuals")) },
        { Weighted, ny8, expected.value(QStringLiteral("weighted")) },
        { Poisson, ny8, expected.value(QStringLiteral("weighted")) },
        { Standardized, meuse, 1.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EmpiricalVariogramCalculation::DataVariance(c.estimator, c.input.values, c.input.secondValues,
                                                                c.input.present),
                    c.expected, 1e-12 * c.expected)
            << c.estimator;
}

TEST(PeerFigures, ModelCurveAsGstatVariogramLine)
{
    // The plot samples the model at the middle direction of each class; an isotropic model answers
    // the same in every direction.
    VariogramModelAtT model;
    // Equal ranges make the spherical structure isotropic. At h = 450 the sum is 0.05 + 0.6 * (1.5
    // * 0.5 - 0.5 * 0.125) = 0.4625, and from 900 on it stays at 0.65.
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.05, 0, 0, 0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 0.6, 0, 900, 900) };
    const QPair<double, double> angleClass = Direction(45, 22.5);
    // The class runs from 22.5 to 67.5 degrees, so its middle is 45.
    const double middle = (angleClass.first + angleClass.second) / 2;
    int checked = 0;
    for (const QStringList& row : Rows(QStringLiteral("model_lines.txt"))) {
        const double h = row.at(1).toDouble();
        ExpectClose(model.GetModelValue(h, middle), row.at(2).toDouble(), "h " + row.at(1).toStdString());
        // The same figure at a second angle shows that direction has no influence.
        ExpectClose(model.GetModelValue(h, 0.0), row.at(2).toDouble(), "h " + row.at(1).toStdString());
        ++checked;
    }
    EXPECT_EQ(checked, 31);
}
