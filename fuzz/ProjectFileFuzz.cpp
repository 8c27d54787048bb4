#include "ProjectFileFuzz.h"

#include "ApplicationNames.h"
#include "Controller.h"
#include "ControllerEvents.h"
#include "QvApplication.h"
#include "TimeStamp.h"

#include <QCoreApplication>
#include <QFile>
#include <QRectF>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// One application and one main window for every input, in a home folder of their own.
Controller& RunningController()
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
        // An argument that names no project keeps the welcome dialog away.
        auto* made = new Controller(QStringList { QStringLiteral("quorvanta"), QStringLiteral("--no-welcome") });
        QCoreApplication::postEvent(made, new InitializeControllerEvent);
        while (!made->IsProjectOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return made;
    }();
    return *controller;
}

} // namespace

int FuzzProjectFile(const uint8_t* data, size_t size)
{
    Controller& controller = RunningController();
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.qzp"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    controller.OpenProjectFile(path);
    if (!controller.IsProjectOpen())
        std::abort();
    // Nothing of one input may reach the next: every input starts from an empty project.
    controller.MarkProjectClean();
    controller.commandNew();
    return 0;
}

QByteArray FuzzProjectSeed()
{
    Controller& controller = RunningController();
    controller.AddNewRasterGeography(QStringLiteral("grid"), 3, 2, QRectF(0, 0, 30, 20), TimeStamp(0, 100, true, true),
                                     DateOnly, QStringLiteral("Grid"), QString());
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed.qzp"));
    QByteArray bytes;
    if (controller.WriteProjectFile(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    controller.MarkProjectClean();
    controller.commandNew();
    return bytes;
}
