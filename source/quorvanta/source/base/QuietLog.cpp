#include "QuietLog.h"

#include "ProgramServices.h"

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
