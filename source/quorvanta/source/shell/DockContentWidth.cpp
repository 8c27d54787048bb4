#include "shell/DockContentWidth.h"

#include "ParameterRowLayout.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <QList>

#include <algorithm>
#include <limits>
#include <vector>

int DockContentWidth::Lacking(const QWidget& content) { return std::max(0, -Spare(content)); }

int DockContentWidth::Spare(const QWidget& content)
{
    // Pages that are not shown (the other sections of a tool box, other tabs) have not been laid
    // out: they take the width of the page that is.
    int shownWidth = -1;
    int needed = 0;
    for (const QScrollArea* area : content.findChildren<QScrollArea*>()) {
        const QWidget* page = area->widget();
        if (!page || !area->widgetResizable())
            continue;
        // Room for the vertical bar too, so that a page that grows taller later does not scroll
        // sideways either.
        const int bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        needed = std::max(needed, ParameterRowLayout::SideBySideWidth(*page) + bar);
        if (area->isVisible())
            shownWidth =
                std::max(shownWidth, area->viewport()->width() + (area->verticalScrollBar()->isVisible() ? bar : 0));
    }
    return shownWidth < 0 ? std::numeric_limits<int>::max() : shownWidth - needed;
}

void DockContentWidth::Widen(QMainWindow& window, QDockWidget& dock, int workspaceKept)
{
    if (dock.isFloating() || !dock.isVisible() || !dock.widget() || !window.centralWidget())
        return;
    const int room = window.centralWidget()->width() - workspaceKept;
    const int wider = std::min(Lacking(*dock.widget()), room);
    if (wider > 0)
        window.resizeDocks({ &dock }, { dock.width() + wider }, Qt::Horizontal);
}

void DockContentWidth::GiveBack(QMainWindow& window, int workspaceKept)
{
    if (!window.centralWidget())
        return;
    int lacking = workspaceKept - window.centralWidget()->width();
    if (lacking <= 0)
        return;
    // One side's docks stand one above the other and share its width.
    struct Side
    {
        QList<QDockWidget*> docks;
        int width = 0;
        int least = 0;
        // What the side gives before the pages of a dock on it no longer show whole.
        int spare = std::numeric_limits<int>::max();
        int given = 0;
    };
    std::vector<Side> sides(2);
    for (QDockWidget* dock : window.findChildren<QDockWidget*>()) {
        if (dock->parentWidget() != &window || dock->isFloating() || !dock->isVisible())
            continue;
        const Qt::DockWidgetArea area = window.dockWidgetArea(dock);
        if (area != Qt::LeftDockWidgetArea && area != Qt::RightDockWidgetArea)
            continue;
        Side& side = sides[area == Qt::LeftDockWidgetArea ? 0 : 1];
        side.docks.append(dock);
        side.width = std::max(side.width, dock->width());
        side.least = std::max(side.least, std::max(dock->minimumSizeHint().width(), dock->minimumWidth()));
        if (dock->widget())
            side.spare = std::min(side.spare, std::max(0, Spare(*dock->widget())));
    }
    std::sort(sides.begin(), sides.end(), [](const Side& a, const Side& b) { return a.width > b.width; });
    // First what the docks can give with their pages still whole, the widest side first; then, if
    // the workspace still lacks width, what is left down to their least widths.
    for (const bool keepPages : { true, false })
        for (Side& side : sides) {
            const int room = std::max(0, side.width - side.given - side.least);
            const int give = std::min(lacking, keepPages ? std::min(room, std::max(0, side.spare - side.given)) : room);
            side.given += give;
            lacking -= give;
        }
    QList<QDockWidget*> docks;
    QList<int> widths;
    for (const Side& side : sides) {
        if (side.given == 0)
            continue;
        for (QDockWidget* dock : side.docks) {
            docks.append(dock);
            widths.append(side.width - side.given);
        }
    }
    if (!docks.isEmpty())
        window.resizeDocks(docks, widths, Qt::Horizontal);
}
