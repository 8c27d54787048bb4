// A plug-in whose method names an export it does not have.

#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    StatsMethodInfo method;
    method.id = MethodInfo::UserMethodId;
    method.key = QStringLiteral("NotExported");
    method.name = QStringLiteral("Method without entry point");
    return { method };
}
