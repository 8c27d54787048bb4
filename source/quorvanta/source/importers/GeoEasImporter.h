#pragma once
// Imports GEO-EAS text files: a title line, the number of fields, one field name per line, then
// one data line per row, the fields separated by commas, tabs or runs of spaces, double quotes
// keeping delimiters inside a field. Opening reads the whole file once to check every row's
// field count and to type each field as integer, decimal or text.

#include "importers/TableFileImporter.h"
#include "importers/TextLineReader.h"

class GeoEasImporter : public TableFileImporter
{
public:
    explicit GeoEasImporter(const QString& fileName);
    ~GeoEasImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override { return mFile.IsOpen(); }
    int GetFormatCode() const override { return 2; }

    QString Title() const { return mTitle; }
    char Delimiter() const { return mDelimiter; }
    // The delimiter a first data line implies: the first comma or tab outside double quotes,
    // else a space.
    static char DetectDelimiter(const QByteArray& line);
    // The trimmed fields of one line.
    static QStringList SplitLine(const QByteArray& line, char delimiter);

private:
    bool ReadHeader(QString& message);
    bool VerifyFile(QString& message);
    void Fail();
    TableImport::Texts ImportTexts() const override;

    bool Rewind(QString& message) override;
    bool NextRow(QStringList& cells, int& rowNumber, QString& message) override;
    int RowCountHint() const override { return mLineCount; }

    TextLineReader mFile;
    char mDelimiter = ' ';
    QString mTitle;
    qint64 mDataStart = 0;
    int mLineCount = 0;
    int mRowNumber = 0;
};
