#include "shell/ProjectRestorePoint.h"

#include "frames/MLogView.h"
#include "shell/Controller.h"

ProjectRestorePoint::ProjectRestorePoint(Controller& controller)
    : mController(controller), mLog(controller.GetLogView()->toHtml()), mModified(controller.IsProjectDirty())
{
    const QList<int> ids = controller.GetGeoData().keys();
    mGeographies = QSet<int>(ids.cbegin(), ids.cend());
}

void ProjectRestorePoint::Restore()
{
    for (int id : mController.GetGeoData().keys())
        if (!mGeographies.contains(id))
            mController.RemoveGeography(id);
    mController.GetLogView()->SetLogHtml(mLog);
    if (!mModified)
        mController.MarkProjectClean();
}
