/*
 * Assembles the method's parameter form on top of MethodDialog: first a page that picks the
 * training geography and its model, then a settings page for the target, the options, the time
 * range and the output folder. The numeric ids given to the controls run on from the models page
 * and agree with the positions at which ReadSettings in DiscriminantMethod.cpp reads the values.
 * Changing an id, or the wording of a choice that the run compares, therefore changes what the
 * method receives.
 */
#include "DiscrimDlg.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QVBoxLayout>

using Form = ParameterForm;

namespace {

// Filled by position, so the texts must stay in the order of RunTexts' members; adjacent literals
// without a comma between them form one text.
const RunTexts Texts = {
    "Discriminant analysis invoked on %s.\n",
    "Discriminant analysis completed.  See the Log view for more information.",
    "The Discriminant analysis method encountered an illegal internal condition and was terminated.  We apologize for "
    "any inconvenience.",
    "<b>Method error:</b> The Discriminant analysis method terminated unexpectedly",
    "There is insufficient memory to run the Discriminant analysis method (%s)",
    "There is insufficient memory to run the Discriminant analysis method",
    "<b>Method error:</b> The Discriminant analysis method encountered an illegal internal condition and was "
    "terminated (%s)",
    "<b>Method error:</b> The Discriminant analysis method encountered an illegal internal condition and was "
    "terminated",
};

// Also filled by position: captions, object names and hints are all plain strings, so a swapped
// pair would still compile.
const ModelsPage Models = { "Discriminant models",
                            "mTrainingGeographyPar",
                            "Training  geography",
                            "Geography associated with a discriminant analysis model",
                            "DiscrimModelsPar",
                            "Discriminant model",
                            "List of discriminant analysis models available under the training geography",
                            "mDiscrimModelDefinition" };

} // namespace

DiscrimDlg::DiscrimDlg(MethodEntryPoint entry)
    : MethodDialog(ModelKind::Discriminant, std::move(entry), Texts, "DiscrimDlgBase")
{
    // These are the positions that ReadSettings takes as start and end; the same 7 is handed to
    // MakeTimeFields below, and the two places must change together.
    mStartTimeId = 7;
    mEndTimeId = 8;
    AddModelsPage(Models);
    setWindowTitle(QStringLiteral("RegressionDlgBase"));
    resize(447, 493);
    mGeographyPar->setInfo(QStringLiteral("Geography associated with a discriminant analysis model"));
    mGeographyPar->setMinimumSize(50, 30);

    QWidget* page;
    // NewPage hands the page back through its pointer argument; the controls below take that page
    // as their parent, so this call has to come first.
    QVBoxLayout* layout = Form::NewPage(&page, "regression_settings_page");
    auto* target = Form::Make<GeographyParameter>(page, "mTargetGeographyPar", 2, "Target geography", "");
    target->setInfo(QStringLiteral("Geography on which the classification is to be carried out.  It can be the same as "
                                   "training geography"));
    // Any geography type may be the target, since the run handles rasters and other types; only
    // smoothing depends on the type.
    target->setGeoType(GeographyParameter::GeoType_Any);
    layout->addWidget(target);
    struct Option
    {
        const char* name;
        int id;
        const char* label;
        const char* info;
        const char* choices;
        const char* chosen;
    };
    // The run tests these choices as text: position 3 through IsYes and position 4 against
    // "Equal". Rewording "Equal" here alone would make every run use proportional priors.
    const Option options[] = {
        { "mPooledCovariance", 3, "Use pooled covariance matrices",
          "Set to \"Yes\" to use a covariance matrix that is averaged over all classes. Set to \"No\" to use covariance "
          "matrices that are specific to each class",
          "No,Yes", "Yes" },
        { "mPriorProbabilities", 4, "Prior probabilities",
          "Prior probabilities for each class.  It can be the same for each class or proportional to the individual "
          "class size",
          "Equal,Proportional to sample size", "Equal" },
    };
    for (const Option& option : options) {
        auto* choice = Form::MakeChoice(page, option.name, option.id, option.label, "", option.choices, option.chosen);
        choice->setInfo(QString::fromUtf8(option.info));
        layout->addWidget(choice);
    }
    // Takes effect only when the target geography is a raster; for other types the run ignores a
    // "Yes" and classifies directly.
    auto* smooth = Form::MakeYesNo(page, "boolParameter", 5, "Smooth class probability datasets", "", "");
    smooth->setInfo(QStringLiteral("Set to true to smooth the resulting classification.  This will reduce speckle for "
                                   "raster geographies"));
    layout->addWidget(smooth);
    // With "Yes" the run learns one rule per training interval and applies it within that
    // interval; with "No" it learns from the first interval alone and applies that rule to the
    // whole time range.
    auto* match = Form::MakeChoice(page, "mMatchTimeIntervals", 6, "Match time intervals", "", "Yes,No", "");
    match->setInfo(QStringLiteral("Set to \"Yes\" to require the training data time intervals match the target "
                                  "geography's.  If set to \"No\" the DA model associated with the training data's "
                                  "first time interval will be used for all target geography time intervals"));
    layout->addWidget(match);
    const TimeFields times = MakeTimeFields(page, 7, "2");
    TimeParameter* start = times.start;
    start->setInfo(QStringLiteral("Time at which the analysis is to begin"));
    TimeParameter* end = times.end;
    end->setInfo(QStringLiteral("Time at which the analysis is to end"));
    // Start and end get the same fixed height limit, so neither grows when the page is stretched.
    for (TimeParameter* time : { start, end }) {
        time->setMinimumSize(50, 30);
        time->setMaximumHeight(30);
        layout->addWidget(time);
    }
    auto* folder =
        Form::MakeFolder(page, "mOutputFolderPar", 9, "Output datasets will be placed under a subfolder with this name",
                         "DA results (%1)");
    folder->setInfo(QStringLiteral("Name of the ouput folder under the target geography where the output datasets will "
                                   "appear"));
    folder->setAssParIdsList(QStringLiteral("1"));
    folder->setMinimumSize(50, 30);
    layout->addWidget(folder);
    // The stretch takes up the spare height and keeps the controls packed at the top of the page.
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Discriminant model settings"));
    FinishForm();
}
