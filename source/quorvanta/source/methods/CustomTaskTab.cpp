#include "methods/CustomTaskTab.h"

#include "ControllerInterface.h"
#include "ParameterList.h"
#include "methods/ProjectDataSnapshot.h"

#include <QDataStream>
#include <QLibrary>
#include <QVBoxLayout>

namespace {

using CreateFunction = QWidget* (*)(int, int, const QList<GeoProps>&, const QMap<int, QMap<int, DatasetProps>>&,
                                    const QMap<int, VariogramModelProps>&, const QVector<MethodParameter>&);
using KeyFunction = void (*)(int);
using SaveFunction = void (*)(QDataStream&, int);
using RestoreFunction = bool (*)(QDataStream&, int, int);

} // namespace

CustomTaskTab::CustomTaskTab(int tabKey, MTaskManagerView* taskManager, int methodId,
                             const QVector<MethodParameter>& presets, const StatsMethodInfo& record, QLibrary* library)
    : TaskTab(tabKey, taskManager, methodId, record), mLibrary(library)
{
    auto* layout = new QVBoxLayout(this);
    auto create = reinterpret_cast<CreateFunction>(resolve("CreateMethodTabWidget"));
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
    if (auto destroy = reinterpret_cast<KeyFunction>(resolve("DeleteMethodTabWidget")))
        destroy(mTabKey);
}

QFunctionPointer CustomTaskTab::resolve(const char* name) const { return mLibrary ? mLibrary->resolve(name) : nullptr; }

void CustomTaskTab::saveSettings(QDataStream& stream)
{
    if (auto save = reinterpret_cast<SaveFunction>(resolve("SaveMethodDialogSettings")))
        save(stream, mTabKey);
}

bool CustomTaskTab::restoreSettings(QDataStream& stream, int version)
{
    auto restore = reinterpret_cast<RestoreFunction>(resolve("RestoreMethodDialogSettings"));
    return !restore || restore(stream, mTabKey, version);
}

void CustomTaskTab::run()
{
    if (auto run = reinterpret_cast<KeyFunction>(resolve("RunTabMethod")))
        run(mTabKey);
}

QToolBox* CustomTaskTab::toolBox() const { return qobject_cast<QToolBox*>(mPanel); }

ParameterList* CustomTaskTab::panel() const { return qobject_cast<ParameterList*>(mPanel); }
