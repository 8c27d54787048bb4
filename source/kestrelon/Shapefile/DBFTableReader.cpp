/*
 * Presents a dBASE table through Qt types, hiding shapelib's handle in Table. A failed open leaves
 * the handle null, and the accessors then answer with zero, an empty value or OtherField instead
 * of failing. Questions about a field go through HasField first, while cell reads rely on the
 * checks in DBFGetFieldAsString. Cell texts pass through that function's one static buffer, so
 * readers on different threads must not read cells at the same time, even from different tables.
 */
#include "DBFTableReader.h"

#include "DBFMisc.h"

#include <QFile>

struct DBFTableReader::Table
{
    DBFHandle dbf = nullptr;
    ~Table()
    {
        if (dbf)
            DBFClose(dbf);
    }
    bool HasField(int field) const { return dbf && field >= 0 && field < DBFGetFieldCount(dbf); }
};

DBFTableReader::DBFTableReader(const QString& path) : mTable(std::make_unique<Table>()), mPath(path)
{
    mTable->dbf = DBFOpen(QFile::encodeName(path).constData(), "rb");
}

// Defaulted here, where Table is a complete type that can be destroyed.
DBFTableReader::~DBFTableReader() = default;

bool DBFTableReader::IsOpen() const { return mTable->dbf != nullptr; }

bool DBFTableReader::RecordsWithinFile() const { return mTable->dbf && DBFTableWithinFile(mTable->dbf, mPath); }

int DBFTableReader::RecordCount() const { return mTable->dbf ? DBFGetRecordCount(mTable->dbf) : 0; }

int DBFTableReader::FieldCount() const { return mTable->dbf ? DBFGetFieldCount(mTable->dbf) : 0; }

QString DBFTableReader::FieldName(int field) const
{
    if (!mTable->HasField(field))
        return QString();
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(mTable->dbf, field, name, nullptr, nullptr);
    return QString::fromLocal8Bit(name);
}

DBFTableReader::FieldKind DBFTableReader::Kind(int field) const
{
    if (!mTable->HasField(field))
        return OtherField;
    switch (DBFGetNativeFieldType(mTable->dbf, field)) {
    case 'C': return TextField;
    case 'N':
    // A numeric field with 2 decimals is a DecimalField, one with 0 an IntegerField. The width
    // plays no part here; FitsInt is the one that asks about it.
    case 'F': return Decimals(field) > 0 ? DecimalField : IntegerField;
    case 'L': return LogicalField;
    case 'D': return DateField;
    default: return OtherField;
    }
}

int DBFTableReader::Width(int field) const
{
    int width = 0;
    if (mTable->HasField(field))
        DBFGetFieldInfo(mTable->dbf, field, nullptr, &width, nullptr);
    return width;
}

int DBFTableReader::Decimals(int field) const
{
    int decimals = 0;
    if (mTable->HasField(field))
        DBFGetFieldInfo(mTable->dbf, field, nullptr, nullptr, &decimals);
    return decimals;
}

bool DBFTableReader::FitsInt(int field) const { return mTable->HasField(field) && DBFFieldFitsInt(mTable->dbf, field); }

QString DBFTableReader::Text(int record, int field) const
{
    const char* text = DBFGetFieldAsString(mTable->dbf, record, field);
    // The text is copied out at once, before the next cell read overwrites the buffer.
    return text ? QString::fromLocal8Bit(text) : QString();
}

QByteArray DBFTableReader::Bytes(int record, int field) const
{
    const char* text = DBFGetFieldAsString(mTable->dbf, record, field);
    return text ? QByteArray(text) : QByteArray();
}

QByteArray DBFTableReader::CodePage() const
{
    const char* page = mTable->dbf ? DBFGetCodePage(mTable->dbf) : nullptr;
    return page ? QByteArray(page).trimmed() : QByteArray();
}

QByteArray DBFTableReader::NameBytes(int field) const
{
    if (!mTable->HasField(field))
        return QByteArray();
    // The same name as FieldName gives, but left undecoded.
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(mTable->dbf, field, name, nullptr, nullptr);
    return QByteArray(name);
}
