#pragma once
// The task manager: one tab per opened method, with Back, Next, Run and Help below the tabs. It
// keeps the open tabs in the project file and is the one place where changes of the project's
// data are passed on: first to every tab, then to every plug-in that exports the matching entry
// point. No exception leaves its slots: a change naming data that is not there is ignored.

#include "DataId.h"
#include "DatasetProps.h"
#include "GeoProps.h"
#include "MethodParameter.h"
#include "StatsMethodInfo.h"

#include <QMap>
#include <QSet>
#include <QWidget>

class MDataSource;
class MGeoData;
class MethodsInterface;
class QDataStream;
class QPushButton;
class QTabWidget;
class TaskTab;

class MTaskManagerView : public QWidget
{
    Q_OBJECT

public:
    MTaskManagerView(MethodsInterface* methods, QWidget* parent);
    ~MTaskManagerView() override;

    // Brings the method's first tab to the front, or opens a new one when asked or when there is
    // none.
    TaskTab* ShowTaskTab(int methodId, bool newTab);
    // Null when the method's panel cannot be built.
    TaskTab* AddTaskTab(int methodId, int tabKey, const QVector<MethodParameter>& presets);
    void RemoveAllTaskTabs();
    // Closes the newest tabs until count are left, as a command that is taken back leaves them.
    void RemoveTaskTabsBeyond(int count);
    void SaveToStream(QDataStream& stream);
    // The file's version decides whether the method identifiers are there.
    void RestoreFromStream(QDataStream& stream, int version);
    void AddDataListeners();

    // The key the next tab takes; the program's ShowMethod draws from it too.
    static int& nextTaskTabKey();
    QTabWidget* tabWidget() const { return mTabWidget; }
    QPushButton* backButton() const { return mBackButton; }
    QPushButton* nextButton() const { return mNextButton; }
    QPushButton* runButton() const { return mRunButton; }
    QPushButton* helpButton() const { return mHelpButton; }
    void setRunEnabled(bool enabled);

    // The dock it sits in: moving, resizing, showing or hiding it changes the project.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void CloseCurrentTab();
    void tabChanged(int index);
    void tabCloseRequested(int index);
    void sectionChanged(int index);
    virtual void Help();
    virtual void Run();
    virtual void Back();
    virtual void Forward();
    virtual void NewGeographyCreatedSlot(MGeoData* geography);

protected slots:
    virtual void GeographyChanged(MGeoData* geography);
    virtual void GeographyDying(MGeoData* geography);
    virtual void DatasetsAddedSlot(const QList<DataId>& ids, bool makeVisible);
    virtual void DatasetsDyingSlot(const QList<DataId>& ids);
    virtual void DatasetsChangedSlot(const QList<DataId>& ids);
    virtual void DatasetNameChangedSlot(const DataId& id, const QString& name);
    virtual void SuspendDataUsageSlot(MDataSource* source);
    virtual void ResumeDataUsageSlot(MDataSource* source);
    virtual void VariogramModelAddedSlot(const DataId& id, qint32 modelId);
    virtual void VariogramModelRemovedSlot(const DataId& id, qint32 modelId);
    virtual void VariogramModelChangedSlot(const DataId& id, qint32 modelId);
    virtual void NonConVariogramModelAddedSlot(qint32 id);
    virtual void NonConVariogramModelRemovedSlot(qint32 id);
    virtual void NonConVariogramModelChangedSlot(qint32 id);
    virtual void ObjectsWillBeRemovedSlot(int geographyId, const QSet<int>& ids);
    virtual void ObjectsWereRemovedSlot(int geographyId, const QSet<int>& ids);
    virtual void GeographyNameChangedSlot(MGeoData* geography, const char* name);
    virtual void WeightSetAddedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetRemovedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetChangedSlot(MGeoData* geography, qint32 id);
    virtual void WeightSetRenamedSlot(MGeoData* geography, qint32 id, const char* name);

private:
    TaskTab* currentTab() const;
    void closeTab(int index);
    void refreshButtons();
    void listenTo(MGeoData* geography);
    void notifyGeography(MGeoData* geography, bool withDatasets, int change);
    void notifyDatasets(const QList<DataId>& ids, int change);
    void notifyWeightSets(MGeoData* geography);
    void notifyVariogramModels(const DatasetProps& dataset);
    // Calls the entry point of every loaded plug-in that has it, in base-name order.
    template <typename Function, typename... Arguments>
    void notifyPlugins(const char* entryPoint, const Arguments&... arguments);
    void markDirty();

    MethodsInterface* mMethods;
    QTabWidget* mTabWidget;
    QPushButton* mBackButton;
    QPushButton* mNextButton;
    QPushButton* mRunButton;
    QPushButton* mHelpButton;
    QMap<QWidget*, StatsMethodInfo> mTab2MethodIdMap;
};
