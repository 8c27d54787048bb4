/*
 * Builds the two method records and writes the text that describes a run's parameters. Description
 * serves both methods: a QParameterLayout tells it at which position each value stands, and the
 * choices made decide which lines follow. It compares values with the choice texts of the dialog's
 * form, so the two have to be changed together.
 */
#include "QMethodInfo.h"

#include "LocalMethodDescriptors.h"
#include "PositionalParameters.h"
#include "QParameterLayout.h"
#include "TolvernQMethodIds.h"

StatsMethodInfo CreateTolvernQMethodInfo()
{
    StatsMethodInfo method = MethodDescription(TolvernQMethod::Q, "TolvernQ", "Tolvern' Q", "Case-control methods",
                                               "Statistics/Case-control_Methods/Tolvern_Q/Calculate_Q_Statistic.htm");
    method.description = QStringLiteral("The Q statistic tests for significant clustering of cases in space and time");
    method.useTab = true;
    return method;
}

// Differs from the Q record only in id, names and description; both name the same help page.
StatsMethodInfo CreateTolvernQfMethodInfo()
{
    StatsMethodInfo method = MethodDescription(TolvernQMethod::Qf, "TolvernQf", "Tolvern' Qf", "Case-control methods",
                                               "Statistics/Case-control_Methods/Tolvern_Q/Calculate_Q_Statistic.htm");
    method.description = QStringLiteral(
        "The Qf statistic tests for significant clustering of cases around focus locations in space and time");
    method.useTab = true;
    return method;
}

// A year counts as 365 days of 86400 seconds, leap days ignored, so 63072000 seconds make 2
// case-years. Plain numbers, and any value outside the enum, end at 1, which leaves a sum
// unscaled; the result is never zero and can be divided by.
qint64 TimeUnit(TimeFormat format)
{
    switch (format) {
    case DateOnly:
    case DateAndTime: return 31536000;
    case TimeOfDay: return 3600;
    case PlainNumber: break;
    }
    return 1;
}

// The cases have to stay in step with those of TimeUnit, or a number would be printed with the
// wrong unit.
QString TimeUnitText(TimeFormat format)
{
    switch (format) {
    case DateOnly:
    case DateAndTime: return QStringLiteral("case-years");
    case TimeOfDay: return QStringLiteral("case-hours");
    case PlainNumber: break;
    }
    return QStringLiteral("case-time units");
}

namespace {
// Gives "geography:dataset". Parameters hold ids as 64-bit integers while the API is called with
// int, hence the casts.
QString DatasetName(qint64 datasetId)
{
    const DatasetProps dataset = VELT_GetDatasetProperties(int(datasetId));
    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(int(datasetId)));
    return geography.name + QLatin1Char(':') + dataset.name;
}

QString Time(TimeFormat format, qint64 t)
{
    QString text;
    VELT_GetTimeString(format, t, text);
    return text;
}

// Six significant digits without trailing zeros: 0.05 stays 0.05 and 1234567 becomes 1.23457e+06.
QString Number(double value) { return QString::number(value, 'g', 6); }
} // namespace

namespace {
QString Description(const QVector<MethodParameter>& values, const QParameterLayout& L)
{
    const PositionalParameters p(values);
    // The positions read below rely on this count; a list of any other length yields an empty
    // text.
    if (!p.Fits(L.count, PositionalParameters::CountRule::Exactly))
        return QString();
    // All times in the text use the format of the case dataset's geography.
    const TimeFormat format = VELT_GetGeographyProperties(VELT_GetGeographyId(p.Int(L.caseDataset))).timeFormat;
    QString text = QStringLiteral("Created by %1 method on ").arg(QString::fromUtf8(L.method)) + VELT_GetDateTime()
                   + QStringLiteral("\n");
    text += QStringLiteral("Input parameters:\n");
    const auto line = [&text](const char* label, const QString& value) {
        text += QString::fromUtf8(label) + value + QLatin1Char('\n');
    };
    // A negative position means that the layout has no focus geography, as for the Q method.
    const bool focus = L.focusGeography >= 0;
    line(" Case/control dataset = ", DatasetName(p.Integer(L.caseDataset)));
    if (focus)
        line(" Focus geography = ", VELT_GetGeographyProperties(p.Int(L.focusGeography)).name);
    line(" Randomization method = ", p.Text(L.randomization));
    if (p.TextIs(L.randomization, QLatin1String("Use case-weight dataset")))
        line(" Case-weight dataset = ", DatasetName(p.Integer(L.weightDataset)));
    line(" Number of randomizations = ", QString::number(p.Integer(L.randomizations)));
    line(" Alpha level = ", Number(p.Decimal(L.alpha)));
    line(" Neighbor determination = ", p.Text(L.neighbourRule));
    // Any text other than this one is taken as the distance rule.
    if (p.TextIs(L.neighbourRule, QLatin1String("k nearest neighbors")))
        line(" Number of neighbors (k) = ", QString::number(p.Integer(L.k)));
    else
        line(" Neighbor range = ", Number(p.Decimal(L.range)));
    line(" Start time = ", Time(format, p.Integer(L.start)));
    line(" End time = ", Time(format, p.Integer(L.end)));
    line(" Test for number of significant statistics = ", p.Text(L.testNumbers));
    if (p.IsYes(L.testNumbers))
        line(focus ? " Number of randomizations for num(Qf*) distributions = "
                   : " Number of randomizations for num(Q*) distributions = ",
             QString::number(p.Integer(L.numberRandomizations)));
    const QString type = p.Text(L.exposureType);
    line(" Exposure period type = ", type);
    if (type == QLatin1String("Retrospective")) {
        line(" Calculate dates of diagnosis from last observations = ", p.Text(L.diagnosisFromLast));
        // The dataset is named only when it supplies the dates; with Yes they come from the last
        // observations.
        if (p.TextIs(L.diagnosisFromLast, QLatin1String("No")))
            line(" Date-of-diagnosis dataset = ", VELT_GetDatasetProperties(p.Int(L.diagnosisDataset)).name);
        line(" Exposure duration (years) = ", Number(p.Decimal(L.exposureYears)));
        line(" Latency duration (years) = ", Number(p.Decimal(L.latencyYears)));
    } else if (type == QLatin1String("By age") && !focus) {
        // Reached only without a focus, because the focus form has no birth or age parameters.
        line(" Calculate birth dates from first observations = ", p.Text(L.birthFromFirst));
        if (p.TextIs(L.birthFromFirst, QLatin1String("No")))
            line(" Date-of-birth dataset = ", VELT_GetDatasetProperties(p.Int(L.birthDataset)).name);
        line(" Start age (years) = ", QString::number(p.Integer(L.startAge)));
        line(" End age (years) = ", QString::number(p.Integer(L.endAge)));
    } else if (type == QLatin1String("By cohort")) {
        line(" Start date = ", Time(format, p.Integer(L.startDate)));
        line(" End date = ", Time(format, p.Integer(L.endDate)));
    }
    // Continuous matches none of the branches above and comes straight to this line.
    line(" Output folder name = ", p.Text(L.folder));
    return text;
}
} // namespace

QString GetQMethodDescription(const QVector<MethodParameter>& parameters) { return Description(parameters, QLayout); }

QString GetQfMethodDescription(const QVector<MethodParameter>& parameters) { return Description(parameters, QfLayout); }
