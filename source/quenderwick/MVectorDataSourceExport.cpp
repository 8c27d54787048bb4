/*
 * Writes a choice of datasets over a time range to a DBF, Geoeas or CSV file. The three exports
 * follow one path: a DatasetExportRows is built over this data source from the datasets, the time
 * format, the range and the realization, then handed to a writer made for the file name and the
 * text for missing values. The writer's bool goes back to the caller unchanged.
 */
#include "MVectorDataSource.h"

#include "DBFDatasetExport.h"
#include "DatasetExportRows.h"
#include "DelimitedTextExport.h"

bool MVectorDataSource::ExportDatasetsAsDBF(const QString& fileName, const QList<DataId>& datasets,
                                            TimeFormat timeFormat, qint64 start, qint64 end, const QString& missingText,
                                            int realization)
{
    DatasetExportRows rows(*this, datasets, timeFormat, start, end, realization);
    return DBFDatasetExport(fileName, missingText).Write(rows);
}

bool MVectorDataSource::ExportDatasetsAsGeoeas(const QString& fileName, const QString& title,
                                               const QList<DataId>& datasets, TimeFormat timeFormat, qint64 start,
                                               qint64 end, const QString& missingText, int realization)
{
    DatasetExportRows rows(*this, datasets, timeFormat, start, end, realization);
    // Geoeas and CSV share one writer class and differ in the format constant and the title.
    return DelimitedTextExport(fileName, DelimitedTextExport::Geoeas, missingText).Write(rows, title);
}

bool MVectorDataSource::ExportDatasetsAsCSV(const QString& fileName, const QList<DataId>& datasets,
                                            TimeFormat timeFormat, qint64 start, qint64 end, const QString& missingText,
                                            int realization)
{
    DatasetExportRows rows(*this, datasets, timeFormat, start, end, realization);
    return DelimitedTextExport(fileName, DelimitedTextExport::Csv, missingText).Write(rows, QString());
}
