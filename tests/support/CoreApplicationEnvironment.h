#pragma once
// An event loop for the whole program, so that the progress dialog's cancel can be pressed while
// a run lets events through. It lives until every test is over: Qt's global thread pool goes with it.
// A test file adds it with ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment).

#include <QCoreApplication>

#include <gtest/gtest.h>

class CoreApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { mApplication = new QCoreApplication(mArgc, mArgv); }
    void TearDown() override { delete mApplication; }

private:
    int mArgc = 1;
    char mName[5] = "test";
    char* mArgv[1] = { mName };
    QCoreApplication* mApplication = nullptr;
};
