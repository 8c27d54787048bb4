/*
 * Builds the text block that names the model and lists the settings of a run, one per line, from a
 * positional parameter vector. The checks on the vector's length and on the model come first, then
 * the text is assembled in order and ends with the model's own description.
 */
#include "MixedModelReportHeader.h"

#include "FormatSignificant.h"
#include "GeographyAccessAPI.h"
#include "MixedModelAlgebra.h"
#include "PositionalParameters.h"
#include "RegressionModelManager.h"
#include "RegressionModels.h"
#include "TimeConversionAPI.h"

bool WriteMixedModelReportHeader(const QVector<MethodParameter>& parameters, QString& text)
{
    // The highest position read below is 12, so thirteen entries are needed before any of them is
    // accessed.
    MIXED_CHECK(parameters.size() >= 13);
    const PositionalParameters p(parameters);
    const int geographyId = p.Int(0);
    // A missing manager and an unknown model both end up as a null pointer, so the single check
    // after it covers both.
    const MixedRegressionModel* rm =
        RegressionModelManager::instance
            ? RegressionModelManager::instance->GetMixedRegressionModel(geographyId, p.Int(1))
            : nullptr;
    MIXED_CHECK(rm);
    const GeoProps geography = VELT_GetGeographyProperties(geographyId);
    QString start, end;
    VELT_GetTimeString(geography.timeFormat, p.Integer(11), start);
    VELT_GetTimeString(geography.timeFormat, p.Integer(12), end);
    const QString type = p.Text(2);
    // Assigns, so earlier contents of text are dropped, but only once both checks have passed.
    text = QStringLiteral("Created by Mixed Model Regression method on ") + VELT_GetDateTime() + QLatin1Char('\n');
    text += QStringLiteral(" Geography = ") + geography.name + QLatin1Char('\n');
    text += QStringLiteral(" Regression model = ") + rm->GetName() + QLatin1Char('\n');
    text += QStringLiteral("Regression type = ") + type + QLatin1Char('\n');
    text += QStringLiteral("Estimation procedure = ") + p.Text(3) + QLatin1Char('\n');
    text += QStringLiteral("Variance structure = ") + p.Text(4) + QLatin1Char('\n');
    text += QStringLiteral("Estimation algorithm = ") + p.Text(5) + QLatin1Char('\n');
    text += QStringLiteral("Convergence criterion = ") + FormatSignificant(p.Decimal(6), 5) + QLatin1Char('\n');
    text += QStringLiteral("Maximum number of iterations = ") + FormatSignificant(double(p.Integer(7)), 5)
            + QLatin1Char('\n');
    // The limit on nonlinear iterations is listed for every type other than exactly Linear.
    if (type != QLatin1String("Linear"))
        text += QStringLiteral("Maximum number of nonlinear iterations = ") + FormatSignificant(double(p.Integer(8)), 5)
                + QLatin1Char('\n');
    text += QStringLiteral(" Start time = ") + start + QLatin1Char('\n');
    text += QStringLiteral(" End time = ") + end + QLatin1Char('\n');
    text += rm->DescribeSettings();
    return true;
}
