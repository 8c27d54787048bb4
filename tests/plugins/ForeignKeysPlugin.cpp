// A plug-in whose method records name exports of other types than a method's: one with a panel of
// the program's, which the host must refuse, and one with a tab of its own, which the host keeps for
// its tab but never calls through the method type; and one whose method export is of the method's
// type but not checked against it, refused as well.

#include "PluginEntryPoints.h"
#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

QV_TEST_PLUGIN_CALLS

namespace {

StatsMethodInfo Method(int id, const char* key, const char* name, bool useTab)
{
    StatsMethodInfo method;
    method.id = id;
    method.key = QString::fromLatin1(key);
    method.name = QString::fromLatin1(name);
    method.useTab = useTab;
    return method;
}

} // namespace

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    return { Method(670, "PanelRun", "Panel run of its own arguments", false),
             Method(671, "TabRun", "Tab run of its own arguments", true),
             Method(672, "UncheckedRun", "Unchecked method", false),
             Method(673, "CheckedRun", "Checked method", false) };
}

QV_PLUGIN_EXPORT bool PanelRun(int count, const QString& name, MethodReport*)
{
    Calls().append(QStringLiteral("PanelRun %1 %2").arg(count).arg(name));
    return true;
}

QV_PLUGIN_EXPORT bool TabRun(int count, const QString& name, MethodReport*)
{
    Calls().append(QStringLiteral("TabRun %1 %2").arg(count).arg(name));
    return true;
}

QV_PLUGIN_EXPORT bool UncheckedRun(const QVector<MethodParameter>&, MethodReport*)
{
    Calls().append(QStringLiteral("UncheckedRun"));
    return true;
}

QV_PLUGIN_EXPORT bool CheckedRun(const QVector<MethodParameter>& values, MethodReport*)
{
    Calls().append(QStringLiteral("CheckedRun %1").arg(values.size()));
    return true;
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(CheckedRun);
