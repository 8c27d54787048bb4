/*
 * Provides the program services without windows, installed as the data library's controller from
 * construction to destruction.
 */
#include "base/WindowlessServices.h"

#include "ControllerInterface.h"
#include "velt_error.h"

WindowlessServices::WindowlessServices()
{
    VELT_ASSERT_MSG(ProgramServices::Instance() == this, "one set of program services");
    InitializeCInterface(this);
}

WindowlessServices::~WindowlessServices()
{
    RemoveAllGeographies();
    // A controller installed by someone else in the meantime stays in place.
    if (InstalledController() == this)
        InitializeCInterface(nullptr);
}

void WindowlessServices::Clear()
{
    RemoveAllGeographies();
    mLog.clear();
    // Comes last, so that a mark set by the removals above does not remain.
    MarkProjectClean();
}

void WindowlessServices::AddToLog(const QString& text, bool)
{
    mLog.append(text);
    if (!IsLogQuiet())
        MarkProjectDirty();
}

MLayer* WindowlessServices::NewMapWindow(const QString&, int, MGeoData*, MMapWindow*& map, const QString&,
                                         const DataId&)
{
    map = nullptr;
    return nullptr;
}

MLayer* WindowlessServices::ShowWeightSetInNewMap(MGeoData*, int, const QString&) { return nullptr; }
