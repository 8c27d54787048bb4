#pragma once
// A dBASE table written through shapelib for the dataset export: UTF-8 text with a ".cpg" file
// saying so, field names unique after dBASE's cut to 10 bytes, and every write checked. The table
// is written under a temporary name in the target's folder and takes the target's name only when
// it is complete, so a failed or cancelled export leaves no partial table behind.

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QVector>

#include <shapefil.h>

class DBFExportTable
{
public:
    explicit DBFExportTable(const QString& fileName);
    // A table that was not committed is removed.
    ~DBFExportTable();
    DBFExportTable(const DBFExportTable&) = delete;
    DBFExportTable& operator=(const DBFExportTable&) = delete;

    // False when the table cannot be created in the target's folder.
    bool Create();
    // Adds a field under the name made unique among the fields so far; false when the table refuses
    // the field (a width outside 1 to 255, a record longer than dBASE allows).
    bool AddField(const QString& name, DBFFieldType type, int width, int decimals);
    // Each write is false when the value does not fit its field or the record cannot be written.
    // Integers take all 64 bits.
    bool WriteInteger(int record, int field, qint64 value);
    bool WriteDouble(int record, int field, double value);
    bool WriteString(int record, int field, const QString& text);
    // Closes the table, checks that every record reached the file and moves it and its ".cpg" to
    // their names. False (and nothing left behind) when any of that fails.
    bool Commit();

    // The names the fields got, in field order.
    const QList<QByteArray>& FieldNames() const { return mNames; }
    // The name a field of that name gets beside the names given (compared without case).
    static QByteArray UniqueName(const QString& name, const QSet<QByteArray>& taken);

private:
    void Discard();

    QString mTarget;
    QString mTemporary;
    DBFHandle mHandle = nullptr;
    QList<QByteArray> mNames;
    QSet<QByteArray> mTaken;
    QVector<int> mWidths;
    QVector<int> mDecimals;
    int mRecords = 0;
};
