#include "QMethodInfo.h"

#include "LocalMethodDescriptors.h"
#include "QParameterLayout.h"

StatsMethodInfo CreateTolvernQMethodInfo()
{
    StatsMethodInfo method = MethodDescription(350, "TolvernQ", "Tolvern' Q", "Case-control methods",
                                               "Statistics/Case-control_Methods/Tolvern_Q/Calculate_Q_Statistic.htm");
    method.description = QStringLiteral("The Q statistic tests for significant clustering of cases in space and time");
    method.useTab = true;
    return method;
}

StatsMethodInfo CreateTolvernQfMethodInfo()
{
    StatsMethodInfo method = MethodDescription(360, "TolvernQf", "Tolvern' Qf", "Case-control methods",
                                               "Statistics/Case-control_Methods/Tolvern_Q/Calculate_Q_Statistic.htm");
    method.description = QStringLiteral(
        "The Qf statistic tests for significant clustering of cases around focus locations in space and time");
    method.useTab = true;
    return method;
}

qint64 TimeUnit(TimeFormat format)
{
    switch (format) {
    case DateOnly:
    case DateAndTime:
        return 31536000;
    case TimeOfDay:
        return 3600;
    case PlainNumber:
        break;
    }
    return 1;
}

QString TimeUnitText(TimeFormat format)
{
    switch (format) {
    case DateOnly:
    case DateAndTime:
        return QStringLiteral("case-years");
    case TimeOfDay:
        return QStringLiteral("case-hours");
    case PlainNumber:
        break;
    }
    return QStringLiteral("case-time units");
}

namespace
{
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

QString Number(double value) { return QString::number(value, 'g', 6); }
} // namespace

namespace
{
QString Description(const QVector<MethodParameter>& p, const QParameterLayout& L)
{
    if (p.size() != L.count)
        return QString();
    const TimeFormat format = VELT_GetGeographyProperties(VELT_GetGeographyId(int(p[L.caseDataset].integer))).timeFormat;
    QString text = QStringLiteral("Created by %1 method on ").arg(QString::fromUtf8(L.method)) + VELT_GetDateTime() +
        QStringLiteral("\n");
    text += QStringLiteral("Input parameters:\n");
    const auto line = [&text](const char* label, const QString& value) {
        text += QString::fromUtf8(label) + value + QLatin1Char('\n');
    };
    const bool focus = L.focusGeography >= 0;
    line(" Case/control dataset = ", DatasetName(p[L.caseDataset].integer));
    if (focus)
        line(" Focus geography = ", VELT_GetGeographyProperties(int(p[L.focusGeography].integer)).name);
    line(" Randomization method = ", p[L.randomization].text);
    if (p[L.randomization].text == QLatin1String("Use case-weight dataset"))
        line(" Case-weight dataset = ", DatasetName(p[L.weightDataset].integer));
    line(" Number of randomizations = ", QString::number(p[L.randomizations].integer));
    line(" Alpha level = ", Number(p[L.alpha].decimal));
    line(" Neighbor determination = ", p[L.neighbourRule].text);
    if (p[L.neighbourRule].text == QLatin1String("k nearest neighbors"))
        line(" Number of neighbors (k) = ", QString::number(p[L.k].integer));
    else
        line(" Neighbor range = ", Number(p[L.range].decimal));
    line(" Start time = ", Time(format, p[L.start].integer));
    line(" End time = ", Time(format, p[L.end].integer));
    line(" Test for number of significant statistics = ", p[L.testNumbers].text);
    if (p[L.testNumbers].text == QLatin1String("Yes"))
        line(focus ? " Number of randomizations for num(Qf*) distributions = "
                   : " Number of randomizations for num(Q*) distributions = ",
             QString::number(p[L.numberRandomizations].integer));
    const QString& type = p[L.exposureType].text;
    line(" Exposure period type = ", type);
    if (type == QLatin1String("Retrospective")) {
        line(" Calculate dates of diagnosis from last observations = ", p[L.diagnosisFromLast].text);
        if (p[L.diagnosisFromLast].text == QLatin1String("No"))
            line(" Date-of-diagnosis dataset = ", VELT_GetDatasetProperties(int(p[L.diagnosisDataset].integer)).name);
        line(" Exposure duration (years) = ", Number(p[L.exposureYears].decimal));
        line(" Latency duration (years) = ", Number(p[L.latencyYears].decimal));
    } else if (type == QLatin1String("By age") && !focus) {
        line(" Calculate birth dates from first observations = ", p[L.birthFromFirst].text);
        if (p[L.birthFromFirst].text == QLatin1String("No"))
            line(" Date-of-birth dataset = ", VELT_GetDatasetProperties(int(p[L.birthDataset].integer)).name);
        line(" Start age (years) = ", QString::number(p[L.startAge].integer));
        line(" End age (years) = ", QString::number(p[L.endAge].integer));
    } else if (type == QLatin1String("By cohort")) {
        line(" Start date = ", Time(format, p[L.startDate].integer));
        line(" End date = ", Time(format, p[L.endDate].integer));
    }
    line(" Output folder name = ", p[L.folder].text);
    return text;
}
} // namespace

QString GetQMethodDescription(const QVector<MethodParameter>& parameters)
{
    return Description(parameters, QLayout);
}

QString GetQfMethodDescription(const QVector<MethodParameter>& parameters)
{
    return Description(parameters, QfLayout);
}
