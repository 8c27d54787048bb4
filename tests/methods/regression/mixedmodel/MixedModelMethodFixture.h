#pragma once
// A headless project with a mixed model in the Regression plug-in's store, run through the method
// as the mixed model tab runs it.

#include "MixedModelFixture.h"
#include "MixedModelMethod.h"
#include "RegressionModelManager.h"

#include <QBuffer>
#include <QDataStream>

struct MixedRunSettings
{
    QString type = QStringLiteral("Linear");
    QString procedure = QStringLiteral("REML");
    QString structure = QStringLiteral("Unstructured");
    QString algorithm = QStringLiteral("Newton-Raphson");
    double criterion = 1e-10;
    int maxIterations = 30;
    int maxNonlinearIterations = 100;
    qint64 start = 0;
    qint64 end = 100;
    QString randomToLog = QStringLiteral("No");
};

class MixedMethodProject : public MixedModelProject
{
public:
    const QMap<QString, QVector<double>>& Table() const { return mTable; }

protected:
    void SetUp() override
    {
        MixedModelProject::SetUp();
        RegressionModelManager::instance = new RegressionModelManager;
        ModelDataAccess::Current() = ModelDataAccess::FromProject();
    }
    void TearDown() override
    {
        delete RegressionModelManager::instance;
        RegressionModelManager::instance = nullptr;
        MixedModelProject::TearDown();
    }

    // A model of the dependent on one main-effect term per entry of terms, random where flagged,
    // grouped by the subject dataset (subject >= 0) or by the group geography.
    int Model(int geography, int dependent, const QVector<int>& terms, const QVector<bool>& random,
              bool randomIntercept, int subject, int groupGeography = -1)
    {
        QList<RegressionTerm> modelTerms;
        QList<int> independents;
        QMap<RegressionTerm, bool> fixed;
        for (int t = 0; t < terms.size(); ++t) {
            RegressionTerm term;
            term.datasetIds = { terms[t] };
            modelTerms << term;
            independents << terms[t];
            fixed.insert(term, !random.value(t));
        }
        auto* model = new MixedRegressionModel(geography, QStringLiteral("mixed"), dependent, subject >= 0, subject,
                                               groupGeography, randomIntercept, independents, modelTerms, fixed, false);
        RegressionModelManager::instance->AddMixedRegressionModel(geography, model);
        return model->GetId();
    }

    static QVector<MethodParameter> Parameters(int geography, int model, const MixedRunSettings& s = {})
    {
        return { IntegerValue(geography),
                 IntegerValue(model),
                 TextValue(s.type),
                 TextValue(s.procedure),
                 TextValue(s.structure),
                 TextValue(s.algorithm),
                 DecimalValue(s.criterion),
                 IntegerValue(s.maxIterations),
                 IntegerValue(s.maxNonlinearIterations),
                 TextValue(QStringLiteral("No")),
                 IntegerValue(-1),
                 IntegerValue(s.start),
                 IntegerValue(s.end),
                 TextValue(QStringLiteral("Mixed model regression results")),
                 TextValue(s.randomToLog) };
    }

    static QByteArray StoredBytes(int geography, int model)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        RegressionModelManager::instance->GetMixedRegressionModel(geography, model)->Write(out);
        return bytes;
    }

    static int Output(int geography, const QString& name)
    {
        const GeoProps props = VELT_GetGeographyProperties(geography);
        for (const DataId& id : props.datasetIds)
            if (VELT_GetDatasetProperties(id).name == name)
                return VELT_GetDatasetProperties(id).id;
        return -1;
    }

    static int DatasetCount(int geography) { return VELT_GetGeographyProperties(geography).datasetIds.size(); }

    bool Logged(const QString& text) const
    {
        for (const QString& line : recorder.log)
            if (line.contains(text))
                return true;
        return false;
    }

    // The numbers of one row of one report table of the last interval.
    QVector<double> Row(const char* table, const QString& label) const
    {
        for (const ModelProperties& t : workspace.modelProperties)
            if (t.title == QLatin1String(table))
                return t.rows.value(label);
        return {};
    }

    RegressionWorkspace workspace;
    MethodReport report;
};

// Within tolerance relative to each value (at least 1), or with scale given relative to it: the
// likelihood is flat in the small covariance parameters, which both optimisers place to a
// fraction of the largest one only.
inline void ExpectNear(const QVector<double>& expected, const QVector<double>& actual, double tolerance,
                       const std::string& what, double scale = 0.0)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(actual[i] - expected[i]), tolerance * std::max({ 1.0, std::fabs(expected[i]), scale }))
            << what << " [" << i << "]: expected " << expected[i] << " got " << actual[i];
}

inline double Largest(const QVector<double>& values)
{
    double largest = 0.0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    return largest;
}
