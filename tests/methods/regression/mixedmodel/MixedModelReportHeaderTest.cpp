// The settings block of the mixed-model report, line by line, for a linear and a generalised run;
// a model the store does not hold is an internal error.

#include "MixedModelFixture.h"
#include "MixedModelReportHeader.h"
#include "PluginError.h"
#include "RegressionModelManager.h"
#include "RegressionModels.h"

namespace {

class ReportHeader : public MixedModelProject
{
protected:
    void SetUp() override
    {
        MixedModelProject::SetUp();
        // The manager is a global pointer, made anew for each test, and must exist before the
        // model is added to it.
        RegressionModelManager::instance = new RegressionModelManager;
        mGeographyId = Points(3);
        const int dependent = Dataset(mGeographyId, { 1, 2, 3 }, 0, 100, QStringLiteral("y"));
        auto* model = new MixedRegressionModel(mGeographyId, QStringLiteral("growth"), dependent, true, -1, -1, true,
                                               {}, {}, {}, false);
        RegressionModelManager::instance->AddMixedRegressionModel(mGeographyId, model);
        mModelId = model->GetId();
        // The model's own description is kept because the header is expected to end with exactly
        // this text.
        mSettings = model->DescribeSettings();
    }
    void TearDown() override
    {
        // The pointer is reset after the delete so that nothing later reaches a dead manager; the
        // base class is torn down last, the reverse of SetUp.
        delete RegressionModelManager::instance;
        RegressionModelManager::instance = nullptr;
        MixedModelProject::TearDown();
    }
    QVector<MethodParameter> Parameters(const QString& type, int model)
    {
        // The list is read by position, so its order matters. The criterion 0.00125 and the limits
        // 50 and 25 differ from one another, so a swap would show in the report.
        return { IntegerValue(mGeographyId),
                 IntegerValue(model),
                 TextValue(type),
                 TextValue(QStringLiteral("REML")),
                 TextValue(QStringLiteral("Unstructured")),
                 TextValue(QStringLiteral("Newton-Raphson")),
                 DecimalValue(0.00125),
                 IntegerValue(50),
                 IntegerValue(25),
                 IntegerValue(0),
                 IntegerValue(0),
                 IntegerValue(0),
                 IntegerValue(100) };
    }
    int mGeographyId = -1;
    int mModelId = -1;
    QString mSettings;
};

TEST_F(ReportHeader, ListsTheRunsSettings)
{
    struct Case
    {
        const char* type;
        bool nonlinearLine;
    };
    // Both runs are given the limit of 25 nonlinear iterations, but only the generalised type is
    // expected to print it.
    for (const Case& c : { Case { "Linear", false }, Case { "Poisson with dispersion", true } }) {
        QString text;
        ASSERT_TRUE(WriteMixedModelReportHeader(Parameters(QString::fromLatin1(c.type), mModelId), text));
        ASSERT_TRUE(text.endsWith(mSettings));
        // The settings are cut from the end, which the assertion above makes valid. The rest ends
        // in a newline, so the split leaves one empty last piece, which is removed and checked.
        QStringList lines = text.left(text.size() - mSettings.size()).split(QLatin1Char('\n'));
        EXPECT_EQ(lines.takeLast(), QString());
        const GeoProps geography = VELT_GetGeographyProperties(mGeographyId);
        QString start, end;
        VELT_GetTimeString(geography.timeFormat, 0, start);
        VELT_GetTimeString(geography.timeFormat, 100, end);
        QStringList expected {
            QStringLiteral(" Geography = ") + geography.name, QStringLiteral(" Regression model = growth"),
            QStringLiteral("Regression type = ") + QString::fromLatin1(c.type),
            QStringLiteral("Estimation procedure = REML"), QStringLiteral("Variance structure = Unstructured"),
            QStringLiteral("Estimation algorithm = Newton-Raphson"),
            // The plug-in's report numbers fill a cell of 5 characters: 0.00125 shows as 0.001, 50 as 50.0.
            QStringLiteral("Convergence criterion = 0.001"), QStringLiteral("Maximum number of iterations = 50.0")
        };
        if (c.nonlinearLine)
            expected << QStringLiteral("Maximum number of nonlinear iterations = 25.0");
        expected << QStringLiteral(" Start time = ") + start << QStringLiteral(" End time = ") + end;
        // takeFirst needs a list that is not empty, hence the fatal check.
        ASSERT_FALSE(lines.isEmpty());
        // This line goes on with text that varies between runs, so only its beginning is checked
        // and it is taken out before the comparison.
        EXPECT_TRUE(lines.takeFirst().startsWith(QStringLiteral("Created by Mixed Model Regression method on ")));
        // Joining the lines compares number, order and wording at once, and a failure prints both
        // blocks whole.
        EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString()) << c.type;
    }
}

TEST_F(ReportHeader, AModelTheStoreDoesNotHoldIsAnInternalError)
{
    QString text;
    // The fixture adds a single model, so an id 99 higher is not in the store.
    EXPECT_THROW(WriteMixedModelReportHeader(Parameters(QStringLiteral("Linear"), mModelId + 99), text), velt_error);
    // A parameter list that ends after the geography must raise the same error type.
    EXPECT_THROW(WriteMixedModelReportHeader({ IntegerValue(mGeographyId) }, text), velt_error);
}

} // namespace
