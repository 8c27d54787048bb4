/*
 * Builds the method's parameter form in its constructor: a page for the geography and regression
 * models, then a page of fitting settings. The controls are tied together by their numeric ids,
 * which other controls name in their dependency strings and the base class is told for the time
 * fields. The form is finished last, after both pages are in place. No other behaviour is defined
 * here.
 */
#include "MixedRegressionDlg.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "GeographyParameter.h"
#include "IntegerParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QVBoxLayout>

using Form = ParameterForm;

namespace {

// The entries are matched to the fields of RunTexts by position, so their order matters. A text
// with %s expects an argument when it is formatted, and the one without it stands beside it for
// the case with no detail to show.
const RunTexts Texts = {
    "Mixed regression method invoked on %s.\n",
    "Mixed model regression completed.  See the Log view for more information.",
    "The mixed model regression method encountered an illegal internal condition and was terminated.  We apologize "
    "for any inconvenience.",
    "<b>Method error:</b> Mixed model regression terminated unexpectedly",
    "There is insufficient memory to run the mixed model regression method (%s)",
    "There is insufficient memory to run the mixed model regression method",
    "<b>Method error:</b> Mixed model regression encountered an illegal internal condition and was terminated (%s)",
    "<b>Method error:</b> Mixed model regression encountered an illegal internal condition and was terminated",
};

// Also filled by position. The empty string holds the place of a field, so leaving it out would
// shift the entry after it.
const ModelsPage Models = { "Regression models",
                            "mGeographyPar",
                            "Lower level geography",
                            "The geography in which the individual-level (or lowest- level) data are located",
                            "regressionModelsPar",
                            "Regression model",
                            "",
                            "mRegressionModelDefinition" };

} // namespace

MixedRegressionDlg::MixedRegressionDlg(MethodEntryPoint entry)
    : MethodDialog(ModelKind::Mixed, std::move(entry), Texts, "MixedRegressionDlgBase")
{
    // These two ids have to agree with the time fields made further down from id 11; the output
    // folder takes up the numbering again at 13.
    mStartTimeId = 11;
    mEndTimeId = 12;
    mStoreSignalsRefreshReview = false;
    AddModelsPage(Models);
    // Sized after AddModelsPage, which is given the name of this control along with its label and
    // description.
    mGeographyPar->setMinimumSize(50, 30);

    QWidget* page;
    QVBoxLayout* layout = Form::NewPage(&page, "regression_settings_page");
    // Id 2 is what the nonlinear iteration limit refers to below. The choices are one
    // comma-separated string, so a choice's own text cannot contain a comma.
    auto* type = Form::MakeChoice(page, "mRegressionTypePar", 2, "Regression type", "",
                                  "Linear,Logistic,Poisson,Logistic with dispersion,Poisson with dispersion", "Linear");
    type->setMinimumSize(50, 30);
    layout->addWidget(type);
    layout->addWidget(
        Form::MakeChoice(page, "mEstimationType", 3, "Estimation procedure",
                         "Type of estimation procedure-maximum likelihood (ML) or restricted maximum likelihood "
                         "(REML)",
                         "ML,REML", ""));
    layout->addWidget(
        Form::MakeChoice(page, "mVarianceStructure", 4, "Variance structure",
                         "Allow non-zero off-diagonal covariances (unstructured) or only non-zero diagonal "
                         "covariances (Variance components) ",
                         "Unstructured,Variance components", "Variance components"));
    layout->addWidget(Form::MakeChoice(page, "mAlgorithm", 5, "Estimation algorithm",
                                       "Maximum likelihood algorthm to be used", "Newton-Raphson,EM method", ""));
    // The interval is open at 0 and closed at 1e-5: a criterion of exactly zero is outside it,
    // while the default of 1.0e-10 lies within.
    layout->addWidget(Form::MakeNumber<DecimalParameter>(page, "mFractionalLikelihood", 6, "Convergence criterion",
                                                         "Minimum fractional change in log-likelihood at convergence",
                                                         "(0,1e-5]", "1.0e-10"));
    layout->addWidget(Form::MakeNumber<IntegerParameter>(
        page, "integerParameter", 7, "Maximum iterations",
        "Maximum number of Newton-Raphson or EM iterations used in the linear etimation procedures", "[1,200]", "30"));
    auto* nonlinear = Form::MakeNumber<IntegerParameter>(
        page, "integerParameter_2", 8, "Maximum nonlinear iterations",
        "Maximun number of iterations used in the outer non-linear penalized log- likelihood estimation procedure",
        "[2,200]", "100");
    // The list is made of pairs, a parameter id and a value of that parameter. Id 2 is the
    // regression type, and four of its five choices are named; Linear is absent because it has no
    // outer nonlinear loop. The values must match the choice texts above letter for letter, so
    // renaming a regression type means changing this string too.
    nonlinear->setDepParValuesList(
        QStringLiteral("2,Logistic,2,Poisson,2,Logistic with dispersion,2,Poisson with dispersion"));
    layout->addWidget(nonlinear);
    // The weight option is switched off: neither it nor the weight dataset shows, and "No" goes.
    auto* useWeights = Form::MakeYesNo(page, "mUseWeightSetPar", 9, "Use weight dataset",
                                       "Select \"Yes\" to specify a weight dataset.", "No");
    useWeights->setMinimumSize(50, 30);
    useWeights->setParameterEnabled(false);
    layout->addWidget(useWeights);
    auto* weight =
        Form::Make<DatasetParameter>(page, "mWeightSetPar", 10, "Weight dataset",
                                     "Each neighbor weight is multiplied by the value of its associated weight "
                                     "dataset");
    weight->setGeoType(GeographyParameter::GeoType_Any);
    weight->setDataType(DatasetParameter::DataType_Numeric);
    weight->setSameGeoParsList(QStringLiteral("0"));
    weight->setInfo(QString());
    // Ties the dataset to answer Yes of parameter 9, the weight question above. As that question
    // is disabled with No as its default, the condition is not met in the form as built.
    weight->setDepParValuesList(QStringLiteral("9,Yes"));
    layout->addLayout(Form::Indented(weight));
    // Start and end come as a pair from one call with the first id, 11. The loop gives both the
    // same height and puts start above end.
    const TimeFields times = MakeTimeFields(page, 11, "0");
    for (TimeParameter* time : { times.start, times.end }) {
        time->setFixedHeight(30);
        layout->addWidget(time);
    }
    auto* folder = Form::MakeFolder(page, "mOutputFolderPar", 13,
                                    "Output datasets will be placed under a subfolder with this name",
                                    "Mixed model regression results");
    folder->setMinimumSize(50, 30);
    layout->addWidget(folder);
    layout->addWidget(Form::MakeYesNo(page, "boolParameter", 14, "Output random coefficients to log",
                                      "Do you want random coefficients output to the log view?", "No"));
    // The stretch takes up spare height at the bottom, so the controls stay together at the top of
    // the page.
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Regression settings"));
    // Called once the settings page is in the tool box, so that it finds the complete set of
    // controls.
    FinishForm();
}
