#pragma once
// Reads data sets in the Gauss data set format: a little-endian header of one of four kinds that
// names the fields and gives the width of their values, then fixed-length rows of 16-bit integers,
// singles, doubles or short texts, stored row by row (kind 3 may store them column by column).
// Every header value is checked before it is used, so that a damaged or hostile file is refused
// with a message and never makes the reader allocate, seek or count beyond the file.

#include "MDatum.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

class GaussDataSet
{
public:
    // The first 16-bit word of a data file that carries its own header (kinds 2 and 3).
    static bool StartsOwnHeader(quint16 firstWord) { return firstWord == 0 || firstWord == 0xFFFF; }

    // Reads the header; false with the message, and the data set emptied, when it is refused.
    bool ReadHeader(const QString& headerFile, QString& message);
    // Counts the complete rows of the data file (a partial last row is not counted).
    bool CountRows(const QString& dataFile, QString& message);
    // Opens the data file for ReadRow.
    bool OpenData(const QString& dataFile, QString& message);
    void CloseData() { mFile.close(); }
    // The values of one row in field order: integers (width 2), decimals (widths 4 and 8) or
    // texts; false when the bytes cannot be read (the file changed since the rows were counted).
    bool ReadRow(int row, QVector<MDatum>& values);
    // Where the value of the field in the row lies in the data file.
    qint64 ValueOffset(int row, int field) const;

    int HeaderKind() const { return mHeaderKind; }
    int FieldCount() const { return mFieldNames.size(); }
    int Rows() const { return mRows; }
    int RecordLength() const { return mRecordLength; }
    int ElementWidth() const { return mElementWidth; }
    bool RowMajor() const { return mRowMajor; }
    qint64 DataOffset() const { return mDataOffset; }
    const QStringList& FieldNames() const { return mFieldNames; }
    // Per field: 1 decimal, 2 integer, 4 text.
    const QVector<int>& FieldTypes() const { return mFieldTypes; }

private:
    // The values of the header's fixed part that the kinds share.
    struct Layout
    {
        int kind = -1;
        qint64 fields = 0;
        qint64 recordLength = 0;
        qint64 width = 0;
        bool complex = false;
        bool rowMajor = true;
        bool typeBytes = false;
        int nameLength = 8;
    };

    static bool ReadLayout(const QByteArray& fixed, Layout& layout, QString& message);
    bool ReadFields(QFile& file, const Layout& layout, QString& message);
    MDatum Decode(const char* bytes, int field) const;
    void Clear();

    int mHeaderKind = -1;
    int mRows = 0;
    int mRecordLength = 0;
    qint64 mColumnLength = 0;
    bool mRowMajor = true;
    int mElementWidth = 0;
    QStringList mFieldNames;
    QVector<int> mFieldTypes;
    QVector<bool> mNumericFields;
    qint64 mDataOffset = 0;
    QFile mFile;
    QByteArray mBuffer;
};
