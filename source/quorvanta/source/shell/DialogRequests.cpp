/*
 * Each request here looks up the geography it is given, runs its checks, calls a dialog through
 * one of four static std::function hooks and stores what comes back in the geography, its data
 * source or the controller. The hooks start out holding the functions of the unnamed namespace,
 * which build the real dialogs, run them modally and turn a cancelled dialog into an empty result.
 * Because the requests reach a dialog only through its hook, a hook can be replaced or emptied
 * without touching them. The neutral-model request is the exception to the storing: its dialog
 * returns nothing.
 */
#include "shell/DialogRequests.h"

#include "AdjacencySet.h"
#include "ControllerBase.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "dialogs/CreateAdjacencySetDlg.h"
#include "dialogs/CreateNeutralModelDlg.h"
#include "shell/Controller.h"
#include "variogram/GeneralVariogramModelDlg.h"
#include "variogram/VariogramModelDlg.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QCoreApplication>

namespace {

// The spatial weight set dialog for a new set; nothing for a geography that has no kind of weight
// set (lines).
std::unique_ptr<AdjacencySet> RunWeightSetDialog(MGeoData& geography, bool includeEgo, bool egoChoice, QWidget*)
{
    CreateAdjacencySetDlg dialog(&geography, includeEgo);
    if (!dialog.mWeightSet)
        return nullptr;
    // The constructor was handed the starting choice as includeEgo; egoChoice only decides whether
    // the user may change it. All three boxes are set alike, so the kind of geography need not be
    // known here.
    for (QCheckBox* box :
         { dialog.mPointIncludeEgoCheckBox, dialog.mPolyIncludeEgoCheckBox, dialog.mRasterIncludeEgoCheckBox })
        box->setEnabled(egoChoice);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The set is read from the dialog only after acceptance, and from here on the returned pointer
    // owns it.
    return std::unique_ptr<AdjacencySet>(dialog.mWeightSet);
}

// The variogram model dialog of a point or raster geography; a geography it cannot model is refused
// with its reason. A preset is loaded, and a dataset picked, once the dialog is shown, as its views
// need their sizes.
std::optional<VariogramModel> RunVariogramModelDialog(const QMap<int, MGeoData*>& geographies, MGeoData& geography,
                                                      const DialogRequests::VariogramStart& start, QWidget* parent)
{
    const QString refusal = VariogramModelDlg::Refusal(geography);
    if (!refusal.isEmpty()) {
        Controller::warningBox(QCoreApplication::translate("DialogRequests", "Variogram model"), refusal);
        return std::nullopt;
    }
    VariogramModelDlg dialog(geographies, &geography, parent);
    // Constructing the dialog can already end in a cancellation, so this is asked before any
    // option is set or the window is shown.
    if (dialog.IsInitializationCancelled())
        return std::nullopt;
    // Without options none of the three setters is called and the dialog keeps its own defaults.
    if (const std::optional<DialogRequests::VariogramOptions>& options = start.options) {
        dialog.SetDatasetChangeAllowed(options->datasetChoice);
        dialog.FillEstimatorCombo(options->estimatorFlags);
        dialog.SetPowerModelAllowed(options->tabFlag);
    }
    dialog.show();
    // A preset takes precedence: when start holds both a preset and a dataset, the dataset is
    // ignored.
    if (start.preset) {
        // The preset belongs to the caller and is const, so the dialog is given a copy to load
        // from.
        VariogramModel loaded = *start.preset;
        if (!dialog.SetVariogramModel(loaded))
            return std::nullopt;
    } else if (start.dataset.isValid()) {
        // A dataset the dialog does not list leaves the pick to the user.
        dialog.SelectDataset(start.dataset);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetVariogramModel();
}

// The general dialog of a model of no dataset, loaded with the model when it holds one; a model
// without an entry starts from the dialog's own.
std::optional<VariogramModel> RunGeneralVariogramModelDialog(const QMap<int, MGeoData*>& geographies,
                                                             const VariogramModel& model, QWidget* parent)
{
    GeneralVariogramModelDlg dialog(geographies, parent);
    if (!model.deconvolutionModel.isEmpty())
        dialog.SetModel(model);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetVariogramModel();
}

} // namespace

// These are plain static objects that can be assigned at run time. Calling an empty std::function
// throws std::bad_function_call, so each request tests its hook before using it.
DialogRequests::WeightSetDialog DialogRequests::weightSetDialog = RunWeightSetDialog;
DialogRequests::VariogramModelDialog DialogRequests::variogramModelDialog = RunVariogramModelDialog;
DialogRequests::GeneralVariogramModelDialog DialogRequests::generalVariogramModelDialog =
    RunGeneralVariogramModelDialog;
// The controller serves as the dialog's parent only if it is also a widget; otherwise the cast
// yields null and the dialog has no parent.
DialogRequests::NeutralModelDialog DialogRequests::neutralModelDialog =
    [](const DataId& dataset, const QMap<int, MGeoData*>& geographies, ControllerBase& controller) {
    // The dialog makes the realization stack itself.
    CreateNeutralModelDlg dialog(dataset, geographies, dataset.GeoId(), dynamic_cast<QWidget*>(&controller));
    dialog.exec();
};

namespace {

QString Text(const char* text) { return QCoreApplication::translate("DialogRequests", text); }

// Whether the dataset holds a value a variogram can be computed from.
bool HasValidValues(MGeoData& geography, const DataId& dataset)
{
    MDataSource* source = geography.GetDataSource();
    // The order matters: the source is asked about validity only once it is known to exist and to
    // hold the dataset.
    return source && source->GetDataset(dataset) && source->IsValid(dataset);
}

// The model is filed under the dataset it names itself, which need not be the one the request
// started from, since the user may have picked another in the dialog. A geography without a data
// source stores nothing.
void AddModelToDataset(MGeoData& geography, VariogramModel& model)
{
    if (MDataSource* source = geography.GetDataSource())
        source->AddVariogramModel(model.datasetId, model);
}

} // namespace

void DialogRequests::ShowSpatialWeightSetDialog(ControllerBase& controller, int geographyId, bool includeEgo,
                                                bool egoChoice, QWidget* parent)
{
    MGeoData* geography = controller.GetGeoData().value(geographyId, nullptr);
    if (!geography || !weightSetDialog)
        return;
    // A cancelled dialog gives a null pointer and adds nothing. Otherwise release() hands the set
    // over to the geography, so it must not be deleted or used through the unique_ptr afterwards.
    if (std::unique_ptr<AdjacencySet> set = weightSetDialog(*geography, includeEgo, egoChoice, parent))
        geography->AddSpatialWeightSet(set.release());
}

void DialogRequests::ShowVariogramModelDialog(ControllerBase& controller, VariogramModel& model,
                                              const VariogramOptions& options, QWidget* parent)
{
    // The body runs as a lambda inside RunCommand, so each return below leaves only the lambda.
    ErrorReporting::RunCommand(Text("in the variogram model dialog"), [&] {
        const QMap<int, MGeoData*>& geographies = controller.GetGeoData();
        // This case has to come first: a model of no dataset has no geography to look up, and none
        // of the later checks apply to it.
        if (!model.datasetId.isValid()) {
            if (!generalVariogramModelDialog)
                return;
            if (const std::optional<VariogramModel> made = generalVariogramModelDialog(geographies, model, parent))
                controller.AddNonConVariogramModel(*made);
            return;
        }
        MGeoData* geography = geographies.value(model.datasetId.GeoId(), nullptr);
        if (!geography)
            return;
        if (!HasValidValues(*geography, model.datasetId)) {
            Controller::warningBox(Text("Empty dataset"),
                                   Text("A variogram model can't be created for an empty or invalid dataset"));
            return;
        }
        // With the limit at 3, a geography of 2 objects is refused and one of 3 passes.
        if (geography->GetObjectCount() < leastVariogramObjects) {
            Controller::warningBox(Text("Invalid geography"),
                                   Text("There are too few objects in the geography to create a variogram model"));
            return;
        }
        // Tested after the checks, so the warnings above appear even when no dialog is installed.
        if (!variogramModelDialog)
            return;
        VariogramStart start;
        // Only the address is kept, which is enough because the dialog is modal and the caller's
        // model outlives the call. The accepted result is a separate value; the caller's model is
        // not overwritten with it.
        start.preset = &model;
        start.options = options;
        if (std::optional<VariogramModel> made = variogramModelDialog(geographies, *geography, start, parent))
            AddModelToDataset(*geography, *made);
    });
}

void DialogRequests::ShowVariogramModelDialog(ControllerBase& controller, int geographyId, QWidget* parent)
{
    ErrorReporting::RunCommand(Text("in the variogram model dialog"), [&] {
        const QMap<int, MGeoData*>& geographies = controller.GetGeoData();
        MGeoData* geography = geographies.value(geographyId, nullptr);
        if (!geography || !variogramModelDialog)
            return;
        // A default start carries neither preset nor options. The built-in dialog function still
        // applies its own refusal to geographies it cannot model.
        if (std::optional<VariogramModel> made =
                variogramModelDialog(geographies, *geography, VariogramStart(), parent))
            AddModelToDataset(*geography, *made);
    });
}

void DialogRequests::ShowNeutralModelDialog(ControllerBase& controller, const DataId& dataset)
{
    const QMap<int, MGeoData*>& geographies = controller.GetGeoData();
    const int geoId = dataset.GeoId();
    // The lookup on the next lines dereferences the map's value directly and relies on this check.
    // Both checks precede the hook test, so a wrong id is caught even without an installed dialog.
    VELT_ASSERT_MSG(geographies.contains(geoId), "mGeoData.contains(geoId)");
    MDataSource* source = geographies.value(geoId)->GetDataSource();
    VELT_ASSERT_MSG(source && source->GetDataset(dataset), "mGeoData[geoId]->GetDataSource()->GetDataset(dsid)");
    if (neutralModelDialog)
        neutralModelDialog(dataset, geographies, controller);
}
