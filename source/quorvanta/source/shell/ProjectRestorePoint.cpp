/*
 * The constructor records what the project holds, and Restore removes whatever has been added
 * since before putting the log and the mark back.
 */
#include "shell/ProjectRestorePoint.h"

#include "frames/MLogView.h"
#include "methods/MTaskManagerView.h"
#include "shell/Controller.h"

#include <QTabWidget>

ProjectRestorePoint::ProjectRestorePoint(Controller& controller)
    : mController(controller), mTaskTabs(controller.GetTaskManager()->tabWidget()->count()),
      mLog(controller.GetLogView()->toHtml()), mModified(controller.IsProjectDirty())
{
    const QList<int> ids = controller.GetGeoData().keys();
    mGeographies = QSet<int>(ids.cbegin(), ids.cend());
}

void ProjectRestorePoint::Restore()
{
    mController.GetTaskManager()->RemoveTaskTabsBeyond(mTaskTabs);
    // The keys are a separate list, so removing geographies does not disturb the loop.
    for (int id : mController.GetGeoData().keys())
        if (!mGeographies.contains(id))
            mController.RemoveGeography(id);
    mController.GetLogView()->SetLogHtml(mLog);
    if (!mModified)
        mController.MarkProjectClean();
}
