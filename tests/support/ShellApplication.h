#pragma once
// The program's application object for in-process tests of the shell, made once per test program
// with a home folder of its own, so that settings, data and cache folders are the test's alone.

#include "ApplicationNames.h"
#include "OwnTestHome.h"
#include "shell/QvApplication.h"

#include <gtest/gtest.h>

class ShellApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        UseOwnTestHome();
        static int argc = 1;
        static char name[] = "quorvanta";
        static char* argv[] = { name, nullptr };
        // Kept to the end of the process: the offscreen platform leaks its screen when torn down.
        static QvApplication* app = new QvApplication(argc, argv);
        QApplication::setApplicationName(applicationName);
        (void)app;
    }
};
