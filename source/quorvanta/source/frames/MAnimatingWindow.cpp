/*
 * Gives a plain frame window the shared time machinery, running the frame window's step before the
 * animation's in showing, saving and restoring.
 */
#include "frames/MAnimatingWindow.h"

#include "frames/MAnimationToolBar.h"

// Runs during construction, so virtual calls made from here reach this class's versions, not those
// of a derived table.
MAnimatingWindow::MAnimatingWindow(TimeFormat format) : MTimeSyncedView(format) { SetUpAnimation(GetToolbarsMenu()); }

MAnimatingWindow::~MAnimatingWindow() { emit ViewDyingSignal(this); }

void MAnimatingWindow::ShowAnimationControls(bool hide) { ShowAnimationControlsOf(hide); }

void MAnimatingWindow::ShowView()
{
    MFrameWindow::ShowView();
    DropVanishedSyncWindows();
}

void MAnimatingWindow::Save(QDataStream& stream)
{
    MFrameWindow::Save(stream);
    SaveAnimation(stream);
}

void MAnimatingWindow::Restore(QDataStream& stream)
{
    MFrameWindow::Restore(stream);
    // Reading on after a failed frame record would take unrelated bytes as animation settings.
    if (stream.status() == QDataStream::Ok)
        RestoreAnimation(stream);
}

void MAnimatingWindow::aboutToShowToolbarMenu()
{
    MFrameWindow::aboutToShowToolbarMenu();
    CheckAnimationToolBarEntry();
}

MTimeSyncedView* MAnimatingWindow::SameKind(QWidget* view) const { return qobject_cast<MAnimatingWindow*>(view); }

MAnimationToolBar* MAnimatingWindow::CreateAnimationToolBar() { return new MAnimationToolBar(this, mTimeFormat); }
