/*
 * Pairs a Gauss header file with its data file and hands the rows to the table import as text
 * cells. Open finds the two names, reads the header, counts the rows and publishes the fields;
 * Rewind then opens the data file, and NextRow steps through it with mNextRow as the shared
 * position. A non-empty data file name is what marks the importer as valid, so a failed Open
 * clears it.
 */
#include "importers/GaussImporter.h"

#include "importers/ImportSteps.h"
#include "importers/SiblingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>

// The file names are set when the data set is opened: an importer that was never opened is not valid.
GaussImporter::GaussImporter(const QString& fileName) : TableFileImporter(fileName) {}

GaussImporter::~GaussImporter() = default;

bool GaussImporter::Open(QString& message)
{
    mGeographyType = 0;
    // ReadDataSet runs only when Pair has succeeded, as it needs both file names.
    const bool opened = ImportSteps::OpenWithProgress(
        QStringLiteral("opening the file"), "Opening Gauss file...",
        [&] { return Pair(message) && ReadDataSet(message); }, message, [&] { Forget(); });
    if (!opened)
        Forget();
    return opened;
}

void GaussImporter::Forget()
{
    mHeaderFileName.clear();
    mDataFileName.clear();
    mDataSet.CloseData();
    ClearFields();
}

bool GaussImporter::Pair(QString& message)
{
    message.clear();
    ClearFields();
    // Both names start as the chosen file, which is right for a data file with its own header; the
    // branches below replace one of them when a partner file is found.
    mHeaderFileName = mDataFileName = mFileName;
    const QFileInfo info(mFileName);
    const QString suffix = info.suffix().toUpper();
    if (suffix == QLatin1String("DAT")) {
        // A header file beside the data file takes precedence, and the data file's first word is
        // then not looked at.
        const QString header = SiblingFile::Find(info.path(), info.completeBaseName() + QStringLiteral(".DHT"));
        if (!header.isEmpty()) {
            mHeaderFileName = header;
            return true;
        }
        QFile file(mFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            message = QStringLiteral("Couldn't open file ") + info.fileName();
            return false;
        }
        // A file shorter than one word reads as zeros, as the header reader reads it.
        uchar word[2] = { 0, 0 };
        file.read(reinterpret_cast<char*>(word), 2);
        // Without a header file, only a first word of 0 or 0xFFFF lets the data file serve as its
        // own header.
        if (!GaussDataSet::StartsOwnHeader(qFromLittleEndian<quint16>(word))) {
            message = QStringLiteral("%1 requires an associated header file").arg(info.fileName());
            return false;
        }
    } else if (suffix == QLatin1String("DHT")) {
        mDataFileName = SiblingFile::Find(info.path(), info.completeBaseName() + QStringLiteral(".DAT"));
        if (mDataFileName.isEmpty()) {
            message = QStringLiteral("%1 requires an associated DAT file").arg(info.fileName());
            return false;
        }
    }
    return true;
}

bool GaussImporter::ReadDataSet(QString& message)
{
    // The header must come first, because counting rows needs its record length and data offset.
    if (!mDataSet.ReadHeader(mHeaderFileName, message) || !mDataSet.CountRows(mDataFileName, message))
        return false;
    mFieldNames = mDataSet.FieldNames();
    mFieldTypes = mDataSet.FieldTypes();
    for (int i = 0; i < mFieldNames.size(); ++i)
        mColumnIndices.append(i);
    return true;
}

QString GaussImporter::ImportFileName() const { return QFileInfo(mDataFileName).fileName(); }

TableImport::Texts GaussImporter::ImportTexts() const
{
    TableImport::Texts texts;
    texts.kind = QStringLiteral("Gauss file");
    texts.progress = "Importing Gauss file...";
    texts.noRows = QStringLiteral("No valid points were found");
    texts.stampWarning = QStringLiteral("Some rows will be skipped due to invalid time stamps:\nRows ");
    return texts;
}

bool GaussImporter::Rewind(QString& message)
{
    mNextRow = 0;
    if (!IsValid()) {
        message = QStringLiteral("The file has not been opened");
        return false;
    }
    return mDataSet.OpenData(mDataFileName, message);
}

bool GaussImporter::NextRow(QStringList& cells, int& rowNumber, QString& message)
{
    // At the end of the rows the message is left untouched, whereas a failed read sets it; both
    // return false.
    if (mNextRow >= mDataSet.Rows())
        return false;
    if (!mDataSet.ReadRow(mNextRow, mRowValues)) {
        message = QStringLiteral("Row %1 of the file could not be read.").arg(mNextRow + 1);
        return false;
    }
    cells.clear();
    for (const MDatum& value : mRowValues)
        cells.append(CellOf(value));
    // The increment comes first, so the row at index 0 is reported as row 1 and the position
    // already points to the next row.
    rowNumber = ++mNextRow;
    return true;
}

QString GaussImporter::CellOf(const MDatum& value)
{
    switch (value.type()) {
    // The cast back to signed restores negative numbers: 18446744073709551615 becomes -1.
    case MDatum::Integer: return QString::number(qint64(quint64(value)));
    case MDatum::Double: {
        // Seventeen digits give the double back exactly; a NaN or infinity is no value.
        const double number = double(value);
        return std::isfinite(number) ? QString::number(number, 'g', 17) : QString();
    }
    case MDatum::Text: return QString::fromUtf8(value.byteArray()).trimmed();
    default: return QString();
    }
}
