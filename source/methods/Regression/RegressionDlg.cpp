/*
 * Builds the task tab for aspatial regression and keeps its settings consistent with one another.
 * The constructor adds the models page, then a settings page whose parameters carry the ids 2 to
 * 13 and refer to each other by id in their dependency lists. The index of the regression type
 * selects one of three stacked pages, each with the best subset criterion for that type.
 * PrepareInitialState brings the stack in line with the type; CheckSettings does so again, enables
 * the matching criterion and judges the stepwise limits.
 */
#include "RegressionDlg.h"

#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "GeographyParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

using Form = ParameterForm;

namespace {

// Filled by position, so the order must follow the members of RunTexts. The texts with %s have a
// place for a detail; the one after each failure text of that sort says the same without it.
const RunTexts Texts = {
    "Aspatial regression method invoked on %s.\n",
    "Regression completed.  See the Log view for more information.",
    "The regression method encountered an illegal internal condition and was terminated.  We apologize for any "
    "inconvenience.",
    "<b>Method error:</b> The regression method terminated unexpectedly",
    "There is insufficient memory to run the regression method (%s)",
    "There is insufficient memory to run the regression method",
    "<b>Method error:</b> The regression method encountered an illegal internal condition and was terminated (%s)",
    "<b>Method error:</b> The regression method encountered an illegal internal condition and was terminated",
};

const ModelsPage Models = {
    "Regression models",   "mGeographyPar",    "Geography", "Geography associated with a regression model",
    "regressionModelsPar", "Regression model", "",          "mRegressionModelDefinition"
};

// A text that is no number reads as 0.
double Number(const QString& text) { return text.toDouble(); }

} // namespace

RegressionDlg::RegressionDlg(MethodEntryPoint entry)
    : MethodDialog(ModelKind::Regression, std::move(entry), Texts, "RegressionDlgBase")
{
    mHelpTopic =
        QStringLiteral("Statistics/Multivariate_Modeling/Regression/Perform_Aspatial_Regression.htm#Define_model");
    // These must agree with the fields made below: MakeTimeFields starts at id 11, and the end
    // time takes 12, just before the folder's 13.
    mStartTimeId = 11;
    mEndTimeId = 12;
    AddModelsPage(Models);
    // Names parameter 10, the weight dataset, whose own list points back to parameter 0, so the
    // two stay on the same geography.
    mGeographyPar->setSameGeoParsList(QStringLiteral("10"));

    QWidget* page;
    QVBoxLayout* layout = Form::NewPage(&page, "regression_settings_page");
    // The order of the choices matters: index 0, 1 or 2 is used as the page number of the stack
    // and compared in CheckSettings.
    mRegressionTypePar = Form::MakeChoice(page, "mRegressionTypePar", 2, "Regression type",
                                          "Type of regression to perform", "Linear,Logistic,Poisson", "Linear");
    layout->addWidget(mRegressionTypePar);
    // CheckSettings tests these choices by index, 1 for best subset and 2 and 3 for the stepwise
    // procedures, while the dependency lists below repeat their texts. A reordering or a new
    // wording has to be carried through to both.
    mSelectionType = Form::MakeChoice(page, "mSelectionType", 3, "Selection procedure",
                                      "Type of selection procedure to be applied to model",
                                      "Full model,Best subset,Forward stepwise,Backward stepwise", "");
    layout->addWidget(mSelectionType);
    linOrNonlinselectionstack = new QStackedWidget(page);
    linOrNonlinselectionstack->setObjectName(QStringLiteral("linOrNonlinselectionstack"));
    linOrNonlinselectionstack->setToolTip(QStringLiteral("Quantity to optimize for best model selection"));
    struct Criterion
    {
        // Points at the dialog's member, so the loop can store each new parameter where
        // CheckSettings later looks for it.
        ComboBoxParameter** parameter;
        const char* pageName;
        const char* name;
        int id;
        const char* label;
        const char* tip;
        const char* choices;
    };
    // The rows stand in the order of the regression types, because the stack numbers its pages in
    // the order they are added.
    const Criterion criteria[] = {
        { &mSubsetLinear, "linearPage", "mSubsetLinear", 4, "Best subset criterion (Linear)",
          "Quantity to otimize for best model selection", "R-squared,Adjusted R-squared,C(p),AIC" },
        { &mSubsetLogistic, "logisticPage", "mSubsetLogistic", 5, "Best subset criterion (Logistic)",
          "Quantity to optimize for best model selection", "Cox-Snell R-squared,Score chi-squared,SIC,AIC" },
        { &mSubsetPoisson, "poissonPage", "mSubsetPoisson", 6, "Best subset criterion (Poisson)",
          "Quantity to optimize for best model selection", "Log-likelihood,Score chi-squared,SIC,AIC" },
    };
    for (const Criterion& criterion : criteria) {
        // Made without a parent; addWidget below hands the page to the stack, which then owns it.
        auto* stackPage = new QWidget();
        stackPage->setObjectName(QString::fromLatin1(criterion.pageName));
        auto* stackLayout = new QVBoxLayout(stackPage);
        stackLayout->setContentsMargins(0, 0, 0, 0);
        *criterion.parameter = Form::MakeChoice(stackPage, criterion.name, criterion.id, criterion.label, criterion.tip,
                                                criterion.choices, "AIC");
        (*criterion.parameter)->setDepParValuesList(QStringLiteral("3,Best subset"));
        stackLayout->addWidget(*criterion.parameter);
        linOrNonlinselectionstack->addWidget(stackPage);
    }
    layout->addWidget(linOrNonlinselectionstack);
    mPtoEnter = Form::MakeNumber<DecimalParameter>(page, "mPtoEnter", 7, "P to enter",
                                                   "Add terms with p-values smaller than this value", "(0,1)", "0.15");
    mPtoStay = Form::MakeNumber<DecimalParameter>(page, "mPtoStay", 8, "P to stay",
                                                  "Remove terms with p-values larger than this value", "(0,1)", "0.15");
    for (DecimalParameter* p : { mPtoEnter, mPtoStay }) {
        // The list holds pairs of a parameter id and a value. Parameter 3 has one value at a time,
        // so the two pairs are alternatives: either stepwise procedure makes the limits apply.
        p->setDepParValuesList(QStringLiteral("3,Forward stepwise,3,Backward stepwise"));
        layout->addWidget(p);
    }
    auto* weights = new QHBoxLayout();
    weights->addWidget(Form::MakeYesNo(page, "mUseWeightSetPar", 9, "Use weight dataset",
                                       "Select \"Yes\" to specify a weight dataset.", "No"));
    auto* weight =
        Form::Make<DatasetParameter>(page, "mWeightSetPar", 10, "Weight dataset",
                                     "Each neighbor weight is multiplied by the value of its associated weight "
                                     "dataset");
    // The weight dataset applies only while parameter 9, the choice above it, is set to Yes.
    weight->setDepParValuesList(QStringLiteral("9,Yes"));
    weight->setInfo(QString());
    weight->setSameGeoParsList(QStringLiteral("0"));
    weight->setGeoType(GeographyParameter::GeoType_Any);
    weight->setDataType(DatasetParameter::DataType_Numeric);
    weights->addWidget(weight);
    layout->addLayout(weights);
    const TimeFields times = MakeTimeFields(page, 11, "0");
    layout->addWidget(times.start);
    layout->addWidget(times.end);
    layout->addWidget(Form::MakeFolder(page, "mOutputFolderPar", 13,
                                       "Output datasets will be placed under a subfolder with this name",
                                       "Aspatial regression results"));
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Regression settings"));
    // The index sent by the type goes straight to the stack as a page number, which works only
    // while choices and pages have the same order.
    connect(mRegressionTypePar, &ComboBoxParameter::currentIndexChanged, linOrNonlinselectionstack,
            &QStackedWidget::setCurrentIndex);
    linOrNonlinselectionstack->setCurrentIndex(0);
    // Comes last, when both pages and all their parameters exist.
    FinishForm();
}

void RegressionDlg::PrepareInitialState(const GeoProps&)
{
    // Sets the page directly, so it is right even when restoring the type sent no change of index.
    linOrNonlinselectionstack->setCurrentIndex(mRegressionTypePar->getCurrentIndex());
}

bool RegressionDlg::CheckSettings()
{
    const int type = mRegressionTypePar->getCurrentIndex();
    linOrNonlinselectionstack->setCurrentIndex(type);
    const int selection = mSelectionType->getCurrentIndex();
    // The three criteria share one dependency on best subset, which cannot tell them apart by
    // type. This narrows them to one: with type 1 only the logistic criterion stays enabled.
    if (selection == 1) {
        mSubsetLinear->setParameterEnabled(type == 0);
        mSubsetLogistic->setParameterEnabled(type == 1);
        mSubsetPoisson->setParameterEnabled(type == 2);
    }
    // A limit to stay below the limit to enter would let a term come in and be thrown out again:
    // with 0.15 to enter and 0.10 to stay, a p-value of 0.12 meets both rules. Equal limits, as in
    // the defaults of 0.15, pass.
    if (selection == 2 || selection == 3)
        return Number(mPtoStay->getValueString()) >= Number(mPtoEnter->getValueString());
    // The full model and best subset do not use the two limits, so their values cannot block the
    // run.
    return true;
}
