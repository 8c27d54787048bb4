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
    return methods;
}

extern "C" Q_DECL_EXPORT bool TolvernQ(const QVector<MethodParameter>& values, MethodReport* report)
{
    // Nothing may pass the plug-in boundary: a failed check or exhausted memory ends the run with
    // its datasets removed and the reason in the log.
    try {
        return TolvernQRun(values, report).Run();
    } catch (const QCheckFailure& failure) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' Q stopped: \"%1\" failed")
                          .arg(QString::fromUtf8(failure.what())));
    } catch (const std::bad_alloc&) {
        VELT_AddToLog(QStringLiteral("<b>Method error:</b> Tolvern' Q ran out of memory"));
    }
    return false;
}
