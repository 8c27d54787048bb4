/*
 * Passes the task tab's calls on to one MethodWidget, which serves both as the tool box the base
 * class walks and as its parameter panel. The constructor builds that panel and connects it to the
 * base class only when building succeeds.
 */
#include "methods/SimpleTaskTab.h"

#include "methods/MethodWidget.h"

#include <QVBoxLayout>

SimpleTaskTab::SimpleTaskTab(int tabKey, MTaskManagerView* taskManager, int methodId,
                             const QVector<MethodParameter>& presets, const StatsMethodInfo& record)
    : TaskTab(tabKey, taskManager, methodId, record)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    mMethodWidget = new MethodWidget(this);
    mBuilt = mMethodWidget->BuildPanel(record, presets);
    // attachPanel reaches the virtual panel() through updatePageIcon, so it needs mMethodWidget
    // set and cannot move to the TaskTab constructor, where this class's override is not in place
    // yet.
    if (mBuilt)
        attachPanel(mMethodWidget);
    layout->addWidget(mMethodWidget);
}

void SimpleTaskTab::saveSettings(QDataStream& stream) { mMethodWidget->saveSettings(stream); }

bool SimpleTaskTab::restoreSettings(QDataStream& stream, int version)
{
    return mMethodWidget->restoreSettings(stream, version);
}

void SimpleTaskTab::geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change)
{
    mMethodWidget->geographiesChanged(geography, datasets, change);
}

void SimpleTaskTab::datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mMethodWidget->datasetsChanged(geographyId, datasets, change);
}

void SimpleTaskTab::weightSetsChanged(const GeoProps& geography) { mMethodWidget->weightSetsChanged(geography); }

void SimpleTaskTab::variogramModelsChanged(const DatasetProps& dataset)
{
    mMethodWidget->variogramModelsChanged(dataset);
}

void SimpleTaskTab::run() { mMethodWidget->Run(); }

QToolBox* SimpleTaskTab::toolBox() const { return mMethodWidget; }

ParameterList* SimpleTaskTab::panel() const { return mMethodWidget; }
