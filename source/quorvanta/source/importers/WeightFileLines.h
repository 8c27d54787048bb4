#pragma once
// The lines of a GAL or GWT file, read as UTF-8 text with either line ending, each simplified
// (trimmed, runs of white space made one blank) and split into tokens.

#include <QByteArray>
#include <QStringList>

class QIODevice;

class WeightFileLines
{
public:
    // Reads what the device holds; its size bounds what is kept.
    explicit WeightFileLines(QIODevice& device);

    // The next line's tokens; false at the end of the file. Blank lines give no tokens.
    bool Next(QStringList& tokens);
    // The 1-based number of the line Next gave last.
    int LineNumber() const { return mLineNumber; }

private:
    QByteArray mText;
    int mPosition = 0;
    int mLineNumber = 0;
};
