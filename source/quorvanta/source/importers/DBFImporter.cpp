/*
 * Feeds the records of a dBASE table to the shared table import as rows of text cells. OpenTable
 * checks the file, chooses the codec and collects the fields that can be imported; after that,
 * Rewind and NextRow step through the records with mNextRecord as the only position.
 */
#include "importers/DBFImporter.h"

#include "DBFTableReader.h"
#include "importers/CellText.h"
#include "importers/DBFEncoding.h"
#include "importers/ImportSteps.h"
#include "importers/UniqueFieldNames.h"

#include <QFileInfo>
#include <QTextCodec>

#include <climits>
#include <memory>

DBFImporter::DBFImporter(const QString& fileName) : TableFileImporter(fileName) {}

DBFImporter::~DBFImporter() = default;

bool DBFImporter::IsValid() const { return mTable && mTable->IsOpen(); }

bool DBFImporter::Open(QString& message)
{
    return ImportSteps::OpenWithProgress(
        QStringLiteral("opening the DBF file"), "Opening DBF file...", [&] { return OpenTable(message); }, message,
        [&] { mTable.reset(); });
}

// The previous table and fields are dropped first, and mTable is set only after the checks have
// passed, so a failed open leaves the importer invalid.
bool DBFImporter::OpenTable(QString& message)
{
    message.clear();
    mTable.reset();
    ClearFields();
    if (!QFileInfo::exists(mFileName)) {
        message = mFileName + QStringLiteral(" could not be found");
        return false;
    }
    auto table = std::make_unique<DBFTableReader>(mFileName);
    if (!table->IsOpen()) {
        message = mFileName + QStringLiteral(" could not be opened");
        return false;
    }
    if (table->FieldCount() < 2) {
        message = QStringLiteral("The file must contain at least two data fields.");
        return false;
    }
    mTable = std::move(table);
    // The codec must be set before the loop, since Decode uses it for the field names too.
    mCodec = DBFEncoding::CodecFor(mTable->CodePage());
    UniqueFieldNames names;
    for (int field = 0; field < mTable->FieldCount(); ++field) {
        // Fields of type 0 are left out, so mColumnIndices records which field of the file each
        // entry of mFieldNames and mFieldTypes belongs to.
        const int type = ImportSteps::DBFColumnType(*mTable, field);
        if (type == 0)
            continue;
        mColumnIndices.append(field);
        mFieldNames.append(names.Take(Decode(mTable->NameBytes(field))));
        mFieldTypes.append(type);
    }
    return true;
}

QString DBFImporter::Decode(const QByteArray& bytes) const
{
    return mCodec ? mCodec->toUnicode(bytes).trimmed() : CellText::Decode(bytes).trimmed();
}

bool DBFImporter::Rewind(QString& message)
{
    mNextRecord = 0;
    if (IsValid())
        return true;
    message = QStringLiteral("The file has not been opened");
    return false;
}

int DBFImporter::RowCountHint() const { return mTable ? mTable->RecordCount() : 0; }

// False means either the end of the table or a failure; only a failed read sets the message.
bool DBFImporter::NextRow(QStringList& cells, int& rowNumber, QString& message)
{
    if (!IsValid() || mNextRecord >= mTable->RecordCount())
        return false;
    const int fields = mTable->FieldCount();
    cells.clear();
    // Each field gets a cell, including those that OpenTable left out, so a cell's position is its
    // field number in the file.
    for (int field = 0; field < fields; ++field) {
        const QByteArray bytes = mTable->Bytes(mNextRecord, field);
        // Null marks a failed read, which differs from an empty value.
        if (bytes.isNull()) {
            message = QStringLiteral("Record %1 of the file could not be read.").arg(mNextRecord + 1);
            return false;
        }
        // A date of zeros is dBASE's empty date, as blank cells are empty values.
        const bool noDate = mTable->Kind(field) == DBFTableReader::DateField && bytes.count('0') == bytes.size();
        cells.append(noDate ? QString() : Decode(bytes));
    }
    // mNextRecord counts from 0 and the reported row from 1: record 0 is row 1.
    rowNumber = ++mNextRecord;
    return true;
}

TableImport::Texts DBFImporter::ImportTexts() const
{
    TableImport::Texts texts;
    texts.kind = QStringLiteral("DBF file");
    texts.progress = "Importing file...";
    texts.noRows = QStringLiteral("The file doesn't contain any valid time stamp fields");
    texts.blanksKeepEarlierValues = true;
    return texts;
}
