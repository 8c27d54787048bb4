/*
 * Turns menu and data-view commands into requests for graphs, which GraphRequests::Open receives.
 * Histogram, box plot and time plot from the menu share RunDatasetCommand and differ only in the
 * DatasetCommand they fill in; the scatterplot and 2-D histogram run dialogs through function
 * pointers in GraphRequests and turn the returned choice into a request. Commands on a clicked
 * dataset either preset such a dialog or build the request directly from the dataset's geography.
 * A cancelled dialog ends a command without a request. The order of the datasets in a request
 * carries meaning, such as horizontal before vertical.
 */
#include "graphwindows/GraphCommands.h"

#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "base/ProgramServices.h"
#include "dialogs/CreatePCPPlotDlg.h"
#include "dialogs/MInputDataDialog.h"
#include "frames/GraphRequests.h"
#include "graphwindows/VariogramCloudCommand.h"
#include "geography/MGeoVectorData.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/M2TimeScatterPlotWidget.h"
#include "plots/MBoxPlotWidget.h"
#include "plots/MHistogramWidget.h"
#include "plots/MPCPlotWidget.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/MTimePlotWidget.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "velt_error.h"

#include <QMessageBox>

#include <functional>

namespace {

// One command that asks for a geography and one of its datasets.
struct DatasetCommand
{
    // The commands fill this struct by position, so the order of the fields matters. The task and
    // the empty text are translated in RunDatasetCommand, while the title and the help topic are
    // handed to the dialog as they are.
    const char* task;
    const char* title;
    const char* helpTopic;
    // The body of the warning shown when the chosen dataset has no valid value.
    const char* emptyText;
    // Passed on to the dialog; the filter below is a separate test that runs before the dialog is
    // built.
    bool vectorOnly;
    // Whether the dialog offers the geography.
    std::function<bool(MGeoData*)> offers;
    // The record tag of the graph's widget class, which tells the request which graph to open.
    int kind;
};

// Filters the geographies, lets the user pick one and a dataset, checks that dataset and only then
// opens the graph. Each early return leaves the program without a new graph.
void RunDatasetCommand(ProgramServices& services, const QList<DataId>& selected, const DatasetCommand& command)
{
    // The lambda refers to the caller's temporary command and selection, so it is valid only while
    // this call lasts.
    ErrorReporting::RunCommand(QObject::tr(command.task), [&services, &selected, &command] {
        // Only the first selected dataset counts; with an empty selection this is a default id.
        const DataId preselected = selected.value(0, DataId());
        QMap<int, MGeoData*> offered;
        const QMap<int, MGeoData*> geographies = services.GetGeoData();
        // A command without a filter offers every geography. The keys are kept, so the dialog gets
        // the same map with entries left out.
        for (auto it = geographies.cbegin(); it != geographies.cend(); ++it)
            if (!command.offers || command.offers(it.value()))
                offered.insert(it.key(), it.value());
        MInputDataDialog dialog(offered, command.vectorOnly, preselected, command.title, command.helpTopic,
                                services.DialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        MGeoData* geography = dialog.GetGeography();
        const DataId dataset = dialog.GetDatasetId();
        // An accepted dialog can still lack a choice; this has to come before the data source is
        // reached through the geography.
        if (!geography || !dataset.isValid())
            return;
        if (!geography->GetDataSource()->IsValid(dataset)) {
            // The warning box is a replaceable function that may be unset; the command then ends
            // without a message, but still opens nothing.
            if (ProgramServices::warningBox)
                ProgramServices::warningBox(QObject::tr("Empty dataset"), QObject::tr(command.emptyText));
            return;
        }
        GraphRequests::Open(services, GraphRequests::Of(command.kind, geography, { dataset }));
    });
}

// The request the scatterplot dialog's choice asks for: two datasets, or one at two times.
GraphRequests::Request ScatterplotRequest(const GraphRequests::ScatterplotChoice& choice)
{
    // One dataset at two times becomes a different kind of graph. Its request carries the times in
    // place of a second dataset, and the choice's colours and sizes are not copied.
    if (choice.twoTimes) {
        GraphRequests::Request request =
            GraphRequests::Of(M2TimeScatterPlotWidget::kRecordTag, choice.geography, { choice.timeDataset });
        request.firstTime = choice.firstTime;
        request.secondTime = choice.secondTime;
        return request;
    }
    // Horizontal dataset first, the same order PairScatterplot uses.
    GraphRequests::Request request =
        GraphRequests::Of(MScatterPlotWidget::kRecordTag, choice.geography, { choice.x, choice.y });
    request.colors = choice.colors;
    request.sizes = choice.sizes;
    return request;
}

GraphRequests::Request Histogram2DRequest(const GraphRequests::Histogram2DChoice& choice)
{
    // The order is horizontal, vertical, cell; the first two are the ones the commands check for
    // valid values before they come here.
    GraphRequests::Request request =
        GraphRequests::Of(M2DHistogramWidget::kRecordTag, choice.geography, { choice.x, choice.y, choice.cell });
    request.horizontalBins = choice.horizontalBins;
    request.verticalBins = choice.verticalBins;
    request.equalIntervals = choice.equalIntervals;
    return request;
}

// The scatterplot dialog preset with the datasets, and the graph the user chose.
void ChooseScatterplot(ProgramServices& services, DataId first, DataId second)
{
    // The dialog is a pointer that GraphDialogs::Install sets and Uninstall clears, so this
    // command needs the installation to have run.
    VELT_ASSERT(GraphRequests::scatterplotDialog);
    GraphRequests::ScatterplotChoice choice;
    // False means the user cancelled, and the choice is then not used.
    if (GraphRequests::scatterplotDialog(services.GetGeoData(), first, second, choice))
        GraphRequests::Open(services, ScatterplotRequest(choice));
}

} // namespace

void GraphCommands::Scatterplot(ProgramServices& services, const QList<DataId>& selected)
{
    ErrorReporting::RunCommand(QObject::tr("creating a scatterplot"), [&] {
        // The first two selected datasets preset the dialog; a missing one becomes a default id,
        // and further ones are ignored.
        ChooseScatterplot(services, selected.value(0, DataId()), selected.value(1, DataId()));
    });
}

void GraphCommands::Histogram(ProgramServices& services, const QList<DataId>& selected)
{
    // The null filter offers every geography, and false leaves the dialog open to more than vector
    // ones.
    RunDatasetCommand(services, selected,
                      { "creating the histogram", "Create histogram", "interface/Views/Histogram.htm",
                        "The histogram could not be created.  The dataset is empty or contains no valid values.", false,
                        nullptr, MHistogramWidget::kRecordTag });
}

void GraphCommands::Histogram2D(ProgramServices& services, const QList<DataId>& selected)
{
    ErrorReporting::RunCommand(QObject::tr("creating the histogram"), [&] {
        VELT_ASSERT(GraphRequests::histogram2DDialog);
        GraphRequests::Histogram2DChoice choice;
        if (!GraphRequests::histogram2DDialog(services.GetGeoData(), selected.value(0), selected.value(1), choice))
            return;
        // A null geography would give a null source, which the assertion stops before the checks
        // below use it.
        MDataSource* source = choice.geography ? choice.geography->GetDataSource() : nullptr;
        VELT_ASSERT(source);
        // The horizontal dataset is tested first, so when both are empty the user reads only about
        // that one. Null means both passed.
        const char* empty =
            !source->IsValid(int(choice.x))
                ? "The histogram could not be created.  The horizontal axis dataset contains no valid values."
            : !source->IsValid(int(choice.y))
                ? "The histogram could not be created.  The vertical axis dataset contains no valid values."
                : nullptr;
        if (empty) {
            if (ProgramServices::warningBox)
                ProgramServices::warningBox(QObject::tr("Empty dataset"), QObject::tr(empty));
            return;
        }
        GraphRequests::Open(services, Histogram2DRequest(choice));
    });
}

void GraphCommands::BoxPlot(ProgramServices& services, const QList<DataId>& selected)
{
    RunDatasetCommand(services, selected,
                      { "creating the boxplot", "Create box plot", "interface/Views/Box_plot.htm",
                        "The boxplot could not be created.  The dataset is empty or contains no valid values.", false,
                        nullptr, MBoxPlotWidget::kRecordTag });
}

void GraphCommands::TimePlot(ProgramServices& services, const QList<DataId>& selected)
{
    // Only geographies that change over time have a time to plot against, and only vector ones
    // have objects to draw lines of.
    RunDatasetCommand(services, selected,
                      { "creating a time plot", "Create time plot", "interface/Views/Time_Plot.htm",
                        "The time plot could not be created.  The dataset is empty or contains no valid values.", true,
                        [](MGeoData* geography) {
        // The cast gives null for a geography that is not a vector one, and the test of the
        // pointer keeps IsStatic from being called on it.
        auto* vector = qobject_cast<MVectorData*>(geography);
        return vector && !vector->IsStatic();
                       },
                        MTimePlotWidget::kRecordTag });
}

namespace {

// The parallel-coordinate plot's dialog, preset with the dataset when valid; an accepted dialog
// without a geography is an internal error when the dataset was given.
void ChoosePCPlot(ProgramServices& services, const DataId& preselected, QWidget* parent)
{
    // Shared by the menu command, which passes a default id and so starts without a preset, and
    // the clicked dataset's command.
    CreatePCPPlotDlg dialog(services.GetVectorGeographies(), parent);
    if (preselected.isValid())
        dialog.SetSelection(preselected.GeoId(), { preselected });
    if (dialog.exec() != QDialog::Accepted)
        return;
    MGeoVectorData* geography = dialog.GetGeographyId();
    // With a preset, an accepted dialog must name a geography; without one, a missing geography
    // just ends the command below.
    if (preselected.isValid())
        VELT_ASSERT(geography);
    if (!geography)
        return;
    QList<DataId> datasets;
    // Keeps the dialog's order, which is the order of the datasets in the request.
    for (int id : dialog.GetDatasetIds())
        datasets.append(DataId(id));
    // The dialog returns a vector geography, so its id is used to look up the geography the
    // request takes.
    GraphRequests::Open(
        services, GraphRequests::Of(MPCPlotWidget::kRecordTag, services.GetGeography(geography->GetId()), datasets));
}

} // namespace

// The selection in the project tree is ignored.
void GraphCommands::PCPlot(ProgramServices& services, const QList<DataId>&)
{
    ErrorReporting::RunCommand(QObject::tr("creating a pc plot"),
                               [&] { ChoosePCPlot(services, DataId(), services.DialogParent()); });
}

void GraphCommands::VariogramCloud(ProgramServices& services, const QList<DataId>& selected)
{
    VariogramCloudCommand::Run(services, selected.value(0, DataId()));
}

// The clicked dataset presets the first choice and the second stays a default id. The parent is
// not used: the dialog function takes no parent argument.
void GraphCommands::DatasetScatterplot(ProgramServices& services, const DataId& dataset, QWidget*)
{
    ErrorReporting::RunCommand(QObject::tr("creating a scatterplot"),
                               [&] { ChooseScatterplot(services, dataset, DataId()); });
}

// Runs no dialog, so it has to supply the colours and sizes that ScatterplotRequest would copy
// from the user's choice.
void GraphCommands::PairScatterplot(ProgramServices& services, const DataId& horizontal, const DataId& vertical)
{
    ErrorReporting::RunCommand(QObject::tr("creating a scatterplot"), [&] {
        // A request holds a single geography, looked up below from the horizontal dataset, so both
        // must belong to it.
        VELT_ASSERT(horizontal.GeoId() == vertical.GeoId());
        auto* size = new MSingleSizeScheme(5);
        size->SetLabel(QStringLiteral("Single size"));
        GraphRequests::Request request = GraphRequests::Of(
            MScatterPlotWidget::kRecordTag, services.GetGeography(horizontal.GeoId()), { horizontal, vertical });
        request.colors =
            MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0, 255), Qt::SolidPattern, Qt::SolidLine), DataId());
        request.sizes = MLayerSizeScheme(size, DataId(), false);
        GraphRequests::Open(services, request);
    });
}

// Needs no dialog, since the dataset's id names its geography; the box plot and time plot commands
// below work the same way.
void GraphCommands::DatasetHistogram(ProgramServices& services, const DataId& dataset, QWidget*)
{
    GraphRequests::Open(
        services, GraphRequests::Of(MHistogramWidget::kRecordTag, services.GetGeography(dataset.GeoId()), { dataset }));
}

// Like Histogram2D, but preset with one dataset, and its warning is a message box over the parent
// instead of the replaceable one.
void GraphCommands::DatasetHistogram2D(ProgramServices& services, const DataId& dataset, QWidget* parent)
{
    ErrorReporting::RunCommand(QObject::tr("creating the histogram"), [&] {
        VELT_ASSERT(GraphRequests::histogram2DDialog);
        GraphRequests::Histogram2DChoice choice;
        if (!GraphRequests::histogram2DDialog(services.GetGeoData(), dataset, DataId(), choice))
            return;
        // The geography is found through the horizontal dataset's id, not taken from the choice as
        // in Histogram2D.
        MGeoData* owner = services.GetGeography(choice.x.GeoId());
        MDataSource* source = owner ? owner->GetDataSource() : nullptr;
        VELT_ASSERT(source);
        const char* empty = !source->IsValid(choice.x)   ? "The horizontal axis dataset contains no valid data"
                            : !source->IsValid(choice.y) ? "The vertical axis dataset contains no valid data"
                                                         : nullptr;
        if (empty) {
            QMessageBox box(QMessageBox::Warning, QObject::tr("Empty dataset"), QObject::tr(empty), QMessageBox::Ok,
                            parent);
            box.exec();
            return;
        }
        GraphRequests::Open(services, Histogram2DRequest(choice));
    });
}

// Looks the geography up among the vector ones, as the menu's time plot also accepts only those.
void GraphCommands::DatasetTimePlot(ProgramServices& services, const DataId& dataset, QWidget*)
{
    GraphRequests::Open(services, GraphRequests::Of(MTimePlotWidget::kRecordTag,
                                                    services.GetVectorGeography(dataset.GeoId()), { dataset }));
}

// A valid dataset is preselected along with its geography, which brings in the assertion in
// ChoosePCPlot.
void GraphCommands::DatasetPCPlot(ProgramServices& services, const DataId& dataset, QWidget*)
{
    ErrorReporting::RunCommand(QObject::tr("creating a pc plot"), [&] { ChoosePCPlot(services, dataset, nullptr); });
}

void GraphCommands::DatasetBoxPlot(ProgramServices& services, const DataId& dataset, QWidget*)
{
    GraphRequests::Open(
        services, GraphRequests::Of(MBoxPlotWidget::kRecordTag, services.GetGeography(dataset.GeoId()), { dataset }));
}

// Ends in the same function as the menu command, which passes its first selected dataset.
void GraphCommands::DatasetVariogramCloud(ProgramServices& services, const DataId& dataset, QWidget*)
{
    VariogramCloudCommand::Run(services, dataset);
}
