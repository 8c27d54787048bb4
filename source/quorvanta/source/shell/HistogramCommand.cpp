/*
 * Offers the first dataset selected in the data view as the starting choice, asks for a geography
 * and a dataset, checks them and has the controller create the window. All of it runs inside
 * ErrorReporting::RunCommand, and each early return ends the command without a window.
 */
#include "shell/HistogramCommand.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "dataview/MDataView.h"
#include "dialogs/MInputDataDialog.h"
#include "shell/Controller.h"

void HistogramCommand::Run(Controller& controller)
{
    ErrorReporting::RunCommand(QObject::tr("creating the histogram"), [&controller] {
        // Keeps its default value when there is no data view or nothing is selected in it.
        DataId preselected;
        if (MDataView* tree = controller.GetDataView()) {
            const QList<DataId> selected = tree->GetSelectedDatasets();
            if (!selected.isEmpty())
                preselected = selected.first();
        }
        MInputDataDialog dialog(controller.GetGeoData(), false, preselected, "Create histogram",
                                "interface/Views/Histogram.htm", &controller);
        if (dialog.exec() != QDialog::Accepted)
            return;
        MGeoData* geography = dialog.GetGeography();
        const DataId dataset = dialog.GetDatasetId();
        if (!geography || !dataset.isValid())
            return;
        // Asked only after the pointer and the id have passed their checks, since the question
        // goes through the geography's data source.
        if (!geography->GetDataSource()->IsValid(dataset)) {
            if (ProgramServices::warningBox)
                ProgramServices::warningBox(QObject::tr("Empty dataset"),
                                            QObject::tr("The histogram could not be created.  The dataset is empty or "
                                                        "contains no valid values."));
            return;
        }
        controller.CreateHistogramWindow(geography, dataset, QString());
    });
}
