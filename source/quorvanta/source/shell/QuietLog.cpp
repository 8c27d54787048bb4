/*
 * Holds the controller's log quiet for the object's lifetime, if a controller exists.
 */
#include "QuietLog.h"

#include "Controller.h"

QuietLog::QuietLog() : mController(Controller::Instance())
{
    if (mController)
        mController->HoldLogQuiet(true);
}

QuietLog::~QuietLog()
{
    if (mController)
        mController->HoldLogQuiet(false);
}
