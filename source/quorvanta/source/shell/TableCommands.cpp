#include "TableCommands.h"

#include "Controller.h"
#include "ErrorReporting.h"
#include "MAbstractTableView.h"
#include "MGeoVectorData.h"
#include "MInputDataDialog.h"

#include <QMdiSubWindow>

void TableCommands::Open(Controller* controller, MGeoVectorData* geography)
{
    if (!controller || !geography)
        return;
    ErrorReporting::RunCommand(QObject::tr("creating a table"), [controller, geography] {
        auto* view = new MAbstractTableView(geography->GetTheTimeFormat());
        view->setWindowTitle(controller->GetUniqueViewTitle(QStringLiteral("Table: ") + geography->GetName()));
        try {
            view->Initialize(geography, -1);
        } catch (...) {
            delete view;
            throw;
        }
        const QIcon icon(QStringLiteral(":/visualization images/table.png"));
        view->setWindowIcon(icon);
        controller->AddView(view);
        if (QWidget* frame = view->parentWidget())
            frame->setWindowIcon(icon);
    });
}

void TableCommands::ChooseAndOpen(Controller* controller)
{
    MInputDataDialog dialog(controller->GetGeoData(), controller);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Open(controller, qobject_cast<MGeoVectorData*>(dialog.GetGeography()));
}
