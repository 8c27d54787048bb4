// The destination variance and the mean rate that a kriging run sets for each time interval,
// on hand-worked models and data.

#include "KrigingIntervalFields.h"

#include "DatasetCreationAPI.h"
#include "DatasetValuesAPI.h"
#include "InstalledController.h"
#include "MVectorDataset.h"
#include "PluginGeographies.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = VariogramBasicModel::ModelType;

KrigingModel Model(const QVector<VariogramBasicModel>& structures, const QVector<double>& powerSills = {})
{
    VariogramModelAtT model;
    model.basicModels = structures;
    return KrigingModel(model, powerSills);
}

class KrigingIntervalTest : public InstalledController
{
protected:
    // A decimal dataset over [0, 100]; NaN values are missing.
    static VELT_ConstDataContainer Values(int geography, const QString& name, const QVector<double>& values)
    {
        const int id =
            VELT_NewVectorDataset(geography, name, MVectorDataset::TimeSlice, DataTypeCode::Decimal, 1, QString());
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i)
            if (std::isnan(values[i]))
                missing.insert(i);
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, missing, true, true));
        return VELT_ConstDataContainer(id, 50, 0, false);
    }
};

} // namespace

TEST(KrigingInterval, TheDestinationVarianceIsTheSillOfAPointOrTheCellsAverage)
{
    const VariogramBasicModel nugget(Type::Nugget, 0.4, 0, 0, 0);
    const VariogramBasicModel spherical(Type::Spherical, 1.6, 0, 10, 10);
    const VariogramBasicModel power(Type::Power, 0.5, 0, 1.5, 1.5);
    const struct
    {
        KrigingModel model;
        int destSupport;
        bool components;
        double variance;
        QVector<double> structures;
        const char* what;
    } cases[] = {
        { Model({ nugget, spherical }), 0, false, 2.0, {}, "sill of a point" },
        { Model({ nugget, spherical }), 0, true, 2.0, { 0.4, 1.6 }, "each structure's share" },
        // A power structure has no sill: its value at the diagonal stands in for it.
        { Model({ nugget, power }, { 0, 7.5 }), 0, true, 7.9, { 0.4, 7.5 }, "sill substitute" },
        { Model({ nugget, spherical }), 1, true, 1.25, { 0.4, 0.85 }, "the cell's average" },
        { Model({ nugget, spherical }), 1, false, 1.25, {}, "the cell's average alone" },
        { Model({ nugget, spherical }), 2, true, -1.0, { -1.0 }, "blocks keep their own" },
    };
    for (const auto& c : cases) {
        KrigingSettings k;
        k.model = c.model;
        k.destSupport = c.destSupport;
        k.spatialComponents = c.components;
        k.destCellVariance = 1.25;
        k.destCellStructureVariances = { 0.4, 0.85 };
        k.destVariance = -1.0;
        k.destStructureVariances = { -1.0 };
        SetDestinationVariances(k);
        EXPECT_DOUBLE_EQ(k.destVariance, c.variance) << c.what;
        ASSERT_EQ(k.destStructureVariances.size(), c.structures.size()) << c.what;
        for (int i = 0; i < c.structures.size(); ++i)
            EXPECT_DOUBLE_EQ(k.destStructureVariances[i], c.structures[i]) << c.what;
    }
}

TEST_F(KrigingIntervalTest, TheMeanRateWeightsRatesByPopulationAndRefusesEmptyPopulations)
{
    const double nan = std::nan("");
    const int geography = PointGeography({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 } });
    ASSERT_GE(geography, 0);
    KrigingSettings k;
    // Rates per 1000: 2 of 100 and 3 of 200 count, 0.2 + 0.6 cases among 300 people. The third has
    // no rate, the sixth no population; the fourth and fifth no people, so they cannot be kriged.
    k.srcData = Values(geography, QStringLiteral("rate"), { 2, 3, nan, 5, 4, 1 });
    k.populationData = Values(geography, QStringLiteral("people"), { 100, 200, 50, 0, -3, nan });
    k.populationDenominator = 1000;
    k.srcChecker = VELT_MissingValueChecker(6);
    SetMeanRate(k);
    EXPECT_DOUBLE_EQ(k.meanRate, 0.8 / 300);
    const bool usable[] = { true, true, true, false, false, true };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(k.srcChecker.checkId(i), usable[i]) << i;

    // Nobody left to weigh by: no mean rate rather than a division by zero taken as 0.
    k.populationData = Values(geography, QStringLiteral("nobody"), { 0, 0, 0, 0, 0, 0 });
    SetMeanRate(k);
    EXPECT_TRUE(std::isnan(k.meanRate));
}
