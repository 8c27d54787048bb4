/*
 * Makes the main window on the first call and returns that same window on later ones.
 */
#include "FuzzController.h"

#include "HarnessServices.h"
#include "shell/Controller.h"
#include "shell/ControllerEvents.h"

#include <QCoreApplication>
#include <QEventLoop>

Controller& FuzzController()
{
    static Controller* controller = [] {
        StartHarnessApplication();
        // An argument that names no project keeps the welcome dialog away.
        auto* made = new Controller(QStringList { QStringLiteral("quorvanta"), QStringLiteral("--no-welcome") });
        // The posted event is handled only while events are processed, so the loop below runs them
        // until a project is open.
        QCoreApplication::postEvent(made, new InitializeControllerEvent);
        while (!made->IsProjectOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        GuardAgainstModalBoxes();
        return made;
    }();
    return *controller;
}
