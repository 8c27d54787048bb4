/*
 * Runs the commands that ask for data in a dialog and then have the Controller open a graph
 * window. Histogram, BoxPlot and TimePlot each fill a DatasetCommand and leave the steps to
 * RunDatasetCommand: collect the geographies to offer, show the dialog, test the dataset, open.
 * PCPlot takes several datasets and so has its own dialog and steps. Both paths run inside
 * ErrorReporting::RunCommand.
 */
#include "shell/GraphCommands.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "dataview/MDataView.h"
#include "dialogs/CreatePCPPlotDlg.h"
#include "dialogs/MInputDataDialog.h"
#include "geography/MGeoVectorData.h"
#include "shell/Controller.h"

#include <functional>

namespace {

// One command that asks for a geography and one of its datasets.
struct DatasetCommand
{
    // The commands below fill these fields by position, so the order here must match their brace
    // lists.
    const char* task;
    const char* title;
    const char* helpTopic;
    const char* emptyText;
    bool vectorOnly;
    // Whether the dialog offers the geography.
    std::function<bool(MGeoData*)> offers;
    // Called only with a geography that is not null and a dataset that passed IsValid.
    std::function<void(Controller&, MGeoData*, const DataId&)> open;
};

void RunDatasetCommand(Controller& controller, const DatasetCommand& command)
{
    // The body holds command by reference and the callers pass a temporary, so it must finish
    // before RunDatasetCommand returns.
    ErrorReporting::RunCommand(QObject::tr(command.task), [&controller, &command] {
        DataId preselected;
        if (MDataView* tree = controller.GetDataView()) {
            const QList<DataId> selected = tree->GetSelectedDatasets();
            // With several datasets selected the first one counts; with none, or without a tree,
            // preselected stays a default DataId.
            if (!selected.isEmpty())
                preselected = selected.first();
        }
        QMap<int, MGeoData*> offered;
        const QMap<int, MGeoData*> geographies = controller.GetGeoData();
        // An empty offers means no filter: the histogram and the box plot pass nullptr and so
        // offer each geography.
        for (auto it = geographies.cbegin(); it != geographies.cend(); ++it)
            if (!command.offers || command.offers(it.value()))
                offered.insert(it.key(), it.value());
        MInputDataDialog dialog(offered, command.vectorOnly, preselected, command.title, command.helpTopic,
                                &controller);
        if (dialog.exec() != QDialog::Accepted)
            return;
        MGeoData* geography = dialog.GetGeography();
        const DataId dataset = dialog.GetDatasetId();
        if (!geography || !dataset.isValid())
            return;
        // Tested before opening, so that a dataset without valid values ends in the command's own
        // warning and not in a window.
        if (!geography->GetDataSource()->IsValid(dataset)) {
            if (ProgramServices::warningBox)
                ProgramServices::warningBox(QObject::tr("Empty dataset"), QObject::tr(command.emptyText));
            return;
        }
        command.open(controller, geography, dataset);
    });
}

} // namespace

void GraphCommands::Histogram(Controller& controller)
{
    RunDatasetCommand(controller,
                      { "creating the histogram", "Create histogram", "interface/Views/Histogram.htm",
                        "The histogram could not be created.  The dataset is empty or contains no valid values.", false,
                        nullptr, [](Controller& c, MGeoData* geography, const DataId& dataset) {
                            c.CreateHistogramWindow(geography, dataset, QString());
                        } });
}

void GraphCommands::BoxPlot(Controller& controller)
{
    RunDatasetCommand(controller,
                      { "creating the boxplot", "Create box plot", "interface/Views/Box_plot.htm",
                        "The boxplot could not be created.  The dataset is empty or contains no valid values.", false,
                        nullptr, [](Controller& c, MGeoData* geography, const DataId& dataset) {
                            c.CreateBoxPlotWindow(geography, dataset, QString());
                        } });
}

void GraphCommands::TimePlot(Controller& controller)
{
    // Only geographies that change over time have a time to plot against, and only vector ones
    // have objects to draw lines of.
    RunDatasetCommand(controller,
                      { "creating a time plot", "Create time plot", "interface/Views/Time_Plot.htm",
                        "The time plot could not be created.  The dataset is empty or contains no valid values.", true,
                        [](MGeoData* geography) {
                            auto* vector = qobject_cast<MVectorData*>(geography);
                            return vector && !vector->IsStatic();
                        },
                        [](Controller& c, MGeoData* geography, const DataId& dataset) {
                            // The window needs an MGeoVectorData, a different class from the
                            // MVectorData tested in the filter; if the cast gives null nothing
                            // opens.
                            if (auto* vector = qobject_cast<MGeoVectorData*>(geography))
                                c.CreateTimePlotWindow(vector, dataset, QString());
                        } });
}

void GraphCommands::PCPlot(Controller& controller)
{
    ErrorReporting::RunCommand(QObject::tr("creating a pc plot"), [&controller] {
        CreatePCPPlotDlg dialog(controller.GetVectorGeographies(), &controller);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Despite its name GetGeographyId gives the geography itself, or null; the window is asked
        // for by the id taken from it.
        if (MGeoVectorData* geography = dialog.GetGeographyId())
            controller.CreatePCPlotWindow(geography->GetId(), dialog.GetDatasetIds(), QString());
    });
}
