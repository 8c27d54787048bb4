/*
 * Tests the project's folder and then the last one used, falling back to the home folder when
 * neither will do.
 */
#include "base/WorkFolders.h"

#include "base/ProcessValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Whether the folder is the program's install folder or lies inside it.
bool IsProgramFolder(const QString& folder)
{
    const QString program = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    const QString path = QFileInfo(folder).canonicalFilePath();
    // Canonical paths see through links and are empty for a missing folder. The added slash keeps
    // siblings apart: for /opt/app, /opt/app/tutorials matches and /opt/app2 does not.
    return !program.isEmpty() && !path.isEmpty() && (path == program || path.startsWith(program + QLatin1Char('/')));
}

} // namespace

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
