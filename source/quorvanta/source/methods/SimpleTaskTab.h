#pragma once
// A task tab holding the panel the program builds from the method's parameter descriptors.

#include "methods/TaskTab.h"

class MethodWidget;

class SimpleTaskTab : public TaskTab
{
    Q_OBJECT

public:
    SimpleTaskTab(int tabKey, MTaskManagerView* taskManager, int methodId, const QVector<MethodParameter>& presets,
                  const StatsMethodInfo& record);

    // False when the panel could not be built (a parameter kind without a widget); the tab is
    // then not to be shown.
    bool isBuilt() const { return mBuilt; }
    MethodWidget* methodWidget() const { return mMethodWidget; }

    void saveSettings(QDataStream& stream) override;
    bool restoreSettings(QDataStream& stream, int version) override;
    void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) override;
    void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) override;
    void weightSetsChanged(const GeoProps& geography) override;
    void variogramModelsChanged(const DatasetProps& dataset) override;
    void run() override;

protected:
    QToolBox* toolBox() const override;
    ParameterList* panel() const override;

private:
    MethodWidget* mMethodWidget;
    bool mBuilt;
};
