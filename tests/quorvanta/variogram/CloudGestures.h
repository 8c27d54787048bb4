#pragma once
// What a user does to the variogram cloud of the model dialog's Cloud page: drags a rectangle over
// its pairs, and picks an entry of its context menu.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>

namespace CloudGestures {

inline void Drag(QWidget* viewport, const QPoint& from, const QPoint& to)
{
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

// A right click at the point, and the context menu's entry of that text clicked; the texts the
// menu offered.
inline QStringList ContextCommand(QWidget* viewport, const QPoint& at, const QString& command)
{
    QStringList offered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        answer.stop();
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text();
        for (QAction* action : menu->actions())
            if (action->text() == command) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        menu->close();
    });
    answer.start(20);
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, at);
    return offered;
}

} // namespace CloudGestures
