#pragma once
// The widget application of method runs, named as the program and made once per test program in a
// home folder of its own: the runs write the program's data and cache folders.

#include "ApplicationNames.h"
#include "OwnTestHome.h"
#include "WidgetApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

class OwnHomeWidgetApplication : public ::testing::Environment
{
public:
    void SetUp() override
    {
        UseOwnTestHome();
        WidgetApplication().SetUp();
        QApplication::setApplicationName(applicationName);
    }
};
