#include "shell/ProblemFileImport.h"

#include "ApplicationNames.h"
#include "MVectorDataSource.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "dialogs/ImportProblemFileDlg.h"
#include "geography/MGeoVectorData.h"
#include "methods/MethodsInterface.h"
#include "shell/Controller.h"

#include <QApplication>
#include <QLibrary>

void ProblemFileImport::Run(Controller& controller)
{
    ErrorReporting::RunCommand(QObject::tr("importing a problem file"), [&controller] {
        const bool provisional = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        ImportProblemFileDlg dialog(provisional, &controller);
        if (dialog.exec() != QDialog::Accepted)
            return;
        ProcessValues::lastFolder = dialog.mLastPath;
        MethodsInterface* methods = controller.GetMethodsInterface();
        QLibrary* regression = methods ? methods->GetStatsModules().value(QStringLiteral("Regression")) : nullptr;
        if (!regression || !regression->resolve("ImportQuorvantaProblem")) {
            Controller::warningBox(applicationName,
                                   QObject::tr("The regression module could not be found in the Methods folder"));
            return;
        }
        // No Regression plug-in of this version exports the problem import yet, so nothing is
        // imported before the plug-in is there to take the problems.
        Controller::warningBox(applicationName,
                               QObject::tr("Problem files can't be handed to the regression module in this version"));
    });
}

int ProblemFileImport::FindDatasetIdByName(const QList<DataId>& datasets, MGeoVectorData& geography,
                                           const QString& name)
{
    const MDataSource* source = geography.GetDataSource();
    for (const DataId& id : datasets)
        if (source->GetDisplayName(id) == name)
            return id;
    return -1;
}
