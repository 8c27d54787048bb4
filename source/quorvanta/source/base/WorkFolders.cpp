#include "base/WorkFolders.h"

#include "base/ProcessValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool WorkFolders::IsProgramFolder(const QString& folder)
{
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString path = QFileInfo(folder).canonicalFilePath();
    return !program.isEmpty() && !path.isEmpty() && (path == program || path.startsWith(program + QLatin1Char('/')));
}

QString WorkFolders::ForSaving(const QString& projectPath)
{
    const QString project = projectPath.isEmpty() ? QString() : QFileInfo(projectPath).absolutePath();
    for (const QString& folder : { project, ProcessValues::lastFolder }) {
        const QFileInfo info(folder);
        if (!folder.isEmpty() && info.isDir() && !IsProgramFolder(folder))
            return info.canonicalFilePath();
    }
    return QDir::homePath();
}
