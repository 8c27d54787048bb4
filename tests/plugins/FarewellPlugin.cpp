// A plug-in that writes a line of its own to the program's log from its UninitializeDLL, as it is
// unloaded: when the main window closes, that is after its log view has gone.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"
#include "TestPluginLog.h"

QV_PLUGIN_EXPORT void UninitializeDLL() { VELT_AddToLog(QStringLiteral("The farewell plug-in was unloaded.")); }

QV_CHECK_ENTRY_POINT(UninitializeDLL);
