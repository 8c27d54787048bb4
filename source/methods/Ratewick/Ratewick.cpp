// The Ratewick plug-in: clusters of cases among populations at risk by the Turnbull, Besag and
// Newell, and Rushton methods, and the Janus and Vesta exposure statistics.

#include "BesagNewellRun.h"
#include "JanusRun.h"
#include "PluginEntryPoints.h"
#include "RatewickMethodInfo.h"
#include "RushtonRun.h"
#include "TurnbullRun.h"
#include "VestaRun.h"

extern "C" Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    std::vector<StatsMethodInfo> methods;
    methods.push_back(CreateTurnbullMethodInfo());
    methods.push_back(CreateBesagAndNewellMethodInfo());
    methods.push_back(CreateRushtonMethodInfo());
    return methods;
}

extern "C" Q_DECL_EXPORT bool Turnbull(const QVector<MethodParameter>& values, MethodReport* report)
{
    return TurnbullRun(values, report).Run();
}

extern "C" Q_DECL_EXPORT bool BesagAndNewell(const QVector<MethodParameter>& values, MethodReport* report)
{
    return BesagNewellRun(values, report).Run();
}

extern "C" Q_DECL_EXPORT bool Rushton(const QVector<MethodParameter>& values, MethodReport* report)
{
    return RushtonRun(values, report).Run();
}

// The Janus statistic, called by name only.
extern "C" Q_DECL_EXPORT bool Bollocks(const QVector<MethodParameter>& values, MethodReport* report)
{
    return JanusRun(values, report).Run();
}

// The Vesta statistic, called by name only.
extern "C" Q_DECL_EXPORT bool Cohones(const QVector<MethodParameter>& values, MethodReport* report)
{
    return VestaRun(values, report).Run();
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(Turnbull);
QV_CHECK_METHOD_ENTRY_POINT(BesagAndNewell);
QV_CHECK_METHOD_ENTRY_POINT(Rushton);
QV_CHECK_METHOD_ENTRY_POINT(Bollocks);
QV_CHECK_METHOD_ENTRY_POINT(Cohones);
