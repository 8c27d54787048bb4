/*
 * Opens a shapefile together with its dBASE table and hands the import itself to ShapefileImport.
 * Open reads the geography kind and the importable columns into members; Import passes the columns
 * on, so Open must have succeeded before it. TableFile, ConvertKRDatum and GetObjectTimeStamp also
 * serve ShapefileImport. The last is given to the geometry builder as a callback and finds its
 * stamps through a thread-local pointer that RecordStampsInUse sets.
 */
#include "importers/ShapefileImporter.h"

#include "importers/DBFEncoding.h"
#include "DBFTableReader.h"
#include "importers/ImportSteps.h"
#include "importers/ShapefileImport.h"
#include "importers/UniqueFieldNames.h"
#include "importers/CellText.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QtEndian>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Not owned. GetObjectTimeStamp has no argument through which the stamps could be passed, so it
// finds them here. One pointer per thread keeps imports on different threads from seeing each
// other's stamps.
thread_local const ShapefileImporter::RecordStamps* tStampsInUse = nullptr;

// The shape type in the main file's header: the file code 9994 (big-endian) at byte 0 and the type
// (little-endian) at byte 32 of its 100-byte header. -1 when the file is no shapefile, with the
// reason.
int ShapeTypeOf(const QString& fileName, QString& reason)
{
    const QString name = QFileInfo(fileName).fileName();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = QStringLiteral("%1 can't be read: %2.").arg(name, file.errorString());
        return -1;
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100) {
        reason = QStringLiteral("%1 holds %2 bytes, fewer than the 100 bytes of a shapefile's header.")
                     .arg(name)
                     .arg(header.size());
        return -1;
    }
    if (qFromBigEndian<qint32>(header.constData()) != 9994) {
        reason =
            QStringLiteral("%1 is not a shapefile: it does not begin with the shapefile file code 9994.").arg(name);
        return -1;
    }
    return qFromLittleEndian<qint32>(header.constData() + 32);
}
} // namespace

ShapefileImporter::ShapefileImporter(const QString& fileName) : VectorFileImporter(0), mFileName(fileName) {}

ShapefileImporter::~ShapefileImporter() = default;

// Only a .shp ending, in either case, is replaced: "roads.shp" gives "roads.DBF", and a name with
// another ending comes back unchanged.
QString ShapefileImporter::TableName(const QString& shapefileName)
{
    if (shapefileName.endsWith(QStringLiteral(".SHP"), Qt::CaseInsensitive))
        return shapefileName.left(shapefileName.size() - 4) + QStringLiteral(".DBF");
    return shapefileName;
}

QString ShapefileImporter::TableFile(const QString& shapefileName)
{
    const QString name = TableName(shapefileName);
    const QFileInfo info(name);
    if (info.exists())
        return name;
    // Name filters without QDir::CaseSensitive ignore case.
    const QStringList matches = info.dir().entryList({ info.fileName() }, QDir::Files);
    // On a case-sensitive file system the table may be stored as roads.dbf, which the listing
    // finds. With no match or several, the name that doesn't exist is returned, and the callers'
    // own existence check reports it.
    return matches.size() == 1 ? info.dir().filePath(matches.first()) : name;
}

// The results don't follow the file's numbering: a polyline, 3 in the file, gives 3, but a
// polygon, 5 in the file, gives 2. Measured shapes count as their plain ones, and 0 stands for a
// type not listed.
int ShapefileImporter::GeographyKindOf(int shapeType)
{
    switch (shapeType) {
    case 1:  // point
    case 8:  // multipoint
    case 21: // point M
    case 28: // multipoint M
        return 1;
    case 3:  // polyline
    case 23: // polyline M
        return 3;
    case 5:  // polygon
    case 25: // polygon M
        return 2;
    default: return 0;
    }
}

bool ShapefileImporter::Open(QString& message)
{
    return ImportSteps::OpenWithProgress(
        QStringLiteral("opening the shapefile"), "Opening Shapefile...", [&] { return ReadShapefileInfo(message); },
        message);
}

// The column lists are gathered in locals and assigned after the last check that can fail.
bool ShapefileImporter::ReadShapefileInfo(QString& message)
{
    message.clear();
    const QString tableName = TableFile(mFileName);
    if (!QFileInfo::exists(tableName)) {
        message = QStringLiteral("Couldn't find associated dbf file");
        return false;
    }
    DBFTableReader table(tableName);
    if (!table.IsOpen()) {
        message = QStringLiteral("Couldn't open associated dbf file");
        return false;
    }
    QString reason;
    const int shapeType = ShapeTypeOf(mFileName, reason);
    if (shapeType < 0) {
        message = QStringLiteral("Couldn't open shapefile\n") + reason;
        return false;
    }
    // A failed open keeps what an earlier one found.
    const int kind = GeographyKindOf(shapeType);
    if (kind != 0)
        mGeographyType = kind;

    QTextCodec* codec = DBFEncoding::CodecFor(table.CodePage());
    QVector<int> fields;
    QVector<int> types;
    QStringList names;
    UniqueFieldNames unique;
    for (int field = 0; field < table.FieldCount(); ++field) {
        const int type = ImportSteps::DBFColumnType(table, field);
        // Skipped fields make a column's place differ from its field number. The three lists grow
        // together and must stay parallel.
        if (type == 0)
            continue;
        const QByteArray name = table.NameBytes(field);
        fields.append(field);
        types.append(type);
        // Trimmed before Take, so that names differing only in padding arrive there as equals.
        names.append(unique.Take((codec ? codec->toUnicode(name) : CellText::Decode(name)).trimmed()));
    }
    mFieldIds = fields;
    mDataTypes = types;
    mColumnNames = names;
    mIsOpen = true;
    return true;
}

bool ShapefileImporter::Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                               QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    // Reset first, so the early return below leaves no results of a previous call behind.
    resultGeography = nullptr;
    newDatasets.clear();
    if (!mIsOpen) {
        errorMessage = QStringLiteral("The file has not been opened");
        return false;
    }
    ShapefileImport::Columns columns { mFieldIds, mDataTypes, mColumnNames };
    ShapefileImport import(mFileName, columns);
    return import.Run(options, datasetGroups, errorMessage, newDatasets, resultGeography);
}

// Kinds are 0 for int, 1 for double and 2 for text; another kind gives a default datum. Text is
// converted by its leading number, so "12abc" gives 12 and "abc" gives 0.
KRDatum ShapefileImporter::ConvertKRDatum(int kind, const KRDatum& value)
{
    switch (kind) {
    case 0: {
        if (value.type == 0)
            return value;
        if (value.type == 1) {
            // NaN is caught before the cast, which is undefined for it, and the bounds do the same
            // for large values: 3e9 becomes 2147483647.
            const double t = std::trunc(value.dblValue);
            if (!(t == t))
                return KRDatum(0);
            return KRDatum(int(qBound(double(INT_MIN), t, double(INT_MAX))));
        }
        errno = 0;
        const long long parsed = std::strtoll(value.strValue.c_str(), nullptr, 10);
        // strtoll stops at the 64-bit limits, so even longer digit strings end at an int limit.
        return KRDatum(int(qBound<long long>(INT_MIN, parsed, INT_MAX)));
    }
    case 1:
        if (value.type == 1)
            return value;
        if (value.type == 0)
            return KRDatum(double(value.intValue));
        return KRDatum(std::strtod(value.strValue.c_str(), nullptr));
    case 2: {
        if (value.type == 2)
            return value;
        // Fifteen significant digits write 0.1 as "0.1", where seventeen would give
        // "0.10000000000000001", and 12.0 as "12", like an integer id.
        char text[64];
        if (value.type == 0)
            std::snprintf(text, sizeof text, "%d", value.intValue);
        else
            std::snprintf(text, sizeof text, "%.15g", value.dblValue);
        return KRDatum(static_cast<const char*>(text));
    }
    default: return KRDatum();
    }
}

// Keeps only the address, so the stamps must outlive this object. The destructor puts the former
// pointer back, which lets uses nest.
ShapefileImporter::RecordStampsInUse::RecordStampsInUse(const RecordStamps& stamps) : mPrevious(tStampsInUse)
{
    tStampsInUse = &stamps;
}

ShapefileImporter::RecordStampsInUse::~RecordStampsInUse() { tStampsInUse = mPrevious; }

// The record number indexes the stamps as MakeObjectTimeStamps filled them, from 0. False means
// the record has no usable stamp, and range is then left as it was.
bool ShapefileImporter::GetObjectTimeStamp(int dbfrecid, timeRange& range)
{
    VELT_ASSERT_MSG(tStampsInUse, "record stamps in use");
    if (dbfrecid < 0 || tStampsInUse->invalid.contains(dbfrecid))
        return false;
    VELT_ASSERT_MSG(dbfrecid < tStampsInUse->stamps.size(), "dbfrecid < sObjectTimeStamps.size()");
    const TimeStamp& s = tStampsInUse->stamps[dbfrecid];
    range = timeRange(double(s.startTime), double(s.endTime), s.inclusiveStart, s.inclusiveEnd);
    if (s.startTime == s.endTime)
        range.closedEnds = 255;
    return true;
}
