#include "ExportFailureNotice.h"

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"

#include <QMessageBox>

void ExportFailureNotice::FileNotCreated()
{
    ControllerBase* controller = InstalledController();
    if (controller && controller->HasGUI())
        QMessageBox::warning(nullptr, applicationName, QStringLiteral("The file could not be created"));
}
