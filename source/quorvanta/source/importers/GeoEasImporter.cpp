/*
 * Turns a text table into typed columns and numbered rows in two passes. Open runs ReadHeader,
 * which collects the title, the field names, the offset of the first data line and the delimiter,
 * and then VerifyFile, which walks the rows through NextRow to settle the types and the last row
 * number. VerifyFile ends by rewinding, so the next call of NextRow starts at the first data row.
 * Both passes share the open file, the delimiter and the row counter. A rejected header, a bad row
 * or a cancel goes through Fail, which closes the file.
 */
#include "importers/GeoEasImporter.h"

#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "importers/CellText.h"
#include "importers/ImportSteps.h"
#include "importers/UniqueFieldNames.h"

#include <climits>
#include <cmath>
#include <memory>

namespace {
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void DropCarriageReturn(QByteArray& line)
{
    if (line.endsWith('\r'))
        line.chop(1);
}

// The type that the field keeps once the cell's text is seen: integers that do not fit 32 bits
// are typed decimal, so that no value is cut when it is stored.
int TypeAfter(int type, const QString& text)
{
    // Types only widen, from integer to decimal to text: text is final, and an integer cell leaves
    // a decimal column decimal. The cells 7, 2.5 and 9 give integer, decimal, decimal; 3000000000
    // misses the 32-bit range and gives decimal.
    if (type == kText)
        return kText;
    bool ok = false;
    const qlonglong integer = text.toLongLong(&ok);
    if (ok && integer >= INT_MIN && integer <= INT_MAX)
        return type;
    const double decimal = text.toDouble(&ok);
    if (ok && std::isfinite(decimal))
        return kDecimal;
    return kText;
}

// Progress only when a caller shows a progress box; false when the user cancelled.
bool Progress(qint64 done, qint64 total, const char* text)
{
    if (!VELT_Progress::UsingProgressBar())
        return true;
    return VELT_Progress::UpdateProgress(total > 0 ? int(done * 100 / total) : 0, text);
}
} // namespace

GeoEasImporter::GeoEasImporter(const QString& fileName) : TableFileImporter(fileName) {}

GeoEasImporter::~GeoEasImporter() = default;

char GeoEasImporter::DetectDelimiter(const QByteArray& line)
{
    bool quoted = false;
    for (char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ',' || c == '\t'))
            return c;
    }
    return ' ';
}

// A field is collected as bytes and decoded once it is complete. With a space delimiter a run of
// white space counts as one separator, while two commas in a row enclose an empty field: a,,b has
// three fields. A line that ends in a space yields one more, empty field, which NextRow cuts off.
QStringList GeoEasImporter::SplitLine(const QByteArray& line, char delimiter)
{
    QStringList fields;
    QByteArray field;
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        const char c = line[i];
        if (c == delimiter) {
            // A space at the very start separates nothing, so no empty first field is made.
            if (!(delimiter == ' ' && i == 0))
                fields.append(CellText::Decode(field).trimmed());
            field.clear();
            if (delimiter == ' ') {
                while (i + 1 < size && IsSpace(line[i + 1]))
                    ++i;
            }
        } else if (c == '"') {
            // A quoted stretch is copied whole, which keeps its delimiters and drops the quotes.
            // Without a closing quote it runs to the end of the line, and setting i to size ends
            // the loop.
            const int close = line.indexOf('"', i + 1);
            const int end = close < 0 ? size : close;
            field.append(line.constData() + i + 1, end - i - 1);
            i = end;
        } else {
            field.append(c);
        }
    }
    fields.append(CellText::Decode(field).trimmed());
    return fields;
}

void GeoEasImporter::Fail()
{
    mFile.Close();
    ClearFields();
}

bool GeoEasImporter::Open(QString& message)
{
    bool opened = false;
    const bool ran = ErrorReporting::RunCommand(QStringLiteral("opening the file"), [&] {
        {
            // The box made here is destroyed with this block, before VerifyFile starts.
            std::unique_ptr<VELT_Progress> box;
            if (!VELT_Progress::UsingProgressBar())
                box.reset(new VELT_Progress("Import", "Opening text file...", "Cancel"));
            opened = ReadHeader(message);
        }
        opened = opened && VerifyFile(message);
    });
    // The command may have stopped halfway, so opened says nothing here: the file is closed and
    // any message set so far is replaced.
    if (!ran) {
        Fail();
        message = QStringLiteral("Internal error");
        return false;
    }
    return opened;
}

bool GeoEasImporter::ReadHeader(QString& message)
{
    message.clear();
    // Names and column indices are appended below, so a repeated Open has to start from cleared
    // fields.
    Fail();
    if (!mFile.Open(mFileName)) {
        message = mFileName + QStringLiteral(" could not be opened");
        return false;
    }
    QByteArray line;
    bool ended = false;
    mTitle.clear();
    if (mFile.ReadLine(line, &ended)) {
        DropCarriageReturn(line);
        mTitle = CellText::Decode(line).trimmed();
    }
    qint64 fieldCount = 0;
    if (ended && mFile.ReadLine(line, &ended))
        fieldCount = line.trimmed().toLongLong();
    if (fieldCount < 2) {
        message = QStringLiteral("The file must contain at least two data fields.");
        Fail();
        return false;
    }
    // Every field is offered as a dataset of the new geography: more fields than it can hold are
    // refused before their names are read.
    if (fieldCount > ImportSteps::kMostDatasets) {
        message = ImportSteps::NoMoreDatasetsMessage();
        Fail();
        return false;
    }
    // The count is bounded by the lines the file holds: reading stops at its end.
    UniqueFieldNames names;
    for (qint64 i = 0; i < fieldCount; ++i) {
        if (!ended || !mFile.ReadLine(line, &ended)) {
            message = QStringLiteral("The file contains no data.");
            Fail();
            return false;
        }
        DropCarriageReturn(line);
        mFieldNames.append(names.Take(CellText::Decode(line).trimmed()));
        mColumnIndices.append(int(i));
    }
    if (!ended) {
        message = QStringLiteral("The file contains no data.");
        Fail();
        return false;
    }
    // Taken before the first data line is read: that line is read here just to detect the
    // delimiter, and again later as row 1.
    mDataStart = mFile.Position();
    mDelimiter = ' ';
    if (mFile.ReadLine(line)) {
        DropCarriageReturn(line);
        mDelimiter = DetectDelimiter(line);
    }
    return true;
}

bool GeoEasImporter::VerifyFile(QString& message)
{
    message.clear();
    if (!mFile.IsOpen()) {
        message = QStringLiteral("The file is not open");
        return false;
    }
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Verifying file...");
    const int fieldCount = mFieldNames.size();
    // Integer is the narrowest type to start from. Empty cells are passed over below, so a column
    // without values stays integer.
    mFieldTypes.fill(kInteger, fieldCount);
    const qint64 bytes = mFile.Size() - mDataStart;
    QStringList cells;
    int row = 0;
    QString rowMessage;
    if (!Rewind(message))
        return false;
    while (NextRow(cells, row, rowMessage)) {
        for (int i = 0; i < fieldCount; ++i) {
            if (!cells[i].isEmpty())
                mFieldTypes[i] = TypeAfter(mFieldTypes[i], cells[i]);
        }
        // A cancel returns with message still empty, which sets it apart from the other failures
        // here.
        if (!Progress(mFile.Position() - mDataStart, bytes, "Verifying file...")) {
            Fail();
            return false;
        }
    }
    if (!rowMessage.isEmpty()) {
        message = rowMessage;
        Fail();
        return false;
    }
    // This is the number of the last row with data, not a count of such rows: if the second of
    // three lines is blank, it is 3. Blank lines after the last row are not included.
    mLineCount = row;
    return Rewind(message);
}

bool GeoEasImporter::Rewind(QString& message)
{
    // Row numbers are counted while reading, so the counter has to go back together with the file
    // position.
    mRowNumber = 0;
    if (mFile.Seek(mDataStart))
        return true;
    message = mFileName + QStringLiteral(" could not be read");
    return false;
}

// Hands out the next row with exactly one cell per field. False means the end of the data if
// message is untouched and an error if it is set, so callers must pass in an empty message.
bool GeoEasImporter::NextRow(QStringList& cells, int& rowNumber, QString& message)
{
    const int fieldCount = mFieldNames.size();
    QByteArray line;
    while (mFile.ReadLine(line)) {
        if (mRowNumber == INT_MAX) {
            message = QStringLiteral("The file holds too many rows.");
            return false;
        }
        // Blank lines are counted too, so row numbers match the lines that follow the header.
        ++mRowNumber;
        DropCarriageReturn(line);
        if (line.isEmpty())
            continue;
        cells = SplitLine(line, mDelimiter);
        if (cells.size() < fieldCount) {
            message = QString::asprintf("Data row %d contains only %d fields (%d expected).", mRowNumber,
                                        int(cells.size()), fieldCount);
            if (line.count('"') % 2 != 0)
                message += QStringLiteral("  Make sure there are no unmatched quotation marks.");
            return false;
        }
        cells.erase(cells.begin() + fieldCount, cells.end());
        rowNumber = mRowNumber;
        return true;
    }
    // The overlong line was not counted, hence the + 1 below; the shift by 20 turns bytes into
    // megabytes.
    if (mFile.LineTooLong())
        message =
            QString::asprintf("Data row %d is longer than %d MB.", mRowNumber + 1, TextLineReader::kLongestLine >> 20);
    return false;
}

TableImport::Texts GeoEasImporter::ImportTexts() const
{
    TableImport::Texts texts;
    texts.kind = QStringLiteral("text file");
    texts.progress = "Importing text file...";
    texts.noRows = QStringLiteral("The file doesn't contain any valid object time stamps");
    texts.headerText = mTitle;
    return texts;
}
