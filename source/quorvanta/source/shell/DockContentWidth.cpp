#include "shell/DockContentWidth.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

int DockContentWidth::Lacking(const QWidget& content)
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
        needed = std::max(needed, std::max(page->minimumSizeHint().width(), page->minimumWidth()) + bar);
        if (area->isVisible())
            shownWidth = std::max(shownWidth, area->viewport()->width()
                                                  + (area->verticalScrollBar()->isVisible() ? bar : 0));
    }
    return shownWidth < 0 ? 0 : std::max(0, needed - shownWidth);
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
