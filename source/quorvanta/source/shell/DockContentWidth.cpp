#include "shell/DockContentWidth.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

int DockContentWidth::Lacking(const QWidget& content)
{
    int lacking = 0;
    for (const QScrollArea* area : content.findChildren<QScrollArea*>()) {
        const QWidget* page = area->widget();
        if (!page || !area->widgetResizable())
            continue;
        // Room for the vertical bar too, so that a page that grows taller later does not scroll
        // sideways either.
        const int bar = area->verticalScrollBar()->isVisible()
            ? 0
            : area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
        lacking = std::max(lacking, page->minimumSizeHint().width() + bar - area->viewport()->width());
    }
    return lacking;
}

void DockContentWidth::Widen(QMainWindow& window, QDockWidget& dock, double largestShare)
{
    if (dock.isFloating() || !dock.isVisible() || !dock.widget())
        return;
    const int lacking = Lacking(*dock.widget());
    if (lacking <= 0)
        return;
    const int largest = int(window.width() * largestShare);
    const int width = std::min(dock.width() + lacking, largest);
    if (width > dock.width())
        window.resizeDocks({ &dock }, { width }, Qt::Horizontal);
}
