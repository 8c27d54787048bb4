/*
 * Hosts a settings widget that a plug-in library builds and finds again by the tab key. The
 * constructor hands the plug-in a snapshot of the project's data and puts the returned widget into
 * the layout; saving, restoring, running and destruction each look up their own entry point and
 * pass the same key. The library is used up to the destructor, so it must outlive the tab.
 */
#include "methods/CustomTaskTab.h"

#include "ControllerInterface.h"
#include "ParameterList.h"
#include "PluginEntryPoints.h"
#include "methods/ProjectDataSnapshot.h"

#include <QDataStream>
#include <QLibrary>
#include <QVBoxLayout>

CustomTaskTab::CustomTaskTab(int tabKey, MTaskManagerView* taskManager, int methodId,
                             const QVector<MethodParameter>& presets, const StatsMethodInfo& record, QLibrary* library)
    : TaskTab(tabKey, taskManager, methodId, record), mLibrary(library)
{
    auto* layout = new QVBoxLayout(this);
    auto create = QV_ENTRY_POINT(mLibrary, CreateMethodTabWidget);
    if (!create)
        return;
    const ProjectDataSnapshot data = ProjectDataSnapshot::Take(InstalledController());
    mPanel = create(mMethodInfo.id, mTabKey, data.geographies, data.datasets, data.variogramModels, presets);
    if (!mPanel)
        return;
    mPanel->setParent(this);
    layout->addWidget(mPanel);
    if (auto* list = qobject_cast<ParameterList*>(mPanel))
        attachPanel(list);
}

CustomTaskTab::~CustomTaskTab()
{
    if (auto destroy = QV_ENTRY_POINT(mLibrary, DeleteMethodTabWidget))
        destroy(mTabKey);
}

void CustomTaskTab::saveSettings(QDataStream& stream)
{
    if (auto save = QV_ENTRY_POINT(mLibrary, SaveMethodDialogSettings))
        save(stream, mTabKey);
}

bool CustomTaskTab::restoreSettings(QDataStream& stream, int version)
{
    auto restore = QV_ENTRY_POINT(mLibrary, RestoreMethodDialogSettings);
    // A plug-in without this entry point counts as restored, and nothing is read from the stream.
    return !restore || restore(stream, mTabKey, version);
}

void CustomTaskTab::run()
{
    if (auto run = QV_ENTRY_POINT(mLibrary, RunTabMethod))
        run(mTabKey);
}

// Null when there is no widget or it is of another class.
QToolBox* CustomTaskTab::toolBox() const { return qobject_cast<QToolBox*>(mPanel); }

ParameterList* CustomTaskTab::panel() const { return qobject_cast<ParameterList*>(mPanel); }
