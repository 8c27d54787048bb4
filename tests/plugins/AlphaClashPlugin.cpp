// The first of two plug-ins that both declare id 700; its name sorts first when case is ignored.
// Its saved state is four bytes, and it reads eight back, as a plug-in of another version might.

#include "DatasetProps.h"
#include "PluginEntryPoints.h"
#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QVariant>

QV_TEST_PLUGIN_CALLS

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods()
{
    StatsMethodInfo method;
    method.id = 700;
    method.key = QStringLiteral("AlphaRegression");
    method.name = QStringLiteral("Alpha regression");
    return { method };
}

QV_PLUGIN_EXPORT bool AlphaRegression(const QVector<MethodParameter>&, MethodReport*) { return true; }
QV_CHECK_METHOD_ENTRY_POINT(AlphaRegression);

QV_PLUGIN_EXPORT void SaveDLLState(QDataStream& stream) { stream << qint32(7); }

QV_PLUGIN_EXPORT void RestoreDLLState(QDataStream& stream, int)
{
    qint64 tooMuch = 0;
    stream >> tooMuch;
    Calls().append(QStringLiteral("RestoreDLLState"));
}

QV_PLUGIN_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>&, int change)
{
    // The list belongs to the application and outlives this library: the name is a copy of its own.
    QStringList heard = qApp->property("heard").toStringList();
    heard.append(QString::fromLatin1("alphaClash"));
    qApp->setProperty("heard", heard);
    Calls().append(QStringLiteral("VELTDatasetsChanged %1 %2").arg(geographyId).arg(change));
}
