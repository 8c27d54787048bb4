/*
 * Lays out the principal components tab on top of MethodDialog: the models page first, then a
 * settings page with the matrix choice, the time span and the output folder. The numbers given to
 * the fields follow the positions at which PCAMethod.cpp reads its parameters: 2 for the matrix, 3
 * and 4 for the times, 5 for the folder. Changing one side means changing the other.
 */
#include "PCADlg.h"

#include "ComboBoxParameter.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QVBoxLayout>

using Form = ParameterForm;

namespace {

// Filled by position, so the order of the strings counts; those with %s need exactly one text
// argument when formatted.
const RunTexts Texts = {
    "Principal components analysis invoked on %s.\n",
    "PCA completed.  See the Log view for more information.",
    "The PCA method encountered an illegal internal condition and was terminated.  We apologize for any "
    "inconvenience.",
    "<b>Method error:</b> The PCA method terminated unexpectedly",
    "There is insufficient memory to run the PCA method (%s)",
    "There is insufficient memory to run the PCA method",
    "<b>Method error:</b> The PCA method encountered an illegal internal condition and was terminated (%s)",
    "<b>Method error:</b> The PCA method encountered an illegal internal condition and was terminated",
};

const ModelsPage Models = {
    "PCA models",   "mGeographyPar", "Geography", "Geography associated with a regression model",
    "PCAModelsPar", "PCA model",     "",          "mPCAModelDefinition"
};

} // namespace

PCADlg::PCADlg(MethodEntryPoint entry) : MethodDialog(ModelKind::PCA, std::move(entry), Texts, "PCADlgBase")
{
    mStartTimeId = 3;
    mEndTimeId = 4;
    AddModelsPage(Models);
    setWindowTitle(QStringLiteral("RegressionDlgBase"));
    resize(473, 539);

    QWidget* page;
    QVBoxLayout* layout = Form::NewPage(&page, "regression_settings_page");
    // ReadSettings compares the chosen text with "Covariance matrix" letter for letter, so
    // rewording that choice here alone would make the run use correlation.
    auto* matrix = Form::MakeChoice(page, "mCovarorCorrelParameter", 2, "Correlation or covariance matrix",
                                    "Obtain PC from correlation matrix or covariance matrix",
                                    "Correlation matrix,Covariance matrix", "Correlation matrix");
    // The form's tips are the help texts, so that showing a parameter keeps them.
    matrix->setInfo(matrix->toolTip());
    layout->addWidget(matrix);
    const TimeFields times = MakeTimeFields(page, 3, "0");
    TimeParameter* start = times.start;
    TimeParameter* end = times.end;
    auto* folder = Form::MakeFolder(page, "mOutputFolderPar", 5,
                                    "Output datasets will be placed under a subfolder with this name", "PCA results");
    // The list's type is spelled out because the three pointers have different types, from which
    // none could be deduced.
    for (CustomMethodParameter* parameter : std::initializer_list<CustomMethodParameter*> { start, end, folder }) {
        parameter->setInfo(parameter->toolTip());
        parameter->setMinimumSize(50, 30);
        layout->addWidget(parameter);
    }
    // With the minimum of 30 set above, this fixes the height of both time fields.
    start->setMaximumHeight(30);
    end->setMaximumHeight(30);
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("PCA settings"));
    mGeographyPar->setInfo(mGeographyPar->toolTip());
    mGeographyPar->setMinimumSize(50, 30);
    FinishForm();
}
