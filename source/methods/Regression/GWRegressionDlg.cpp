/*
 * Builds the tab's form page by page and adds the checks that only this method needs. The number
 * given to each parameter is its id, and the same number is used to read its value back before a
 * run and to name it in the conditions of other parameters, written as "id,value" pairs. Two combo
 * boxes each drive a stack of two pages, so the order of their entries and the order of the pages
 * must agree. The base class supplies the models page, the review page and the run itself, which
 * calls CheckBeforeRun here before it starts.
 */
#include "GWRegressionDlg.h"

#include "ApplicationAPI.h"
#include "BoolParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "GeographyAccessAPI.h"
#include "GeographyParameter.h"
#include "IntegerParameter.h"
#include "ParameterForm.h"
#include "ParameterList.h"
#include "PositionalParameters.h"
#include "StringParameter.h"
#include "TimeParameter.h"

#include <QMessageBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

using Form = ParameterForm;

namespace {

// Initialised by position, so the order must follow the fields of RunTexts. The base class's Run
// puts the start time into the first %s and the text of the caught exception into the others.
const RunTexts Texts = {
    "Geographically weighted regression method invoked on %s.\n",
    "Geographically weighted regression completed.  See the Log view for more information.",
    "The geographically weighted regression method encountered an illegal internal condition and was terminated.  "
    "We apologize for any inconvenience.",
    "<b>Method error:</b> Geographically weighted regression terminated unexpectedly",
    "There is insufficient memory to run geographically weighted regression (%s)",
    "There is insufficient memory to run geographically weighted regression",
    "<b>Method error:</b> Geographically weighted regression encountered an illegal internal condition and was "
    "terminated (%s)",
    "<b>Method error:</b> Geographically weighted regression encountered an illegal internal condition and was "
    "terminated",
};

// Also given by position. AddModelsPage takes the labels and object names from here and sets the
// ids 0 and 1 itself.
const ModelsPage Models = {
    "Regression models",   "mGeographyPar",    "", "Point geography associated with a regression model",
    "regressionModelsPar", "Regression model", "", "mRegressionModelDefinition"
};

// The stack takes ownership of the page, and the order of the calls decides its index: the first
// page added is 0, the second 1. The margins are cleared so that the page's parameter is not inset
// further than its neighbours on the form.
QWidget* StackPage(QStackedWidget* stack, const char* name, QVBoxLayout** layout)
{
    auto* page = new QWidget();
    page->setObjectName(QString::fromLatin1(name));
    *layout = new QVBoxLayout(page);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(page);
    return page;
}

} // namespace

GWRegressionDlg::GWRegressionDlg(MethodEntryPoint entry)
    : MethodDialog(ModelKind::Regression, std::move(entry), Texts, "GWRegressionDlgBase")
{
    mHelpTopic = QStringLiteral("Statistics/Multivariate_Modeling/Regression/Perform_GWR.htm");
    // These must equal the ids that MakeTimeFields hands out below, 17 and the one after it,
    // because Run compares the two values through them.
    mStartTimeId = 17;
    mEndTimeId = 18;
    // The review text of this tab is therefore not redrawn when a model is added, removed or
    // renamed or a geography changes in the project; a changed parameter still redraws it.
    mStoreSignalsRefreshReview = false;
    // Creates mGeographyPar and accepts any geography type, so the narrowing to points has to come
    // after this call.
    AddModelsPage(Models);
    // The method weighs neighbouring points: only point geographies are offered.
    mGeographyPar->setGeoType(GeographyParameter::GeoType_Point);
    mGeographyPar->setMinimumSize(50, 30);

    QWidget* page;
    QVBoxLayout* layout = Form::NewPage(&page, "page_2");
    layout->addWidget(
        Form::MakeChoice(page, "mOutputGeoTypePar", 2, "Output geography",
                         "Select \"Same as source\" to use the source geography to hold the output datasets.  "
                         "Select \"Specify\" to choose a different point geography for the estimation locations.",
                         "Same as source,Specify", "Same as source"));
    auto* output = Form::Make<GeographyParameter>(page, "mOutputGeoPar", 3, "Output geography", "");
    output->setGeoType(GeographyParameter::GeoType_Polygon | GeographyParameter::GeoType_Point
                       | GeographyParameter::GeoType_Raster);
    // The condition is a parameter id and the value it must have: here parameter 2 set to
    // "Specify".
    output->setDepParValuesList(QStringLiteral("2,Specify"));
    layout->addLayout(Form::Indented(output));
    auto* type = Form::MakeChoice(page, "mRegressionTypePar", 4, "Regression type", "Type of regression to perform",
                                  "Linear,Logistic,Poisson", "Linear");
    type->setMinimumSize(50, 30);
    layout->addWidget(type);
    mNeighborMethodPar =
        Form::MakeChoice(page, "mNeighborMethodPar", 5, "Neighbor method", "Method for determining neighboring points",
                         "Range,Nearest neighbor", "Nearest neighbor");
    layout->addWidget(mNeighborMethodPar);
    // The range page goes in first and the count page second, as in the entries "Range,Nearest
    // neighbor". Swapping either order alone would show the wrong field for the chosen method.
    rangeNeighborStack = new QStackedWidget(page);
    rangeNeighborStack->setObjectName(QStringLiteral("rangeNeighborStack"));
    QVBoxLayout* rangeLayout;
    QWidget* rangePage = StackPage(rangeNeighborStack, "page_4", &rangeLayout);
    mRangePar = Form::MakeNumber<DecimalParameter>(rangePage, "mRangePar", 6, "Range",
                                                   "Distance range for neighboring points", "(0,inf)", "10");
    mRangePar->setDepParValuesList(QStringLiteral("5,Range"));
    rangeLayout->addWidget(mRangePar);
    QVBoxLayout* countLayout;
    QWidget* countPage = StackPage(rangeNeighborStack, "page_5", &countLayout);
    auto* count = Form::MakeNumber<IntegerParameter>(countPage, "integerParameter", 7, "Neighbor count",
                                                     "Number of nearest neighbors (not counting ego)", "[1,inf)", "20");
    count->setDepParValuesList(QStringLiteral("5,Nearest neighbor"));
    countLayout->addWidget(count);
    layout->addWidget(rangeNeighborStack);
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Regression settings"));

    layout = Form::NewPage(&page, "page_6");
    layout->addWidget(Form::MakeChoice(page, "mWeightMethodPar", 8, "Weight method",
                                       "Method for weighting each point in the regression with respect to ego.",
                                       "Equal weights,Bisquare-Adaptive,Bisquare-Fixed,Gaussian", "Equal weights"));
    mBandwidthMethodPar = Form::MakeChoice(page, "mBandwidthMethodPar", 9, "Bandwidth method",
                                           "Method used for determining the neighbor weight bandwidth",
                                           "Specify,Calculate optimum", "Specify");
    // Id 8 appears twice because either of two kernels calls for a bandwidth; equal weights and
    // the adaptive kernel are not listed.
    mBandwidthMethodPar->setDepParValuesList(QStringLiteral("8,Bisquare-Fixed,8,Gaussian"));
    layout->addWidget(mBandwidthMethodPar);
    bandwidthStack = new QStackedWidget(page);
    bandwidthStack->setObjectName(QStringLiteral("bandwidthStack"));
    QVBoxLayout* fixedLayout;
    QWidget* fixedPage = StackPage(bandwidthStack, "page_7", &fixedLayout);
    auto* bandwidth = Form::MakeNumber<DecimalParameter>(fixedPage, "mBandwidthPar", 10, "Bandwidth",
                                                         "Fixed bandwidth value", "(0,inf)", "100");
    bandwidth->setAssParIdsList(QStringLiteral("0"));
    // Besides the two kernels this names parameter 9, since a typed bandwidth has no use when the
    // optimum is calculated.
    bandwidth->setDepParValuesList(QStringLiteral("8,Bisquare-Fixed,8,Gaussian,9,Specify"));
    fixedLayout->addWidget(bandwidth);
    QVBoxLayout* searchLayout;
    QWidget* searchPage = StackPage(bandwidthStack, "page_8", &searchLayout);
    auto* rangeSwitch = Form::MakeYesNo(searchPage, "mBandwidthRangePar", 11, "Set optimum bandwidth range", "", "No");
    rangeSwitch->setDepParValuesList(QStringLiteral("9,Calculate optimum"));
    searchLayout->addWidget(rangeSwitch);
    auto* minimum = Form::MakeNumber<DecimalParameter>(searchPage, "mBandwidthMinPar", 12, "Bandwidth minimum",
                                                       "The minimum bandwidth evaluated in determining the optimum",
                                                       "(0,inf)", "1");
    auto* maximum = Form::MakeNumber<DecimalParameter>(searchPage, "mBandwidthMaxPar", 13, "Bandwidth maximum",
                                                       "The maximum bandwidth evaluated in determining the optimum",
                                                       "(0,inf)", "100");
    // Both bounds hang on the range switch, parameter 11. The steps below hang on parameter 9
    // instead, as a number of steps is needed for a search whether or not the user sets its range.
    for (DecimalParameter* bound : { minimum, maximum }) {
        bound->setAssParIdsList(QStringLiteral("0"));
        bound->setDepParValuesList(QStringLiteral("11,Yes"));
        searchLayout->addLayout(Form::Indented(bound));
    }
    auto* steps = Form::MakeNumber<IntegerParameter>(
        searchPage, "mBandwidthStepsPar", 14, "Bandwidth steps",
        "The number of bandwidth values evaluated in determining the optimum", "[1,inf)", "100");
    steps->setAssParIdsList(QStringLiteral("0"));
    steps->setDepParValuesList(QStringLiteral("9,Calculate optimum"));
    searchLayout->addWidget(steps);
    layout->addLayout(Form::Indented(bandwidthStack));
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("Weight settings"));

    layout = Form::NewPage(&page, "page_9");
    layout->addWidget(Form::MakeYesNo(page, "mUseWeightDatasetPar", 15, "Use weight dataset",
                                      "Select \"Yes\" to specify a weight dataset.", "No"));
    auto* weight =
        Form::Make<DatasetParameter>(page, "mWeightDatasetPar", 16, "Weight dataset",
                                     "Each neighbor weight is multiplied by the value of its associated weight "
                                     "dataset");
    weight->setGeoType(GeographyParameter::GeoType_Point);
    weight->setDataType(DatasetParameter::DataType_Numeric);
    weight->setDepParValuesList(QStringLiteral("15,Yes"));
    // The weights are those of the analysed points.
    weight->setSameGeoParsList(QStringLiteral("0"));
    layout->addLayout(Form::Indented(weight));
    // Takes up ids 17 and 18, so the parameters after it go on at 19. The "0" refers to the source
    // geography.
    const TimeFields times = MakeTimeFields(page, 17, "0");
    layout->addWidget(times.start);
    layout->addWidget(times.end);
    layout->addWidget(Form::MakeYesNo(page, "mOutputTermDatasetsPar", 19, "Output regression term datasets",
                                      "Choose \"Yes\" for the method to produce regression term statistics.", "No"));
    layout->addWidget(
        Form::MakeYesNo(page, "mOutputStatsPar", 20, "Output independent variable stats",
                        "Choose \"Yes\" for the method to produce statistics on the regression's independent "
                        "variables.",
                        "No"));
    layout->addWidget(Form::MakeFolder(page, "mOutputFolderPar", 21,
                                       "Output datasets will be placed under a subfolder with this name", "GWR"));
    layout->addStretch(1);
    mToolBox->addItem(page, QStringLiteral("More settings"));

    // The index of the chosen entry is used directly as the page index. For the bandwidth,
    // "Specify" is entry 0 and shows the single value, "Calculate optimum" is entry 1 and shows
    // the search settings.
    connect(mNeighborMethodPar, &ComboBoxParameter::currentIndexChanged, rangeNeighborStack,
            &QStackedWidget::setCurrentIndex);
    connect(mBandwidthMethodPar, &ComboBoxParameter::currentIndexChanged, bandwidthStack,
            &QStackedWidget::setCurrentIndex);
    // Matches the defaults given above, "Nearest neighbor" and "Specify"; the connections act only
    // on a later change of index.
    rangeNeighborStack->setCurrentIndex(1);
    bandwidthStack->setCurrentIndex(0);
    // Has to come last: it appends the review page behind the others and returns the form to its
    // first page.
    FinishForm();
}

double GWRegressionDlg::HalfDiagonal(const GeoProps& geography)
{
    // Bounds of 60 by 80 have a diagonal of 100 and give 50. Bounds without any extent, as for a
    // single point, give 0, which CheckBeforeRun refuses.
    return 0.5 * std::hypot(geography.bounds.width(), geography.bounds.height());
}

// Sets both stacks from the combo boxes directly, for the cases where values are loaded instead of
// picked by the user. Calling it when they already agree changes nothing.
void GWRegressionDlg::SyncStacks()
{
    rangeNeighborStack->setCurrentIndex(mNeighborMethodPar->getCurrentIndex());
    bandwidthStack->setCurrentIndex(mBandwidthMethodPar->getCurrentIndex());
}

void GWRegressionDlg::PrepareInitialState(const GeoProps& geography)
{
    SyncStacks();
    // Replaces the form's fixed range of 10 by a distance on the scale of the data. Without a
    // chosen geography there are no bounds to measure and the 10 stays.
    if (geography.id >= 0)
        mRangePar->setValue(HalfDiagonal(geography));
}

bool GWRegressionDlg::RestoreSettings(QDataStream& stream, int version)
{
    // Comes first, because the stacks and the range test below read the restored values. Its
    // result is returned unchanged, even if the range is then replaced.
    const bool restored = MethodDialog::RestoreSettings(stream, version);
    SyncStacks();
    // A range that is no number, or 0, is taken afresh from the geography as a new tab takes it.
    const double range = mRangePar->getValueString().toDouble();
    // Text that does not parse as a number is converted to 0, so this one comparison covers both
    // cases.
    if (!(range != 0))
        mRangePar->setValue(HalfDiagonal(mGeographyPar->getCurrentGeoProps()));
    return restored;
}

bool GWRegressionDlg::CheckBeforeRun(const QVector<MethodParameter>& values)
{
    const PositionalParameters p(values);
    // The bounds are compared only when they take part in the run: an optimum is calculated and
    // its range is set by hand. A minimum of 50 with a maximum of 20 is refused then, but ignored
    // with the switch at "No". Equal bounds pass.
    if (!p.TextIs(9, QLatin1String("Specify")) && p.IsYes(11) && p.Decimal(13) < p.Decimal(12)) {
        QMessageBox::warning(BoxParent(), QStringLiteral("Invalid parameters"),
                             QStringLiteral("The minimum bandwidth can't be greater than the maximum bandwidth"));
        return false;
    }
    const GeoProps geography = mGeographyPar->getCurrentGeoProps();
    // Written as a negated comparison so that a half diagonal that is not a number is refused
    // along with 0. A negative id means that no geography is chosen.
    if (geography.id < 0 || !(HalfDiagonal(geography) > 0)) {
        VELT_ShowWarningDialog(QStringLiteral("Method warning"),
                               QStringLiteral("This geography is not suitable for geographically weighted regression"));
        return false;
    }
    return true;
}
