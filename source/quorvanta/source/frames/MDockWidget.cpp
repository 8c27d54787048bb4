/*
 * Announces the close before QDockWidget's own handler gets the event.
 */
#include "frames/MDockWidget.h"

MDockWidget::MDockWidget(const QString& title, QWidget* parent) : QDockWidget(title, parent) {}

void MDockWidget::closeEvent(QCloseEvent* event)
{
    emit DockWindowClosed(this);
    QDockWidget::closeEvent(event);
}
