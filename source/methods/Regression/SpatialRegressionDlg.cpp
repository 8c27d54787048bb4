/*
 * Builds the form from which a spatial regression is started and hands the entry point and message
 * texts to MethodDialog. The constructor adds the models page first and then one settings page,
 * whose controls carry the ids 2 to 6. Those ids follow the order of the values
 * RunSpatialRegression reads, so a control and its id have to change together with that order.
 */
#include "SpatialRegressionDlg.h"

#include "ComboBoxParameter.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "SpatialWeightSetParameter.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QVBoxLayout>

using Form = ParameterForm;

namespace {

// The texts are matched to RunTexts by position alone, so they must keep its order. A text with %s
// takes one string when it is shown.
const RunTexts Texts = {
    "Spatial regression method invoked on %s.\n",
    "Spatial regression completed.  See the Log view for more information.",
    "The spatial regression method encountered an illegal internal condition and was terminated.  We apologize for "
    "any inconvenience.",
    "<b>Method error:</b> The spatial regression method terminated unexpectedly",
    "There is insufficient memory to run spatial regression (%s)",
    "There is insufficient memory to run spatial regression",
    "<b>Method error:</b> Spatial regression encountered an illegal internal condition and was terminated (%s)",
    "<b>Method error:</b> Spatial regression encountered an illegal internal condition and was terminated",
};

const ModelsPage Models = {
    "Regression models",   "mGeographyPar",    "Geography", "Geography associated with a regression model",
    "regressionModelsPar", "Regression model", "",          "mRegressionModelDefinition"
};

} // namespace

SpatialRegressionDlg::SpatialRegressionDlg(MethodEntryPoint entry)
    : MethodDialog(ModelKind::Regression, std::move(entry), Texts, "SpatialRegressionDlgBase")
{
    mHelpTopic = QStringLiteral(
        "Statistics/Multivariate_Modeling/Regression/Spatial_Regression/Performing_Spatial_Regression.htm");
    // These ids repeat those of the time controls made below from id 4, and must move with them.
    mStartTimeId = 4;
    mEndTimeId = 5;
    AddModelsPage(Models);

    QWidget* page;
    QVBoxLayout* layout = Form::NewPage(&page, "regression_settings_page");
    // "Spatial Lag" names no choice, so the first stays chosen.
    layout->addWidget(Form::MakeChoice(page, "mRegressionTypePar", 2, "Regression type",
                                       "Type of regression to perform",
                                       "Spatial lag,Spatial error,Ordinary least squares", "Spatial Lag"));
    auto* weights = new SpatialWeightSetParameter(page);
    weights->setObjectName(QStringLiteral("spatialWeightSetParameter"));
    weights->parId = 3;
    // Ties the weight sets to parameter 0, the geography, since weights fit only the objects they
    // were made for.
    weights->setAssParIdsList(QStringLiteral("0"));
    layout->addWidget(weights);
    layout->addSpacing(20);
    const TimeFields times = MakeTimeFields(page, 4, "0");
    layout->addWidget(times.start);
    layout->addWidget(times.end);
    layout->addWidget(Form::MakeFolder(page, "mOutputFolderPar", 6,
                                       "Output datasets will be placed under a subfolder with this name",
                                       "Spatial regression results"));
    // The stretch takes up the spare height, so the controls stay together at the top.
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Regression settings"));
    FinishForm();
}
