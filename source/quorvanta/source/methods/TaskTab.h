#pragma once
// One page of the task manager: the parameter pages of one opened method with their navigation
// state. Every page but the last shows whether it was visited and is valid; Run is allowed as soon
// as all values are valid. Visited pages are kept per method for the whole run of the program, so
// later tabs of a method start with them.

#include "CustomMethodParameter.h"
#include "StatsMethodInfo.h"

#include <QIcon>
#include <QSet>
#include <QWidget>

class MTaskManagerView;
class ParameterList;
class QDataStream;
class QToolBox;

class TaskTab : public QWidget
{
    Q_OBJECT

public:
    TaskTab(int tabKey, MTaskManagerView* taskManager, int methodId, const StatsMethodInfo& record);

    virtual void saveSettings(QDataStream& stream) = 0;
    virtual bool restoreSettings(QDataStream& stream, int version) = 0;
    virtual void geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets, int change) = 0;
    virtual void datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change) = 0;
    virtual void weightSetsChanged(const GeoProps& geography) = 0;
    virtual void variogramModelsChanged(const DatasetProps& dataset) = 0;
    virtual void run() = 0;

    void updatePageIcon(int page);
    void back();
    void forward();
    bool canGoBack() const;
    bool canGoForward() const;
    bool canRun() const;

    int methodId() const { return mMethodId; }
    int tabKey() const { return mTabKey; }
    const StatsMethodInfo& methodInfo() const { return mMethodInfo; }
    // The visited pages of every method, by registered id.
    static QMap<int, QSet<int>>& panelsVisited();

protected slots:
    void parameterChangedSlot(CustomMethodParameter* parameter);
    void updateRunButtonState(bool s);
    void currentChangedSlot(int index);

protected:
    // The tool box whose pages the tab walks; null when it has none.
    virtual QToolBox* toolBox() const = 0;
    // The panel of parameters; null when the tab's widget is not one.
    virtual ParameterList* panel() const = 0;
    // Connects the panel's signals and marks page 0 visited.
    void attachPanel(ParameterList* panel);

    MTaskManagerView* mTaskManager;
    StatsMethodInfo mMethodInfo;
    int mMethodId;
    int mTabKey;
    QIcon mNoLightIcon;
    QIcon mGreenLightIcon;
    QIcon mYellowLightIcon;
};
