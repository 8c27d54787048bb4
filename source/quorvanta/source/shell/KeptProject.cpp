/*
 * Writes the open project to a temporary file, remembers its path, title and modified flag, and
 * hands the file back for reading. Keep sets mKept only after the written file has passed its
 * checks, and Rewound gives out nothing before that.
 */
#include "shell/KeptProject.h"

#include "ApplicationNames.h"
#include "base/ProcessValues.h"
#include "shell/Controller.h"
#include "shell/ProjectFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryFile>

KeptProject::KeptProject() = default;

// Defined here because destroying mFile needs the complete QTemporaryFile, which the header only
// declares.
KeptProject::~KeptProject() = default;

bool KeptProject::Keep(Controller& controller, QString& failure)
{
    failure.clear();
    mFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QLatin1Char('/') + applicationName
                                             + QStringLiteral("-open-project-XXXXXX.qzp"));
    // The permissions are set before any project data goes into the file.
    if (!mFile->open() || !mFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        failure = QCoreApplication::translate("KeptProject", "No temporary file could be made in %1.")
                      .arg(QDir::toNativeSeparators(QDir::tempPath()));
        return false;
    }
    ProcessValues::busy = true;
    controller.UpdateActions();
    // The busy flag is cleared however the write ends.
    struct BusyEnd
    {
        Controller& controller;
        ~BusyEnd()
        {
            ProcessValues::busy = false;
            controller.UpdateActions();
        }
    } busyEnd { controller };
    QString failedSection;
    if (!ProjectFile::Write(controller, *mFile, failedSection, { "Setting the open project aside..." })) {
        // After Cancel there is nothing to say.
        if (!failedSection.isEmpty())
            failure = QCoreApplication::translate("KeptProject", "Writing %1 failed.").arg(failedSection);
        return false;
    }
    // Flushing brings out late write errors. After writing, the position is the expected length: a
    // position of 1000 with a size of 900 is a failure.
    if (!mFile->flush() || mFile->size() != mFile->pos()) {
        failure = QCoreApplication::translate("KeptProject", "The file could not be written completely.");
        return false;
    }
    mPath = controller.GetProjectPath();
    mTitle = controller.windowTitle();
    mModified = controller.IsProjectDirty();
    mKept = true;
    return true;
}

// The returned device still belongs to this object and must not outlive it.
QIODevice* KeptProject::Rewound() { return mKept && mFile->seek(0) ? mFile.get() : nullptr; }
