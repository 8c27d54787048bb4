#pragma once
// The requests that open the dialogs making project contents: a spatial weight set for a
// geography, a variogram model of a dataset or a non-conditional one, the neutral-model
// realizations of a dataset. The requests check what they are given, run the dialog and store
// what it made. The dialogs are installed here by the parts of the program that provide them; a
// request whose dialog is not installed ends after its checks, and the menus that lead to it stay
// disabled.

#include "DataId.h"
#include "VariogramModel.h"

#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class AdjacencySet;
class ControllerBase;
class MGeoData;
class QWidget;

class DialogRequests
{
public:
    // How a plug-in wants the variogram model dialog: whether the user may pick another dataset,
    // the estimators offered, and the flag handed to the model-parameter tabs.
    struct VariogramOptions
    {
        bool datasetChoice = true;
        int estimatorFlags = 0;
        bool tabFlag = false;
    };

    // Where the variogram model dialog starts: loaded with a preset once it shows (a stored model
    // to view, the model a plug-in prepared), or afresh, on the dataset named as if the user had
    // picked it, or on none. Only a plug-in's request narrows the dialog with options: every other
    // request opens it with its dataset list and all its estimators.
    struct VariogramStart
    {
        const VariogramModel* preset = nullptr;
        DataId dataset;
        std::optional<VariogramOptions> options;
    };

    // Each dialog runs modally and answers what the user made, nothing when cancelled (or, for
    // the variogram model dialog, when it could not be set up or loaded with the preset).
    using WeightSetDialog = std::function<std::unique_ptr<AdjacencySet>(MGeoData& geography, bool includeEgo,
                                                                        bool egoChoice, QWidget* parent)>;
    using VariogramModelDialog = std::function<std::optional<VariogramModel>(
        const QMap<int, MGeoData*>& geographies, MGeoData& geography, const VariogramStart& start, QWidget* parent)>;
    using GeneralVariogramModelDialog = std::function<std::optional<VariogramModel>(
        const QMap<int, MGeoData*>& geographies, const VariogramModel& model, QWidget* parent)>;
    // Makes the realizations itself.
    using NeutralModelDialog =
        std::function<void(const DataId& dataset, const QMap<int, MGeoData*>& geographies, ControllerBase& controller)>;

    static WeightSetDialog weightSetDialog;
    static VariogramModelDialog variogramModelDialog;
    static GeneralVariogramModelDialog generalVariogramModelDialog;
    static NeutralModelDialog neutralModelDialog;

    // An unknown geography ends the request without a message; an accepted set joins the geography.
    static void ShowSpatialWeightSetDialog(ControllerBase& controller, int geographyId, bool includeEgo, bool egoChoice,
                                           QWidget* parent);
    // A model of no dataset (id -1) is non-conditional: the general dialog edits it and the result
    // joins the controller's non-conditional models. Otherwise the dataset must hold a valid value
    // and its geography at least 3 objects (each refused with a warning); the accepted model joins
    // the dataset's models. Failures are reported as an illegal condition in the dialog.
    static void ShowVariogramModelDialog(ControllerBase& controller, VariogramModel& model,
                                         const VariogramOptions& options, QWidget* parent);
    // From the menu: the geography's dialog without a preset and without the checks above.
    static void ShowVariogramModelDialog(ControllerBase& controller, int geographyId, QWidget* parent);
    // The dataset and its geography must exist (internal errors otherwise).
    static void ShowNeutralModelDialog(ControllerBase& controller, const DataId& dataset);

    // The least number of objects a geography needs for a variogram model.
    static constexpr unsigned leastVariogramObjects = 3;
};
