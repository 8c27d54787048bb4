#pragma once
// The base of the plug-in's method dialogs (kriging, sequential Gaussian and P-field simulation):
// what the tab entry points and the data-change notifications call on an open dialog. The dialog
// owns a panel widget that the host places in its tab.

#include "PluginAPI.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>

class QWidget;

class KrigingWidget
{
public:
    virtual ~KrigingWidget() = default;

    virtual void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                            const QMap<int, VariogramModelProps>& variogramModels,
                            const QVector<MethodParameter>& presets) = 0;
    virtual void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) = 0;
    virtual void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) = 0;
    virtual void OnWeightSetChanged(const GeoProps& geography) = 0;
    virtual void OnVariogramModelChanged(const DatasetProps& dataset) = 0;
    virtual void SaveSettings(QDataStream& stream) const = 0;
    virtual bool RestoreSettings(QDataStream& stream, int version) = 0;
    virtual bool Run() = 0;
    virtual QWidget* GetWidget() const = 0;
};
