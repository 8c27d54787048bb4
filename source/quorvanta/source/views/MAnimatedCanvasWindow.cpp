#include "MAnimatedCanvasWindow.h"

MAnimatedCanvasWindow::MAnimatedCanvasWindow(TimeFormat format, QWidget* parent)
    : MFrameWindow(parent), mTimeFormat(format)
{
}

void MAnimatedCanvasWindow::closeEvent(QCloseEvent* event)
{
    emit ViewDyingSignal(this);
    MFrameWindow::closeEvent(event);
}
