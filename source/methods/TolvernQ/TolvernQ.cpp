// The TolvernQ plug-in: the case-control Q statistics over residential histories, with exposure
// periods and Monte Carlo tests.

#include "QMethodInfo.h"
#include "ResidentialHistory.h"
#include "TolvernQRun.h"

#include <new>

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    std::vector<StatsMethodInfo> methods;
    methods.push_back(CreateTolvernQMethodInfo());
    methods.push_back(CreateTolvernQfMethodInfo());
    return methods;
}

namespace
{
// Nothing may pass the plug-in boundary: a failed check or exhausted memory ends the run with its
// datasets removed and the reason in the log.
bool Guarded(const QVector<MethodParameter>& values, MethodReport* report, const QParameterLayout& layout)
{
    const QString method = QString::fromUtf8(layout.method);
    try {
        return TolvernQRun(values, report, layout).Run();
    } catch (const QCheckFailure& failure) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' %1 stopped: \"%2\" failed")
                          .arg(method, QString::fromUtf8(failure.what())));
    } catch (const std::bad_alloc&) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' %1 ran out of memory").arg(method));
    }
    return false;
}
} // namespace

extern "C" Q_DECL_EXPORT bool TolvernQ(const QVector<MethodParameter>& values, MethodReport* report)
{
    return Guarded(values, report, QLayout);
}

extern "C" Q_DECL_EXPORT bool TolvernQf(const QVector<MethodParameter>& values, MethodReport* report)
{
    return Guarded(values, report, QfLayout);
}
