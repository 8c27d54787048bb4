/*
 * Reads a workbook into typed table fields and then hands its rows, as texts, to the table import.
 * Opening runs in a fixed order: the workbook is parsed, the header row gives the fields and their
 * worksheet columns, and a pass over all blocks settles each field's type. The import walks the
 * blocks again through Rewind and NextRow, and the row it stands on also supplies the time stamp.
 * Both passes skip the header row by its row number, and Close drops all that an open has built.
 */
#include "importers/XLSImporter.h"

#include "VELT_Progress.h"
#include "importers/CompoundDocument.h"
#include "importers/ImportPrompts.h"
#include "importers/ImportSteps.h"
#include "importers/UniqueFieldNames.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <exception>

namespace {
// These three are the data type codes of the import fields, the same that ConvertDatumToDataType
// takes.
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;
constexpr int kTextFormat = 49; // the built-in "@" number format
constexpr int kRowsPerBlock = 32;

// False means that the user cancelled; without a progress bar nothing can cancel, so the answer is
// true.
bool Progress(int done, int total, const char* text)
{
    if (!VELT_Progress::UsingProgressBar())
        return true;
    // The product is formed in 64 bits because done * 100 would overflow an int from about 21
    // million on. Block 3 of 8 shows 37 percent.
    return VELT_Progress::UpdateProgress(total > 0 ? int(qint64(done) * 100 / total) : 0, text);
}

// Numbers as text for a reader: up to 15 significant digits, as doubles shown elsewhere.
QString ShortNumber(const MDatum& value)
{
    if (value.type() == MDatum::Integer)
        return value.toString();
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives "0.3", not 0.30000000000000004.
    QString text = QString::number(value.toDouble(), 'g', 15);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

// The pointer leads into the row's own cells, so it lasts only while that row lives unchanged;
// null means the row has no such cell.
const BiffWorkbook::SheetCell* CellAt(const BiffWorkbook::SheetRow& row, int column)
{
    const auto it = row.cells.constFind(column);
    return it == row.cells.constEnd() ? nullptr : &it.value();
}
} // namespace

XLSImporter::XLSImporter(const QString& fileName) : TableFileImporter(fileName) {}

XLSImporter::~XLSImporter() = default;

void XLSImporter::Close()
{
    mWorkbook.reset();
    mDateCells.reset();
    mFieldColumns.clear();
    mHeaderRow = -1;
    mBlockRows.clear();
    ClearFields();
}

bool XLSImporter::Open(QString& message)
{
    // The steps are joined with && because each relies on the one before: labels need the
    // workbook, and the type pass needs the field columns and the header row.
    return ImportSteps::OpenWithProgress(
        QStringLiteral("opening the Excel file"), "Opening Excel file...",
        [&] { return ReadWorkbook(message) && ReadLabels(message) && VerifyFile(message); }, message,
        [this] { Close(); });
}

bool XLSImporter::ReadWorkbook(QString& message)
{
    message.clear();
    // Clearing first lets an importer be opened again without fields or columns of the earlier
    // open remaining.
    Close();
    QFile file(mFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Couldn't open file ") + mFileName;
        return false;
    }
    // The whole document is held while it is read; a file no byte array can hold is no workbook.
    if (file.size() >= qint64(INT_MAX) / 2) {
        message = CompoundDocument::Message(CompoundDocument::Damaged);
        return false;
    }
    try {
        const QByteArray bytes = file.readAll();
        file.close();
        QByteArray stream;
        bool littleEndian = true;
        const CompoundDocument::Status document = CompoundDocument::ReadWorkbookStream(bytes, stream, littleEndian);
        if (document != CompoundDocument::Ok) {
            message = CompoundDocument::Message(document);
            return false;
        }
        // The workbook stays local until its globals are read and the date cells are built, since
        // IsValid answers true as soon as mWorkbook is set.
        auto workbook = std::make_unique<BiffWorkbook>(stream, littleEndian);
        const BiffWorkbook::Status globals = workbook->ReadGlobals();
        if (globals != BiffWorkbook::Ok) {
            message = BiffWorkbook::Message(globals);
            return false;
        }
        // Some writers store the general format as a format string of its own; it shows no date.
        QMap<int, QString> formats = workbook->Formats();
        // Erasing gives the iterator of the next entry, so the loop steps forward itself only when
        // it keeps one.
        for (auto it = formats.begin(); it != formats.end();) {
            if (it.value().trimmed().compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
                it = formats.erase(it);
            else
                ++it;
        }
        // This must come before the move below, which empties the local pointer that Uses1904 is
        // asked through.
        mDateCells = std::make_unique<ExcelDateCells>(formats, workbook->Uses1904());
        mWorkbook = std::move(workbook);
    } catch (const std::exception&) {
        // An exception, such as a failed allocation for a large file, ends here as an ordinary
        // failed open with nothing half-built left.
        Close();
        message = QStringLiteral("An internal error occurred parsing the Excel file");
        return false;
    }
    return true;
}

bool XLSImporter::ReadLabels(QString& message)
{
    QList<BiffWorkbook::SheetRow> first;
    // Only the first block is needed for the labels. A sheet without blocks leaves the list empty
    // and gets the message about missing rows.
    if (mWorkbook->BlockCount() > 0 && !mWorkbook->ReadBlock(0, first)) {
        message = BiffWorkbook::Message(BiffWorkbook::Damaged);
        Close();
        return false;
    }
    if (first.isEmpty()) {
        message = QStringLiteral("No data rows found");
        Close();
        return false;
    }
    const BiffWorkbook::SheetRow& header = first.first();
    // This counts the cells of the header row alone, so a sheet with one label is refused even if
    // its later rows are wider.
    if (header.cells.size() < 2) {
        message = QStringLiteral("The file must contain at least two data columns.");
        Close();
        return false;
    }
    mHeaderRow = header.row;
    UniqueFieldNames names;
    int k = 0;
    // Field indices run without gaps while labelled columns may have them: if the second label
    // taken stands in worksheet column 2, field 1 maps to column 2. Everything after this works
    // with field indices and goes through mFieldColumns to reach a cell.
    for (const BiffWorkbook::SheetCell& cell : header.cells) {
        // A header cell may hold a number, such as a year; 2010 becomes the label "2010".
        QString label = cell.value.type() == MDatum::Text ? cell.value.toString() : ShortNumber(cell.value);
        label = label.trimmed();
        if (label.isEmpty())
            label = QStringLiteral("Column %1").arg(k + 1);
        mColumnIndices.append(k);
        mFieldNames.append(names.Take(label));
        mFieldColumns.insert(k, cell.column);
        ++k;
    }
    return true;
}

bool XLSImporter::VerifyFile(QString& message)
{
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Verifying file...");
    // The map is turned round here because the pass below meets cells by column and needs their
    // field.
    QHash<int, int> fieldOfColumn;
    for (auto it = mFieldColumns.constBegin(); it != mFieldColumns.constEnd(); ++it)
        fieldOfColumn.insert(it.value(), it.key());
    const int fields = mFieldNames.size();
    QVector<bool> text(fields, false);
    QVector<bool> decimal(fields, false);
    QSet<int> unlabelled;
    const int blocks = mWorkbook->BlockCount();
    QList<BiffWorkbook::SheetRow> rows;
    for (int block = 0; block < blocks; ++block) {
        // Checked before each block: the bar's reaching its end would reset a cancel unseen.
        if (!Progress(block, blocks, "Verifying file...")) {
            Close();
            // A cancel returns false with an empty message, whereas a damaged block sets one.
            message.clear();
            return false;
        }
        if (!mWorkbook->ReadBlock(block, rows)) {
            message = BiffWorkbook::Message(BiffWorkbook::Damaged);
            Close();
            return false;
        }
        for (const BiffWorkbook::SheetRow& row : rows) {
            // The labels are usually text, so counting this row would turn nearly every field into
            // a text field.
            if (row.row == mHeaderRow)
                continue;
            for (const BiffWorkbook::SheetCell& cell : row.cells) {
                const int field = fieldOfColumn.value(cell.column, -1);
                if (field < 0) {
                    // A set keeps a column once, however many rows have a value in it.
                    unlabelled.insert(cell.column);
                    continue;
                }
                const MDatum::DataTypes kind = cell.value.type();
                // A number in a cell formatted as text makes its field text, as does a cell whose
                // value is neither an integer nor a decimal.
                if (cell.format == kTextFormat || (kind != MDatum::Integer && kind != MDatum::Double))
                    text[field] = true;
                else if (kind == MDatum::Double)
                    decimal[field] = true;
            }
        }
    }
    mFieldTypes.resize(fields);
    // The widest kind seen wins: 3 and 4.5 make a decimal field, and one further cell "n/a" makes
    // it text. A labelled column without any values ends as integer.
    for (int i = 0; i < fields; ++i)
        mFieldTypes[i] = text[i] ? kText : decimal[i] ? kDecimal : kInteger;
    if (!unlabelled.isEmpty()) {
        QList<int> columns = unlabelled.values();
        // The set has no order of its own, so the columns are sorted for the message.
        std::sort(columns.begin(), columns.end());
        WarnUnlabelled(columns);
    }
    return true;
}

void XLSImporter::WarnUnlabelled(const QList<int>& columns) const
{
    if (columns.size() == 1) {
        // Columns are counted from 0 inside and from 1 for the user. The warning does not fail the
        // open; the columns are merely left out.
        ImportPrompts::warning(QStringLiteral("Missing column labels"),
                               QStringLiteral("Column %1 will be skipped because it has no label in the header row")
                                   .arg(columns.first() + 1));
        return;
    }
    QStringList numbers;
    for (int column : columns)
        numbers.append(QString::number(column + 1));
    ImportPrompts::warning(QStringLiteral("Missing column labels"),
                           QStringLiteral("Several columns will be skipped because they have no label in the header "
                                          "row:\nColumns ")
                               + numbers.join(QStringLiteral(", ")));
}

bool XLSImporter::Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                         QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    // The options and the fallback stamp must be in place before the base import runs, because the
    // row stamps it asks for through CurrentRowStamp are made from them.
    mOptions = options;
    mStaticStamp = options.geographyTimeStamp.isValid() ? options.geographyTimeStamp : TimeStamp(qint64(0));
    return TableFileImporter::Import(options, datasetGroups, errorMessage, newDatasets, resultGeography);
}

const BiffWorkbook::SheetCell* XLSImporter::CellOfField(const BiffWorkbook::SheetRow& row, int field) const
{
    const auto it = mFieldColumns.constFind(field);
    return it == mFieldColumns.constEnd() ? nullptr : CellAt(row, it.value());
}

TimeStamp XLSImporter::GetRowTimeStamp(const BiffWorkbook::SheetRow& row) const
{
    const ImportOptions& o = mOptions;
    if (!o.timeStampsFromFields)
        return mStaticStamp;
    if (!mDateCells)
        return TimeStamp::Invalid;
    // DateOnly needs no time cells, DateAndTime needs all four cells, and any other format needs
    // the two time cells only.
    const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
    const bool times = o.timeFormat != DateOnly;
    const BiffWorkbook::SheetCell* startDate = dates ? CellOfField(row, o.startDateColumn) : nullptr;
    const BiffWorkbook::SheetCell* endDate = dates ? CellOfField(row, o.endDateColumn) : nullptr;
    const BiffWorkbook::SheetCell* startTime = times ? CellOfField(row, o.startTimeColumn) : nullptr;
    const BiffWorkbook::SheetCell* endTime = times ? CellOfField(row, o.endTimeColumn) : nullptr;
    // Only cells the format calls for can make the stamp invalid; the others stay null and are
    // passed on as such.
    if ((dates && (!startDate || !endDate)) || (times && (!startTime || !endTime)))
        return TimeStamp::Invalid;
    TimeStamp stamp;
    if (!mDateCells->BuildTimeStamp(o.timeFormat, startDate, startTime, endDate, endTime, o.inclusiveStart,
                                    o.inclusiveEnd, stamp))
        return TimeStamp::Invalid;
    return stamp;
}

// The field's type decides the digits: 0.1 is written as "0.10000000000000001" for a decimal
// field, which reads back as the same double, but as "0.1" for a text field.
QString XLSImporter::CellText(const BiffWorkbook::SheetCell& cell, int type) const
{
    const MDatum& value = cell.value;
    if (value.type() == MDatum::Text)
        return value.toString();
    if (value.type() != MDatum::Integer && value.type() != MDatum::Double)
        return QString();
    // Decimals are written in full so that the import reads back the very number of the cell.
    if (type == kDecimal && value.type() == MDatum::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return ShortNumber(value);
}

bool XLSImporter::Rewind(QString& message)
{
    message.clear();
    // One before the first block, since NextRow advances before it reads; the empty row list makes
    // it do so at once.
    mBlock = -1;
    mBlockRows.clear();
    mNextInBlock = 0;
    mCurrentRow = BiffWorkbook::SheetRow();
    return mWorkbook != nullptr;
}

bool XLSImporter::NextRow(QStringList& cells, int& rowNumber, QString& message)
{
    // The outer loop goes round again when a block is used up, so a block that holds no rows, or
    // just the header, is passed over without ending the walk.
    for (;;) {
        while (mNextInBlock < mBlockRows.size()) {
            const BiffWorkbook::SheetRow& row = mBlockRows[mNextInBlock++];
            if (row.row == mHeaderRow)
                continue;
            // A copy is kept because the block's list is refilled later, while CurrentRowStamp
            // still needs the row.
            mCurrentRow = row;
            cells.clear();
            // Every field gets an entry, empty where the row has no cell, so that positions in the
            // list match field indices.
            for (int field = 0; field < mFieldNames.size(); ++field) {
                const BiffWorkbook::SheetCell* cell = CellOfField(row, field);
                cells.append(cell ? CellText(*cell, mFieldTypes.value(field, kText)).trimmed() : QString());
            }
            // Rows are numbered as spreadsheet programs show them, the first row being 1.
            rowNumber = row.row + 1;
            return true;
        }
        // The end of the sheet returns false and leaves the message as it was; a damaged block
        // returns false with a message.
        if (mBlock + 1 >= mWorkbook->BlockCount())
            return false;
        ++mBlock;
        mNextInBlock = 0;
        if (!mWorkbook->ReadBlock(mBlock, mBlockRows)) {
            message = BiffWorkbook::Message(BiffWorkbook::Damaged);
            return false;
        }
    }
}

int XLSImporter::RowCountHint() const
{
    // An estimate from full blocks, header row included: 10 blocks give 320. It is capped because
    // the product may exceed an int.
    return mWorkbook ? int(qMin<qint64>(INT_MAX, qint64(mWorkbook->BlockCount()) * kRowsPerBlock)) : 0;
}

bool XLSImporter::CurrentRowStamp(TimeStamp& stamp) const
{
    // The result is true even when the row has no usable stamp; the stamp itself is then
    // TimeStamp::Invalid.
    stamp = GetRowTimeStamp(mCurrentRow);
    return true;
}

TableImport::Texts XLSImporter::ImportTexts() const
{
    TableImport::Texts texts;
    // The same advice ends all three messages about a file with nothing usable.
    const QString verify = QStringLiteral(".  Verify the values aren't missing or are formulas");
    texts.kind = QStringLiteral("Excel file");
    texts.progress = "Importing Excel file...";
    texts.noRows = QStringLiteral("The file doesn't contain any rows with valid coordinates and time stamps") + verify;
    texts.noStamps = QStringLiteral("The file doesn't contain any valid object time stamps") + verify;
    texts.noCoordinates = QStringLiteral("The file doesn't contain any valid coordinates") + verify;
    texts.formulaCells = true;
    return texts;
}
