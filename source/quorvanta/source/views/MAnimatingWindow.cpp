/*
 * Announces that the view is closing before the base class handles the event.
 */
#include "MAnimatingWindow.h"

MAnimatingWindow::MAnimatingWindow(QWidget* parent) : MFrameWindow(parent) {}

void MAnimatingWindow::closeEvent(QCloseEvent* event)
{
    emit ViewDyingSignal(this);
    MFrameWindow::closeEvent(event);
}
