#pragma once
// The lines of a GAL or GWT file, read as UTF-8 text with either line ending, each simplified
// (trimmed, runs of white space made one blank). Tokens are taken one at a time, so a line of
// many tokens costs no more than its text.

#include <QByteArray>
#include <QString>

class QIODevice;

class WeightFileLines
{
public:
    // Reads what the device holds; its size bounds what is kept.
    explicit WeightFileLines(QIODevice& device);

    // The next line, simplified (blank lines give the empty text); false at the end of the file.
    bool Next(QString& line);
    // The 1-based number of the line Next gave last.
    int LineNumber() const { return mLineNumber; }

    // The blank-separated tokens of a simplified line, in order.
    class Tokens
    {
    public:
        explicit Tokens(const QString& line) : mLine(line) {}
        // The next token; the empty text when the line has no more.
        QString Next();

    private:
        const QString& mLine;
        int mPosition = 0;
    };

private:
    QByteArray mText;
    int mPosition = 0;
    int mLineNumber = 0;
};
