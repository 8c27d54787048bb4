#pragma once
// The base of the plug-in's method dialogs (kriging, sequential Gaussian and P-field simulation):
// what the tab entry points and the data-change notifications call on an open dialog. The dialog
// owns a panel widget that the host places in its tab.

#include "PluginAPI.h"
#include "TabDialog.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>

class QWidget;

class KrigingWidget : public TabDialog
{
public:
    // Initialize and the notices of changed data come from TabDialog; every dialog here hears of
    // variogram models too.
    void OnVariogramModelChanged(const DatasetProps& dataset) override = 0;
    virtual void SaveSettings(QDataStream& stream) const = 0;
    virtual bool RestoreSettings(QDataStream& stream, int version) = 0;
    virtual bool Run() = 0;
    virtual QWidget* GetWidget() const = 0;

    QWidget* TabPanel() final { return GetWidget(); }
    bool RunTab() final { return Run(); }
    void SaveTab(QDataStream& stream) final { SaveSettings(stream); }
    bool RestoreTab(QDataStream& stream, int version) final { return RestoreSettings(stream, version); }
};
