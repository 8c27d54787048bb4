/*
 * Both commands end in Open, which builds a table view, fills it and hands it to the controller.
 * ChooseAndOpen only settles which geography is meant. Work that can fail runs inside
 * ErrorReporting::RunCommand.
 */
#include "shell/TableCommands.h"

#include "base/ErrorReporting.h"
#include "dialogs/MInputDataDialog.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"
#include "tables/MAbstractTableView.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void TableCommands::Open(Controller* controller, MGeoVectorData* geography, bool followLinkedTime)
{
    if (!controller || !geography)
        return;
    ErrorReporting::RunCommand(QObject::tr("creating a table"), [controller, geography, followLinkedTime] {
        auto* view = new MAbstractTableView(geography->GetTheTimeFormat());
        view->setWindowTitle(controller->GetUniqueViewTitle(QStringLiteral("Table: ") + geography->GetName()));
        // Here -1 means that there is no time to follow, and the table then stays where Initialize
        // put it.
        const qint64 linked =
            followLinkedTime && controller->AreAllViewsLinked() ? controller->GetFirstAnimatedViewTime() : -1;
        try {
            view->Initialize(geography, -1);
            if (linked >= 0)
                view->SetCurrentTime(linked);
        } catch (...) {
            // The view has no parent and is not yet with the controller, so nothing else would
            // delete it. The exception goes on to RunCommand for the report.
            delete view;
            throw;
        }
        const QIcon icon(QStringLiteral(":/visualization images/table.png"));
        view->setWindowIcon(icon);
        controller->AddView(view);
        // The workspace shows only the sub-window: the window inside it, with its menu, columns and
        // rows, is shown here, and the frame takes the window's size around it.
        view->show();
        // Without a sub-window around the view, the frame's icon, sizing and activation are
        // skipped.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            frame->setWindowIcon(icon);
            controller->SizeNewView(view, QSize());
            controller->GetWorkspace()->setActiveSubWindow(frame);
        }
        view->setFocus();
    });
    controller->MarkProjectDirty();
}

void TableCommands::ChooseAndOpen(Controller* controller)
{
    const QMap<int, MGeoVectorData*> geographies = controller->GetVectorGeographies();
    // With no vector geography at all the dialog is still shown; only exactly one skips it.
    if (geographies.size() == 1) {
        Open(controller, geographies.first(), false);
        return;
    }
    MInputDataDialog dialog(controller->GetGeoData(), controller);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The cast gives null for a choice that is not a vector geography, and Open returns at once on
    // null.
    Open(controller, qobject_cast<MGeoVectorData*>(dialog.GetGeography()), false);
}
