// The second plug-in that declares id 700: the host refuses its method with a warning.

#include "PluginEntryPoints.h"
#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    StatsMethodInfo method;
    method.id = 700;
    method.key = QStringLiteral("BetaRegression");
    method.name = QStringLiteral("Beta regression");
    return { method };
}

QV_PLUGIN_EXPORT bool BetaRegression(const QVector<MethodParameter>&, MethodReport*) { return true; }
QV_CHECK_METHOD_ENTRY_POINT(BetaRegression);
