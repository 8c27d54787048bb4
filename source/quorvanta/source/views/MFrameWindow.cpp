/*
 * Numbers view windows from one process-wide counter and announces a closing window before the
 * widget handles the event.
 */
#include "MFrameWindow.h"

#include <QCloseEvent>

namespace {

int& NextViewId()
{
    static int next = 1;
    return next;
}

} // namespace

MFrameWindow::MFrameWindow(QWidget* parent) : QWidget(parent), mViewId(NextViewId()++) {}

void MFrameWindow::SetViewId(int viewId)
{
    mViewId = viewId;
    // Restoring id 7 while the counter stands at 3 moves it to 8, so later windows can't repeat a
    // stored number.
    if (NextViewId() <= viewId)
        NextViewId() = viewId + 1;
}

void MFrameWindow::FinishRestore() { show(); }

void MFrameWindow::closeEvent(QCloseEvent* event)
{
    emit ViewDyingSignal(this);
    QWidget::closeEvent(event);
}
