/*
 * Starts the import of a problem file and finds datasets by name. Run goes from the dialog to the
 * plug-in's entry point and on to ProblemImportRun, and stops with a warning when the module or
 * the entry point is missing. ProblemImportRun comes back to FindDatasetIdByName for the variables
 * a problem names.
 */
#include "shell/ProblemFileImport.h"

#include "ApplicationNames.h"
#include "MVectorDataSource.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "geography/MGeoVectorData.h"
#include "methods/MethodsInterface.h"
#include "shell/Controller.h"
#include "shell/ProblemImportRun.h"

#include <QApplication>
#include <QLibrary>

void ProblemFileImport::Run(Controller& controller)
{
    ErrorReporting::RunCommand(QObject::tr("importing a problem file"), [&controller] {
        // Shift is read before the dialog opens, so it counts as it is when the command starts.
        const bool provisional = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        ImportProblemFileDlg dialog(provisional, &controller);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ProcessValues::lastFolder = dialog.mLastPath;
        MethodsInterface* methods = controller.GetMethodsInterface();
        // value() gives null for an unknown name, so the test below covers a missing interface and
        // a missing module alike.
        QLibrary* regression = methods ? methods->GetStatsModules().value(QStringLiteral("Regression")) : nullptr;
        if (!regression) {
            Controller::warningBox(applicationName,
                                   QObject::tr("The regression module could not be found in the Methods folder"));
            return;
        }
        auto import = QV_ENTRY_POINT(regression, ImportQuorvantaProblem);
        if (!import) {
            Controller::warningBox(applicationName,
                                   QObject::tr("An internal problem prevented the file from being imported"));
            return;
        }
        ProblemImportRun(controller, dialog, import).Run();
    });
}

int ProblemFileImport::FindDatasetIdByName(const QList<DataId>& datasets, MGeoVectorData& geography,
                                           const QString& name)
{
    const MDataSource* source = geography.GetDataSource();
    // The comparison is exact, and the order of the list decides between equal names.
    for (const DataId& id : datasets)
        if (source->GetDisplayName(id) == name)
            return id;
    return -1;
}
