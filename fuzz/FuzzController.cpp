#include "FuzzController.h"

#include "Controller.h"
#include "ControllerEvents.h"
#include "ImportPrompts.h"
#include "QvApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

Controller& FuzzController()
{
    static Controller* controller = [] {
        static QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS" })
            qunsetenv(name);
        static int argc = 1;
        static char name[] = "quorvanta";
        static char* argv[] = { name, nullptr };
        new QvApplication(argc, argv);
        Controller::warningBox = [](const QString&, const QString&) {};
        ImportPrompts::warning = [](const QString&, const QString&) {};
        ImportPrompts::question = [](const QString&, const QString&) { return true; };
        // An argument that names no project keeps the welcome dialog away.
        auto* made = new Controller(QStringList { QStringLiteral("quorvanta"), QStringLiteral("--no-welcome") });
        QCoreApplication::postEvent(made, new InitializeControllerEvent);
        while (!made->IsProjectOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return made;
    }();
    return *controller;
}
