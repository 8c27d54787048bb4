#pragma once
// Closes, maximizes or restores a window of the workspace as a user does, with a button of its
// frame's title bar.

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <gtest/gtest.h>

inline void ClickTitleBarButton(QMdiSubWindow* frame, QStyle::SubControl control)
{
    ASSERT_TRUE(frame);
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    bar.titleBarFlags = frame->windowFlags();
    bar.subControls = control;
    bar.titleBarState = frame->windowState();
    const QRect button = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, control, frame);
    ASSERT_TRUE(button.isValid());
    // The frame presses the title-bar button the pointer came over.
    QMouseEvent over(QEvent::MouseMove, button.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &over);
    QTest::mouseClick(frame, Qt::LeftButton, {}, button.center());
}

inline void ClickTitleBarClose(QMdiSubWindow* frame) { ClickTitleBarButton(frame, QStyle::SC_TitleBarCloseButton); }
