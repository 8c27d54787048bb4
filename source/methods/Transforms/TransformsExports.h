#pragma once
// What the Transforms plug-in exports to the host: its method records, the four methods, the
// back transform's tab entry points and the data-change notifications that its open tabs hear.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>

#include <vector>

class QWidget;

extern "C" {

Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods();

Q_DECL_EXPORT bool ZScoreTransform(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool TimeWeightedZScore(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool NormalScoreTransform(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool NormalScoreBackTransform(const QVector<MethodParameter>& values, MethodReport* report);

// Every call makes a back-transform panel, whatever the method id.
Q_DECL_EXPORT QWidget* CreateMethodTabWidget(int methodId, int tabKey, const QList<GeoProps>& geographies,
                                             const QMap<int, QMap<int, DatasetProps>>& datasets,
                                             const QMap<int, VariogramModelProps>& variogramModels,
                                             const QVector<MethodParameter>& presets);
Q_DECL_EXPORT void DeleteMethodTabWidget(int tabKey);
Q_DECL_EXPORT void SaveMethodDialogSettings(QDataStream& stream, int tabKey);
Q_DECL_EXPORT bool RestoreMethodDialogSettings(QDataStream& stream, int tabKey, int version);
Q_DECL_EXPORT bool RunTabMethod(int tabKey);

Q_DECL_EXPORT void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change);
Q_DECL_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change);
Q_DECL_EXPORT void VELTWeightSetChanged(const GeoProps& geography);
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_DATA_NOTICES();
