#pragma once
// What the plug-in's frame knows of a method dialog: one per task tab, without Qt parent, lending
// its parameter panel to the tab.

#include "PluginAPI.h"
#include "TabDialog.h"

#include <QDataStream>
#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

class ParameterList;

class RegressionWidget : public QWidget, public TabDialog
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Initialize and the notices of changed data come from TabDialog.
    virtual void SaveSettings(QDataStream& stream) = 0;
    virtual bool RestoreSettings(QDataStream& stream, int version) = 0;
    virtual ParameterList* GetWidget() = 0;
    virtual void Run() = 0;

    QWidget* TabPanel() final;
    bool RunTab() final;
    void SaveTab(QDataStream& stream) final { SaveSettings(stream); }
    bool RestoreTab(QDataStream& stream, int version) final { return RestoreSettings(stream, version); }
};
