/*
 * Ties a statistics dock and a checkable action together by signals. The action's trigger flips
 * the dock, and the dock's visibility and close signals set the check mark. The action is heard
 * through triggered, which setChecked does not emit, so moving the mark from code does not flip
 * the dock again.
 */
#include "graphwindows/GraphStatsDock.h"

#include "frames/MDockWidget.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>

#include <utility>

GraphStatsDock::GraphStatsDock(QMainWindow& window, MStatsView::StatLines lines, QObject* selectionSource,
                               bool limitWidth)
    : QObject(&window)
{
    mView = new MStatsView(&window, std::move(lines), selectionSource, limitWidth);
    window.addDockWidget(Qt::RightDockWidgetArea, mView);
    connect(mView, &MStatsView::StatsViewVisibilityChanged, this, &GraphStatsDock::StatsViewVisibilityChanged);
    connect(mView, &MDockWidget::DockWindowClosed, this, &GraphStatsDock::DockWindowClosed);
    mAction = new QAction(QIcon(QStringLiteral(":/visualization images/statistics.png")), tr("Graph statistics"), this);
    mAction->setCheckable(true);
    connect(mAction, &QAction::triggered, this, &GraphStatsDock::toggleGraphStatistics);
}

void GraphStatsDock::SetShown(bool shown)
{
    // Both members are QPointers, which turn null when their object is deleted, so each use tests
    // them first.
    if (mView)
        mView->setVisible(shown);
    if (mAction)
        mAction->setChecked(shown);
}

void GraphStatsDock::toggleGraphStatistics()
{
    if (!mView)
        return;
    mView->setVisible(!mView->isVisible());
    StatsViewVisibilityChanged(mView->isVisible());
    mView->UpdateValuesSlot(false);
}

void GraphStatsDock::StatsViewVisibilityChanged(bool visible)
{
    if (mAction)
        mAction->setChecked(visible);
    // A hidden dock is not refreshed here; it reads its values when it shows.
    if (visible && mView)
        mView->UpdateValuesSlot(false);
}

void GraphStatsDock::DockWindowClosed(MDockWidget*)
{
    if (mAction)
        mAction->setChecked(false);
}

void GraphStatsDock::Refresh()
{
    if (mView)
        mView->UpdateValuesSlot();
}
