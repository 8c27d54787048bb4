/*
 * Exports a geography in two passes that share one list of records. The first pass walks the
 * object chains, writes a shape for each stamp at which the object has a geometry, and notes
 * object and stamp as an Entry; the second turns the entries, in the same order, into table rows.
 * That order matters because a shapefile pairs shape and row by position alone. The shapes grow
 * under a temporary base name whose owner deletes them on every early return, and the final names
 * are taken last, the table's before the shapes'.
 */
#include "geography/ShapefileExport.h"

#include "DBFExportTable.h"
#include "ExportFileReservation.h"
#include "ExportTimeColumns.h"
#include "HilbertTree.h"
#include "KRObjectChain.h"
#include "KRProjectionInfo.h"
#include "Kestrels.h"
#include "MDatum.h"
#include "MVectorData.h"
#include "MVectorDataset.h"
#include "ShapeExportFile.h"
#include "VELT_Progress.h"
#include "geography/GeographyExportRecords.h"
#include "velt_error.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using Field = DBFExportTable::FieldType;

const char* const shapesText = "Exporting shapefile...";
const char* const tableText = "Exporting datasets...";

// Enough for the largest 32-bit unsigned index, 4294967295, which has 10 digits.
const int objectIdWidth = 10;
const int timeWidth = 11;
// A signed 64-bit plain-number time needs up to 20 characters.
const int wideTimeWidth = 20;
// A decimal dataset that needs more characters than this gets a text field instead.
const int widestDecimal = 25;
const int decimalTextWidth = 20;
// A dBASE field stores its length in one byte, so a wider text column is capped here.
const int widestText = 255;
// Progress is told about a hundred times a pass: each report lets the event loop run.
const int reportsPerPass = 100;

// One record: the object's index (its rank among the chains, which is also the "ObjectId") over
// one stamp.
struct Entry
{
    // Also the position of the object's value in each dataset's container during the second pass.
    unsigned object;
    TimeStamp stamp;
};

// How a dataset's values are stored; DecimalAsText is for decimals too wide for a numeric field.
enum class Column { Decimal, DecimalAsText, Integer, Text };

// On POSIX systems rename replaces an existing target, which QFile::rename refuses to do. Both
// names lie in the same folder, so the move never crosses file systems.
bool MoveOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The ".shp" and ".shx" files (and the ".prj") under a temporary base name beside the target,
// removed unless published.
class TemporaryShapes
{
public:
    // The file is closed before the removals because some platforms refuse to delete an open file.
    // After a successful Publish the temporary names are gone and the removals find nothing.
    ~TemporaryShapes()
    {
        mFile.Close();
        if (!mBase.isEmpty()) {
            for (const char* extension : { ".shp", ".shx", ".prj" })
                QFile::remove(mBase + QLatin1String(extension));
        }
    }

    bool Create(const QString& folder, int shapeType)
    {
        const QString name = ExportFileReservation::Reserve(folder, QStringLiteral(".shp"));
        if (name.isEmpty())
            return false;
        // The base is the reserved name without its four-character ".shp". It is set before the
        // file is created so that the destructor also cleans up when creation fails.
        mBase = name.left(name.size() - 4);
        return mFile.Create(name, shapeType);
    }

    // Adds each shape's size to the expected file length, which Close compares with the disk. A
    // point adds 8 + 20 = 28 bytes; a shape with one part and five vertices adds 8 + 44 + 4 + 80 =
    // 136.
    bool Write(const ExportShape& shape)
    {
        const int parts = shape.partStarts.size();
        const int vertices = shape.xs.size();
        if (!mFile.Write(shape.shapeType, shape.partStarts, shape.xs, shape.ys))
            return false;
        // Record header and content: a point has its type and two coordinates, a multipart shape
        // its type, box, counts, part starts and vertices.
        mShapeBytes += 8 + (shape.shapeType == 1 ? 20 : 44 + 4 * qint64(parts) + 16 * qint64(vertices));
        ++mShapes;
        return true;
    }

    // Closes both files and checks that everything shapelib was given reached them.
    bool Close()
    {
        mFile.Close();
        // After three points the ".shp" must hold 100 + 3 * 28 = 184 bytes and the ".shx" 100 + 3
        // * 8 = 124. A shorter file, as a full disk would leave, makes the export fail.
        return QFileInfo(mBase + QStringLiteral(".shp")).size() == mShapeBytes
               && QFileInfo(mBase + QStringLiteral(".shx")).size() == 100 + 8 * mShapes;
    }

    bool WriteProjection(const QByteArray& text)
    {
        QFile file(mBase + QStringLiteral(".prj"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // The flush pushes buffered bytes out while a failure can still be seen; the error state
        // is read again after closing.
        const bool written = file.write(text) == text.size() && file.flush();
        file.close();
        return written && file.error() == QFileDevice::NoError;
    }

    // Moves the files to the target's names; a ".prj" of an earlier export goes when none was written.
    bool Publish(const QString& shapes, bool withProjection)
    {
        const QString projection = ShapefileExport::Companion(shapes, ".prj");
        // The stale file goes before anything is moved, so a failure to remove it leaves the
        // earlier shapes untouched.
        if (!withProjection && QFileInfo::exists(projection) && !QFile::remove(projection))
            return false;
        const bool moved = MoveOver(mBase + QStringLiteral(".shp"), shapes)
                           && MoveOver(mBase + QStringLiteral(".shx"), ShapefileExport::Companion(shapes, ".shx"))
                           && (!withProjection || MoveOver(mBase + QStringLiteral(".prj"), projection));
        return moved;
    }

private:
    QString mBase;
    ShapeExportFile mFile;
    // Starts at the length of the file header, which is there even without a record.
    qint64 mShapeBytes = 100;
    qint64 mShapes = 0;
};

// Characters the value takes in fixed notation, sign and point included: -9999 with two decimals
// prints as "-9999.00", so 8.
int PrintedWidth(double value, int decimals) { return int(QByteArray::number(value, 'f', decimals).size()); }

// The table's dataset columns: their kinds and the values standing in for missing ones.
class DatasetColumns
{
public:
    explicit DatasetColumns(const QString& code) : mCode(code) {}

    // Creates the field for one dataset and remembers its kind. Set looks the kind up by position,
    // so datasets must be added in the order in which their values are later read. Each width also
    // leaves room for the missing code and is at least 1.
    bool Add(DBFExportTable& table, const MVectorDataset& dataset)
    {
        int width = 0;
        int decimals = 0;
        dataset.GetDataWidths(width, decimals);
        const QString name = dataset.GetDisplayName().replace(QLatin1Char(' '), QLatin1Char('_'));
        switch (dataset.GetDataType()) {
        case DataTypeCode::Integer:
            mColumns.append(Column::Integer);
            return table.AddField(name, Field::Integer, std::max({ width, mCode.length, 1 }), 0);
        case DataTypeCode::Text:
            mColumns.append(Column::Text);
            width = std::max(
                { width, mCode.length, DBFExportTable::LongestText(dataset, dataset.GetCommonTimeStamps(0), 0), 1 });
            return table.AddField(name, Field::Text, std::min(width, widestText), 0);
        default:
            if (width <= widestDecimal) {
                mColumns.append(Column::Decimal);
                // The code must fit with the field's decimals too, or its cell could not be written.
                width = std::max(
                    { width, DBFMissingCode::DigitBudget(mCode.decimal), PrintedWidth(mCode.decimal, decimals), 1 });
                return table.AddField(name, Field::Decimal, width, decimals);
            }
            // Set shortens these numbers to 20 characters, so the field is that wide, or wider if
            // the missing code is longer.
            mColumns.append(Column::DecimalAsText);
            return table.AddField(name, Field::Text, std::max(decimalTextWidth, mCode.length), 0);
        }
    }

    // Writes the value of object i into the current record, or the missing code in the form that
    // suits the column. False means the cell could not be written, and the caller then ends the
    // export.
    bool Set(DBFExportTable& table, int field, int column, const VELT_ConstDataContainer& values, int i) const
    {
        const bool missing = values.isMissing(i);
        switch (mColumns[column]) {
        case Column::Decimal: return table.SetDouble(field, missing ? mCode.decimal : values.value(i));
        case Column::DecimalAsText:
            return table.SetString(field,
                                   missing ? mCode.text : FormatNumberToWidth(values.value(i), decimalTextWidth));
        case Column::Integer:
            if (missing)
                return table.SetInteger(field, mCode.integer);
            // The table takes signed 64-bit integers. An unsigned value above 9223372036854775807
            // would turn negative in the cast, so it is refused instead.
            if (values.isUnsignedIntegerData())
                return values.uintvalue(i) <= quint64(std::numeric_limits<qint64>::max())
                       && table.SetInteger(field, qint64(values.uintvalue(i)));
            return table.SetInteger(field, values.intvalue(i));
        case Column::Text: return table.SetString(field, missing ? mCode.text : values.strvalue(i));
        }
        return false;
    }

private:
    DBFMissingCode mCode;
    QVector<Column> mColumns;
};

} // namespace

ShapefileExport::ShapefileExport(MVectorData& geography, const QString& missingCode, const QList<DataId>& datasets,
                                 const QString& fileName, qint64 start, qint64 end, const TimeStep& step,
                                 bool regularIncrements)
    : mGeography(geography), mMissingCode(missingCode), mDatasets(datasets), mFileName(fileName), mStart(start),
      mEnd(end), mStep(step), mRegular(regularIncrements)
{
}

QString ShapefileExport::Companion(const QString& fileName, const char* extension)
{
    // "Roads.SHP" with ".dbf" gives "Roads.dbf", and "roads" gives "roads.dbf". Another ending is
    // kept: "roads.txt" becomes "roads.txt.dbf".
    const bool shapes = fileName.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive);
    return (shapes ? fileName.left(fileName.size() - 4) : fileName) + QLatin1String(extension);
}

ShapefileExport::Outcome ShapefileExport::Write()
{
    Kestrels* store = mGeography.GetKestrels();
    VELT_ASSERT_MSG(store && store->GetRTree(), "The geography has no geometry");
    const int shapeType = GeographyExportRecords::ShapeTypeOf(store->GetGeographyType());
    GeographyExportRecords records(mGeography, mDatasets, mStart, mEnd, mStep, mRegular);
    const TimeFormat format = records.Format();
    const QString shapesName = Companion(mFileName, ".shp");
    const QString folder = QFileInfo(shapesName).absolutePath();

    // Declared before the first early return that follows a created file, so each return below
    // removes the temporary shapes through the destructor.
    TemporaryShapes shapes;
    if (!shapes.Create(folder, shapeType)) {
        mMessage = QStringLiteral("Unable to create SHP file");
        return Failed;
    }
    DBFExportTable table(Companion(mFileName, ".dbf"));
    if (!table.Create()) {
        mMessage = QStringLiteral("Unable to create DBF file");
        return Failed;
    }

    // The fixed fields, then one field per dataset.
    const int wide = ExportTimeColumns::IsWide(format) ? wideTimeWidth : timeWidth;
    // The second pass fills fields by counting up from 0, so the order here has to match the order
    // of the values there: the object, the times, then the datasets.
    QStringList fixed { QStringLiteral("ObjectId") };
    fixed += format == DateAndTime ? QStringList { QStringLiteral("Start date"), QStringLiteral("Start time"),
                                                   QStringLiteral("End date"), QStringLiteral("End time") }
                                   : QStringList { QStringLiteral("Start time"), QStringLiteral("End time") };
    // Once a field fails, the flag stops both loops below and one check reports the failure.
    bool fields = table.AddField(fixed[0], Field::Integer, objectIdWidth, 0);
    for (int f = 1; fields && f < fixed.size(); ++f)
        fields = table.AddField(fixed[f], Field::Integer, wide, 0, true);
    DatasetColumns columns(mMissingCode);
    for (int k = 0; fields && k < records.Datasets().size(); ++k) {
        const MVectorDataset& dataset = *records.Datasets()[k];
        fields = columns.Add(table, dataset);
        // The table's own name is read back because it can differ from the display name, for
        // example where spaces became underscores.
        if (fields)
            mFieldNames.append(dataset.GetDisplayName() + QStringLiteral(" -> ")
                               + QString::fromUtf8(table.FieldNames().last()));
    }
    if (!fields) {
        mMessage = QStringLiteral("Unable to write DBF file");
        return Failed;
    }

    // First pass: the shapes, one per object and stamp at which the object exists.
    VELT_Progress::SetProgressBarSubSection(0, 50);
    const HilbertTree* tree = store->GetRTree();
    const QMap<int, KRObjectChain*>& chains = store->GetObjectChains();
    const int chainCount = chains.size();
    // With 250 chains the step is 250 / 100 + 1 = 3, which gives 84 reports. The added 1 keeps the
    // step above zero for fewer than 100 chains.
    const int chainStep = chainCount / reportsPerPass + 1;
    QVector<Entry> entries;
    int i = 0;
    for (auto chain = chains.constBegin(); chain != chains.constEnd(); ++chain, ++i) {
        // The division is reached only inside the loop, so an empty geography never divides by
        // zero. A false result means the user cancelled.
        if (i % chainStep == 0 && !VELT_Progress::UpdateProgress(int(qint64(i) * 100 / chainCount), shapesText))
            return Cancelled;
        const unsigned object = mGeography.GetObjectId(chain.key());
        for (const TimeStamp& stamp : records.StampsOf(*chain.value(), object)) {
            const KRObjectChain::Observation observation = chain.value()->GetObservation(stamp.timeInInterval());
            // Skipping both the shape and the entry keeps the two lists in step.
            if (observation.first.IsEmpty())
                continue;
            if (!shapes.Write(records.ShapeOfRecord(*tree, observation.second, shapeType))) {
                mMessage = QStringLiteral("Unable to write SHP file");
                return Failed;
            }
            // Appended only after the shape is written, so entry r always describes shape r.
            entries.append({ object, stamp });
        }
    }
    // Checked before the table is filled, so a truncated shape file ends the export early.
    if (!shapes.Close()) {
        mMessage = QStringLiteral("Unable to write SHP file");
        return Failed;
    }

    // Second pass: the table, record by record, each record's values read from the time slice of
    // its stamp.
    VELT_Progress::SetProgressBarSubSection(50, 100);
    const int entryStep = entries.size() / reportsPerPass + 1;
    for (int r = 0; r < entries.size(); ++r) {
        if (r % entryStep == 0 && !VELT_Progress::UpdateProgress(int(qint64(r) * 100 / entries.size()), tableText))
            return Cancelled;
        const Entry& entry = entries[r];
        table.BeginRecord();
        int field = 0;
        bool written = table.SetInteger(field++, entry.object);
        // After a failed cell the && skips the remaining calls, and the check below the loops ends
        // the export.
        for (qint64 t : ExportTimeColumns::Values(format, entry.stamp))
            written = written && table.SetInteger(field++, t);
        // Index k must mean the same dataset here as it did when the columns were added.
        const QVector<VELT_ConstDataContainer>& values = records.ValuesAt(entry.stamp.timeInInterval());
        for (int k = 0; written && k < values.size(); ++k, ++field)
            written = columns.Set(table, field, k, values[k], int(entry.object));
        if (!written || !table.WriteRecord()) {
            mMessage = QStringLiteral("Unable to write DBF file");
            return Failed;
        }
    }

    const KRProjectionInfo projection = store->GetProjectionSettings();
    const bool withProjection = projection.IsValid();
    // Still under the temporary name. Without a valid projection no ".prj" is written, and Publish
    // removes one left by an earlier export.
    if (withProjection && !shapes.WriteProjection(projection.GetWKTString().toUtf8())) {
        mMessage = QStringLiteral("Unable to write PRJ file");
        return Failed;
    }
    if (!table.Commit()) {
        mMessage = QStringLiteral("Unable to write DBF file");
        return Failed;
    }
    if (!shapes.Publish(shapesName, withProjection)) {
        // The table already has its final name at this point, so it is taken back rather than left
        // without its shapes.
        QFile::remove(Companion(mFileName, ".dbf"));
        QFile::remove(Companion(mFileName, ".cpg"));
        mMessage = QStringLiteral("Unable to write SHP file");
        return Failed;
    }
    VELT_Progress::UpdateProgress(100, tableText);
    return Written;
}
