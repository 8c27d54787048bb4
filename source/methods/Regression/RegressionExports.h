#pragma once
// What the Regression plug-in exports to the host: its life, its six methods and their tabs, its
// model store in the project, the data-change notices, whether datasets are in use, and the import
// of first-generation problems.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>

#include <vector>

class QWidget;

extern "C" {

// The host calls it as a function of no result: its type must match that call.
Q_DECL_EXPORT void InitializeDLL();
Q_DECL_EXPORT void UninitializeDLL();
Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods();

Q_DECL_EXPORT bool AspatialRegression(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool GWR(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool MixedModelRegression(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool SpatialRegression(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool PCA(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool Discriminant(const QVector<MethodParameter>& values, MethodReport* report);

// Null, creating nothing, for a method id the plug-in does not offer.
Q_DECL_EXPORT QWidget* CreateMethodTabWidget(int methodId, int tabNumber, const QList<GeoProps>& geographies,
                                             const QMap<int, QMap<int, DatasetProps>>& datasetsByGeography,
                                             const QMap<int, VariogramModelProps>& variogramModels,
                                             const QVector<MethodParameter>& presetValues);
Q_DECL_EXPORT void DeleteMethodTabWidget(int tabNumber);
Q_DECL_EXPORT bool RunTabMethod(int tabNumber);
Q_DECL_EXPORT void SaveMethodDialogSettings(QDataStream& stream, int tabNumber);
Q_DECL_EXPORT bool RestoreMethodDialogSettings(QDataStream& stream, int tabNumber, int version);

Q_DECL_EXPORT void SaveDLLState(QDataStream& stream);
Q_DECL_EXPORT void RestoreDLLState(QDataStream& stream, int version);
Q_DECL_EXPORT bool VELTDatasetsInUse(const QList<int>& datasetIds);

Q_DECL_EXPORT void VELTGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind);
Q_DECL_EXPORT void VELTDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind);
Q_DECL_EXPORT void VELTWeightSetChanged(const GeoProps& geography);

Q_DECL_EXPORT bool ImportQuorvantaProblem(int problemIndex, int geographyId, const QString& name, int modelType,
                                          const QList<int>& weightSetIds, bool zeroIntercept, int dependentId,
                                          int laggedDependentId, const QList<int>& independentIds,
                                          const QList<int>& laggedIndependentIds, int structuralId,
                                          const QList<int>& expansionIds, const QList<int>& heteroskedasticIds,
                                          const QList<int>& instrumentalIds, int trendOrder, int expansionOrder);
}

QV_CHECK_ENTRY_POINT(InitializeDLL);
QV_CHECK_ENTRY_POINT(UninitializeDLL);
QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_ENTRY_POINT(SaveDLLState);
QV_CHECK_ENTRY_POINT(RestoreDLLState);
QV_CHECK_ENTRY_POINT(VELTDatasetsInUse);
QV_CHECK_DATA_NOTICES();
QV_CHECK_ENTRY_POINT(ImportQuorvantaProblem);
