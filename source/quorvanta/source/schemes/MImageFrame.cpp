#include "schemes/MImageFrame.h"

#include <QMouseEvent>

MImageFrame::MImageFrame(QWidget* parent) : QFrame(parent) {}

void MImageFrame::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Any button; the click goes no further.
    event->accept();
    emit doubleClicked();
}
