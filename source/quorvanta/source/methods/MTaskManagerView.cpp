#include "methods/MTaskManagerView.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DialogButtonRow.h"
#include "methods/CustomTaskTab.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "methods/MethodInfoDlg.h"
#include "methods/MethodsInterface.h"
#include "ParameterFont.h"
#include "PluginEntryPoints.h"
#include "methods/SimpleTaskTab.h"
#include "velt_error.h"

#include <QDataStream>
#include <QEvent>
#include <QHBoxLayout>
#include <QIODevice>
#include <QLibrary>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Through the program's one message hook, so that an open without a user never waits on a box.
void Warn(const QString& title, const QString& text) { ProgramServices::warningBox(title, text); }

} // namespace

MTaskManagerView::MTaskManagerView(MethodsInterface* methods, QWidget* parent) : QWidget(parent), mMethods(methods)
{
    qRegisterMetaType<QSet<int>>("QSet<int>");
    setObjectName(QStringLiteral("TaskManagerView"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    mTabWidget = new QTabWidget(this);
    mTabWidget->setTabsClosable(true);
    mTabWidget->setFont(ParameterFont::Make(true));
    layout->addWidget(mTabWidget);
    const DialogButtonRow buttons(layout,
                                  { { DialogButtonRow::Action, QStringLiteral("Back"), nullptr },
                                    { DialogButtonRow::Action, QStringLiteral("Next"), nullptr },
                                    { DialogButtonRow::Action, QStringLiteral("Run"), nullptr } },
                                  { { DialogButtonRow::Help, QStringLiteral("Help"), nullptr } }, this);
    buttons.row->setSpacing(6);
    buttons.row->setContentsMargins(0, 0, 0, 0);
    mBackButton = buttons.buttons[0];
    mNextButton = buttons.buttons[1];
    mRunButton = buttons.buttons[2];
    mHelpButton = buttons.help;
    // The buttons keep their usual width, but a narrow dock may take them down to their texts, so
    // that the workspace beside the dock keeps room for its views.
    const int margins =
        2 * (style()->pixelMetric(QStyle::PM_ButtonMargin) + style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
    for (QPushButton* button : { mBackButton, mNextButton, mRunButton, mHelpButton }) {
        button->setEnabled(false);
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + margins);
    }

    connect(mTabWidget, &QTabWidget::tabCloseRequested, this, &MTaskManagerView::tabCloseRequested);
    connect(mTabWidget, &QTabWidget::currentChanged, this, &MTaskManagerView::tabChanged);
    connect(mBackButton, &QPushButton::clicked, this, &MTaskManagerView::Back);
    connect(mNextButton, &QPushButton::clicked, this, &MTaskManagerView::Forward);
    connect(mRunButton, &QPushButton::clicked, this, &MTaskManagerView::Run);
    connect(mHelpButton, &QPushButton::clicked, this, &MTaskManagerView::Help);
}

MTaskManagerView::~MTaskManagerView()
{
    // Tabs of plug-ins hand their widgets back while the plug-ins are still loaded.
    disconnect(mTabWidget, nullptr, this, nullptr);
    while (mTabWidget->count() > 0) {
        QWidget* tab = mTabWidget->widget(0);
        mTabWidget->removeTab(0);
        delete tab;
    }
}

int& MTaskManagerView::nextTaskTabKey()
{
    static int key = 0;
    return key;
}

TaskTab* MTaskManagerView::currentTab() const { return qobject_cast<TaskTab*>(mTabWidget->currentWidget()); }

TaskTab* MTaskManagerView::ShowTaskTab(int methodId, bool newTab)
{
    if (!newTab)
        for (int i = 0; i < mTabWidget->count(); ++i) {
            auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i));
            if (tab && tab->methodId() == methodId) {
                mTabWidget->setCurrentIndex(i);
                return tab;
            }
        }
    return AddTaskTab(methodId, nextTaskTabKey()++, {});
}

TaskTab* MTaskManagerView::AddTaskTab(int methodId, int tabKey, const QVector<MethodParameter>& presets)
{
    hide();
    const StatsMethodInfo record = mMethods->GetMethodInfo(methodId);
    QLibrary* library = mMethods->GetMethodLibrary(methodId);
    TaskTab* tab = nullptr;
    if (record.useTab) {
        tab = new CustomTaskTab(tabKey, this, methodId, presets, record, library);
    } else {
        auto* simple = new SimpleTaskTab(tabKey, this, methodId, presets, record);
        if (!simple->isBuilt()) {
            delete simple;
            show();
            return nullptr;
        }
        tab = simple;
    }
    mTab2MethodIdMap.insert(tab, record);
    mTabWidget->setCurrentIndex(mTabWidget->addTab(tab, record.name));
    mTabWidget->setObjectName(record.name + QStringLiteral("Tab"));
    markDirty();
    mHelpButton->setEnabled(true);
    show();
    return tab;
}

void MTaskManagerView::closeTab(int index)
{
    QWidget* tab = mTabWidget->widget(index);
    VELT_ASSERT(mTab2MethodIdMap.contains(tab));
    mTab2MethodIdMap.remove(tab);
    mTabWidget->removeTab(index);
    delete tab;
    const bool any = mTabWidget->count() > 0;
    mHelpButton->setEnabled(any);
    if (!any)
        for (QPushButton* button : { mBackButton, mNextButton, mRunButton })
            button->setEnabled(false);
    markDirty();
}

void MTaskManagerView::CloseCurrentTab()
{
    if (mTabWidget->currentIndex() >= 0)
        closeTab(mTabWidget->currentIndex());
}

void MTaskManagerView::tabCloseRequested(int index) { closeTab(index); }

void MTaskManagerView::RemoveAllTaskTabs()
{
    while (mTabWidget->count() > 0)
        closeTab(0);
}

void MTaskManagerView::RemoveTaskTabsBeyond(int count)
{
    while (mTabWidget->count() > qMax(count, 0))
        closeTab(mTabWidget->count() - 1);
}

void MTaskManagerView::tabChanged(int index)
{
    auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(index));
    if (!tab)
        return;
    mBackButton->setEnabled(tab->canGoBack());
    mNextButton->setEnabled(tab->canGoForward());
    mRunButton->setEnabled(tab->canRun());
}

void MTaskManagerView::sectionChanged(int) { refreshButtons(); }

void MTaskManagerView::refreshButtons() { tabChanged(mTabWidget->currentIndex()); }

void MTaskManagerView::setRunEnabled(bool enabled) { mRunButton->setEnabled(enabled); }

void MTaskManagerView::Back()
{
    if (TaskTab* tab = currentTab()) {
        tab->back();
        mNextButton->setEnabled(tab->canGoForward());
        mBackButton->setEnabled(tab->canGoBack());
    }
}

void MTaskManagerView::Forward()
{
    if (TaskTab* tab = currentTab()) {
        tab->forward();
        mNextButton->setEnabled(tab->canGoForward());
        mBackButton->setEnabled(tab->canGoBack());
    }
}

void MTaskManagerView::Run()
{
    if (TaskTab* tab = currentTab())
        tab->run();
}

void MTaskManagerView::Help()
{
    TaskTab* tab = currentTab();
    if (!tab)
        return;
    const StatsMethodInfo& record = tab->methodInfo();
    if (record.id == MethodInfo::UserMethodId || record.id == MethodInfo::DisabledMethodId) {
        MethodInfoDlg dialog(record.key, record.description, this);
        dialog.exec();
        return;
    }
    if (ControllerBase* controller = InstalledController())
        controller->ShowHelpTopic(record.helpPath.toLocal8Bit().constData());
}

void MTaskManagerView::SaveToStream(QDataStream& stream)
{
    stream << qint32(nextTaskTabKey()) << qint32(mTabWidget->count());
    for (int i = 0; i < mTabWidget->count(); ++i) {
        auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i));
        const StatsMethodInfo record = mTab2MethodIdMap.value(tab);
        stream << qint32(tab->tabKey()) << qint32(record.id) << record.Identifier();
        QIODevice* device = stream.device();
        const qint64 placeholder = device->pos();
        stream << qint32(0);
        tab->saveSettings(stream);
        const qint64 end = device->pos();
        device->seek(placeholder);
        stream << qint32(end - placeholder - 4);
        device->seek(end);
    }
}

void MTaskManagerView::RestoreFromStream(QDataStream& stream, int version)
{
    qint32 nextKey = 0, count = 0;
    stream >> nextKey >> count;
    if (stream.status() != QDataStream::Ok || count < 0)
        return;
    nextTaskTabKey() = nextKey;
    bool missing = false;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 key = 0, declaredId = 0, length = 0;
        QString identifier;
        stream >> key >> declaredId;
        if (version >= 150000)
            stream >> identifier;
        stream >> length;
        if (stream.status() != QDataStream::Ok || length < 0) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        QIODevice* device = stream.device();
        const qint64 start = device->pos();
        const int id = mMethods->FindMethodId(declaredId, identifier);
        TaskTab* tab = id < 0 ? nullptr : AddTaskTab(id, key, {});
        if (!tab) {
            missing = true;
        } else {
            const bool restored = tab->restoreSettings(stream, version);
            stream.resetStatus();
            if (!restored)
                Warn(QStringLiteral("Method parameters"),
                     QStringLiteral("%1 was unable to restore the parameter settings for the method, %2, because the "
                                    "method's parameters have changed.")
                         .arg(applicationName, tab->methodInfo().name));
            refreshButtons();
        }
        if (!device->seek(start + length) || device->pos() > device->size()) {
            stream.setStatus(QDataStream::ReadPastEnd);
            break;
        }
    }
    if (missing)
        Warn(QStringLiteral("Missing methods"),
             QStringLiteral("%1 was unable to restore one or more method tabs in the task manager because the methods "
                            "aren't available.")
                 .arg(applicationName));
}

void MTaskManagerView::listenTo(MGeoData* geography)
{
    geography->AddListener(this);
    geography->AddSpatialWeightSetListener(this);
    geography->AddVariogramModelListener(this);
}

void MTaskManagerView::AddDataListeners()
{
    if (ControllerBase* controller = InstalledController())
        for (MGeoData* geography : controller->GetGeoData())
            listenTo(geography);
}

template <typename Function, typename... Arguments>
void MTaskManagerView::notifyPlugins(const char* entryPoint, const Arguments&... arguments)
{
    const QMap<QString, QLibrary*> modules = mMethods->GetStatsModules();
    for (auto it = modules.cbegin(); it != modules.cend(); ++it) {
        auto function = EntryPoint::LookUp<Function>(it.value(), entryPoint);
        if (!function)
            continue;
        // A failing plug-in must not take the signal that called us down with it.
        try {
            function(arguments...);
        } catch (...) {
            if (ControllerBase* controller = InstalledController())
                controller->AddToLog(QStringLiteral("<b>Warning:</b> The method library %1 failed in %2.")
                                         .arg(it.key().toHtmlEscaped(), QString::fromLatin1(entryPoint)),
                                     true);
        }
    }
}

void MTaskManagerView::notifyGeography(MGeoData* geography, bool withDatasets, int change)
{
    const GeoProps properties = geography->GetProperties();
    QMap<int, DatasetProps> datasets;
    if (withDatasets)
        for (const DataId& id : geography->GetDataSource()->GetDatasetIds())
            if (const MDataset* dataset = geography->GetDataSource()->GetDataset(id))
                datasets.insert(id, dataset->GetProperties(geography));
    for (int i = 0; i < mTabWidget->count(); ++i)
        if (auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i)))
            tab->geographiesChanged(properties, datasets, change);
    notifyPlugins<EntryPoint::VELTGeographyChanged>("VELTGeographyChanged", properties, datasets, change);
}

void MTaskManagerView::notifyDatasets(const QList<DataId>& ids, int change)
{
    ControllerBase* controller = InstalledController();
    if (ids.isEmpty() || !controller)
        return;
    const int geographyId = ids.first().GeoId();
    MGeoData* geography = controller->GetGeoData().value(geographyId, nullptr);
    if (!geography)
        return;
    QList<DatasetProps> datasets;
    for (const DataId& id : ids)
        if (const MDataset* dataset = geography->GetDataSource()->GetDataset(id))
            datasets.append(dataset->GetProperties(geography));
    if (datasets.isEmpty())
        return;
    for (int i = 0; i < mTabWidget->count(); ++i)
        if (auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i)))
            tab->datasetsChanged(geographyId, datasets, change);
    notifyPlugins<EntryPoint::VELTDatasetsChanged>("VELTDatasetsChanged", geographyId, datasets, change);
}

void MTaskManagerView::notifyWeightSets(MGeoData* geography)
{
    if (!geography)
        return;
    const GeoProps properties = geography->GetProperties();
    for (int i = 0; i < mTabWidget->count(); ++i)
        if (auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i)))
            tab->weightSetsChanged(properties);
    notifyPlugins<EntryPoint::VELTWeightSetChanged>("VELTWeightSetChanged", properties);
}

void MTaskManagerView::notifyVariogramModels(const DatasetProps& dataset)
{
    for (int i = 0; i < mTabWidget->count(); ++i)
        if (auto* tab = qobject_cast<TaskTab*>(mTabWidget->widget(i)))
            tab->variogramModelsChanged(dataset);
    notifyPlugins<EntryPoint::VELTVariogramModelChanged>("VELTVariogramModelChanged", dataset);
}

void MTaskManagerView::NewGeographyCreatedSlot(MGeoData* geography)
{
    if (!geography)
        return;
    listenTo(geography);
    notifyGeography(geography, true, 0);
}

void MTaskManagerView::GeographyChanged(MGeoData*) {}

void MTaskManagerView::GeographyDying(MGeoData* geography)
{
    if (!geography)
        return;
    notifyGeography(geography, false, 1);
    geography->RemoveListener(this);
    geography->RemoveSpatialWeightSetListener(this);
    geography->RemoveVariogramModelListener(this);
}

void MTaskManagerView::GeographyNameChangedSlot(MGeoData* geography, const char*)
{
    if (geography)
        notifyGeography(geography, false, 2);
}

void MTaskManagerView::DatasetsAddedSlot(const QList<DataId>& ids, bool) { notifyDatasets(ids, 0); }
void MTaskManagerView::DatasetsDyingSlot(const QList<DataId>& ids) { notifyDatasets(ids, 1); }
void MTaskManagerView::DatasetNameChangedSlot(const DataId& id, const QString&) { notifyDatasets({ id }, 2); }
void MTaskManagerView::DatasetsChangedSlot(const QList<DataId>& ids) { notifyDatasets(ids, 3); }
void MTaskManagerView::SuspendDataUsageSlot(MDataSource*) {}
void MTaskManagerView::ResumeDataUsageSlot(MDataSource*) {}
void MTaskManagerView::ObjectsWillBeRemovedSlot(int, const QSet<int>&) {}
void MTaskManagerView::ObjectsWereRemovedSlot(int, const QSet<int>&) {}
void MTaskManagerView::WeightSetAddedSlot(MGeoData* geography, qint32) { notifyWeightSets(geography); }
void MTaskManagerView::WeightSetRemovedSlot(MGeoData* geography, qint32) { notifyWeightSets(geography); }
void MTaskManagerView::WeightSetChangedSlot(MGeoData* geography, qint32) { notifyWeightSets(geography); }
void MTaskManagerView::WeightSetRenamedSlot(MGeoData* geography, qint32, const char*) { notifyWeightSets(geography); }

void MTaskManagerView::VariogramModelAddedSlot(const DataId& id, qint32) { VariogramModelChangedSlot(id, 0); }
void MTaskManagerView::VariogramModelRemovedSlot(const DataId& id, qint32) { VariogramModelChangedSlot(id, 0); }

void MTaskManagerView::VariogramModelChangedSlot(const DataId& id, qint32)
{
    ControllerBase* controller = InstalledController();
    MGeoData* geography = controller ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
    const MDataset* dataset = geography ? geography->GetDataSource()->GetDataset(id) : nullptr;
    if (dataset)
        notifyVariogramModels(dataset->GetProperties(geography));
}

void MTaskManagerView::NonConVariogramModelAddedSlot(qint32 id) { NonConVariogramModelChangedSlot(id); }
void MTaskManagerView::NonConVariogramModelRemovedSlot(qint32 id) { NonConVariogramModelChangedSlot(id); }

void MTaskManagerView::NonConVariogramModelChangedSlot(qint32)
{
    DatasetProps all;
    if (ControllerBase* controller = InstalledController())
        all.variogramModels = controller->GetNonConVariogramModelProps();
    notifyVariogramModels(all);
}

bool MTaskManagerView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide: markDirty(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void MTaskManagerView::markDirty()
{
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}
