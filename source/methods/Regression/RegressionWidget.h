#pragma once
// What the plug-in's frame knows of a method dialog: one per task tab, without Qt parent, lending
// its parameter panel to the tab.

#include "PluginAPI.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

class ParameterList;

class RegressionWidget : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                            const QMap<int, VariogramModelProps>& variogramModels,
                            const QVector<MethodParameter>& presets) = 0;
    virtual void OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int kind) = 0;
    virtual void OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int kind) = 0;
    virtual void OnWeightSetChanged(const GeoProps& geography) = 0;
    virtual void SaveSettings(QDataStream& stream) = 0;
    virtual bool RestoreSettings(QDataStream& stream, int version) = 0;
    virtual ParameterList* GetWidget() = 0;
    virtual void Run() = 0;
};
