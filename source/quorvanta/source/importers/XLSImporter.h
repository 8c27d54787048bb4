#pragma once
// Imports the first worksheet of an Excel 97-2003 workbook as a table: the first row with a value
// labels the columns, every other row is one point (or, when merging, the values of one object).
// Opening reads the compound document and the workbook globals and types each labelled column by
// reading every cell once; the import then walks the sheet's row blocks through the table import.
// Cells carry their own kinds and number formats, so object time stamps come from date and time
// cells rather than from integers.

#include "importers/BiffWorkbook.h"
#include "importers/ExcelDateCells.h"
#include "importers/TableFileImporter.h"

#include <QMap>

#include <memory>

class XLSImporter : public TableFileImporter
{
public:
    explicit XLSImporter(const QString& fileName);
    ~XLSImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override { return mWorkbook != nullptr; }
    int GetFormatCode() const override { return 1; }
    bool Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                QList<DataId>& newDatasets, MGeoVectorData*& resultGeography) override;

    // The object time stamp of a row under the current import's settings: the one stamp of the
    // import when stamps do not come from columns, else the stamp its date and time cells make;
    // TimeStamp::Invalid when a needed cell is missing or the cells form no stamp.
    TimeStamp GetRowTimeStamp(const BiffWorkbook::SheetRow& row) const;

private:
    bool ReadWorkbook(QString& message);
    bool ReadLabels(QString& message);
    bool VerifyFile(QString& message);
    void WarnUnlabelled(const QList<int>& columns) const;
    void Close();
    // The cell's text as the field's type reads it.
    QString CellText(const BiffWorkbook::SheetCell& cell, int type) const;
    const BiffWorkbook::SheetCell* CellOfField(const BiffWorkbook::SheetRow& row, int field) const;
    TableImport::Texts ImportTexts() const override;

    bool Rewind(QString& message) override;
    bool NextRow(QStringList& cells, int& rowNumber, QString& message) override;
    int RowCountHint() const override;
    bool CurrentRowStamp(TimeStamp& stamp) const override;
    bool FormulaCellsFound() const override { return mWorkbook && mWorkbook->FormulaCellsFound(); }

    std::unique_ptr<BiffWorkbook> mWorkbook;
    std::unique_ptr<ExcelDateCells> mDateCells;
    QMap<int, int> mFieldColumns; // field index -> worksheet column
    int mHeaderRow = -1;

    // The walk over the sheet's row blocks.
    int mBlock = -1;
    QList<BiffWorkbook::SheetRow> mBlockRows;
    int mNextInBlock = 0;
    BiffWorkbook::SheetRow mCurrentRow;

    // The current import's choices, for its row stamps.
    ImportOptions mOptions;
    TimeStamp mStaticStamp;
};
