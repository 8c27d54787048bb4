// A plug-in that declares its RunTabMethod with the host's type but defines it with a parameter of
// another type, which would leave the declared export undefined beside a function of its own: the
// check after the definition must stop the build (CTest quorvanta.entrypointdefinitions).

#include "PluginEntryPoints.h"

QV_EXPORT_ENTRY_POINT(RunTabMethod);

bool RunTabMethod(qint64) { return true; }

QV_CHECK_ENTRY_POINT(RunTabMethod);
