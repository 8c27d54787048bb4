/*
 * Shows the busy cursor for an object's lifetime, when a GUI application exists.
 */
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

bool ShowBusy()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return true;
}

} // namespace

WaitCursor::WaitCursor() : mShown(ShowBusy()) {}

// A copy pushes its own override, so each destructor pops exactly one.
WaitCursor::WaitCursor(const WaitCursor&) : mShown(ShowBusy()) {}

WaitCursor::~WaitCursor()
{
    if (mShown)
        QGuiApplication::restoreOverrideCursor();
}
