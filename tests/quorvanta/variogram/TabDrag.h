#pragma once
// A variogram page's tab dragged as a user drags it, and the window a page dragged out lives in.

#include "variogram/VariogramGraphTabWidget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>

namespace TabDrag {

// A left-button drag of the tab to a point given from the tab bar's corner, released there.
inline void DragTab(QTabBar* bar, int tab, const QPoint& to)
{
    const QPoint from = bar->tabRect(tab).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(bar, &move);
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
}

inline VariogramGraphTabWidget* WindowTitled(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<VariogramGraphTabWidget*>(widget); window && window->windowTitle() == title)
            return window;
    return nullptr;
}

} // namespace TabDrag
