/*
 * Reduces the list to the distinct datasets that were really made, passes them to the application
 * and, for a run that reports, writes them to the log. The reduced list steers both log loops, so
 * a renamed entry without a made dataset is not mentioned.
 */
#include "ReportNewDatasets.h"

#include "NewDatasetList.h"

namespace {
// Raster and vector codes share one word. The empty text for any other code makes the caller leave
// that dataset out of the log.
QString KindText(int dataType)
{
    switch (dataType) {
    case DataTypeCode::Decimal:
    case DataTypeCode::RasterDecimal: return QStringLiteral("Decimal");
    case DataTypeCode::Integer:
    case DataTypeCode::RasterSigned:
    case DataTypeCode::RasterUnsigned: return QStringLiteral("Integer");
    case DataTypeCode::Text: return QStringLiteral("String");
    case DataTypeCode::RasterBoolean: return QStringLiteral("Boolean");
    case DataTypeCode::RasterImage: return QStringLiteral("Image");
    default: return QString();
    }
}
} // namespace

void ReportNewDatasets(const NewDatasetList& list)
{
    // A dataset that stands for two outputs is listed once.
    QVector<int> created;
    // The first appearance sets the order: ids 7, -1, 7, 9 become 7, 9.
    for (int id : list.ids)
        if (id >= 0 && !created.contains(id))
            created.append(id);
    if (created.isEmpty())
        return;
    // This comes before the report check, so the application hears of the datasets even when
    // nothing is logged.
    VELT_NewDatasetsCreated(created);
    if (!list.report)
        return;
    VELT_AddToLog(QString());
    VELT_AddToLog(QStringLiteral("<u>New datasets created:</u>\n"));
    for (int id : created) {
        // The name is looked up by id here, so the line shows the name the application holds for
        // the dataset.
        const DatasetProps dataset = VELT_GetDatasetProperties(id);
        const QString kind = KindText(dataset.dataType);
        if (kind.isEmpty())
            continue;
        const QString geography = VELT_GetGeographyProperties(VELT_GetGeographyId(id)).name;
        VELT_AddToLog(QStringLiteral("  %1 dataset added to %2: %3").arg(kind, geography, dataset.name));
    }
    // A name with a number added is told, so that the user does not take it for an old result.
    for (const NewDatasetList::Renamed& entry : list.renamed) {
        if (!created.contains(entry.id))
            continue;
        const DatasetProps dataset = VELT_GetDatasetProperties(entry.id);
        const QString geography = VELT_GetGeographyProperties(VELT_GetGeographyId(entry.id)).name;
        VELT_AddToLog(QStringLiteral("  %1 already has a dataset named %2: the new one is named %3")
                          .arg(geography, entry.baseName, dataset.name));
    }
}
