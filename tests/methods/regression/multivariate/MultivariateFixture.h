/*
 * Gives each test a new model manager and data access on top of the local-statistics fixture, then
 * lets it create inputs, run a method and read back the results. Dataset helpers return ids, the
 * model helpers turn those into a stored model, and the model's id goes into the method's
 * settings. Output, Logged and LogText then look at what the run left, and the two free functions
 * compare lists of numbers. The manager is one static pointer for the whole process, so SetUp and
 * TearDown must stay paired.
 */
#pragma once
// A headless project with the Regression plug-in's model store for the multivariate methods: point
// geographies with datasets, stored PCA and discriminant models, and readers of the results.

#include "LocalStatsFixture.h"
#include "MultivariateReference.h"
#include "RegressionModelManager.h"

#include <gtest/gtest.h>

#include <cmath>

class MultivariateTest : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        LocalStatsTest::SetUp();
        RegressionModelManager::instance = new RegressionModelManager;
        ModelDataAccess::Current() = ModelDataAccess::FromProject();
    }
    void TearDown() override
    {
        delete RegressionModelManager::instance;
        RegressionModelManager::instance = nullptr;
        LocalStatsTest::TearDown();
    }

    int TextDataset(int geography, const QStringList& values, const QString& name)
    {
        const int id =
            VELT_NewVectorDataset(geography, name, MVectorDataset::TimeSlice, DataTypeCode::Text, 1, QString());
        // Only a null string counts as missing, an empty one is a value: { "a", QString(), "" }
        // gives { 1 }.
        QSet<int> missing;
        for (int i = 0; i < values.size(); ++i)
            if (values[i].isNull())
                missing.insert(i);
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values.toVector(), missing, true, true));
        return id;
    }

    int IntegerDataset(int geography, const QVector<int>& values, const QString& name)
    {
        const int id =
            VELT_NewVectorDataset(geography, name, MVectorDataset::TimeSlice, DataTypeCode::Integer, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values, QSet<int>(), true, true));
        return id;
    }

    int PCAModelOf(int geography, const QList<int>& variables)
    {
        auto* model = new PCAModel(geography, QStringLiteral("components"), variables);
        // The id is read after this call, so the manager must keep this very object alive; nothing
        // here deletes it.
        RegressionModelManager::instance->AddPCAModel(geography, model);
        return model->GetId();
    }

    int DiscrimModelOf(int geography, int group, const QList<int>& variables)
    {
        auto* model = new DiscrimModel(geography, QStringLiteral("classes"), group, variables);
        RegressionModelManager::instance->AddDiscrimModel(geography, model);
        return model->GetId();
    }

    // The whole name must match, blanks included; the first match wins and -1 means there is none.
    static int Output(int geography, const QString& name)
    {
        const GeoProps props = VELT_GetGeographyProperties(geography);
        for (const DataId& id : props.datasetIds)
            if (VELT_GetDatasetProperties(id).name == name)
                return VELT_GetDatasetProperties(id).id;
        return -1;
    }

    bool Logged(const QString& text) const
    {
        for (const QString& line : recorder.log)
            if (line.contains(text))
                return true;
        return false;
    }

    QString LogText() const { return recorder.log.join(QLatin1Char('\n')); }

    MethodReport report;
};

// Equal within the tolerance relative to max(1, |expected|).
inline void ExpectClose(const QVector<double>& expected, const QVector<double>& actual, double tolerance,
                        const std::string& what)
{
    // Stops this helper only, not the calling test; without it the loop could read past the
    // shorter list.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(actual[i] - expected[i]), tolerance * std::max(1.0, std::fabs(expected[i])))
            << what << " at " << i << ": expected " << expected[i] << " got " << actual[i];
}

// The same up to one common sign, which a decomposition may choose either way.
inline void ExpectCloseUpToSign(const QVector<double>& expected, const QVector<double>& actual, double tolerance,
                                const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    // One sign is chosen for the whole vector: (1, -2) against (-1, 2) gives -5 and is flipped,
    // while a single element of wrong sign still fails.
    double dot = 0.0;
    for (int i = 0; i < expected.size(); ++i)
        dot += expected[i] * actual[i];
    QVector<double> signed_ = actual;
    if (dot < 0)
        for (double& x : signed_)
            x = -x;
    ExpectClose(expected, signed_, tolerance, what);
}
