/*
 * Joins the canvas window to the shared time machinery. Most overrides run the canvas step first
 * and the animation step after it, and Save and Restore must keep the same order because both
 * records share one stream. Time itself is stepped in MTimeSyncedView, not here.
 */
#include "frames/MAnimatedCanvasWindow.h"

#include "base/ProgramServices.h"
#include "frames/MAnimationToolBar.h"

#include <QAction>

MAnimatedCanvasWindow::MAnimatedCanvasWindow(TimeFormat format) : MTimeSyncedView(format) {}

// Listeners get a pointer whose derived part is already destroyed, so they can use it only as this
// class.
MAnimatedCanvasWindow::~MAnimatedCanvasWindow() { emit ViewDyingSignal(this); }

void MAnimatedCanvasWindow::InitializeWindow()
{
    MCanvasWindow::InitializeWindow();
    SetUpAnimation(GetToolbarsMenu());
    mSynchronizeAction = new QAction(tr("Time synchronize"), this);
    connect(mSynchronizeAction, &QAction::triggered, this, &MAnimatedCanvasWindow::commandSynchronize);
}

void MAnimatedCanvasWindow::ShowAnimationControls(bool hide) { ShowAnimationControlsOf(hide); }

void MAnimatedCanvasWindow::commandSynchronize()
{
    if (ProgramServices* controller = ProgramServices::Instance())
        controller->ShowLinkViewsDialog(GetViewId());
}

void MAnimatedCanvasWindow::ShowView()
{
    MCanvasWindow::ShowView();
    DropVanishedSyncWindows();
}

void MAnimatedCanvasWindow::Save(QDataStream& stream)
{
    MCanvasWindow::Save(stream);
    SaveAnimation(stream);
}

void MAnimatedCanvasWindow::Restore(QDataStream& stream)
{
    MCanvasWindow::Restore(stream);
    // After a failed canvas record the stream position means nothing, so the animation record is
    // not read from it.
    if (stream.status() == QDataStream::Ok)
        RestoreAnimation(stream);
}

void MAnimatedCanvasWindow::aboutToShowToolbarMenu()
{
    MCanvasWindow::aboutToShowToolbarMenu();
    CheckAnimationToolBarEntry();
}

MTimeSyncedView* MAnimatedCanvasWindow::SameKind(QWidget* view) const
{
    // Null for a view of another kind, an animating table included.
    return qobject_cast<MAnimatedCanvasWindow*>(view);
}

MAnimationToolBar* MAnimatedCanvasWindow::CreateAnimationToolBar() { return new MAnimationToolBar(this, mTimeFormat); }
