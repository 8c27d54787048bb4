/*
 * Turns the positional values into named inputs, refusing those that no run can use, and supplies
 * the output folder and the refusal helper. Read must succeed before the other members mean
 * anything, because it fills the geography and dataset properties last.
 */
#include "ClusterRunInputs.h"

#include "PositionalParameters.h"

bool ClusterRunInputs::Read(const QVector<MethodParameter>& values, const QString& method)
{
    const QString title = QStringLiteral("Method warning");
    const PositionalParameters p(values);
    if (!p.CheckCount(Count, PositionalParameters::CountRule::AtLeast, method,
                      PositionalParameters::Refusal::WarnAndLog))
        return false;
    caseDatasetId = p.Int(0);
    populationDatasetId = p.Int(1);
    startTime = p.Integer(2);
    endTime = p.Integer(3);
    randomizations = p.Int(5);
    alpha = p.Decimal(6);
    stem = p.Text(7);
    // Tested on the value from Integer, not on the stored int. Zero is allowed and means no random
    // runs.
    if (p.Integer(5) < 0 || p.Integer(5) > 100000000)
        return RefuseValues(title,
                            method + QStringLiteral(": the number of randomizations must be from 0 to 100000000"));
    geographyId = VELT_GetGeographyId(caseDatasetId);
    // The test for a negative id comes first; otherwise two failed lookups could compare equal and
    // pass as one geography.
    if (geographyId < 0 || VELT_GetGeographyId(populationDatasetId) != geographyId)
        return RefuseValues(title, method
                                       + QStringLiteral(": the case and population datasets must be datasets of one "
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
