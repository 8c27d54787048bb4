/*
 * Read parses a whole table into memory, and tests then look cells up by record number and field
 * name through Cell, which relies on Field for the column.
 */
#pragma once
// A reading of a dBASE file straight from its bytes (header, field descriptors, fixed-width
// records), kept apart from the library that wrote it so that tests see what any reader sees.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

struct DbfField
{
    QByteArray name;
    char type = 0;
    int width = 0;
    int decimals = 0;
};

struct DbfBytes
{
    // Stays false on every early return from Read, even when fields has already been filled.
    bool ok = false;
    QList<DbfField> fields;
    // Each cell as stored, with its padding.
    QList<QList<QByteArray>> records;

    int Field(const QByteArray& name) const
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name == name)
                return i;
        }
        return -1;
    }
    // An unknown field gives index -1 and value() then yields an empty array, so a wrong name or
    // record number looks just like a blank cell.
    QByteArray Cell(int record, const QByteArray& field) const
    {
        return records.value(record).value(Field(field)).trimmed();
    }

    static DbfBytes Read(const QString& path)
    {
        DbfBytes table;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return table;
        const QByteArray bytes = file.readAll();
        if (bytes.size() < 32)
            return table;
        const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
        const quint32 count = qFromLittleEndian<quint32>(data + 4);
        const int headerLength = qFromLittleEndian<quint16>(data + 8);
        const int recordLength = qFromLittleEndian<quint16>(data + 10);
        // Descriptors are 32 bytes each and end at a 0x0D byte; a header length of 97 allows two,
        // at 32 and 64.
        for (int at = 32; at + 32 <= headerLength && bytes.at(at) != '\x0d'; at += 32) {
            DbfField field;
            field.name = QByteArray(bytes.constData() + at, 11);
            field.name.truncate(field.name.indexOf('\0') < 0 ? 11 : field.name.indexOf('\0'));
            field.type = bytes.at(at + 11);
            field.width = uchar(bytes.at(at + 16));
            field.decimals = uchar(bytes.at(at + 17));
            table.fields.append(field);
        }
        // The 64-bit product cannot overflow; bytes after the last record are accepted.
        if (qint64(headerLength) + qint64(count) * recordLength > bytes.size())
            return table;
        for (quint32 r = 0; r < count; ++r) {
            // The extra 1 skips the deletion flag that starts each record, so deleted records are
            // listed too.
            int at = headerLength + int(r) * recordLength + 1;
            QList<QByteArray> cells;
            for (const DbfField& field : table.fields) {
                cells.append(bytes.mid(at, field.width));
                at += field.width;
            }
            table.records.append(cells);
        }
        table.ok = true;
        return table;
    }
};
