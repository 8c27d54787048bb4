#pragma once
// Writes the export rows as delimited UTF-8 text with line feeds: CSV (comma-separated, quoted as
// RFC 4180 asks) or GEO-EAS (tab-separated after a header of the title and the column names). The
// file is written beside its final name and takes that name only when every byte is written, so a
// cancel or a failed write leaves no partial file and keeps a file that was there before.

#include "DatasetExportRows.h"

#include <QSaveFile>
#include <QString>

#include <string>

class DelimitedTextExport
{
public:
    enum Dialect { Csv, Geoeas };

    DelimitedTextExport(const QString& fileName, Dialect dialect, const QString& missingText);

    // Opens the file and the progress dialog, gathers the stamps and writes everything. False when
    // the file cannot be created or written (with the warning box when the program has a user
    // interface) or the user cancelled.
    bool Write(DatasetExportRows& rows, const QString& title);

private:
    void WriteHeader(const DatasetExportRows& rows, const QString& title);
    bool WriteRow(const DatasetExportRows::Row& row);
    // A text cell or CSV column name, quoted as the dialect needs.
    void AppendText(const QString& text);
    // One GEO-EAS header line; a line break in it becomes a space.
    void AppendLine(const QString& line);
    bool Flush(bool force);

    QSaveFile mFile;
    Dialect mDialect;
    char mSeparator;
    QByteArray mMissing;
    std::string mBuffer;
    bool mWriteFailed = false;
};
