#pragma once
// A task tab whose widget the method's plug-in makes and keeps, under the tab key, through its
// tab entry points. An entry point the plug-in lacks leaves the tab empty or does nothing.

#include "methods/TaskTab.h"

class QLibrary;

class CustomTaskTab : public TaskTab
{
    Q_OBJECT

public:
    CustomTaskTab(int tabKey, MTaskManagerView* taskManager, int methodId, const QVector<MethodParameter>& presets,
                  const StatsMethodInfo& record, QLibrary* library);
    // Lets the plug-in take its widget back before the tab's children go.
    ~CustomTaskTab() override;

    QWidget* pluginWidget() const { return mPanel; }

    void saveSettings(QDataStream& stream) override;
    bool restoreSettings(QDataStream& stream, int version) override;
    // The plug-in hears of data changes through its own notification entry points.
    void geographiesChanged(const GeoProps&, const QMap<int, DatasetProps>&, int) override {}
    void datasetsChanged(int, const QList<DatasetProps>&, int) override {}
    void weightSetsChanged(const GeoProps&) override {}
    void variogramModelsChanged(const DatasetProps&) override {}
    void run() override;

protected:
    QToolBox* toolBox() const override;
    ParameterList* panel() const override;

private:
    QLibrary* mLibrary;
    QWidget* mPanel = nullptr;
};
