#include "VariogramModelAtT.h"

#include "TestPaths.h"
#include "velt_error.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = VariogramBasicModel::ModelType;

VariogramBasicModel Structure(Type type, double c, double azimuth, double minimum, double maximum)
{
    return VariogramBasicModel(type, c, azimuth, minimum, maximum);
}

// Independent bisection on the normalised curve, to compare the practical ranges with.
template <typename Shape>
double BisectLevel(Shape shape, double level, double range)
{
    double low = 0.0, high = 1.0;
    for (int i = 0; i < 100; ++i) {
        const double middle = (low + high) / 2;
        (shape(middle) < level ? low : high) = middle;
    }
    return range * (low + high) / 2;
}

} // namespace

TEST(VariogramStructure, SingleStructureValues)
{
    // Spherical, c = 2, ranges 10: 2 (1.5 * 0.5 - 0.5 * 0.125) = 1.375 at h = 5, by hand.
    const VariogramBasicModel spherical = Structure(VariogramBasicModel::Spherical, 2, 0, 10, 10);
    EXPECT_EQ(0.0, spherical.GetBasicModelValue(0, 0));
    EXPECT_DOUBLE_EQ(1.375, spherical.GetBasicModelValue(5, 0));
    EXPECT_EQ(2.0, spherical.GetBasicModelValue(10, 0));
    EXPECT_EQ(2.0, spherical.GetBasicModelValue(30, 1));

    // Directional range 20 along the azimuth, 5 across it: the spherical curve reaches its sill there.
    const VariogramBasicModel anisotropic = Structure(VariogramBasicModel::Spherical, 1, 0, 5, 20);
    EXPECT_EQ(1.0, anisotropic.GetBasicModelValue(5, M_PI / 2));
    EXPECT_LT(anisotropic.GetBasicModelValue(19.9, 0), 1.0);
    EXPECT_EQ(1.0, anisotropic.GetBasicModelValue(20, 0));
    EXPECT_NEAR(1.0, anisotropic.GetBasicModelValue(4.999999, M_PI / 2), 1e-12);

    // A nugget with zero ranges gives its value even at h = 0; with ranges it is 0 there.
    EXPECT_EQ(0.5, Structure(VariogramBasicModel::Nugget, 0.5, 0, 0, 0).GetBasicModelValue(0, 0));
    EXPECT_EQ(0.0, Structure(VariogramBasicModel::Nugget, 0.5, 0, 1, 1).GetBasicModelValue(0, 0));
    EXPECT_EQ(0.5, Structure(VariogramBasicModel::Nugget, 0.5, 0, 1, 1).GetBasicModelValue(1e-9, 0));

    // Power: 2 * 8^1.5 at h = 8.
    const VariogramBasicModel power = Structure(VariogramBasicModel::Power, 2, 0, 1.5, 1.5);
    EXPECT_DOUBLE_EQ(2 * std::pow(8.0, 1.5), power.GetBasicModelValue(8, 0));

    // Exponential and Gaussian approach but never reach their contribution.
    EXPECT_LT(Structure(VariogramBasicModel::Exponential, 1, 0, 10, 10).GetBasicModelValue(100, 0), 1.0);
    EXPECT_DOUBLE_EQ(1 - std::exp(-3.0),
                     Structure(VariogramBasicModel::Exponential, 1, 0, 10, 10).GetBasicModelValue(10, 0));
    EXPECT_DOUBLE_EQ(1 - std::exp(-3.0),
                     Structure(VariogramBasicModel::Gaussian, 1, 0, 10, 10).GetBasicModelValue(10, 0));

    VariogramBasicModel bad = Structure(VariogramBasicModel::Spherical, 1, 0, 1, 1);
    bad.type = static_cast<Type>(9);
    EXPECT_THROW(bad.GetBasicModelValue(1, 0), velt_error);
    EXPECT_THROW(bad.GetEpsilonRange(0.05), velt_error);
    bad.minimumRange = 0;
    EXPECT_THROW(bad.GetBasicModelValue(1, 0), velt_error);
}

// Nested anisotropic model against gstat's convention: nugget 0.5, Sph(2, 20, anis ratio 0.25),
// Exp(1, 12, ratio 0.5), Gau(0.7, 8, isotropic), cubic(1.2, 15, ratio 0.2), principal direction 0.3 rad.
// Expected values were evaluated with gstat's parameterisation (Exp range a/3, Gau range a/sqrt(3),
// geoR's cubic) and gstat's anisotropy, which stretches the lag component across the principal
// direction by 1/ratio, by tests/data/variogram/nested_model.py (which also checks them against this file).
TEST(VariogramStructure, NestedAnisotropicTableMatchesGstatConvention)
{
    const double azimuth = 0.3;
    VariogramModelAtT model;
    model.basicModels = {
        Structure(VariogramBasicModel::Nugget, 0.5, azimuth, 1, 1),
        Structure(VariogramBasicModel::Spherical, 2, azimuth, 5, 20),
        Structure(VariogramBasicModel::Exponential, 1, azimuth, 6, 12),
        Structure(VariogramBasicModel::Gaussian, 0.7, azimuth, 8, 8),
        Structure(VariogramBasicModel::Cubic, 1.2, azimuth, 3, 15),
    };
    const double lags[] = { 0, 1, 4, 7.5, 12, 25 };
    struct Row
    {
        double direction;
        double values[6];
    };
    const Row rows[] = {
        { 0.3, { 0, 0.937357298569093, 2.4972634965189, 3.9805123423438, 4.92090563589758, 5.39806954586364 } },
        { 0.3 + M_PI / 2,
          { 0, 2.07884154653692, 4.82200812984468, 5.32636518833272, 5.39670163208878, 5.3999962733467 } },
        { 0.0, { 0, 1.10317995885965, 3.28368309123284, 4.75106082895941, 5.34220409846024, 5.39910721414924 } },
        { 1.0, { 0, 1.5437268484058, 4.3015930802259, 5.289642054926, 5.38801622345865, 5.39991430193664 } },
        { 2.5, { 0, 1.78741368033403, 4.57853332172301, 5.31018342527377, 5.39345168247774, 5.39997865560819 } },
    };
    for (const Row& row : rows)
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(row.values[i], model.GetModelValue(lags[i], row.direction), 1e-12)
                << "h " << lags[i] << " direction " << row.direction;
    EXPECT_DOUBLE_EQ(5.4, model.GetSill());

    // gstat's Pow(2, 1.5), isotropic: 2 h^1.5 (41.0791918128875 at 7.5, 83.1384387633061 at 12).
    const VariogramBasicModel power = Structure(VariogramBasicModel::Power, 2, 0, 1.5, 1.5);
    EXPECT_NEAR(41.0791918128875, power.GetBasicModelValue(7.5, 0), 1e-12);
    EXPECT_NEAR(83.1384387633061, power.GetBasicModelValue(12, 2), 1e-12);
}

TEST(VariogramStructure, PracticalRanges)
{
    auto range = [](Type type, double epsilon) { return Structure(type, 1, 0, 10, 10).GetEpsilonRange(epsilon); };
    // Closed forms: -10 ln(1e-6) / 3 and 10 sqrt(-ln(1e-6) / 3).
    EXPECT_NEAR(46.0517, range(VariogramBasicModel::Exponential, 1e-6), 5e-5);
    EXPECT_NEAR(21.4597, range(VariogramBasicModel::Gaussian, 1e-6), 5e-5);
    EXPECT_EQ(0.0, range(VariogramBasicModel::Nugget, 1e-6));
    EXPECT_EQ(HUGE_VAL, range(VariogramBasicModel::Power, 1e-6));

    auto spherical = [](double s) { return 1.5 * s - 0.5 * s * s * s; };
    auto cubic = [](double s) {
        return 7 * s * s - 8.75 * std::pow(s, 3) + 3.5 * std::pow(s, 5) - 0.75 * std::pow(s, 7);
    };
    struct Case
    {
        Type type;
        double epsilon;
        double published;
    };
    // Published four- and five-decimal figures; the cubic curve at 0.05 lies at 6.90339 (the curve
    // there is 0.95 within 1e-9, checked below), not at the maximum range.
    const Case cases[] = {
        { VariogramBasicModel::Spherical, 1e-6, 9.99183 },
        { VariogramBasicModel::Spherical, 0.05, 8.11401 },
        { VariogramBasicModel::Cubic, 1e-6, 9.81493 },
        { VariogramBasicModel::Cubic, 0.05, 6.90339 },
    };
    for (const Case& c : cases) {
        const double found = range(c.type, c.epsilon);
        EXPECT_NEAR(c.published, found, 5e-6) << c.type << " " << c.epsilon;
        const double bisected = c.type == VariogramBasicModel::Spherical ? BisectLevel(spherical, 1 - c.epsilon, 10)
                                                                         : BisectLevel(cubic, 1 - c.epsilon, 10);
        EXPECT_NEAR(bisected, found, 1e-9);
        const double level = c.type == VariogramBasicModel::Spherical ? spherical(found / 10) : cubic(found / 10);
        EXPECT_NEAR(1 - c.epsilon, level, 1e-9);
    }
    // The direction plays no part: the maximum range decides.
    EXPECT_NEAR(8.11401, Structure(VariogramBasicModel::Spherical, 1, 1.2, 2, 10).GetEpsilonRange(0.05), 5e-6);
}

TEST(VariogramStructure, NestedModelOperations)
{
    const VariogramModelAtT empty;
    ASSERT_EQ(2, empty.basicModels.size());
    EXPECT_EQ(0.0, empty.GetModelValue(3, 0));
    EXPECT_FALSE(empty.isValid());
    double range = -1;
    EXPECT_TRUE(empty.GetEpsilonRange(1e-6, range));
    EXPECT_EQ(0.0, range);

    VariogramModelAtT model;
    model.basicModels = { Structure(VariogramBasicModel::Nugget, 0.3, 0, 0, 0),
                          Structure(VariogramBasicModel::Exponential, 1, 0, 5, 10) };
    EXPECT_TRUE(model.isValid());
    // epsilon is shared: the exponential structure is taken at 0.05 / 2: -10 ln(0.025) / 3.
    ASSERT_TRUE(model.GetEpsilonRange(0.05, range));
    EXPECT_NEAR(-10 * std::log(0.025) / 3, range, 1e-12);

    const VariogramModelAtT copy = model;
    model.rescale(2);
    EXPECT_EQ(0.15, model.basicModels[0].contribution);
    EXPECT_EQ(0.5, model.basicModels[1].contribution);
    EXPECT_EQ(10.0, model.basicModels[1].maximumRange);
    EXPECT_EQ(VariogramBasicModel::Exponential, model.basicModels[1].type);
    EXPECT_EQ(1.0, copy.basicModels[1].contribution);
    EXPECT_FALSE(model == copy);

    model.basicModels.append(Structure(VariogramBasicModel::Power, 2, 0, 1.5, 1.5));
    EXPECT_EQ(-1.0, model.GetSill());
    EXPECT_FALSE(model.GetEpsilonRange(1e-6, range));
    EXPECT_EQ(HUGE_VAL, range);

    VariogramModelAtT none;
    none.basicModels.clear();
    EXPECT_TRUE(none.GetEpsilonRange(0.05, range));
    EXPECT_EQ(0.0, range);
    EXPECT_EQ(0.0, none.GetSill());
}

TEST(VariogramStructure, StreamRecords)
{
    VariogramModelAtT model;
    model.basicModels = { Structure(VariogramBasicModel::Nugget, 0.25, 0, 0, 0),
                          Structure(VariogramBasicModel::Cubic, 1.5, -0.75, 3, 12) };
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << model;
    }
    // Count, then per structure four big-endian doubles and the type: 4 + 2 * 36 bytes.
    ASSERT_EQ(76, bytes.size());
    EXPECT_EQ(QByteArray::fromHex("00000002"), bytes.left(4));
    // 0.25 = 0x3FD0000000000000; the cubic type code 5 closes the record.
    EXPECT_EQ(QByteArray::fromHex("3FD0000000000000"), bytes.mid(4, 8));
    EXPECT_EQ(QByteArray::fromHex("00000005"), bytes.right(4));

    VariogramModelAtT back;
    QDataStream in(bytes);
    in >> back;
    EXPECT_EQ(QDataStream::Ok, in.status());
    EXPECT_TRUE(back == model);

    // Truncated: the record fails and the target keeps its structures.
    for (int length : { 2, 4, 20, 75 }) {
        VariogramModelAtT target;
        QDataStream cut(bytes.left(length));
        cut >> target;
        EXPECT_NE(QDataStream::Ok, cut.status()) << length;
        EXPECT_TRUE(target == VariogramModelAtT()) << length;
    }
    // A huge count with little data behind it, and an unknown type code.
    QByteArray huge = QByteArray::fromHex("7FFFFFFF") + bytes.mid(4, 36);
    VariogramModelAtT target;
    QDataStream hugeIn(huge);
    hugeIn >> target;
    EXPECT_NE(QDataStream::Ok, hugeIn.status());
    QByteArray badType = bytes;
    badType[badType.size() - 1] = 9;
    QDataStream badIn(badType);
    badIn >> target;
    EXPECT_EQ(QDataStream::ReadCorruptData, badIn.status());
}

// One structure of every kind, isotropic and anisotropic, against gstat::variogramLine and the
// cubic worked by hand (tests/data/variogram/model_values.txt, variogram_fit.R). An anisotropic
// power structure stretches the distance and keeps its one exponent, as gstat's does.
TEST(VariogramStructure, OneStructureOfEachKindAsGstat)
{
    QFile file(TestPaths::Data(QStringLiteral("variogram/model_values.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    int compared = 0;
    while (!in.atEnd()) {
        const QStringList row = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (row.isEmpty() || row.at(0).startsWith(QLatin1Char('#')) || row.at(1) != QLatin1String("1"))
            continue;
        // Columns: case, structure count, nugget, type, contribution, range, angle, ratio, ..., theta, h, gamma.
        const double nugget = row.at(2).toDouble();
        const double range = row.at(5).toDouble();
        const VariogramBasicModel structure(Type(row.at(3).toInt()), row.at(4).toDouble(), row.at(6).toDouble(),
                                            range / row.at(7).toDouble(), range);
        const double h = row.at(14).toDouble();
        if (h < 1e-6)
            continue;
        const double expected = row.at(15).toDouble() - nugget;
        EXPECT_NEAR(structure.GetBasicModelValue(h, row.at(13).toDouble()), expected, 1e-12 * std::max(1.0, expected))
            << "case " << row.at(0).toStdString() << " theta " << row.at(13).toStdString() << " h " << h;
        ++compared;
    }
    EXPECT_EQ(compared, 10 * 5 * 5);
}
