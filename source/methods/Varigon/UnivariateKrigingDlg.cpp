/*
 * Builds the tabbed form for univariate kriging, keeps its fields consistent while the user edits
 * them, and turns them into the KrigingArguments that the engine runs on. A change reaches
 * processChangedParameter or a button's handler, which enables, resets or renames the dependent
 * fields and then calls Refresh. IsInputValid, GetInputSummary and ReadArguments each walk the
 * same choices of estimation and kriging type, so a new choice has to be added to all three. The
 * handlers do nothing to the parameters until Initialize has filled the list and set mInitialized.
 * SaveSettings and Restore must agree on the order and width of what they stream.
 */
#include "UnivariateKrigingDlg.h"

#include "varigon/KrigingArguments.h"
#include "SearchRadius.h"
#include "SearchRadiusView.h"
#include "UnivariateKrigingRun.h"

#include "ApplicationAPI.h"
#include "BoolParameter.h"
#include "CheckableComboBox.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetAccessAPI.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "GeographyAccessAPI.h"
#include "IntegerParameter.h"
#include "IntervalAPI.h"
#include "OutputFileParameter.h"
#include "StatisticsAPI.h"
#include "StringParameter.h"
#include "TimeParameter.h"
#include "VariogramAPI.h"
#include "VariogramModelParameter.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

// The numbers matter, not just the names: BuildForm writes them as text in its dependency lists,
// and IsInputValid and GetInputSummary use them as literals and as ranges such as 23 to 33.
// Renumbering an entry means changing those places too. The drift pairs take 17 to 22: pair p has
// its source at 17 + 2p and its destination at 18 + 2p, so the last pair is 21 and 22.
enum Id {
    SourceDataset = 0,
    SourceCustomCentroids = 1,
    SourceCentroidDataset = 2,
    SourceDiscGeography = 3,
    SourceDiscWeight = 4,
    DestinationGeography = 5,
    MaskDataset = 6,
    DestinationCustomCentroids = 7,
    DestinationCentroidDataset = 8,
    DestinationDiscGeography = 9,
    DestinationDiscWeight = 10,
    EstimationType = 11,
    GlobalMean = 12,
    TrendComponents = 13,
    Factorial = 14,
    LocalMean = 15,
    LocalMeanVariance = 16,
    DriftPair1Source = 17, // the pairs follow: source, destination
    PopulationAdjustment = 23,
    PopulationDataset = 24,
    PopulationDenominator = 25,
    VariogramModel = 26,
    SearchType = 27,
    MinimumObservations = 28,
    MaximumObservations = 29,
    MajorRadius = 30,
    MinorRadius = 31,
    Azimuth = 32,
    DoBackTransform = 33,
    BackTransformFunction = 34,
    ReferenceDataset = 35,
    BackTransformWeight = 36,
    MinimumValue = 37,
    MaximumValue = 38,
    UseLowerTail = 39,
    LowerOmega = 40,
    UseUpperTail = 41,
    UpperModelType = 42,
    UpperOmega = 43,
    StartTime = 44,
    EndTime = 45,
    OutputTrendCoefficients = 46,
    GenerateMatrixFile = 47,
    MatrixFile = 48,
    OutputName = 49
};

using KrigingDialogFrame::AnyArea;
using KrigingDialogFrame::Number;
using KrigingDialogFrame::unspecified;

// The texts are matched to the fields of RunTexts by position, so their order must not change. Run
// hands them to CallEngine.
const KrigingDialogFrame::RunTexts runTexts {
    QStringLiteral("The univariate kriging method encountered an illegal internal condition and was terminated.  "
                   "We apologize for any inconvenience."),
    QStringLiteral("<b>Method error:</b> Univariate kriging terminated unexpectedly"),
    QStringLiteral("There is insufficient memory to run univariate kriging"),
    QStringLiteral("<b>Method error:</b> The univariate kriging method encountered an illegal internal condition and "
                   "was terminated (%s)"),
    QStringLiteral("<b>Method error:</b> The univariate kriging method encountered an illegal internal condition and "
                   "was terminated"),
};

} // namespace

// Run starts the kriging through this variable and not by a direct call; the default passes its
// three arguments on unchanged.
UnivariateKrigingDlg::Engine UnivariateKrigingDlg::engine =
    [](const KrigingArguments& a, const VariogramModelProps* model, MethodReport* report) {
    return RunUnivariateKriging(a, model, report);
};

// The dialog pointer is null from construction until Initialize sets it, and until then the list
// counts as invalid.
bool KrigingParameterList::allParametersValid() { return dialog && dialog->IsInputValid(); }

// The list is created with a null dialog, which Initialize replaces. BuildForm has to come before
// ConnectControls, which connects the widgets made there. The run button starts disabled because
// nothing has been chosen yet.
UnivariateKrigingDlg::UnivariateKrigingDlg()
    : KrigingTabDialog(new KrigingParameterList(nullptr), QStringLiteral("Univariate kriging"))
{
    BuildForm();
    ConnectControls();
    emit mToolBox->updateRunButtonState(false);
}

void UnivariateKrigingDlg::BuildForm()
{
    ParameterForm form(mToolBox);
    // Pairs of a parameter id and the value it must show: parameter 33 at Yes and parameter 34 at
    // Normal score. The same notation with one pair, such as "1,Yes", is used for the other
    // dependent fields.
    const char* const normalScore = "33,Yes,34,Normal score";

    QVBoxLayout* layout = form.Page("sourcePage", "Source geography");
    auto* source = form.Dataset("sourceDatasetParameter", SourceDataset, "Source dataset", AnyArea, true, false);
    source->setInfo(QStringLiteral("The dataset on which to perform kriging"));
    source->setToolTip(QStringLiteral("The dataset on which to perform kriging"));
    // The ties between geographies are declared at both ends: the source lists 24 as sharing its
    // geography and 2 and 3 as differing from it, and those fields name 0 in their own lists.
    // Change one end and the other has to follow.
    source->setSameGeoParsList(QStringLiteral("24"));
    source->setDiffGeoParsList(QStringLiteral("2,3"));
    form.YesNo("mCalculateCustomSrcCentroidsParameter", SourceCustomCentroids,
               "Calculate custom centroids for source geography");
    auto* srcCentroids = form.Dataset("srcCentroidDatasetParameter", SourceCentroidDataset,
                                      "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    srcCentroids->setDepParValuesList(QStringLiteral("1,Yes"));
    srcCentroids->setDiffGeoParsList(QStringLiteral("0"));
    mSource = KrigingDialogFrame::BuildSide(form.CurrentWidget(), layout, true, SourceDiscGeography, SourceDiscWeight);
    mSource.geographyParameter->setDiffGeoParsList(QStringLiteral("0"));
    layout->addStretch(1);

    layout = form.Page("destinationPage", "Destination geography");
    auto* destination =
        form.Field<GeographyParameter>("destGeoParameter", DestinationGeography, "Destination geography");
    destination->setInfo(QStringLiteral("The output geography"));
    destination->setGeoType(AnyArea);
    // The destination's companions are the local mean, its variance and the destination half of
    // each drift pair, 18, 20 and 22. The source halves, 17, 19 and 21, are left out because they
    // belong with the source dataset.
    destination->setSameGeoParsList(QStringLiteral("15,16,18,20,22"));
    destination->setDiffGeoParsList(QStringLiteral("8,9"));
    auto* mask =
        form.Dataset("maskDatasetParameter", MaskDataset, "Raster mask dataset", GeoProps::Raster, false, true);
    mask->setSameGeoParsList(QStringLiteral("5"));
    // The mask is never offered: Run passes none.
    mask->hide();
    form.YesNo("mCalculateCustomDestCentroidsParameter", DestinationCustomCentroids,
               "Calculate custom centroids for destination geography");
    auto* destCentroids = form.Dataset("destCentroidDatasetParameter", DestinationCentroidDataset,
                                       "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    destCentroids->setDepParValuesList(QStringLiteral("7,Yes"));
    destCentroids->setDiffGeoParsList(QStringLiteral("5"));
    mDestination = KrigingDialogFrame::BuildSide(form.CurrentWidget(), layout, false, DestinationDiscGeography,
                                                 DestinationDiscWeight);
    mDestination.geographyParameter->setDiffGeoParsList(QStringLiteral("5"));
    layout->addStretch(1);

    layout = form.Page("krigingTypePage", "Kriging type");
    form.Choice("mEstimationTypeParameter", EstimationType, "Estimation type",
                "Continuous attributes w/o secondary information,Continuous attributes with secondary information", "");
    // The callbacks let BuildKrigingTypes place the global mean and the factorial field among the
    // controls it creates. They capture the form by reference, so they are usable only while
    // BuildForm runs.
    mTypes = BuildKrigingTypes(
        form, { TrendComponents, LocalMean, LocalMeanVariance, DriftPair1Source }, "Simple kriging",
        [&] { form.Decimal("mSimpleKrigingWithNoSecInfoGlobalMeanParameter", GlobalMean, "Global mean", "", ""); },
        [&] {
        form.YesNo("mEstimateSpatialComponentsParameter", Factorial, "Estimate spatial components (factorial kriging)");
        },
        true);
    // Ordinary kriging is the starting choice. No handler is connected yet, so this only sets the
    // button; Initialize brings the dependent fields into line later.
    mTypes.ordinary->setChecked(true);
    form.Choice("popAdjustTypeParameter", PopulationAdjustment, "Population adjustment method", "None,Poisson", "None");
    auto* population =
        form.Dataset("mPopulationDatasetParameter", PopulationDataset, "Population dataset", AnyArea, false, false);
    population->setDepParValuesList(QStringLiteral("23,Poisson"));
    population->setSameGeoParsList(QStringLiteral("0"));
    form.Integer("mPopDenominatorParameter", PopulationDenominator, "Population dataset denominator", "100000",
                 "[1,inf)")
        ->setDepParValuesList(QStringLiteral("23,Poisson"));
    layout->addStretch(1);
    KrigingDialogFrame::TieSecondaryDatasets(*mToolBox, AnyArea, "0", "5");

    layout = form.Page("variogramPage", "Variogram model");
    variogramModelParameter =
        form.Field<VariogramModelParameter>("variogramModelParameter", VariogramModel, "Variogram model");
    // Parameter 0 is the source dataset; the model, like the two times further down, is associated
    // with it.
    variogramModelParameter->setAssParIdsList(QStringLiteral("0"));
    layout->addWidget(new QLabel(QStringLiteral("Model settings:"), form.CurrentWidget()));
    mVariogramModelSettingsTextEdit = new QTextEdit(form.CurrentWidget());
    mVariogramModelSettingsTextEdit->setObjectName(QStringLiteral("mVariogramModelSettingsTextEdit"));
    mVariogramModelSettingsTextEdit->setReadOnly(true);
    layout->addWidget(mVariogramModelSettingsTextEdit);

    layout = form.Page("searchPage", "Search strategy");
    form.Choice("mSearchTypeParameter", SearchType, "Search type", "Non-stratified,Quadrant,Octant", "Non-stratified");
    form.Integer("mMinimumObservationsParameter", MinimumObservations, "Minimum observations", "1", "[1,inf)");
    form.Integer("mMaximumObservationsParameter", MaximumObservations, "Maximum observations", "16", "[2,inf)");
    mSearchEllipseView = KrigingDialogFrame::BuildSearchGroup(
        form, "Search ellipse parameters", { MajorRadius, "Major radius" }, { MinorRadius, "Minor radius" }, Azimuth);
    layout->addStretch(1);

    layout = form.Page("backTransformPage", "Back transform");
    noBackXFormLabel = new QLabel(
        QStringLiteral("<p style=\"font-size:8pt\">(Back transform is not possible when using the Poisson population "
                       "adjustment)</p>"),
        form.CurrentWidget());
    noBackXFormLabel->setObjectName(QStringLiteral("noBackXFormLabel"));
    noBackXFormLabel->setTextFormat(Qt::RichText);
    layout->addWidget(noBackXFormLabel);
    form.YesNo("mDoBackTransformParameter", DoBackTransform, "Perform back transform");
    form.Choice("mBackTransformFunctionParameter", BackTransformFunction, "Back-transform function",
                "Normal score,e^x,10^x", "Normal score")
        ->setDepParValuesList(QStringLiteral("33,Yes"));
    KrigingDialogFrame::BuildBackTransformFields(form, ReferenceDataset, normalScore, "Minimum value", "Maximum value",
                                                 true, true);
    layout->addStretch(1);

    layout = form.Page("otherPage", "Other settings");
    // make_tuple turns the string literals into plain pointers, which gives both entries the same
    // type and lets them stand in one braced list.
    for (const auto& time :
         { std::make_tuple("mStartTimeParameter", int(StartTime), "Start time", TimeParameter::StartTime),
           std::make_tuple("mEndTimeParameter", int(EndTime), "End time", TimeParameter::EndTime) }) {
        auto* p = form.Field<TimeParameter>(std::get<0>(time), std::get<1>(time), std::get<2>(time));
        p->setUsage(std::get<3>(time));
        p->setAssParIdsList(QStringLiteral("0"));
    }
    form.YesNo("mOutputTrendCoeffsParameter", OutputTrendCoefficients, "Output trend coefficients");
    KrigingDialogFrame::BuildOutputFields(form, GenerateMatrixFile, "Kriging datasets");
    layout->addStretch(1);

    form.Page("reviewPage", "Review settings");
    settingsBrowser = ParameterForm::Review(form.CurrentWidget(), form.CurrentLayout(), "settingsBrowser");
}

void UnivariateKrigingDlg::ConnectControls()
{
    // The lambdas keep a pointer to the side, which is sound because both sides are members of the
    // dialog that receives the signals.
    for (DiscretizationSide* side : { &mSource, &mDestination }) {
        const bool source = side == &mSource;
        for (QRadioButton* button : { side->centroids, side->geography, side->points })
            connect(button, &QRadioButton::toggled, this, [this, side, source](bool checked) {
                // Switching a radio group toggles two buttons, the one going off and the one
                // coming on. Acting on the checked one alone handles the switch once.
                if (!checked)
                    return;
                SideChanged(*side, source);
                Refresh();
            });
        // The grid label follows each step of the count, while Refresh waits for editingFinished
        // below, so that the whole form is not brought up to date for each digit typed.
        connect(side->count, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, side, source] {
            side->gridLabel->setText(
                KrigingDialogFrame::GridLabel(SideGeography(source).geoType == GeoProps::Raster, side->count->value(),
                                              KrigingDialogFrame::PixelAspect(SideGeography(source))));
        });
        for (QSpinBox* box : { side->count, side->maxPoints })
            connect(box, &QSpinBox::editingFinished, this, &UnivariateKrigingDlg::Refresh);
    }
    for (QRadioButton* button : { mTypes.simple, mTypes.ordinary, mTypes.trend })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                NoSecondaryTypeToggled();
        });
    for (QRadioButton* button : { mTypes.localMean, mTypes.drifts })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                SecondaryTypeToggled();
        });
    // Unlike the radio buttons, a drift box is handled in both directions, since clearing it has
    // to disable its two datasets.
    for (int pair = 0; pair < 3; ++pair)
        connect(mTypes.pairBoxes[pair], &QCheckBox::toggled, this, [this, pair] { DriftPairToggled(pair); });
}

// Fills the list and then brings the form into a consistent state. The order matters: the handlers
// return early or skip the parameters while mInitialized is false, so changes signalled while the
// list is being filled have no effect, and the handlers are called by hand once the flag is set.
void UnivariateKrigingDlg::Initialize(const QList<GeoProps>& geographies,
                                      const QMap<int, QMap<int, DatasetProps>>& datasets,
                                      const QMap<int, VariogramModelProps>& variogramModels,
                                      const QVector<MethodParameter>& presets)
{
    connect(mToolBox, &ParameterList::defineNewVariogramModel, this, &UnivariateKrigingDlg::CreateNewVariogramModel);
    connect(mToolBox, &ParameterList::parameterChanged, this, &UnivariateKrigingDlg::processChangedParameter);
    connect(mToolBox, &ParameterList::defineNewSpatialWeightSet, this,
            &UnivariateKrigingDlg::CreateNewSpatialWeightSet);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    // The cast holds because the constructor created the list as a KrigingParameterList. From here
    // on the list can ask the dialog whether its input is valid.
    static_cast<KrigingParameterList*>(mToolBox.data())->dialog = this;
    mInitialized = true;
    SecondaryTypeToggled();
    NoSecondaryTypeToggled();
    processChangedParameter(Par(EstimationType));
    static_cast<ComboBoxParameter*>(Par(PopulationAdjustment))->setValuesList(QStringLiteral("None,Poisson"));
    SourceChanged();
    SourceDefaults();
    DestinationChanged();
    Refresh();
}

// Gives a default GeoProps when nothing is chosen on that side, so callers can read geoType or
// test the id without a separate check. The source has no geography field of its own: its
// geography is that of the chosen dataset.
GeoProps UnivariateKrigingDlg::SideGeography(bool source) const
{
    if (source) {
        const int dataset = DatasetId(SourceDataset);
        return dataset < 0 ? GeoProps()
                           : VELT_GetGeographyProperties(
                               static_cast<GeographyParameter*>(Par(SourceDataset))->getGeographyId());
    }
    const int geography = static_cast<GeographyParameter*>(Par(DestinationGeography))->getGeographyId();
    return geography < 0 ? GeoProps() : VELT_GetGeographyProperties(geography);
}

void UnivariateKrigingDlg::SideChanged(DiscretizationSide& side, bool source)
{
    const GeoProps geography = SideGeography(source);
    // A point geography switches the side's discretization controls off. Only kind 3, the points
    // laid out in a grid, has a layout to describe; for the other kinds the label is cleared so
    // that an old text does not stay behind.
    side.Refresh(geography.geoType != GeoProps::Points);
    if (side.Kind() == 3)
        side.gridLabel->setText(KrigingDialogFrame::GridLabel(
            geography.geoType == GeoProps::Raster, side.count->value(), KrigingDialogFrame::PixelAspect(geography)));
    else
        side.gridLabel->clear();
}

// The controls of a side follow the kind of its geography: a point geography has nothing to
// discretize and takes no custom centroids.
GeoProps UnivariateKrigingDlg::SideGeographyChanged(bool source)
{
    const GeoProps geography = SideGeography(source);
    DiscretizationSide& side = source ? mSource : mDestination;
    if (geography.geoType == GeoProps::Polygons)
        side.countLabel->setText(QStringLiteral("Points per polygon:"));
    else if (geography.geoType == GeoProps::Raster)
        side.countLabel->setText(QStringLiteral("Points per pixel:"));
    const bool points = geography.geoType == GeoProps::Points;
    auto* custom = static_cast<BoolParameter*>(Par(source ? SourceCustomCentroids : DestinationCustomCentroids));
    // Set to No before the field is disabled, so that a Yes chosen for an earlier polygon or
    // raster geography does not stay in a field the user can no longer change.
    if (points)
        custom->combo()->setCurrentText(QStringLiteral("No"));
    custom->setParameterEnabled(!points);
    Par(source ? SourceCentroidDataset : DestinationCentroidDataset)->setParameterEnabled(!points);
    SideChanged(side, source);
    return geography;
}

// The search view is tied to the source geography, so the destination's handler leaves it alone.
void UnivariateKrigingDlg::SourceChanged() { mSearchEllipseView->SetGeography(SideGeographyChanged(true).id); }

// A new source gives the search its start: a quarter of the extent's diagonal, and the global
// mean of the data.
void UnivariateKrigingDlg::SourceDefaults()
{
    const GeoProps geography = SideGeography(true);
    const int dataset = DatasetId(SourceDataset);
    if (dataset >= 0 && geography.id >= 0) {
        // An extent 300 wide and 400 high has a diagonal of 500 and gives a radius of 125. Both
        // radii get the same value, so the search starts as a circle with azimuth 0.
        const double r = std::hypot(geography.bounds.width(), geography.bounds.height()) / 4;
        static_cast<DecimalParameter*>(Par(MajorRadius))->setValueText(Number(r));
        static_cast<DecimalParameter*>(Par(MinorRadius))->setValueText(Number(r));
        static_cast<DecimalParameter*>(Par(Azimuth))->setValueText(Number(0));
        mSearchEllipseView->SetSearchEllipse(r, r, 0);
    }
    auto* mean = static_cast<DecimalParameter*>(Par(GlobalMean));
    double value = 0;
    // The mean is taken at the start of the dataset's period. When there is no dataset or no mean
    // can be had, the field is emptied, so that the mean of the previous source does not remain.
    if (dataset >= 0 && VELT_GetMean(dataset, 0, VELT_GetDatasetProperties(dataset).timeBounds.startTime, value))
        mean->setValueText(Number(value));
    else
        mean->setValueText(QString());
}

void UnivariateKrigingDlg::DestinationChanged()
{
    // SideGeographyChanged updates the destination's own controls and returns the geography, whose
    // kind then decides about the mask.
    Par(MaskDataset)->setParameterEnabled(SideGeographyChanged(false).geoType == GeoProps::Raster);
}

void UnivariateKrigingDlg::UpdateVariogramName()
{
    const bool poisson = Text(PopulationAdjustment) == QLatin1String("Poisson");
    const bool residuals = Index(EstimationType) == 1 && mTypes.localMean->isChecked();
    // The Poisson name wins over the residuals name when both conditions hold.
    variogramModelParameter->setParName(poisson     ? QStringLiteral("Poisson variogram model")
                                        : residuals ? QStringLiteral("Residuals variogram model")
                                                    : QStringLiteral("Variogram model"));
}

void UnivariateKrigingDlg::UpdateEstimatorFlags()
{
    // Limits which models can be picked to those fitted with a suitable estimator. The local mean
    // case narrows the mask with &=, so it can remove estimators but not add any. When
    // EstimationTypeChanged gets here for type 1, it has already put the population adjustment
    // back to None.
    int flags =
        Text(PopulationAdjustment) == QLatin1String("Poisson") ? VariogramModelParameter::EstimatorType_Poisson : 15;
    if (Index(EstimationType) == 1 && mTypes.localMean->isChecked())
        flags &= VariogramModelParameter::EstimatorType_Residuals;
    variogramModelParameter->setEstimatorType(flags);
}

void UnivariateKrigingDlg::PopulationAdjustmentChanged()
{
    UpdateEstimatorFlags();
    const bool none = Text(PopulationAdjustment) == QLatin1String("None");
    noBackXFormLabel->setVisible(!none);
    auto* back = static_cast<BoolParameter*>(Par(DoBackTransform));
    // Back transform is turned off before its field is disabled. The list is told explicitly so
    // that the fields depending on parameter 33 follow, and only when the value really changes.
    if (!none && back->combo()->currentText() != QLatin1String("No")) {
        back->combo()->setCurrentText(QStringLiteral("No"));
        mToolBox->processChangedParameter(back);
    }
    back->setParameterEnabled(none);
    UpdateVariogramName();
}

void UnivariateKrigingDlg::EstimationTypeChanged()
{
    const int index = Index(EstimationType);
    // The index also selects the page below, and there are two pages. Anything else, such as -1
    // for no selection, is treated as a programming error and not as bad input.
    if (index != 0 && index != 1)
        throw std::logic_error("Invalid estimation type");
    mTypes.stackedWidget->setCurrentIndex(index);
    const bool e = index == 0;
    const bool L = mTypes.localMean->isChecked();
    Par(LocalMean)->setParameterEnabled(!e && L);
    Par(LocalMeanVariance)->setParameterEnabled(!e && L);
    // A pair's datasets are open only with secondary information, external drifts and the pair's
    // own box together. For pair 1 these are parameters 19 and 20.
    for (int pair = 0; pair < 3; ++pair) {
        const bool on = !e && !L && mTypes.pairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    Par(GlobalMean)->setParameterEnabled(e && mTypes.simple->isChecked());
    Par(TrendComponents)->setParameterEnabled(e && mTypes.trend->isChecked());
    auto* adjustment = static_cast<ComboBoxParameter*>(Par(PopulationAdjustment));
    // Secondary information and the population adjustment exclude each other, so going to that
    // page resets the adjustment. PopulationAdjustmentChanged is then called directly, which makes
    // back transform available again.
    if (!e && adjustment->getCurrentIndex() > 0) {
        adjustment->setCurrentIndex(0);
        mToolBox->processChangedParameter(adjustment);
        PopulationAdjustmentChanged();
    }
    // Only ordinary kriging takes the adjustment, also when the page comes back or is restored.
    adjustment->setParameterEnabled(e && mTypes.ordinary->isChecked());
    UpdateVariogramName();
    const bool simple = e ? mTypes.simple->isChecked() : L;
    // A power variogram has no sill and so no covariance, which simple kriging needs. Simple
    // kriging with a local mean counts as simple here too.
    variogramModelParameter->setCanUsePowerModels(!simple);
    UpdateEstimatorFlags();
}

void UnivariateKrigingDlg::SearchTypeChanged()
{
    auto* minimum = static_cast<IntegerParameter*>(Par(MinimumObservations));
    auto* maximum = static_cast<IntegerParameter*>(Par(MaximumObservations));
    const int type = Index(SearchType);
    minimum->setParName(QStringLiteral("Minimum observations"));
    // Without sectors both numbers count the same observations, so each field is bound by the
    // other. With quadrants or octants the maximum holds per sector: a minimum of 10 with a
    // maximum of 4 per quadrant is possible, since four quadrants can give 16. The -1 removes the
    // bounds.
    if (type == 0) {
        maximum->setParName(QStringLiteral("Maximum observations"));
        minimum->setLTEParameter(MaximumObservations);
        maximum->setGTEParameter(MinimumObservations);
    } else {
        maximum->setParName(type == 1 ? QStringLiteral("Maximum observations per quadrant")
                                      : QStringLiteral("Maximum observations per octant"));
        minimum->setLTEParameter(-1);
        maximum->setGTEParameter(-1);
    }
}

void UnivariateKrigingDlg::EllipseChanged()
{
    const double major = Decimal(MajorRadius);
    const double minor = Decimal(MinorRadius);
    mSearchEllipseView->SetSearchEllipse(minor, major, Decimal(Azimuth));
    auto* azimuth = static_cast<DecimalParameter*>(Par(Azimuth));
    // With equal radii the ellipse is a circle and has no direction, so the azimuth is disabled
    // and put back to zero. It opens again as soon as the radii differ.
    const bool differ = major != minor;
    azimuth->setParameterEnabled(differ);
    if (!differ)
        azimuth->setValueText(QStringLiteral("0.0"));
}

void UnivariateKrigingDlg::ReferenceDatasetChanged() { FillLimitsFromReference(ReferenceDataset); }

void UnivariateKrigingDlg::processChangedParameter(CustomMethodParameter* changed)
{
    // Changes signalled while Initialize is still filling the list are dropped here; it calls the
    // handlers itself afterwards.
    if (!mInitialized || !changed)
        return;
    switch (changed->parId) {
    case SourceDataset:
        SourceChanged();
        // A restored source keeps the radii, azimuth and global mean that were saved with it.
        // Without this test the defaults would write over them, depending on the order in which
        // the parameters come back.
        if (!mRestoring)
            SourceDefaults();
        break;
    case DestinationGeography: DestinationChanged(); break;
    case PopulationAdjustment: PopulationAdjustmentChanged(); break;
    case EstimationType: EstimationTypeChanged(); break;
    case SearchType: SearchTypeChanged(); break;
    case MajorRadius:
    case MinorRadius:
    case Azimuth: EllipseChanged(); break;
    case VariogramModel: UpdateModelDescription(); break;
    case ReferenceDataset: ReferenceDatasetChanged(); break;
    default: break;
    }
    // Refresh runs for each parameter, also for those without a case above, because any value can
    // decide whether the input is valid.
    Refresh();
}

void UnivariateKrigingDlg::NoSecondaryTypeToggled()
{
    const bool simple = mTypes.simple->isChecked();
    const bool ordinary = mTypes.ordinary->isChecked();
    if (!mInitialized)
        return;
    Par(GlobalMean)->setParameterEnabled(simple);
    Par(TrendComponents)->setParameterEnabled(mTypes.trend->isChecked());
    variogramModelParameter->setCanUsePowerModels(!simple);
    auto* adjustment = static_cast<ComboBoxParameter*>(Par(PopulationAdjustment));
    // Simple and trend kriging put the adjustment back to None before it is disabled. The list and
    // PopulationAdjustmentChanged are then called even if the index did not move, so that back
    // transform and the model's name agree with the new type.
    if (!ordinary)
        adjustment->setCurrentIndex(0);
    adjustment->setParameterEnabled(ordinary && Index(EstimationType) == 0);
    mToolBox->processChangedParameter(adjustment);
    PopulationAdjustmentChanged();
    Refresh();
}

void UnivariateKrigingDlg::SecondaryTypeToggled()
{
    if (!mInitialized)
        return;
    const bool localMean = mTypes.localMean->isChecked();
    const bool withInfo = Index(EstimationType) == 1;
    Par(LocalMean)->setParameterEnabled(withInfo && localMean);
    Par(LocalMeanVariance)->setParameterEnabled(withInfo && localMean);
    UpdateEstimatorFlags();
    // Power models are decided here only while the secondary page is in use. On the other page the
    // choice between simple, ordinary and trend has decided already and must stand.
    if (withInfo)
        variogramModelParameter->setCanUsePowerModels(!localMean);
    mTypes.driftLabel->setVisible(!localMean);
    for (int pair = 0; pair < 3; ++pair) {
        // The boxes are hidden, not cleared, so the chosen pairs are still there when the user
        // returns from local mean to external drifts.
        mTypes.pairBoxes[pair]->setVisible(!localMean);
        const bool on = withInfo && !localMean && mTypes.pairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    UpdateVariogramName();
    Refresh();
}

void UnivariateKrigingDlg::DriftPairToggled(int pair)
{
    const bool anyChecked =
        mTypes.pairBoxes[0]->isChecked() || mTypes.pairBoxes[1]->isChecked() || mTypes.pairBoxes[2]->isChecked();
    // Once any pair is chosen one stays chosen: the first.
    if (!anyChecked) {
        mTypes.pairBoxes[0]->setChecked(true);
        return;
    }
    if (!mInitialized)
        return;
    const bool withDrifts = Index(EstimationType) == 1 && mTypes.drifts->isChecked();
    // All three pairs are set again and not just the one toggled, because the inner call for the
    // first box can follow the clearing of another.
    for (int p = 0; p < 3; ++p) {
        const bool on = withDrifts && mTypes.pairBoxes[p]->isChecked();
        Par(DriftPair1Source + 2 * p)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * p + 1)->setParameterEnabled(on);
    }
    Q_UNUSED(pair);
    Refresh();
}

// Checks only the fields that the current choices use, so a bad value left in a field of another
// kriging type does not block the run. It follows the order of the pages, stops at the first
// unacceptable field, and is what the parameter list asks through allParametersValid.
bool UnivariateKrigingDlg::IsInputValid()
{
    using KrigingDialogFrame::Acceptable;
    const ParameterList& list = *mToolBox;
    auto all = [&](std::initializer_list<int> ids) {
        for (int id : ids)
            if (!Acceptable(list, id))
                return false;
        return true;
    };
    // What a side needs depends on its kind: nothing for a point geography or for kind 1, the
    // centroids; a geography and a weight dataset for kind 2; and otherwise a positive number of
    // points.
    auto side = [&](const DiscretizationSide& s, bool source, int geographyId, int weightId) {
        if (SideGeography(source).geoType == GeoProps::Points || s.Kind() == 1)
            return true;
        if (s.Kind() == 2)
            return all({ geographyId, weightId });
        return s.count->value() > 0;
    };
    if (!all({ 0, 1, 2 }) || !side(mSource, true, 3, 4) || !all({ 5, 6, 7, 8 }) || !side(mDestination, false, 9, 10)
        || !all({ 11 }))
        return false;
    const int index = Index(EstimationType);
    if (index == 0) {
        if (mTypes.simple->isChecked() && !all({ 12 }))
            return false;
        if (mTypes.trend->isChecked() && !all({ 13 }))
            return false;
        if (!all({ 14 }))
            return false;
    } else if (index == 1) {
        if (mTypes.localMean->isChecked()) {
            if (!all({ 15, 16 }))
                return false;
        } else {
            // External drifts need at least one pair, and each chosen pair needs both its source
            // and its destination dataset. Pairs that are not chosen are not looked at.
            bool any = false;
            for (int pair = 0; pair < 3; ++pair)
                if (mTypes.pairBoxes[pair]->isChecked()) {
                    any = true;
                    if (!all({ DriftPair1Source + 2 * pair, DriftPair1Source + 2 * pair + 1 }))
                        return false;
                }
            if (!any)
                return false;
        }
    } else {
        throw std::logic_error("Invalid estimation type");
    }
    // These are the fields from the population adjustment to the back transform switch, which are
    // checked whatever the estimation type. The fields behind the switch are checked only when it
    // is at Yes.
    for (int id = 23; id <= 33; ++id)
        if (!Acceptable(list, id))
            return false;
    if (YesChosen(DoBackTransform)) {
        if (!all({ 34 }))
            return false;
        // The reference dataset, its weight and the two limits, 35 to 38, belong to the normal
        // score transform; e^x and 10^x do without them.
        if (Text(BackTransformFunction) == QLatin1String("Normal score") && !all({ 35, 36, 37, 38 }))
            return false;
        if (!TailsAcceptable(ReferenceDataset))
            return false;
    }
    return all({ 44, 45, 46, 47, 48, 49 });
}

// Writes the choices as text for the log, with the same branches as IsInputValid, so that fields
// without a part in the run are left out. Run logs it before the arguments are read.
QString UnivariateKrigingDlg::GetInputSummary() const
{
    using KrigingDialogFrame::Line;
    const ParameterList& list = *mToolBox;
    // Both ends are included: lines(0, 2) gives three parameters.
    auto lines = [&](int from, int to) {
        QString text;
        for (int id = from; id <= to; ++id)
            text += Line(list, id);
        return text;
    };
    QString text = QStringLiteral("Input parameters:\n") + lines(0, 2);
    if (SideGeography(true).geoType != GeoProps::Points)
        text += KrigingDialogFrame::DiscretizationLines(list, mSource, true, 3, 4, unspecified);
    text += lines(5, 8);
    if (SideGeography(false).geoType != GeoProps::Points)
        text += KrigingDialogFrame::DiscretizationLines(list, mDestination, false, 9, 10, unspecified);
    text += Line(list, EstimationType);
    const int index = Index(EstimationType);
    if (index == 0) {
        if (mTypes.simple->isChecked())
            text += QStringLiteral(" Kriging type: Simple\n") + Line(list, GlobalMean);
        else if (mTypes.ordinary->isChecked())
            text += QStringLiteral(" Kriging type: Ordinary\n");
        else
            text += QStringLiteral(" Kriging type: Trend\n") + Line(list, TrendComponents);
        text += Line(list, Factorial);
    } else if (index == 1) {
        if (mTypes.localMean->isChecked()) {
            text += QStringLiteral(" Kriging type: Simple, with local mean\n") + lines(15, 16);
        } else {
            text += QStringLiteral(" Kriging type: External drifts\n Drift datasets: ") + DriftLines(DriftPair1Source);
        }
    } else {
        throw std::logic_error("Invalid estimation type");
    }
    text += lines(23, 33);
    if (YesChosen(DoBackTransform)) {
        text += Line(list, BackTransformFunction);
        if (Text(BackTransformFunction) == QLatin1String("Normal score")) {
            text += lines(35, 38) + TailLines(ReferenceDataset);
        }
    }
    return text + lines(44, 49);
}

// Turns the form into the engine's arguments. A dataset or geography without a part in the chosen
// kind of kriging is passed as -1, so that a choice left in a disabled field does not reach the
// engine. It does no checking of its own beyond the estimation type and relies on IsInputValid
// having accepted the form.
KrigingArguments UnivariateKrigingDlg::ReadArguments() const
{
    KrigingArguments a;
    const GeoProps source = SideGeography(true);
    const GeoProps destination = SideGeography(false);
    a.srcDatasetId = DatasetId(SourceDataset);
    a.srcCustomCentroids = YesChosen(SourceCustomCentroids);
    a.srcCentroidPointDataset = a.srcCustomCentroids ? DatasetId(SourceCentroidDataset) : -1;
    // ReadSide is told whether the geography is made of points, since the side's buttons alone do
    // not show that there is nothing to discretize.
    const SideChoice from = ReadSide(mSource, source.geoType == GeoProps::Points);
    a.srcDiscScheme = from.scheme;
    a.srcDiscGeography = from.geography;
    a.srcDiscPointLimit = from.limit;
    a.srcDiscWeightDataset = from.weight;
    a.srcRandomPointCount = from.count;
    a.destGeographyId = destination.id;
    a.maskDatasetId = -1;
    a.destCustomCentroids = YesChosen(DestinationCustomCentroids);
    a.destCentroidPointDataset = a.destCustomCentroids ? DatasetId(DestinationCentroidDataset) : -1;
    const SideChoice to = ReadSide(mDestination, destination.geoType == GeoProps::Points);
    a.destDiscScheme = to.scheme;
    a.destDiscGeography = to.geography;
    a.destDiscPointLimit = to.limit;
    a.destDiscWeightDataset = to.weight;
    a.destRandomPointCount = to.count;
    a.populationAdjustment = Index(PopulationAdjustment);
    a.populationDatasetId = DatasetId(PopulationDataset);
    a.populationDenominator = Integer(PopulationDenominator);
    a.estimationType = Index(EstimationType);
    // The kriging type has to be read together with the estimation type: 1 is ordinary kriging
    // without secondary information but external drifts with it, and 0 is simple kriging with a
    // global mean or with a local one.
    if (a.estimationType == 0)
        a.basicKrigingType = mTypes.simple->isChecked() ? 0 : mTypes.ordinary->isChecked() ? 1 : 2;
    else if (a.estimationType == 1)
        a.basicKrigingType = mTypes.localMean->isChecked() ? 0 : 1;
    else
        throw std::logic_error("Invalid estimation type");
    const bool without = a.estimationType == 0;
    a.globalMean = without && a.basicKrigingType == 0 ? Decimal(GlobalMean) : 0.0;
    if (without && a.basicKrigingType == 2) {
        const QList<int> checked =
            static_cast<CheckableComboBoxParameter*>(Par(TrendComponents))->combo()->checkedIndexes();
        // The entries of the list are matched to the terms by position, so this order has to
        // follow that of the entries in the field. Entries 0 and 1 checked give a trend linear in
        // x and y. For the other kriging types the terms keep their initial values.
        bool* terms[] = { &a.trendX, &a.trendY, &a.trendXX, &a.trendXY, &a.trendYY };
        for (int i = 0; i < 5; ++i)
            *terms[i] = checked.contains(i);
    }
    a.factorial = without && YesChosen(Factorial);
    a.useExternalDrifts = a.basicKrigingType;
    const bool localMean = !without && a.basicKrigingType == 0;
    a.localMeanDatasetId = localMean ? DatasetId(LocalMean) : -1;
    a.localMeanVarianceDatasetId = localMean ? DatasetId(LocalMeanVariance) : -1;
    // Each pair keeps its own slot, and unused slots hold -1. With the first and third pairs
    // chosen, slot 1 is -1 between two used ones, so a -1 does not end the list.
    for (int pair = 0; pair < 3; ++pair) {
        const bool on = !without && a.basicKrigingType == 1 && mTypes.pairBoxes[pair]->isChecked();
        a.srcDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair) : -1;
        a.destDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair + 1) : -1;
    }
    a.variogramModelId = variogramModelParameter->getCurrentModelProps().id;
    a.useWeightSet = false;
    a.weightSetId = -1;
    a.searchType = Index(SearchType);
    a.minObservations = Integer(MinimumObservations);
    a.maxObservations = Integer(MaximumObservations);
    a.distanceMetric = 0;
    a.majorRadius = Decimal(MajorRadius);
    a.minorRadius = Decimal(MinorRadius);
    a.azimuth = Decimal(Azimuth);
    // The back transform fields are copied whether or not the switch is at Yes; this flag tells
    // the two cases apart.
    a.backTransform = YesChosen(DoBackTransform);
    // The function goes over as the text shown in the field, so changing an entry such as "e^x" in
    // BuildForm changes what the engine receives.
    a.backTransformFunction = static_cast<ComboBoxParameter*>(Par(BackTransformFunction))->combo()->currentText();
    a.btReferenceDatasetId = DatasetId(ReferenceDataset);
    a.btWeightDatasetId = DatasetId(BackTransformWeight);
    a.minSimulatedValue = Decimal(MinimumValue);
    a.maxSimulatedValue = Decimal(MaximumValue);
    a.useLowerTail = YesChosen(UseLowerTail);
    a.lowerTailExponent = Decimal(LowerOmega);
    a.useUpperTail = YesChosen(UseUpperTail);
    a.upperTailType = Index(UpperModelType);
    a.upperTailExponent = Decimal(UpperOmega);
    a.startTime = static_cast<TimeParameter*>(Par(StartTime))->getTime();
    a.endTime = static_cast<TimeParameter*>(Par(EndTime))->getTime();
    a.outputTrendCoefficients = YesChosen(OutputTrendCoefficients);
    a.writeMatrixFile = YesChosen(GenerateMatrixFile);
    a.matrixFilePath = Par(MatrixFile)->getMethodParameter().text;
    a.outputFolder = Par(OutputName)->getMethodParameter().text;
    a.estimateName = QStringLiteral("kriging estimate");
    a.varianceName = QStringLiteral("kriging variance");
    a.logNewDatasets = true;
    return a;
}

// Checks the times, logs the settings, asks about a search ellipse that is too small, and then
// starts the engine. False comes back when the times are out of order or the user cancels, as well
// as when CallEngine gives it.
bool UnivariateKrigingDlg::Run()
{
    if (!KrigingDialogFrame::TimesInOrder(static_cast<TimeParameter*>(Par(StartTime))->getTime(),
                                          static_cast<TimeParameter*>(Par(EndTime))->getTime()))
        return false;
    KrigingDialogFrame::LogInvocation(QStringLiteral("Univariate Kriging"), GetInputSummary());
    KrigingArguments arguments = ReadArguments();
    const GeoProps source = SideGeography(true);
    // Only a raster has the regular spacing from which the needed radius can be worked out. The
    // test on the major radius also keeps the division below from dividing by zero.
    if (source.geoType == GeoProps::Raster && arguments.majorRadius > 0) {
        const double k = arguments.minorRadius / arguments.majorRadius;
        // The radius comes in pixels and is turned into map units by the pixel width, and the
        // azimuth goes in as radians. With radii of 100 and 50 the ratio k is 0.5; if 4 pixels of
        // 30 units are needed, that makes 120, which is more than 100, and the user is asked.
        const double needed =
            source.pixelWidth * MinimumSearchRadius(arguments.maxObservations, arguments.azimuth * M_PI / 180, k);
        if (needed > arguments.majorRadius
            && QMessageBox::warning(GetWidget(), QStringLiteral("Search ellipse parameters"),
                                    QStringLiteral("Warning: the search ellipse doesn't enclose sufficient area to "
                                                   "reach the desired number of nearest neighbors in all locations.  "
                                                   "Continue?"),
                                    QMessageBox::Ok | QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return false;
    }
    // Settled after the ellipse question, so that a run cancelled there does not get as far as the
    // matrix file.
    arguments.replaceMatrixFile =
        KrigingDialogFrame::ReplaceMatrixFile(arguments.writeMatrixFile, arguments.matrixFilePath);
    const VariogramModelProps model =
        VELT_GetVariogramModelProperties(arguments.srcDatasetId, arguments.variogramModelId);
    // The lambda refers to the local arguments and model by reference, so the engine has to finish
    // before Run returns.
    return KrigingDialogFrame::CallEngine(
        *mToolBox, runTexts, QStringLiteral("Univariate kriging completed.  See the Log view for more information"),
        [&] {
        MethodReport report;
        return engine(arguments, &model, &report);
        });
}

void UnivariateKrigingDlg::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

// Opens the model dialog with what the form already knows, so that the new model suits the kriging
// that will use it. Settings that do not apply are passed as neutral values: -1 for a dataset or
// geography, and 1 for the denominator.
void UnivariateKrigingDlg::CreateNewVariogramModel(int datasetId)
{
    const bool poisson = Text(PopulationAdjustment) == QLatin1String("Poisson");
    // The same cases as in UpdateEstimatorFlags, so that a model made here is one the field will
    // then offer. If the rules change in one place, the other has to follow.
    int flags = 15;
    if (poisson)
        flags = VariogramModelParameter::EstimatorType_Poisson;
    else if (Index(EstimationType) == 1 && mTypes.localMean->isChecked())
        flags = VariogramModelParameter::EstimatorType_Residuals;
    const bool adjusted = Text(PopulationAdjustment) != QLatin1String("None");
    const int kind = mSource.Kind();
    const int discGeography = kind == 2 ? mSource.geographyParameter->getGeographyId() : -1;
    // The dialog numbers the schemes differently from the side's kinds: kind 1 becomes 0, kind 2
    // becomes 1 and kind 3 becomes 2. Kind 2 without a chosen geography falls back to 0.
    const int scheme = kind == 1 ? 0 : kind == 2 ? (discGeography >= 0 ? 1 : 0) : 2;
    const bool simple = Index(EstimationType) == 0 ? mTypes.simple->isChecked() : mTypes.localMean->isChecked();
    VELT_ShowVariogramModelDialog(
        QStringLiteral("Variogram model"), datasetId,
        YesChosen(SourceCustomCentroids) ? DatasetId(SourceCentroidDataset) : -1, flags,
        adjusted ? DatasetId(PopulationDataset) : -1, adjusted ? Integer(PopulationDenominator) : 1, scheme,
        discGeography, kind == 2 ? mSource.weightParameter->getDatasetId() : -1,
        kind == 2 ? mSource.maxPoints->value() : 0, kind == 3 ? mSource.count->value() : 20, false, !simple);
}

void UnivariateKrigingDlg::CreateNewSpatialWeightSet(int geographyId, bool requiresEgo, bool allowEgoSpecification)
{
    VELT_ShowSpatialWeightSetDialog(geographyId, requiresEgo, allowEgoSpecification);
}

// Streams the common settings, then one byte for each drift box when typeWith is 1, then a 32-bit
// number, then the parameters. Restore reads in exactly this order, so a change here makes
// settings saved earlier unreadable unless Restore can tell them apart.
void UnivariateKrigingDlg::SaveSettings(QDataStream& stream) const
{
    const KrigingDialogFrame::CommonSettings s = CurrentSettings();
    KrigingDialogFrame::WriteCommon(stream, s);
    if (s.typeWith == 1)
        for (QCheckBox* box : mTypes.pairBoxes)
            stream << quint8(box->isChecked());
    stream << qint32(1);
    mToolBox->saveSettings(stream);
}

// Puts back the buttons and boxes first, then the parameters, and finally runs the handlers so
// that enabled states, names and views match. It returns false when the stream runs out or is
// damaged, and then what was read up to that point stays in the form.
bool UnivariateKrigingDlg::Restore(QDataStream& stream, int version)
{
    const KrigingDialogFrame::CommonSettings s = KrigingDialogFrame::ReadCommon(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (s.typeWith != 0 && s.typeWith != 1)
        throw std::logic_error("Invalid kriging type");
    ApplySettings(s);
    if (s.typeWith == 1) {
        for (QCheckBox* box : mTypes.pairBoxes) {
            quint8 checked = 0;
            stream >> checked;
            // DriftPairToggled would check the first box again whenever all are clear, which can
            // happen midway: if only the second pair was saved, clearing the first would bring it
            // back. Blocking the signals lets each box take its saved state.
            const QSignalBlocker block(box);
            box->setChecked(checked != 0);
        }
    } else {
        // Without external drifts all boxes are cleared, a state DriftPairToggled would not leave
        // standing. With the signals blocked it does not run, so the datasets are disabled by
        // hand.
        for (int pair = 0; pair < 3; ++pair) {
            const QSignalBlocker block(mTypes.pairBoxes[pair]);
            mTypes.pairBoxes[pair]->setChecked(false);
            Par(DriftPair1Source + 2 * pair)->setParameterEnabled(false);
            Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(false);
        }
    }
    // The number that SaveSettings writes before the parameters. Its value is not used, but it
    // must be read, or the parameters would start four bytes too early.
    qint32 closing = 0;
    stream >> closing;
    // While this is set, a restored source does not bring its defaults along. It has to be cleared
    // on the exception path too, or later changes of the source would no longer set the radii and
    // the mean.
    mRestoring = true;
    bool restored = false;
    try {
        restored = mToolBox->restoreSettings(stream, version);
    } catch (...) {
        mRestoring = false;
        throw;
    }
    mRestoring = false;
    if (stream.status() != QDataStream::Ok)
        return false;
    mTypes.stackedWidget->setCurrentIndex(Index(EstimationType));
    noBackXFormLabel->setVisible(Text(PopulationAdjustment) != QLatin1String("None"));
    // The handlers run once more now that the buttons and parameters are all in place; during the
    // restore some may have run with only part of the values there.
    SourceChanged();
    DestinationChanged();
    EstimationTypeChanged();
    SecondaryTypeToggled();
    // SourceChanged has just given the view its geography, and the restored ellipse is drawn on
    // it.
    mSearchEllipseView->SetSearchEllipse(Decimal(MinorRadius), Decimal(MajorRadius), Decimal(Azimuth));
    Refresh();
    return restored;
}
