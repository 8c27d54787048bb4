#pragma once
// A graph window's command as the user gives it, by the text of its menu or toolbar entry.

#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

// Triggers the window's command of the text; a window without one fails the test.
inline void TriggerWindowCommand(QWidget* window, const QString& text)
{
    QAction* command = nullptr;
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            command = action;
    ASSERT_TRUE(command) << "no command " << qPrintable(text);
    command->trigger();
}
