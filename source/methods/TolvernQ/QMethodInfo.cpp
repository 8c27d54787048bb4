#include "QMethodInfo.h"

#include "LocalMethodDescriptors.h"

StatsMethodInfo CreateTolvernQMethodInfo()
{
    StatsMethodInfo method = MethodDescription(350, "TolvernQ", "Tolvern' Q", "Case-control methods",
                                               "Statistics/Case-control_Methods/Tolvern_Q/Calculate_Q_Statistic.htm");
    method.description = QStringLiteral("The Q statistic tests for significant clustering of cases in space and time");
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

QString GetQMethodDescription(const QVector<MethodParameter>& p)
{
    if (p.size() < 24)
        return QString();
    const TimeFormat format =
        VELT_GetGeographyProperties(VELT_GetGeographyId(int(p[0].integer))).timeFormat;
    QString text = QStringLiteral("Created by Q method on ") + VELT_GetDateTime() + QStringLiteral("\n");
    text += QStringLiteral("Input parameters:\n");
    const auto line = [&text](const char* label, const QString& value) {
        text += QString::fromUtf8(label) + value + QLatin1Char('\n');
    };
    line(" Case/control dataset = ", DatasetName(p[0].integer));
    line(" Randomization method = ", p[1].text);
    if (p[1].text == QLatin1String("Use case-weight dataset"))
        line(" Case-weight dataset = ", DatasetName(p[2].integer));
    line(" Number of randomizations = ", QString::number(p[3].integer));
    line(" Alpha level = ", Number(p[4].decimal));
    line(" Neighbor determination = ", p[5].text);
    if (p[5].text == QLatin1String("k nearest neighbors"))
        line(" Number of neighbors (k) = ", QString::number(p[6].integer));
    else
        line(" Neighbor range = ", Number(p[7].decimal));
    line(" Start time = ", Time(format, p[8].integer));
    line(" End time = ", Time(format, p[9].integer));
    line(" Test for number of significant statistics = ", p[10].text);
    if (p[10].text == QLatin1String("Yes"))
        line(" Number of randomizations for num(Q*) distributions = ", QString::number(p[11].integer));
    line(" Exposure period type = ", p[12].text);
    if (p[12].text == QLatin1String("Retrospective")) {
        line(" Calculate dates of diagnosis from last observations = ", p[13].text);
        if (p[13].text == QLatin1String("No"))
            line(" Date-of-diagnosis dataset = ", VELT_GetDatasetProperties(int(p[14].integer)).name);
        line(" Exposure duration (years) = ", Number(p[15].decimal));
        line(" Latency duration (years) = ", Number(p[16].decimal));
    } else if (p[12].text == QLatin1String("By age")) {
        line(" Calculate birth dates from first observations = ", p[17].text);
        if (p[17].text == QLatin1String("No"))
            line(" Date-of-birth dataset = ", VELT_GetDatasetProperties(int(p[18].integer)).name);
        line(" Start age (years) = ", QString::number(p[19].integer));
        line(" End age (years) = ", QString::number(p[20].integer));
    } else if (p[12].text == QLatin1String("By cohort")) {
        line(" Start date = ", Time(format, p[21].integer));
        line(" End date = ", Time(format, p[22].integer));
    }
    line(" Output folder name = ", p[23].text);
    return text;
}
