#pragma once
// Writes the export rows as a dBASE table: the object index, the time columns and one field per
// dataset, typed and sized by the dataset's value type and print width so that every value and
// the missing code fit. A value or record that cannot be written fails the export.

#include "DatasetExportRows.h"
#include "DBFExportTable.h"

class DBFDatasetExport
{
public:
    DBFDatasetExport(const QString& fileName, const QString& missingText);

    // Gathers the stamps, creates the table, then opens the progress dialog for the records.
    // False when the table cannot be created or written, or the user cancelled.
    bool Write(DatasetExportRows& rows);

private:
    // How a dataset's values go into its field.
    enum class Column { Text, Integer, Decimal, DecimalAsText };

    bool AddFields(const DatasetExportRows& rows);
    bool WriteRecord(const DatasetExportRows::Row& row);

    DBFExportTable mTable;
    DBFMissingCode mCode;
    QVector<Column> mColumns;
    int mRecord = 0;
};
