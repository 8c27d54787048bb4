/*
 * Shows the warning box over the active window when a controller is installed and reports a user
 * interface, and otherwise returns silently.
 */
#include "ExportFailureNotice.h"

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"

#include <QApplication>
#include <QMessageBox>

void ExportFailureNotice::FileNotCreated()
{
    ControllerBase* controller = InstalledController();
    if (controller && controller->HasGUI())
        QMessageBox::warning(QApplication::activeWindow(), applicationName,
                             QStringLiteral("The file could not be created"));
}
