#include "MixedModelReportHeader.h"

#include "FormatSignificant.h"
#include "GeographyAccessAPI.h"
#include "MixedModelAlgebra.h"
#include "RegressionModelManager.h"
#include "RegressionModels.h"
#include "TimeConversionAPI.h"

bool WriteMixedModelReportHeader(const QVector<MethodParameter>& parameters, QString& text)
{
    MIXED_CHECK(parameters.size() >= 13);
    const int geographyId = int(parameters[0].integer);
    const MixedRegressionModel* rm =
        RegressionModelManager::instance
            ? RegressionModelManager::instance->GetMixedRegressionModel(geographyId, int(parameters[1].integer))
            : nullptr;
    MIXED_CHECK(rm);
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    QString start, end;
    VELT_GetTimeString(geography.timeFormat, parameters[11].integer, start);
    VELT_GetTimeString(geography.timeFormat, parameters[12].integer, end);
    const QString type = parameters[2].text;
    text = QStringLiteral("Created by Mixed Model Regression method on ") + VELT_GetDateTime() + QLatin1Char('\n');
    text += QStringLiteral(" Geography = ") + geography.name + QLatin1Char('\n');
    text += QStringLiteral(" Regression model = ") + rm->GetName() + QLatin1Char('\n');
    text += QStringLiteral("Regression type = ") + type + QLatin1Char('\n');
    text += QStringLiteral("Estimation procedure = ") + parameters[3].text + QLatin1Char('\n');
    text += QStringLiteral("Variance structure = ") + parameters[4].text + QLatin1Char('\n');
    text += QStringLiteral("Estimation algorithm = ") + parameters[5].text + QLatin1Char('\n');
    text += QStringLiteral("Convergence criterion = ") + FormatSignificant(parameters[6].decimal, 5) + QLatin1Char('\n');
    text += QStringLiteral("Maximum number of iterations = ") + FormatSignificant(double(parameters[7].integer), 5) +
            QLatin1Char('\n');
    if (type != QLatin1String("Linear"))
        text += QStringLiteral("Maximum number of nonlinear iterations = ") +
                FormatSignificant(double(parameters[8].integer), 5) + QLatin1Char('\n');
    text += QStringLiteral(" Start time = ") + start + QLatin1Char('\n');
    text += QStringLiteral(" End time = ") + end + QLatin1Char('\n');
    text += rm->DescribeSettings();
    return true;
}
