// A plug-in that checks the export of its method key against the method type, where the export
// takes arguments of its own: the check must stop the build (CTest quorvanta.methodkeytypes).

#include "PluginEntryPoints.h"
#include "TestPluginLog.h"

QV_PLUGIN_EXPORT bool PField(int, int, int, qint64, qint64, const QString&, MethodReport*) { return true; }

QV_CHECK_METHOD_ENTRY_POINT(PField);
