// The TolvernQ plug-in: the case-control Q statistics over residential histories, with exposure
// periods and Monte Carlo tests.

#include "MethodRow.h"
#include "ParameterList.h"
#include "PluginEntryPoints.h"
#include "QBaseDlg.h"
#include "QMethodInfo.h"
#include "TabDialogs.h"
#include "TolvernQRun.h"

#include <QDataStream>
#include <QMap>

namespace {
const MethodRow<QBaseDlg> Methods[] = {
    { CreateTolvernQMethodInfo, MethodRow<QBaseDlg>::Make<QDlg> },
    { CreateTolvernQfMethodInfo, MethodRow<QBaseDlg>::Make<QfDlg> },
};

// The dialog of every open tab by the host's tab key.
TabDialogs<QBaseDlg>& OpenDialogs()
{
    static TabDialogs<QBaseDlg> dialogs([](int methodId) { return MakeMethodDialog(Methods, methodId); });
    return dialogs;
}
} // namespace

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods() { return MethodRecords(Methods); }

QV_TAB_ENTRY_POINTS(OpenDialogs)
QV_DATA_NOTICE_ENTRY_POINTS(OpenDialogs)

extern "C" Q_DECL_EXPORT bool TolvernQ(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunQStatistics(values, report, QLayout);
}

extern "C" Q_DECL_EXPORT bool TolvernQf(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RunQStatistics(values, report, QfLayout);
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_DATA_NOTICES();
QV_CHECK_METHOD_ENTRY_POINT(TolvernQ);
QV_CHECK_METHOD_ENTRY_POINT(TolvernQf);
