#pragma once
// Folder-path levels for dataset tests: a named or numbered level, and a path as one text.

#include "MDataset.h"

#include <QStringList>

#include <string>

inline MDataset::pathLevel Named(const char* name)
{
    MDataset::pathLevel level;
    level.name = QString::fromUtf8(name);
    return level;
}

inline MDataset::pathLevel Numbered(int number)
{
    MDataset::pathLevel level;
    level.number = number;
    return level;
}

// "n:" for a numbered level, the name otherwise, joined by "|".
inline std::string Levels(const QList<MDataset::pathLevel>& path)
{
    QStringList parts;
    for (const MDataset::pathLevel& level : path)
        parts << (level.name.isNull() ? QStringLiteral("%1:").arg(level.number) : level.name);
    return parts.join(QLatin1Char('|')).toStdString();
}
