/*
 * Holds the log quiet from construction to destruction, if program services exist at construction.
 */
#include "base/QuietLog.h"

#include "base/ProgramServices.h"

QuietLog::QuietLog() : mController(ProgramServices::Instance())
{
    if (mController)
        mController->HoldLogQuiet(true);
}

QuietLog::~QuietLog()
{
    if (mController)
        mController->HoldLogQuiet(false);
}
