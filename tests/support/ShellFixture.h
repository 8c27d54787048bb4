#pragma once
// A test of the main window: fresh settings and folders, and a controller started as the entry
// point starts it (shown, then initialised by its posted start-up event).

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "base/ProcessValues.h"
#include "shell/Controller.h"
#include "shell/ControllerEvents.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

class ShellFixture : public ::testing::Test
{
protected:
    static QSettings OwnSettings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, applicationVendor, applicationName);
    }
    static QSettings FormerSettings()
    {
        return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Glimmerax"), applicationName);
    }

    void SetUp() override
    {
        OwnSettings().clear();
        QFile::remove(OwnSettings().fileName());
        QFile::remove(FormerSettings().fileName());
        QDir(ControllerBase::GetVELTDataPath()).removeRecursively();
        ProcessValues::busy = false;
        // A start-up that failed in an earlier test asked the event loop to end, and until the
        // application's loop runs again every modal dialog would return at once.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }

    void TearDown() override
    {
        controller.reset();
        ProcessValues::busy = false;
    }

    // Starts the window with the arguments after the program path; the welcome dialog is
    // suppressed unless asked for.
    void Start(const QStringList& arguments = {}, bool welcome = false)
    {
        if (!welcome)
            OwnSettings().setValue(QStringLiteral("NoWelcome"), QStringLiteral("true"));
        controller = std::make_unique<Controller>(QStringList { QStringLiteral("quorvanta") } + arguments);
        controller->show();
        QCoreApplication::postEvent(controller.get(), new InitializeControllerEvent);
        ASSERT_TRUE(QTest::qWaitFor([this] { return controller->IsProjectOpen(); }, 10000));
    }

    QAction* Action(const char* text) const { return controller->GetAction(QString::fromUtf8(text)); }

    std::unique_ptr<Controller> controller;
};
