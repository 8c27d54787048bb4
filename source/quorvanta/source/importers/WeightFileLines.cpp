#include "WeightFileLines.h"

#include <QIODevice>
#include <QString>

WeightFileLines::WeightFileLines(QIODevice& device) : mText(device.readAll()) {}

bool WeightFileLines::Next(QStringList& tokens)
{
    tokens.clear();
    if (mPosition >= mText.size())
        return false;
    int end = mText.indexOf('\n', mPosition);
    if (end < 0)
        end = mText.size();
    const QString line = QString::fromUtf8(mText.constData() + mPosition, end - mPosition).simplified();
    mPosition = end + 1;
    ++mLineNumber;
    if (!line.isEmpty())
        tokens = line.split(QLatin1Char(' '));
    return true;
}
