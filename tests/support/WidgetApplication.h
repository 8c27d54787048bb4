#pragma once
// The widget application that dialog tests need, made once before the first test of a program.

#include <QApplication>

#include <gtest/gtest.h>

class WidgetApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "widgettest";
        static char* argv[] = { name, nullptr };
        // Kept to the end of the process: the offscreen platform leaks its screen when torn down.
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
};
