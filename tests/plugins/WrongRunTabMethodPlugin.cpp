// A plug-in whose RunTabMethod returns nothing where the host expects a result: its own check of the
// export against the host's type must stop the build (CTest quorvanta.entrypointtypes).

#include "PluginEntryPoints.h"
#include "TestPluginLog.h"

QV_PLUGIN_EXPORT void RunTabMethod(int) {}

QV_CHECK_ENTRY_POINT(RunTabMethod);
