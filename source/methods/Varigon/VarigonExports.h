#pragma once
// What the geostatistics plug-in exports to the host: its method list, the method entry points,
// the tab entry points of its dialogs and the data-change notifications that its open dialogs hear.

#include "PluginAPI.h"
#include "PluginEntryPoints.h"
#include "varigon/VarigonEntryPoints.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <vector>

class QWidget;
struct KrigingArguments;
struct SimulationArguments;

extern "C" {

Q_DECL_EXPORT std::vector<StatsMethodInfo> GetStatsMethods();

Q_DECL_EXPORT bool UnivariateKriging(const QVector<MethodParameter>& values, MethodReport* report);
// The kriging run with its arguments read; the dialogs and the smoothing methods call it.
Q_DECL_EXPORT bool UniKriging(const KrigingArguments& arguments, const VariogramModelProps* vmProps,
                              MethodReport* report);
// A sequential Gaussian simulation; the id of the dataset it keeps is appended to createdIds.
Q_DECL_EXPORT bool SGS(const SimulationArguments& arguments, const VariogramModelProps* vmProps,
                       QVector<int>& createdIds);
// P-field realizations of a kriging estimate and variance (packed ids on one geography).
Q_DECL_EXPORT bool PField(int estimateDataset, int varianceDataset, int probabilityField, qint64 startTime,
                          qint64 endTime, const QString& outputName, MethodReport* report);
Q_DECL_EXPORT bool PoissonSmoothing(const QVector<MethodParameter>& values, MethodReport* report);
Q_DECL_EXPORT bool NoiseFiltering(const QVector<MethodParameter>& values, MethodReport* report);

// A dialog for methods 800, 810 and 815; null for every other id.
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
Q_DECL_EXPORT void VELTVariogramModelChanged(const DatasetProps& dataset);
}

QV_CHECK_ENTRY_POINT(GetStatsMethods);
QV_CHECK_METHOD_ENTRY_POINT(UnivariateKriging);
QV_CHECK_METHOD_ENTRY_POINT(PoissonSmoothing);
QV_CHECK_METHOD_ENTRY_POINT(NoiseFiltering);
QV_CHECK_TAB_ENTRY_POINTS();
QV_CHECK_DATA_NOTICES();
QV_CHECK_ENTRY_POINT(VELTVariogramModelChanged);
QV_CHECK_VARIGON_ENTRY_POINT(UniKriging);
QV_CHECK_VARIGON_ENTRY_POINT(SGS);
QV_CHECK_VARIGON_ENTRY_POINT(PField);
