/*
 * Writes the export rows as comma-separated text or as a GEO-EAS file with tabs between the
 * values. Write drives the export: it opens the file, gathers the stamps, writes the header and
 * lets WriteRow append each row to a memory buffer. Flush empties that buffer to the file in large
 * pieces and remembers a failed write. The file is committed only when all rows and the last flush
 * succeeded.
 */
#include "DelimitedTextExport.h"

#include "ExportFailureNotice.h"
#include "ExportTimeColumns.h"
#include "MDataset.h"
#include "MVectorDataset.h"
#include "VELT_Progress.h"

#include <charconv>

namespace {

// Rows are gathered in memory and written in pieces of about this size.
const std::size_t flushSize = 1 << 20;

void AppendNumber(std::string& out, qint64 value)
{
    // 24 characters are enough, as a 64-bit integer takes at most 20 with its sign.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendNumber(std::string& out, quint64 value)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The shortest text that reads back to the same double, so that no digit of the value is lost.
void AppendDecimal(std::string& out, double value)
{
    // The shortest form of a double has at most 24 characters, such as -2.2250738585072014e-308.
    char digits[40];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The text enclosed in quotation marks, the marks inside it doubled.
void AppendQuoted(std::string& out, const QByteArray& text)
{
    out.push_back('"');
    // A cell holding 5" pipe becomes "5"" pipe", so a reader can tell an inner mark from the
    // closing one.
    for (char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

} // namespace

DelimitedTextExport::DelimitedTextExport(const QString& fileName, Dialect dialect, const QString& missingText)
    : mFile(fileName), mDialect(dialect), mSeparator(dialect == Csv ? ',' : '\t')
{
    // A flush comes only after a whole row was added, so the buffer can pass flushSize; the extra
    // room holds an ordinary row without growing.
    mBuffer.reserve(flushSize + 4096);
    // The missing text is a cell like any other: quoted when it holds a separator.
    AppendText(missingText);
    // The buffer serves as scratch space here and must be emptied again, or the missing text would
    // stand at the start of the file.
    mMissing = QByteArray::fromStdString(mBuffer);
    mBuffer.clear();
}

void DelimitedTextExport::AppendText(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bool quote = false;
    if (mDialect == Csv) {
        // A line break inside quotation marks stays part of the value.
        quote = bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r');
    } else {
        // This dialect has one line per row, so line breaks become blanks even in text that is
        // then quoted.
        bytes.replace('\r', ' ').replace('\n', ' ');
        quote = bytes.contains('\t') || bytes.contains('"');
    }
    if (quote)
        AppendQuoted(mBuffer, bytes);
    else
        mBuffer.append(bytes.constData(), std::size_t(bytes.size()));
}

void DelimitedTextExport::AppendLine(const QString& line)
{
    // A header line of GEO-EAS is one item; a line break would shift every line after it.
    QByteArray bytes = line.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    mBuffer.append(bytes.constData(), std::size_t(bytes.size()));
    mBuffer.push_back('\n');
}

void DelimitedTextExport::WriteHeader(const DatasetExportRows& rows, const QString& title)
{
    const QStringList times = ExportTimeColumns::Names(rows.Format());
    if (mDialect == Geoeas) {
        AppendLine(title);
        // The second line tells the reader how many name lines follow: 3 datasets and 2 time
        // columns give 6 with the object id. It must match the names written below.
        AppendLine(QString::number(rows.Datasets().size() + 1 + times.size()));
        AppendLine(QStringLiteral("ObjectId"));
        for (const QString& name : times)
            AppendLine(name);
        for (const MVectorDataset* dataset : rows.Datasets())
            AppendLine(dataset->GetDisplayName());
        return;
    }
    mBuffer.append("ObjectId");
    for (const QString& name : times) {
        mBuffer.push_back(',');
        mBuffer.append(name.toUtf8().constData());
    }
    for (const MVectorDataset* dataset : rows.Datasets()) {
        mBuffer.push_back(',');
        AppendText(dataset->GetDisplayName());
    }
    mBuffer.push_back('\n');
}

bool DelimitedTextExport::WriteRow(const DatasetExportRows::Row& row)
{
    AppendNumber(mBuffer, qint64(row.object));
    for (qint64 t : row.times) {
        mBuffer.push_back(mSeparator);
        AppendNumber(mBuffer, t);
    }
    for (const VELT_ConstDataContainer& values : row.values) {
        mBuffer.push_back(mSeparator);
        // Missing is tested first, so the stored value of a missing object is never written. The
        // other branches follow the container's type, with text as the last case.
        if (values.isMissing(row.object))
            mBuffer.append(mMissing.constData(), std::size_t(mMissing.size()));
        else if (values.isDecimalData())
            AppendDecimal(mBuffer, values.value(row.object));
        else if (values.isSignedIntegerData())
            AppendNumber(mBuffer, values.intvalue(row.object));
        else if (values.isUnsignedIntegerData())
            AppendNumber(mBuffer, values.uintvalue(row.object));
        else
            AppendText(values.strvalue(row.object));
    }
    mBuffer.push_back('\n');
    return Flush(false);
}

bool DelimitedTextExport::Flush(bool force)
{
    // Without force, small amounts stay in the buffer, so the last rows reach the file only
    // through the forced call in Write.
    if (!force && mBuffer.size() < flushSize)
        return true;
    const qint64 size = qint64(mBuffer.size());
    if (!mBuffer.empty() && mFile.write(mBuffer.data(), size) != size)
        mWriteFailed = true;
    // The buffer is emptied even when the write failed. mWriteFailed stays set, so later flushes
    // fail too and the export cannot be committed.
    mBuffer.clear();
    return !mWriteFailed;
}

bool DelimitedTextExport::Write(DatasetExportRows& rows, const QString& title)
{
    if (!mFile.open(QIODevice::WriteOnly)) {
        ExportFailureNotice::FileNotCreated();
        return false;
    }
    bool written = false;
    {
        // The inner block ends the progress dialog before the commit and before any failure
        // notice.
        VELT_Progress progress("Export", "Exporting datasets...", "Cancel");
        if (rows.GatherStamps(true)) {
            WriteHeader(rows, title);
            const DatasetExportRows::Outcome outcome =
                rows.WriteRows([this](const DatasetExportRows::Row& row) { return WriteRow(row); });
            written = outcome == DatasetExportRows::Done && Flush(true);
        }
    }
    if (written) {
        if (mFile.commit())
            return true;
        ExportFailureNotice::FileNotCreated();
        return false;
    }
    mFile.cancelWriting();
    // A cancelled export ends without a notice; only a failed write is reported.
    if (mWriteFailed)
        ExportFailureNotice::FileNotCreated();
    return false;
}
