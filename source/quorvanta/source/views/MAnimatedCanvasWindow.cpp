/*
 * Passes a synchronize command to the controller, if there is one, and announces the window's
 * closing.
 */
#include "MAnimatedCanvasWindow.h"

#include "Controller.h"

MAnimatedCanvasWindow::MAnimatedCanvasWindow(TimeFormat format, QWidget* parent)
    : MCanvasWindow(parent), mTimeFormat(format)
{
}

void MAnimatedCanvasWindow::commandSynchronize()
{
    if (Controller* controller = Controller::Instance())
        controller->ShowLinkViewsDialog(GetViewId());
}

void MAnimatedCanvasWindow::closeEvent(QCloseEvent* event)
{
    // Emitted before the base class handles the event, while the window is still whole for
    // directly connected slots.
    emit ViewDyingSignal(this);
    MCanvasWindow::closeEvent(event);
}
