#pragma once
// Closes a window of the workspace as a user does, with the close button of its frame's title bar.

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <gtest/gtest.h>

inline void ClickTitleBarClose(QMdiSubWindow* frame)
{
    ASSERT_TRUE(frame);
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.rect = QRect(0, 0, frame->width(), frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    bar.titleBarFlags = frame->windowFlags();
    bar.subControls = QStyle::SC_TitleBarCloseButton;
    bar.titleBarState = frame->windowState();
    const QRect button = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame);
    ASSERT_TRUE(button.isValid());
    // The frame presses the title-bar button the pointer came over.
    QMouseEvent over(QEvent::MouseMove, button.center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &over);
    QTest::mouseClick(frame, Qt::LeftButton, {}, button.center());
}
