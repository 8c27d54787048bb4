#pragma once
// A dBASE table opened for reading, for the program's dBASE and shapefile importers: the fields'
// names and kinds and each cell as text, without shapelib's types leaving the geometry library.

#include "kestrelon_export.h"

#include <QByteArray>
#include <QString>

#include <memory>

class KESTRELON_EXPORT DBFTableReader
{
public:
    enum FieldKind {
        TextField,
        IntegerField, // numeric without decimals
        DecimalField, // numeric or floating with decimals
        LogicalField,
        DateField,
        OtherField
    };

    // Opens the table at the path for reading; IsOpen tells whether that worked.
    explicit DBFTableReader(const QString& path);
    ~DBFTableReader();
    DBFTableReader(const DBFTableReader&) = delete;
    DBFTableReader& operator=(const DBFTableReader&) = delete;

    bool IsOpen() const;
    // Whether the fields fit in a record and the records the header declares in the file; a table
    // that fails this is damaged, and its record count must not size anything.
    bool RecordsWithinFile() const;
    // The count the header declares; 0 for a table that is not open.
    int RecordCount() const;
    int FieldCount() const;

    // For a field outside the table: the empty name, OtherField, 0.
    QString FieldName(int field) const;
    FieldKind Kind(int field) const;
    int Width(int field) const;
    int Decimals(int field) const;
    // Whether the field's values fit a 32-bit integer: a numeric field at most 10 wide; every other
    // kind answers true. False for a field outside the table.
    bool FitsInt(int field) const;

    // The cell's text without surrounding white space, at most 100 bytes of it, in the local 8-bit
    // encoding; a null string when the record or field lies outside the table or the record cannot
    // be read. Not for two threads at once.
    QString Text(int record, int field) const;
    // The same cell as the file's bytes, for callers that decode the table's own encoding; a null
    // array where Text gives a null string.
    QByteArray Bytes(int record, int field) const;
    // The table's declared code page: the text of its .cpg file, "LDID/<n>" from the header's
    // language-driver byte, or empty when it declares none.
    QByteArray CodePage() const;
    // The field's name as the file's bytes.
    QByteArray NameBytes(int field) const;

private:
    struct Table;
    std::unique_ptr<Table> mTable;
    QString mPath;
};
