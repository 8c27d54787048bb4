/*
 * Cuts a text held whole in memory into simplified lines, and such a line into tokens, by moving a
 * position past the separator it found.
 */
#include "importers/WeightFileLines.h"

#include <QIODevice>

WeightFileLines::WeightFileLines(QIODevice& device) : mText(device.readAll()) {}

bool WeightFileLines::Next(QString& line)
{
    line.clear();
    if (mPosition >= mText.size())
        return false;
    int end = mText.indexOf('\n', mPosition);
    if (end < 0)
        end = mText.size();
    line = QString::fromUtf8(mText.constData() + mPosition, end - mPosition).simplified();
    // After a last line without a line feed this passes the size, which ends the next call.
    mPosition = end + 1;
    ++mLineNumber;
    return true;
}

QString WeightFileLines::Tokens::Next()
{
    if (mPosition >= mLine.size())
        return QString();
    int end = mLine.indexOf(QLatin1Char(' '), mPosition);
    if (end < 0)
        end = mLine.size();
    const QString token = mLine.mid(mPosition, end - mPosition);
    mPosition = end + 1;
    return token;
}
