#pragma once
// A dBASE table written through shapelib for the dataset export: UTF-8 text with a ".cpg" file
// saying so, field names unique after dBASE's cut to 10 bytes, and every write checked. The table
// is written under a temporary name in the target's folder and takes the target's name only when
// it is complete, so a failed or cancelled export leaves no partial table behind. Writes go to the
// file in large pieces.

#include "quenderwick_export.h"

#include "TimeStamp.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QVector>

class MVectorDataset;

// The missing-value code of an export as dBASE cells take it: the text for text fields with its
// length in bytes, and the numbers it reads as for numeric fields (0 for a text that is no number).
struct QUENDERWICK_EXPORT DBFMissingCode
{
    explicit DBFMissingCode(const QString& code);
    // The width a decimal field needs for the number: 2 for 0, else the digits of its whole part
    // and of its fraction with room for sign and point ("-9999" gives 7, "-99.5" gives 4).
    static int DigitBudget(double number);

    QString text;
    int length = 0;
    double decimal = 0.0;
    qint64 integer = 0;
};

class QUENDERWICK_EXPORT DBFExportTable
{
public:
    // The kinds of field the exports write: text, whole numbers, and numbers with decimals.
    enum class FieldType { Text, Integer, Decimal };

    explicit DBFExportTable(const QString& fileName);
    // A table that was not committed is removed.
    ~DBFExportTable();
    DBFExportTable(const DBFExportTable&) = delete;
    DBFExportTable& operator=(const DBFExportTable&) = delete;

    // False when the table cannot be created in the target's folder.
    bool Create();
    // Adds a field under the name made unique among the fields so far; false when the table refuses
    // the field (a width outside 1 to 255, a record longer than dBASE allows). Spaces become "_"
    // unless kept: a few fixed names of other writers hold one.
    bool AddField(const QString& name, FieldType type, int width, int decimals, bool keepSpaces = false);
    // A record is filled field by field, then written whole. Each cell is false when the value does
    // not fit its field; integers take all 64 bits. The record is written as shapelib writes its
    // cells: numbers right-aligned with the field's decimals, text left-aligned.
    void BeginRecord();
    bool SetInteger(int field, qint64 value);
    bool SetDouble(int field, double value);
    bool SetString(int field, const QString& text);
    // False when the record cannot be written.
    bool WriteRecord();
    // Closes the table, checks that every record reached the file and moves it and its ".cpg" to
    // their names. False (and nothing left behind) when any of that fails.
    bool Commit();

    // The names the fields got, in field order.
    const QList<QByteArray>& FieldNames() const { return mNames; }
    // The longest UTF-8 text of a text dataset at the stamps, in bytes: the width its field needs.
    static int LongestText(const MVectorDataset& dataset, const QList<TimeStamp>& stamps, int realization);
    // The name a field of that name gets beside the names given (compared without case).
    static QByteArray UniqueName(const QString& name, const QSet<QByteArray>& taken, bool keepSpaces = false);

private:
    void Discard();
    // Places the characters in the field's cell, right-aligned; false when they do not fit.
    bool SetRightAligned(int field, const char* text, int length);

    QString mTarget;
    QString mTemporary;
    // The shapelib table while it is open (a DBFHandle): shapelib stays inside the library.
    void* mHandle = nullptr;
    QList<QByteArray> mNames;
    QSet<QByteArray> mTaken;
    QVector<int> mWidths;
    QVector<int> mDecimals;
    QVector<int> mOffsets;
    QByteArray mRecord;
    int mRecords = 0;
};
