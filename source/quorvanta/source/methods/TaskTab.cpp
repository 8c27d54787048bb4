/*
 * Turns the visited and valid state of a method's parameter pages into page icons, navigation
 * limits and the Run button's state. A subclass supplies the panel through panel() and toolBox()
 * and calls attachPanel once it exists; from then on the panel's signals drive the slots here. The
 * visited pages sit in one static map shared by the tabs and keyed by method id.
 */
#include "methods/TaskTab.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "ParameterList.h"
#include "methods/MTaskManagerView.h"
#include "velt_error.h"

#include <QToolBox>

TaskTab::TaskTab(int tabKey, MTaskManagerView* taskManager, int methodId, const StatsMethodInfo& record)
    : mTaskManager(taskManager), mMethodInfo(record), mMethodId(methodId), mTabKey(tabKey),
      mNoLightIcon(QStringLiteral(":/checkboxes/nolight.png")),
      mGreenLightIcon(QStringLiteral(":/checkboxes/greenlight.png")),
      mYellowLightIcon(QStringLiteral(":/checkboxes/yellowlight.png"))
{
    if (!panelsVisited().contains(mMethodId))
        panelsVisited().insert(mMethodId, {});
}

QMap<int, QSet<int>>& TaskTab::panelsVisited()
{
    // Created on first use and shared by every tab, so a page visited in one tab counts as visited
    // in another tab of the same method.
    static QMap<int, QSet<int>> visited;
    return visited;
}

void TaskTab::attachPanel(ParameterList* list)
{
    connect(list, &ParameterList::parameterChanged, this, &TaskTab::parameterChangedSlot);
    connect(list, &QToolBox::currentChanged, mTaskManager, &MTaskManagerView::sectionChanged);
    connect(list, &ParameterList::updateRunButtonState, this, &TaskTab::updateRunButtonState);
    connect(list, &QToolBox::currentChanged, this, &TaskTab::currentChangedSlot);
    // A tool box that already shows page 0 emits no currentChanged here, so page 0 is entered as
    // visited by hand below.
    list->setCurrentIndex(0);
    // The summary page is never counted as visited.
    if (list->count() > 1)
        panelsVisited()[mMethodId].insert(0);
    // With four pages the icons go on pages 0 to 2; with one page or none the loop does not run.
    for (int page = 0; page <= list->count() - 2; ++page)
        updatePageIcon(page);
}

void TaskTab::updatePageIcon(int page)
{
    ParameterList* list = panel();
    if (!list || page >= list->count() - 1)
        return;
    if (!panelsVisited().value(mMethodId).contains(page))
        list->setItemIcon(page, mNoLightIcon);
    else
        list->setItemIcon(page, list->isPageValid(page) ? mGreenLightIcon : mYellowLightIcon);
}

void TaskTab::back()
{
    if (QToolBox* box = toolBox())
        box->setCurrentIndex(qMax(0, box->currentIndex() - 1));
}

void TaskTab::forward()
{
    // On the last of four pages this is qMin(3, 4), so the box stays at 3.
    if (QToolBox* box = toolBox())
        box->setCurrentIndex(qMin(box->count() - 1, box->currentIndex() + 1));
}

bool TaskTab::canGoBack() const { return toolBox() && toolBox()->currentIndex() > 0; }

bool TaskTab::canGoForward() const { return toolBox() && toolBox()->currentIndex() < toolBox()->count() - 1; }

bool TaskTab::canRun() const
{
    ParameterList* list = panel();
    return list && list->allParametersValid();
}

void TaskTab::parameterChangedSlot(CustomMethodParameter* parameter)
{
    if (ParameterList* list = panel()) {
        // A parameter belongs to the page whose widget contains it, and no other icon needs a
        // refresh. The project is marked dirty even when no page matches.
        for (int page = 0; page <= list->count() - 2; ++page)
            if (list->widget(page)->isAncestorOf(parameter)) {
                updatePageIcon(page);
                break;
            }
    }
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

void TaskTab::updateRunButtonState(bool s)
{
    ParameterList* list = panel();
    if (!list)
        return;
    if (list->currentIndex() != list->count() - 1)
        updatePageIcon(list->currentIndex());
    // Valid values are enough: the pages not yet looked at hold their defaults, which the review
    // page lists.
    mTaskManager->setRunEnabled(s);
}

void TaskTab::currentChangedSlot(int index)
{
    ParameterList* list = panel();
    if (!list || index == list->count() - 1)
        return;
    VELT_ASSERT(panelsVisited().contains(mMethodId));
    panelsVisited()[mMethodId].insert(index);
    updatePageIcon(index);
    updateRunButtonState(list->allParametersValid());
}
