#include "ClusterRunInputs.h"

bool ClusterRunInputs::Read(const QVector<MethodParameter>& values, const QString& method)
{
    const QString title = QStringLiteral("Method warning");
    if (values.size() < Count)
        return RefuseValues(title, method + QStringLiteral(": incorrect number of input parameters"));
    caseDatasetId = int(values[0].integer);
    populationDatasetId = int(values[1].integer);
    startTime = values[2].integer;
    endTime = values[3].integer;
    randomizations = int(values[5].integer);
    alpha = values[6].decimal;
    stem = values[7].text;
    if (values[5].integer < 0 || values[5].integer > 100000000)
        return RefuseValues(title, method + QStringLiteral(": the number of randomizations must be from 0 to 100000000"));
    geographyId = VELT_GetGeographyId(caseDatasetId);
    if (geographyId < 0 || VELT_GetGeographyId(populationDatasetId) != geographyId)
        return RefuseValues(title, method + QStringLiteral(": the case and population datasets must be datasets of one "
                                                           "geography"));
    geography = VELT_GetGeographyProperties(geographyId);
    caseDataset = VELT_GetDatasetProperties(caseDatasetId);
    return true;
}

QString ClusterRunInputs::OutputFolder() const
{
    return QStringLiteral("%1/<%2>").arg(caseDataset.hierarchyPath).arg(caseDatasetId);
}

bool ClusterRunInputs::IsProvisional() const
{
    return geography.metaData.value(QStringLiteral("Usage")).toString() == QLatin1String("Dummy");
}

bool RefuseValues(const QString& title, const QString& text)
{
    VELT_ShowWarningDialog(title, text);
    VELT_AddToLog(text);
    return false;
}
