#pragma once
// The rows of a table file as the table import reads them: one pass from the first row to the
// last, each row as the texts of its cells indexed by file column.

#include "TimeStamp.h"

#include <QString>
#include <QStringList>

class TableRows
{
public:
    virtual ~TableRows() = default;

    // Goes back to the first row; false with a message when the file cannot be read.
    virtual bool Rewind(QString& message) = 0;
    // The next row's cells, trimmed, one per file column (empty for a blank cell) and its number
    // among the data rows from 1. False at the end, and also when the row cannot be read: then
    // the message is not empty.
    virtual bool NextRow(QStringList& cells, int& rowNumber, QString& message) = 0;
    // How many rows a pass visits, at least roughly, for the progress bar.
    virtual int RowCountHint() const = 0;
    // Sources whose cells carry their own dates and times (workbooks) make the stamp of the row
    // last returned themselves: true with that stamp, invalid when the row has none. False leaves
    // the stamp columns to be read as date and time integers.
    virtual bool CurrentRowStamp(TimeStamp& stamp) const
    {
        Q_UNUSED(stamp);
        return false;
    }
    // The source left formula cells out (they read as empty cells).
    virtual bool FormulaCellsFound() const { return false; }
};
