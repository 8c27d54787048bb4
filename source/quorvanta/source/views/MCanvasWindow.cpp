/*
 * Passes the parent on to the frame window, which assigns the view id.
 */
#include "MCanvasWindow.h"

MCanvasWindow::MCanvasWindow(QWidget* parent) : MFrameWindow(parent) {}
