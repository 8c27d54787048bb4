// A plug-in that needs a symbol no library defines, so it cannot be loaded.

#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

extern "C" int qv_value_that_nobody_defines;

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    StatsMethodInfo method;
    method.id = 900 + qv_value_that_nobody_defines;
    method.key = QStringLiteral("Unreachable");
    return { method };
}
