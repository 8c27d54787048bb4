/*
 * Proposes a file name in two steps: FromGeographyName strips the characters a name can't hold,
 * then Unused counts up until nothing in the folder is in the way.
 */
#include "dialogs/ExportFileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

QString ExportFileNames::FromGeographyName(const QString& name)
{
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\\\x00-\\x1f\\x7f]"));
    QString part = name;
    return part.remove(unsafe);
}

QString ExportFileNames::Unused(const QString& folder, const QString& name, const QStringList& suffixes)
{
    const QDir dir(folder);
    auto taken = [&](const QString& candidate) {
        for (const QString& suffix : suffixes)
            if (QFileInfo::exists(dir.filePath(candidate + suffix)))
                return true;
        return false;
    };
    // A folder holds few exports of one name; past these the user names the file.
    constexpr int tries = 1000;
    for (int n = 1; n <= tries; ++n) {
        // With "roads.dbf" alone in the folder, "roads" counts as taken for a shapefile, and
        // "roads_2" is tried next.
        const QString candidate = n == 1 ? name : name + QStringLiteral("_") + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
    // Reached when all the tries were taken; this last name is not looked up in the folder.
    return name + QStringLiteral("_") + QString::number(tries + 1);
}
