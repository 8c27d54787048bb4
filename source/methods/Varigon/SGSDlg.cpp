/*
 * Builds the tab for a sequential Gaussian simulation, keeps its controls consistent and runs the
 * simulation from them. The constructor makes the pages and connects them, but the handlers that
 * depend on loaded parameters wait for mInitialized, which Initialize sets once the parameter list
 * is filled. After that a change arrives through processChangedParameter or a button's slot, which
 * enables or fills the fields that hang on it. Run turns the fields into a SimulationArguments and
 * passes it to the static engine with the variogram model. SaveSettings and Restore write and read
 * one record in the same order.
 */
#include "SGSDlg.h"

#include "SearchRadiusView.h"
#include "varigon/SimulationArguments.h"
#include "SimulationRun.h"

#include "ApplicationAPI.h"
#include "BoolParameter.h"
#include "CheckableComboBox.h"
#include "CheckableComboBoxParameter.h"
#include "ComboBoxParameter.h"
#include "DatasetAccessAPI.h"
#include "DatasetParameter.h"
#include "DecimalParameter.h"
#include "FileLocationParameter.h"
#include "GeographyAccessAPI.h"
#include "IntegerParameter.h"
#include "IntervalAPI.h"
#include "ParameterList.h"
#include "StatisticsAPI.h"
#include "TimeParameter.h"
#include "VariogramModelParameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSignalBlocker>
#include <QtEndian>
#include <QTextEdit>

#include <cmath>
#include <stdexcept>

namespace {

// The numbers are part of the behaviour, not just labels. The strings given to the parameters name
// them in digits (0,Yes is UseConditioning), and IsInputValid and GetInputSummary walk them as
// ranges such as 12 to 15. Ids 20 to 24 have no name here: pair p has its source at 19 + 2p and
// its destination at 20 + 2p, so the third pair takes 23 and 24. A new id in the middle shifts all
// of this.
enum Id {
    UseConditioning = 0,
    SourceDataset = 1,
    SourceCustomCentroids = 2,
    SourceCentroidDataset = 3,
    SourceDiscGeography = 4,
    SourceDiscWeight = 5,
    DestinationGeography = 6,
    MaskDataset = 7,
    DestinationCustomCentroids = 8,
    DestinationCentroidDataset = 9,
    DestinationDiscGeography = 10,
    DestinationDiscWeight = 11,
    RandomSeed = 12,
    PathPerRealization = 13,
    Realizations = 14,
    EstimationType = 15,
    TrendComponents = 16,
    LocalMean = 17,
    LocalMeanVariance = 18,
    DriftPair1Source = 19,
    VariogramModel = 25,
    SearchType = 26,
    MinimumObservations = 27,
    MaximumObservations = 28,
    MaximumSimulatedValues = 29,
    DistanceMetric = 30,
    MaximumRadius = 31,
    MinimumRadius = 32,
    Azimuth = 33,
    DoBackTransform = 34,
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
    GenerateMatrixFile = 46,
    MatrixFile = 47,
    OutputName = 48
};

using KrigingDialogFrame::AnyArea;
using KrigingDialogFrame::Number;
using KrigingDialogFrame::unspecified;
// These two are joined with a comma into one list of choices, so a comma inside either text would
// split it into two entries. The code tells the choices apart by index: 0 without and 1 with
// secondary information.
const QString withoutSecondary = QStringLiteral("Continuous attributes w/o secondary information");
const QString withSecondary = QStringLiteral("Continuous attributes with secondary information");
const QString rescaledNote = QStringLiteral("(Note: the variogram model will be rescaled to have a total sill of 1)");

// Filled by position, so the order of the texts has to follow the fields of RunTexts.
const KrigingDialogFrame::RunTexts runTexts {
    QStringLiteral("The sequential Gaussian simulation method encountered an illegal internal condition and was "
                   "terminated.  We apologize for any inconvenience."),
    QStringLiteral("<b>Method error:</b> Sequential Gaussian simulation terminated unexpectedly"),
    QStringLiteral("There is insufficient memory to run sequential Gaussian simulation"),
    QStringLiteral("<b>Method error:</b> Sequential Gaussian simulation encountered an illegal internal condition and "
                   "was terminated (%s)"),
    QStringLiteral("<b>Method error:</b> Sequential Gaussian simulation encountered an illegal internal condition and "
                   "was terminated"),
};

// The seed of a new tab: from the clock, and valid whatever the year.
int ClockSeed() { return int(QDateTime::currentSecsSinceEpoch() % 2147483647) + 1; }

} // namespace

// Run reaches the simulation through this static variable, so assigning another callable to it
// changes what every tab runs.
SGSDlg::Engine SGSDlg::engine =
    [](const SimulationArguments& a, const VariogramModelProps* model, QVector<int>& created) {
    return RunSequentialGaussianSimulation(a, model, created);
};

// BuildForm has to come first, as ConnectControls connects the buttons and boxes that it creates.
// The run button starts disabled, since the parameters are not loaded until Initialize.
SGSDlg::SGSDlg() : KrigingTabDialog(new ParameterList(nullptr), QStringLiteral("Sequential Gaussian simulation"))
{
    BuildForm();
    ConnectControls();
    emit mToolBox->updateRunButtonState(false);
}

// Adds the pages in order, each call to form.Page making the place where the following fields go.
// Fields are created with their ids, and the rules between them are given as strings: pairs of an
// id and a text for the values a field depends on, and lists of ids for same and different
// geographies.
void SGSDlg::BuildForm()
{
    ParameterForm form(mToolBox);
    QVBoxLayout* layout = form.Page("sourcePage", "Source geography");
    form.YesNo("conditionedSimulationParameter", UseConditioning, "Use conditioned simulation");
    auto* source = form.Dataset("sourceDatasetParameter", SourceDataset, "Source dataset (should be normal scores)",
                                AnyArea, true, true);
    source->setInfo(QStringLiteral("The dataset on which to perform kriging"));
    source->setToolTip(QStringLiteral("The dataset on which to perform kriging"));
    source->setDepParValuesList(QStringLiteral("0,Yes"));
    // The sources of the three drift pairs (19, 21, 23) go with the source dataset's geography.
    // The destination's list further down has the local mean datasets and the drift destinations
    // (17, 18, 20, 22, 24).
    source->setSameGeoParsList(QStringLiteral("19,21,23"));
    source->setDiffGeoParsList(QStringLiteral("3,4"));
    form.YesNo("mCalculateCustomSrcCentroidsParameter", SourceCustomCentroids,
               "Calculate custom centroids for source geography")
        ->setDepParValuesList(QStringLiteral("0,Yes"));
    auto* srcCentroids = form.Dataset("srcCentroidDatasetParameter", SourceCentroidDataset,
                                      "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    // Two conditions in one string: UseConditioning (0) at Yes and SourceCustomCentroids (2) at
    // Yes.
    srcCentroids->setDepParValuesList(QStringLiteral("0,Yes,2,Yes"));
    srcCentroids->setDiffGeoParsList(QStringLiteral("1"));
    mSource = KrigingDialogFrame::BuildSide(form.CurrentWidget(), layout, true, SourceDiscGeography, SourceDiscWeight);
    mSource.geographyParameter->setDiffGeoParsList(QStringLiteral("1"));
    layout->addStretch(1);

    layout = form.Page("destinationPage", "Destination geography");
    auto* destination =
        form.Field<GeographyParameter>("destGeoParameter", DestinationGeography, "Destination geography");
    destination->setInfo(QStringLiteral("The output geography"));
    destination->setSameGeoParsList(QStringLiteral("17,18,20,22,24"));
    destination->setDiffGeoParsList(QStringLiteral("10,11"));
    form.Dataset("maskDatasetParameter", MaskDataset, "Raster mask dataset", GeoProps::Raster, true, true)
        ->setSameGeoParsList(QStringLiteral("6"));
    form.YesNo("mCalculateCustomDestCentroidsParameter", DestinationCustomCentroids,
               "Calculate custom centroids for destination geography");
    auto* destCentroids = form.Dataset("destCentroidDatasetParameter", DestinationCentroidDataset,
                                       "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    destCentroids->setDepParValuesList(QStringLiteral("8,Yes"));
    destCentroids->setDiffGeoParsList(QStringLiteral("6"));
    mDestination = KrigingDialogFrame::BuildSide(form.CurrentWidget(), layout, false, DestinationDiscGeography,
                                                 DestinationDiscWeight);
    mDestination.geographyParameter->setDiffGeoParsList(QStringLiteral("6"));
    mDestination.weightParameter->setDiffGeoParsList(QStringLiteral("6"));
    {
        auto* path = new QGroupBox(QStringLiteral("Path generation"), form.CurrentWidget());
        path->setObjectName(QStringLiteral("groupBox_2"));
        // Kept before the first Into, which sends the next fields into the group box. The second
        // Into returns the form to this page and its layout; without it the number of realizations
        // would land inside the path group.
        QWidget* page = form.CurrentWidget();
        form.Into(path, new QVBoxLayout(path));
        form.Integer("mRandomSeedParameter", RandomSeed, "Random number seed", "7477259", "[1,inf)");
        form.YesNo("mPathForEachRealizationParameter", PathPerRealization,
                   "Generate new random path for each realization");
        form.Into(page, layout);
        layout->addWidget(path);
    }
    form.Integer("mNRealizationsParameter", Realizations, "Number of realizations to generate", "100", "[1,inf)");
    layout->addStretch(1);

    layout = form.Page("krigingTypePage", "Kriging type");
    form.Choice("mEstimationTypeParameter", EstimationType, "Estimation type",
                (withoutSecondary + QLatin1Char(',') + withSecondary).toUtf8().constData(), "");
    // One drift id is given for all three pairs, as the other five follow it up to 24.
    mTypes = BuildKrigingTypes(form, { TrendComponents, LocalMean, LocalMeanVariance, DriftPair1Source },
                               "Simple kriging (global mean = 0)", {}, {}, false);
    mTypes.simple->setChecked(true);
    KrigingDialogFrame::TieSecondaryDatasets(*mToolBox, 0, "1", "6");
    layout->addStretch(1);

    layout = form.Page("variogramPage", "Variogram model");
    variogramModelParameter =
        form.Field<VariogramModelParameter>("variogramModelParameter", VariogramModel, "Variogram model");
    variogramModelParameter->setAssParIdsList(QStringLiteral("1"));
    // The same 15 as in UpdateEstimatorType; keep the two in step.
    variogramModelParameter->setEstimatorType(15);
    // A power model has no sill, so it cannot be rescaled to the total sill of 1 that the note
    // below speaks of. SecondaryTypeToggled allows such models when external drifts are chosen.
    variogramModelParameter->setCanUsePowerModels(false);
    // A starting value: ConditioningChanged sets it again from the choice in UseConditioning.
    variogramModelParameter->setNonConditioned(true);
    mVariogramNoteLabel = new QLabel(rescaledNote, form.CurrentWidget());
    mVariogramNoteLabel->setObjectName(QStringLiteral("mVariogramNoteLabel"));
    layout->addWidget(mVariogramNoteLabel);
    layout->addWidget(new QLabel(QStringLiteral("Model settings:"), form.CurrentWidget()));
    mVariogramModelSettingsTextEdit = new QTextEdit(form.CurrentWidget());
    mVariogramModelSettingsTextEdit->setObjectName(QStringLiteral("mVariogramModelSettingsTextEdit"));
    mVariogramModelSettingsTextEdit->setReadOnly(true);
    layout->addWidget(mVariogramModelSettingsTextEdit);

    layout = form.Page("searchPage", "Search strategy");
    form.Choice("mSearchTypeParameter", SearchType, "Search type", "Non-stratified,Quadrant,Octant", "Non-stratified");
    form.Integer("mMinimumObservationsParameter", MinimumObservations, "Minimum observations", "0", "[0,inf)");
    form.Integer("mMaximumObservationsParameter", MaximumObservations, "Maximum observations", "16", "[2,inf)");
    form.Integer("mMaximumSimValuesParameter", MaximumSimulatedValues, "Maximum simulated values", "16", "[2,inf)");
    form.Choice("mDistanceMetricParameter", DistanceMetric, "Distance metric", "Euclidean,Variogram model",
                "Euclidean");
    mSearchEllipseView =
        KrigingDialogFrame::BuildSearchGroup(form, "Search window parameters", { MaximumRadius, "Maximum radius" },
                                             { MinimumRadius, "Minimum radius" }, Azimuth);
    // With the metric of the variogram model one radius is enough, so the minimum radius and the
    // azimuth hang on parameter 30 reading Euclidean. BuildSearchGroup makes the two fields, so
    // they are looked up by object name, and findChild gives null if a name changes there.
    for (int id : { MinimumRadius, Azimuth })
        mToolBox
            ->findChild<DecimalParameter*>(id == Azimuth ? QStringLiteral("mEllipseAzimuthParameter")
                                                         : QStringLiteral("mMinimumEllipseRadiusParameter"))
            ->setDepParValuesList(QStringLiteral("30,Euclidean"));
    layout->addStretch(1);

    layout = form.Page("backTransformPage", "Normal-score back transform");
    form.YesNo("mDoBackTransformParameter", DoBackTransform, "Perform normal-score back transform");
    // Gets the first id alone, while the rest of the code expects these fields at 35 to 43.
    // BuildOutputFields below is used the same way for 46 to 48.
    KrigingDialogFrame::BuildBackTransformFields(form, ReferenceDataset, "34,Yes", "Minimum simulated value",
                                                 "Maximum simulated value", true, false);
    layout->addStretch(1);

    layout = form.Page("otherPage", "Other settings");
    for (const auto& time :
         { std::make_pair("mStartTimeParameter", int(StartTime)), std::make_pair("mEndTimeParameter", int(EndTime)) }) {
        auto* p =
            form.Field<TimeParameter>(time.first, time.second, time.second == StartTime ? "Start time" : "End time");
        p->setUsage(TimeParameter::General);
        // Both may lead the times: the dialog sets them from the one that counts.
        p->setAssParIdsList(QStringLiteral("1,6"));
    }
    KrigingDialogFrame::BuildOutputFields(form, GenerateMatrixFile, "SGS datasets");
    layout->addStretch(1);

    form.Page("reviewPage", "Review settings");
    settingsBrowser = ParameterForm::Review(form.CurrentWidget(), form.CurrentLayout(), "settingsBrowser");
}

// Connects the plain Qt controls. Changes of the parameters themselves come in through
// processChangedParameter, which Initialize connects.
void SGSDlg::ConnectControls()
{
    for (DiscretizationSide* side : { &mSource, &mDestination }) {
        const bool source = side == &mSource;
        for (QRadioButton* button : { side->centroids, side->geography, side->points })
            connect(button, &QRadioButton::toggled, this, [this, source](bool checked) {
                // Choosing another button makes toggled fire twice, for the button that goes off
                // and for the one that comes on. Acting on the checked one alone handles each
                // choice once.
                if (checked)
                    SideToggled(source);
            });
        connect(side->count, QOverload<int>::of(&QSpinBox::valueChanged), this,
                [this, source] { CountChanged(source); });
        // valueChanged tells of each step and renews the grid label; the full Refresh waits until
        // editing is finished.
        connect(side->count, &QSpinBox::editingFinished, this, &SGSDlg::Refresh);
        connect(side->maxPoints, &QSpinBox::editingFinished, this, [this] {
            if (mInitialized)
                emit mToolBox->updateRunButtonState(IsInputValid());
        });
    }
    for (QRadioButton* button : { mTypes.simple, mTypes.ordinary, mTypes.trend })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (!checked || !mInitialized)
                return;
            // Trend components count just for estimation type 0 with trend kriging.
            // EstimationTypeChanged applies the same rule, so the two have to change together.
            Par(TrendComponents)->setParameterEnabled(Index(EstimationType) == 0 && mTypes.trend->isChecked());
            Refresh();
        });
    for (QRadioButton* button : { mTypes.localMean, mTypes.drifts })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                SecondaryTypeToggled();
        });
    for (int pair = 0; pair < 3; ++pair)
        connect(mTypes.pairBoxes[pair], &QCheckBox::toggled, this, [this, pair] { DriftPairToggled(pair); });
}

// The signals are connected before the list is filled, but processChangedParameter ignores them
// until mInitialized is set, so no handler reads a half-loaded form. Afterwards the handlers are
// called by hand to bring the controls in line with the loaded values.
void SGSDlg::Initialize(const QList<GeoProps>& geographies, const QMap<int, QMap<int, DatasetProps>>& datasets,
                        const QMap<int, VariogramModelProps>& variogramModels, const QVector<MethodParameter>& presets)
{
    connect(mToolBox, &ParameterList::defineNewVariogramModel, this, &SGSDlg::CreateNewVariogramModel);
    connect(mToolBox, &ParameterList::parameterChanged, this, &SGSDlg::processChangedParameter);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    mInitialized = true;
    ConditioningChanged();
    // Placed after initialize, so the clock's seed replaces both the form's default and a preset
    // seed.
    static_cast<IntegerParameter*>(Par(RandomSeed))->setValue(ClockSeed());
    Par(TrendComponents)->setParameterEnabled(mTypes.trend->isChecked());
    SecondaryTypeToggled();
    // Must follow SecondaryTypeToggled, which enables the local mean or drift fields by the radio
    // buttons alone. This call disables them again when the estimation type is without secondary
    // information.
    EstimationTypeChanged();
    Refresh();
}

// Decides by the text of the combo box, so the test breaks if the choice Yes is ever worded
// differently.
bool SGSDlg::Conditioned() const
{
    return static_cast<BoolParameter*>(Par(UseConditioning))->combo()->currentText() == QLatin1String("Yes");
}

GeoProps SGSDlg::SideGeography(bool source) const
{
    // One cast serves both parameters, so a dataset parameter has to be a GeographyParameter too.
    const int id =
        static_cast<GeographyParameter*>(Par(source ? SourceDataset : DestinationGeography))->getGeographyId();
    // For the source, a geography without a chosen dataset counts as none.
    if (source && DatasetId(SourceDataset) < 0)
        return GeoProps();
    return id < 0 ? GeoProps() : VELT_GetGeographyProperties(id);
}

// Ignores bounds that end before they start, which leaves the times as they are: 20 to 10 changes
// nothing, while 10 to 10 sets both to 10.
void SGSDlg::SetTimes(const TimeStamp& bounds)
{
    if (bounds.endTime < bounds.startTime)
        return;
    static_cast<TimeParameter*>(Par(StartTime))->setTime(bounds.startTime);
    static_cast<TimeParameter*>(Par(EndTime))->setTime(bounds.endTime);
}

// Switches the form between simulation that honours data and simulation from the model alone. With
// conditioning a source dataset has to be chosen, it gives the times, and secondary information is
// on offer. Without it the destination geography gives the times and the map for the search
// window.
void SGSDlg::ConditioningChanged()
{
    const bool c = Conditioned();
    auto* source = static_cast<DatasetParameter*>(Par(SourceDataset));
    source->setAllowChoiceOfNone(!c);
    auto* destination = static_cast<GeographyParameter*>(Par(DestinationGeography));
    // With conditioning the two lists gain each other's id: 6 joins the source's list and 1 the
    // destination's. Both lists are set before the tool box is told, so that it does not see a new
    // list beside an old one.
    if (c) {
        source->setDiffGeoParsList(QStringLiteral("3,4,6"));
        destination->setDiffGeoParsList(QStringLiteral("10,11,1"));
        mToolBox->processChangedParameter(source);
    } else {
        source->setDiffGeoParsList(QStringLiteral("3,4"));
        destination->setDiffGeoParsList(QStringLiteral("10,11"));
        mToolBox->processChangedParameter(source);
        mToolBox->processChangedParameter(destination);
        mSearchEllipseView->SetGeography(SideGeography(false).id);
    }
    // These two limits concern the conditioning data, so they are off without it. The limit on
    // simulated values stays as it is, because sequential simulation also draws on the places it
    // has already simulated.
    Par(MinimumObservations)->setParameterEnabled(c);
    Par(MaximumObservations)->setParameterEnabled(c);
    variogramModelParameter->setNonConditioned(!c);
    auto* type = static_cast<ComboBoxParameter*>(Par(EstimationType));
    // Without conditioning the second choice is removed. The index goes back to 0 either way, so
    // switching conditioning also drops an earlier choice of secondary information.
    type->setValuesList(c ? withoutSecondary + QLatin1Char(',') + withSecondary : withoutSecondary);
    type->setCurrentIndex(0);
    mTypes.stackedWidget->setCurrentIndex(0);
    const bool points = SideGeography(true).geoType == GeoProps::Points;
    // The source is discretized just in a conditioned run, and not when it consists of points,
    // since a point has no area to divide.
    for (QRadioButton* button : { mSource.centroids, mSource.geography, mSource.points })
        button->setEnabled(c && !points);
    EstimationTypeChanged();
    if (c)
        SetTimes(VELT_GetDatasetProperties(DatasetId(SourceDataset)).timeBounds);
    else
        SetTimes(SideGeography(false).timeBounds);
}

void SGSDlg::SourceChanged()
{
    const GeoProps geography = SideGeography(true);
    if (geography.geoType == GeoProps::Polygons)
        mSource.countLabel->setText(QStringLiteral("Points per polygon:"));
    else if (geography.geoType == GeoProps::Raster)
        mSource.countLabel->setText(QStringLiteral("Points per pixel:"));
    const bool c = Conditioned();
    if (c && DatasetId(SourceDataset) >= 0)
        SetTimes(VELT_GetDatasetProperties(DatasetId(SourceDataset)).timeBounds);
    const bool points = geography.geoType == GeoProps::Points;
    auto* custom = static_cast<BoolParameter*>(Par(SourceCustomCentroids));
    // A point is its own centroid, so the choice is set back to No as well as disabled; otherwise
    // a Yes left over from a polygon dataset would stay in the disabled field.
    if (points)
        custom->combo()->setCurrentText(QStringLiteral("No"));
    custom->setParameterEnabled(!points);
    Par(SourceCentroidDataset)->setParameterEnabled(!points);
    mSource.Refresh(!points);
    for (QRadioButton* button : { mSource.centroids, mSource.geography, mSource.points })
        button->setEnabled(c && !points);
    // Without a valid geography there are no bounds to derive radii from, so the search fields
    // keep their values.
    if (geography.id < 0)
        return;
    mSearchEllipseView->SetGeography(geography.id);
    // A quarter of the diagonal of the bounds: 300 by 400 gives a diagonal of 500 and a radius of
    // 125. Both radii get it, so the window starts as a circle, and radii entered earlier are
    // overwritten whenever the source changes.
    const double r = 0.25 * std::hypot(geography.bounds.width(), geography.bounds.height());
    static_cast<DecimalParameter*>(Par(MinimumRadius))->setValueText(Number(r));
    static_cast<DecimalParameter*>(Par(MaximumRadius))->setValueText(Number(r));
    static_cast<DecimalParameter*>(Par(Azimuth))->setValueText(Number(0));
    mSearchEllipseView->SetSearchEllipse(r, r, 0);
}

// The counterpart of SourceChanged for the output side. The destination decides the times and the
// search map when the run is not conditioned; when it is, the times are taken again from the
// source dataset.
void SGSDlg::DestinationChanged()
{
    const GeoProps geography = SideGeography(false);
    // The mask is a raster dataset on the destination's own geography, so it is open for raster
    // destinations alone.
    Par(MaskDataset)->setParameterEnabled(geography.geoType == GeoProps::Raster);
    if (geography.geoType == GeoProps::Polygons)
        mDestination.countLabel->setText(QStringLiteral("Points per polygon:"));
    else if (geography.geoType == GeoProps::Raster)
        mDestination.countLabel->setText(QStringLiteral("Points per pixel:"));
    const bool c = Conditioned();
    if (!c)
        SetTimes(geography.timeBounds);
    else if (DatasetId(SourceDataset) >= 0)
        SetTimes(VELT_GetDatasetProperties(DatasetId(SourceDataset)).timeBounds);
    const bool points = geography.geoType == GeoProps::Points;
    auto* custom = static_cast<BoolParameter*>(Par(DestinationCustomCentroids));
    if (points)
        custom->combo()->setCurrentText(QStringLiteral("No"));
    custom->setParameterEnabled(!points);
    Par(DestinationCentroidDataset)->setParameterEnabled(!points);
    mDestination.Refresh(!points);
    if (!c && geography.id >= 0)
        mSearchEllipseView->SetGeography(geography.id);
}

// Residual variograms serve simple kriging with local means, where the local mean is taken off the
// data first. Both the estimation type and the radio buttons decide this, so EstimationTypeChanged
// and SecondaryTypeToggled each call here.
void SGSDlg::UpdateEstimatorType()
{
    variogramModelParameter->setEstimatorType(Index(EstimationType) == 1 && mTypes.localMean->isChecked()
                                                  ? VariogramModelParameter::EstimatorType_Residuals
                                                  : 15);
}

// Index 0 leaves the trend components to the trend button and closes the local mean and drift
// fields; another index opens those of the chosen secondary type. A drift pair opens when drifts
// are chosen and its own box is checked: with the second box alone, ids 21 and 22.
void SGSDlg::EstimationTypeChanged()
{
    UpdateEstimatorType();
    const bool e = Index(EstimationType) == 0;
    mVariogramNoteLabel->setText(e ? rescaledNote : QString());
    const bool localMean = mTypes.localMean->isChecked();
    Par(LocalMean)->setParameterEnabled(!e && localMean);
    Par(LocalMeanVariance)->setParameterEnabled(!e && localMean);
    for (int pair = 0; pair < 3; ++pair) {
        const bool on = !e && mTypes.drifts->isChecked() && mTypes.pairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    Par(TrendComponents)->setParameterEnabled(e && mTypes.trend->isChecked());
    mTypes.stackedWidget->setCurrentIndex(e ? 0 : 1);
}

// Once the search is stratified the limits are counted per sector, and the labels say so: the
// default 16 then means up to 64 values over four quadrants or 128 over eight octants. The minimum
// keeps one name for all types.
void SGSDlg::SearchTypeChanged()
{
    const QString type = Text(SearchType);
    Par(MinimumObservations)->setParName(QStringLiteral("Minimum observations"));
    if (type == QLatin1String("Quadrant") || type == QLatin1String("Octant")) {
        const QString per = type == QLatin1String("Quadrant") ? QStringLiteral("quadrant") : QStringLiteral("octant");
        Par(MaximumObservations)->setParName(QStringLiteral("Maximum observations per ") + per);
        Par(MaximumSimulatedValues)->setParName(QStringLiteral("Max simulated values per ") + per);
    } else {
        Par(MaximumObservations)->setParName(QStringLiteral("Maximum observations"));
        Par(MaximumSimulatedValues)->setParName(QStringLiteral("Maximum simulated values"));
    }
}

void SGSDlg::EllipseChanged()
{
    // The view takes the minimum radius first and then the maximum, the reverse of the order of
    // their ids.
    mSearchEllipseView->SetSearchEllipse(Decimal(MinimumRadius), Decimal(MaximumRadius), Decimal(Azimuth));
}

// The variogram model's metric has a single radius, so the field is renamed and its text copied
// into the minimum radius. With both equal the window is a circle, whatever the azimuth says.
void SGSDlg::DistanceMetricChanged()
{
    auto* maximum = static_cast<DecimalParameter*>(Par(MaximumRadius));
    if (Text(DistanceMetric) == QLatin1String("Euclidean")) {
        maximum->setParName(QStringLiteral("Maximum radius"));
    } else {
        maximum->setParName(QStringLiteral("Radius"));
        static_cast<DecimalParameter*>(Par(MinimumRadius))->setValueText(Text(MaximumRadius));
    }
    EllipseChanged();
}

void SGSDlg::ReferenceDatasetChanged() { FillLimitsFromReference(ReferenceDataset); }

// Entry point for changes in the parameter list. A handler adjusts what depends on the changed id,
// and Refresh runs afterwards even for ids without a case, such as the seed.
void SGSDlg::processChangedParameter(CustomMethodParameter* changed)
{
    if (!mInitialized || !changed)
        return;
    switch (changed->parId) {
    case UseConditioning: ConditioningChanged(); break;
    case SourceDataset: SourceChanged(); break;
    case DestinationGeography: DestinationChanged(); break;
    case EstimationType: EstimationTypeChanged(); break;
    case SearchType: SearchTypeChanged(); break;
    case DistanceMetric: DistanceMetricChanged(); break;
    case MaximumRadius:
    case MinimumRadius:
    case Azimuth:
        // Keeps the minimum radius equal to the maximum while one radius serves: entering 250 as
        // the radius makes both 250. EllipseChanged has to come after the copy, because it reads
        // the radii back from the fields.
        if (Text(DistanceMetric) == QLatin1String("Variogram model"))
            static_cast<DecimalParameter*>(Par(MinimumRadius))->setValueText(Text(MaximumRadius));
        EllipseChanged();
        break;
    case VariogramModel: UpdateModelDescription(); break;
    case ReferenceDataset: ReferenceDatasetChanged(); break;
    default: break;
    }
    Refresh();
}

void SGSDlg::SideToggled(bool source)
{
    if (!mInitialized)
        return;
    DiscretizationSide& side = source ? mSource : mDestination;
    const bool points = source && SideGeography(true).geoType == GeoProps::Points;
    side.Refresh(!points);
    // The grid label belongs to kind 3, the scheme with a count of points. CountChanged fills it;
    // under the other kinds the text is cleared so that no earlier grid description remains.
    side.gridLabel->setVisible(side.Kind() == 3);
    if (side.Kind() == 3)
        CountChanged(source);
    else
        side.gridLabel->clear();
    Refresh();
}

// Describes the grid of points within a raster's pixel, worked out from the count and the pixel's
// aspect. Other geographies have no pixels, so for them the label is cleared and the method ends
// there.
void SGSDlg::CountChanged(bool source)
{
    if (!mInitialized)
        return;
    DiscretizationSide& side = source ? mSource : mDestination;
    const GeoProps geography = SideGeography(source);
    if (geography.geoType != GeoProps::Raster) {
        side.gridLabel->clear();
        return;
    }
    // The engine's rule, so that the label names the grid that is built.
    side.gridLabel->setText(
        KrigingDialogFrame::GridLabel(true, side.count->value(), KrigingDialogFrame::PixelAspect(geography)));
    emit mToolBox->updateRunButtonState(IsInputValid());
}

// Shows the fields of the chosen secondary type: the two local mean datasets, or the drift boxes
// together with the pairs whose boxes are checked.
void SGSDlg::SecondaryTypeToggled()
{
    if (!mInitialized)
        return;
    const bool localMean = mTypes.localMean->isChecked();
    Par(LocalMean)->setParameterEnabled(localMean);
    Par(LocalMeanVariance)->setParameterEnabled(localMean);
    UpdateEstimatorType();
    // External drifts make the power models available; going back to local means withdraws them.
    variogramModelParameter->setCanUsePowerModels(mTypes.drifts->isChecked());
    mTypes.driftLabel->setVisible(!localMean);
    for (int pair = 0; pair < 3; ++pair) {
        mTypes.pairBoxes[pair]->setVisible(!localMean);
        const bool on = !localMean && mTypes.pairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    Refresh();
}

void SGSDlg::DriftPairToggled(int pair)
{
    // One box always stays checked: the first, when the last is unchecked.
    if (!mTypes.AnyPairChecked()) {
        // setChecked fires toggled and so calls this method again for pair 0, which enables ids 19
        // and 20. If the box of pair 1 was the last one checked, the outer call then goes on to
        // disable 21 and 22. If it was pair 0 itself, the inner call has done the work and the
        // outer one returns.
        mTypes.pairBoxes[0]->setChecked(true);
        if (pair == 0)
            return;
    }
    // The rule of one checked box holds even before Initialize, while the fields wait for the
    // loaded list.
    if (!mInitialized)
        return;
    const bool on = mTypes.drifts->isChecked() && mTypes.pairBoxes[pair]->isChecked();
    Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
    Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    Refresh();
}

// Decides whether the run button is enabled. It checks the ids that the current choices use and
// passes over the rest, so an unfinished field of an unused scheme does not block a run.
// GetInputSummary goes through matching branches, so a new id has to be added to both.
bool SGSDlg::IsInputValid()
{
    using KrigingDialogFrame::Acceptable;
    const ParameterList& list = *mToolBox;
    // Both ends are included, so all(16, 16) tests the trend components alone.
    auto all = [&](int from, int to) {
        for (int id = from; id <= to; ++id)
            if (!Acceptable(list, id))
                return false;
        return true;
    };
    // A point geography needs no discretization, and kind 1 has no fields of its own. Kind 2 needs
    // the geography and the weight dataset, whose id comes right after it (4 and 5, or 10 and 11),
    // and kind 3 a count of at least 1.
    auto complete = [&](const DiscretizationSide& s, bool source, int geographyId) {
        if (SideGeography(source).geoType == GeoProps::Points || s.Kind() == 1)
            return true;
        if (s.Kind() == 2)
            return all(geographyId, geographyId + 1);
        return s.count->value() > 0;
    };
    // The gaps in the ranges, 4 to 5 and 10 to 11, are the discretization fields, which are left
    // to complete.
    if (!all(0, 3) || !complete(mSource, true, SourceDiscGeography) || !all(6, 9)
        || !complete(mDestination, false, DestinationDiscGeography) || !all(12, 15))
        return false;
    const int index = Index(EstimationType);
    if (index == 0) {
        // Neither simple nor ordinary leaves trend kriging, the one type here that needs its
        // components.
        if (!mTypes.simple->isChecked() && !mTypes.ordinary->isChecked() && !all(16, 16))
            return false;
    } else if (index == 1) {
        if (mTypes.localMean->isChecked()) {
            if (!all(17, 18))
                return false;
        } else {
            if (!mTypes.AnyPairChecked())
                return false;
            // Unchecked pairs may stay empty. With just the third box checked, ids 23 and 24 are
            // tested.
            for (int pair = 0; pair < 3; ++pair)
                if (mTypes.pairBoxes[pair]->isChecked()
                    && !all(DriftPair1Source + 2 * pair, DriftPair1Source + 2 * pair + 1))
                    return false;
        }
    } else {
        // Indexes other than 0 and 1 have no branch. A third estimation type has to be added here,
        // in GetInputSummary and in ReadArguments, since each of them throws on an index it does
        // not know.
        throw std::logic_error("Invalid estimation type");
    }
    if (!all(25, 34))
        return false;
    // Ids 35 to 43 matter just with the back transform. The first four are checked here;
    // TailsAcceptable takes the tails, given the id from which they are counted.
    if (YesChosen(DoBackTransform)) {
        if (!all(35, 38) || !TailsAcceptable(ReferenceDataset))
            return false;
    }
    return all(44, 48);
}

// Lists the settings that a run would use, by the same ranges and branches as IsInputValid, so
// fields of unused choices do not appear as if they counted. Run writes this text to the log
// before it calls the engine.
QString SGSDlg::GetInputSummary() const
{
    using KrigingDialogFrame::Line;
    const ParameterList& list = *mToolBox;
    auto lines = [&](int from, int to) {
        QString text;
        for (int id = from; id <= to; ++id)
            text += Line(list, id);
        return text;
    };
    QString text = QStringLiteral("Input parameters:\n") + lines(0, 3);
    if (SideGeography(true).geoType != GeoProps::Points)
        text += KrigingDialogFrame::DiscretizationLines(list, mSource, true, SourceDiscGeography, SourceDiscWeight,
                                                        QString());
    text += lines(6, 9);
    if (SideGeography(false).geoType != GeoProps::Points)
        text += KrigingDialogFrame::DiscretizationLines(list, mDestination, false, DestinationDiscGeography,
                                                        DestinationDiscWeight, QString());
    text += lines(12, 15);
    const int index = Index(EstimationType);
    if (index == 0) {
        // Indexed by TypeWithout, so the order has to match its numbers: 0 simple, 1 ordinary, 2
        // trend. ReadArguments relies on 2 for trend as well.
        static const char* const names[] = { " Kriging type: Simple\n", " Kriging type: Ordinary\n",
                                             " Kriging type: Trend\n" };
        text += QString::fromLatin1(names[mTypes.TypeWithout()]) + Line(list, TrendComponents);
    } else if (index == 1) {
        if (mTypes.localMean->isChecked()) {
            text += QStringLiteral(" Kriging type: Simple, with local mean\n") + lines(17, 18);
        } else {
            text += QStringLiteral(" Kriging type: External drifts\n Drift datasets: ") + DriftLines(DriftPair1Source);
        }
    } else {
        throw std::logic_error("Invalid estimation type");
    }
    text += lines(25, 34);
    if (YesChosen(DoBackTransform)) {
        text += lines(35, 38) + TailLines(ReferenceDataset);
    }
    return text + lines(44, 48);
}

// Turns the form into the engine's arguments. The source, centroid, local mean and drift datasets
// become -1 when the choice they belong to is off, so that an id left in a disabled field does not
// reach the simulation. replaceMatrixFile is left for Run to fill.
SimulationArguments SGSDlg::ReadArguments() const
{
    SimulationArguments a;
    const GeoProps source = SideGeography(true);
    const GeoProps destination = SideGeography(false);
    const bool c = Conditioned();
    a.srcDatasetId = c ? DatasetId(SourceDataset) : -1;
    a.srcCustomCentroids = YesChosen(SourceCustomCentroids);
    a.srcCentroidPointDataset = a.srcCustomCentroids ? DatasetId(SourceCentroidDataset) : -1;
    // The buttons can still show a scheme chosen for an earlier polygon source, so ReadSide is
    // told when the geography consists of points.
    const SideChoice from = ReadSide(mSource, source.geoType == GeoProps::Points);
    a.srcDiscScheme = from.scheme;
    a.srcDiscGeography = from.geography;
    a.srcDiscPointLimit = from.limit;
    a.srcDiscWeightDataset = from.weight;
    a.srcRandomPointCount = from.count;
    a.destGeographyId = destination.id;
    a.maskDatasetId = DatasetId(MaskDataset);
    a.destCustomCentroids = YesChosen(DestinationCustomCentroids);
    a.destCentroidPointDataset = a.destCustomCentroids ? DatasetId(DestinationCentroidDataset) : -1;
    const SideChoice to = ReadSide(mDestination, destination.geoType == GeoProps::Points);
    a.destDiscScheme = to.scheme;
    a.destDiscGeography = to.geography;
    a.destDiscPointLimit = to.limit;
    a.destDiscWeightDataset = to.weight;
    a.destRandomPointCount = to.count;
    a.seed = Integer(RandomSeed);
    a.newPathPerRealization = YesChosen(PathPerRealization);
    a.estimationType = Index(EstimationType);
    // The number has two readings: 1 is ordinary kriging under estimation type 0 but external
    // drifts under type 1. It has to be read together with estimationType.
    if (a.estimationType == 0)
        a.basicKrigingType = mTypes.TypeWithout();
    else if (a.estimationType == 1)
        a.basicKrigingType = mTypes.TypeWith();
    else
        throw std::logic_error("Invalid estimation type");
    if (a.estimationType == 0 && a.basicKrigingType == 2)
        a.trendComponents = static_cast<CheckableComboBoxParameter*>(Par(TrendComponents))->combo()->checkedIndexes();
    a.secondaryKind = a.basicKrigingType;
    const bool localMean = a.estimationType == 1 && a.basicKrigingType == 0;
    a.localMeanDatasetId = localMean ? DatasetId(LocalMean) : -1;
    a.varianceDatasetId = localMean ? DatasetId(LocalMeanVariance) : -1;
    for (int pair = 0; pair < 3; ++pair) {
        // Pairs keep their places: with the first and third boxes checked, both arrays hold -1 in
        // the middle instead of being closed up.
        const bool on = a.estimationType == 1 && a.basicKrigingType == 1 && mTypes.pairBoxes[pair]->isChecked();
        a.srcDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair) : -1;
        a.destDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair + 1) : -1;
    }
    a.searchType = Index(SearchType);
    a.minObservations = Integer(MinimumObservations);
    a.maxObservations = Integer(MaximumObservations);
    a.maxSimulatedValues = Integer(MaximumSimulatedValues);
    a.distanceMetric = Index(DistanceMetric);
    a.majorRadius = Decimal(MaximumRadius);
    a.minorRadius = Decimal(MinimumRadius);
    // The simulation takes its azimuth in radians.
    a.azimuth = Decimal(Azimuth) * M_PI / 180;
    // From here the back transform and tail values are copied whether or not their switches are
    // on, unlike the drift ids above.
    a.backTransform = YesChosen(DoBackTransform);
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
    a.realizations = Integer(Realizations);
    a.writeMatrixFile = YesChosen(GenerateMatrixFile);
    a.matrixFilePath = Par(MatrixFile)->getMethodParameter().text;
    // The field OutputName gives the folder, while the name itself is the fixed text below.
    a.outputFolder = Par(OutputName)->getMethodParameter().text;
    a.outputName = QStringLiteral("Simulated values");
    return a;
}

// Times out of order stop the run before anything is logged. Otherwise the settings are logged
// first, so the log holds them even if the engine then fails.
bool SGSDlg::Run()
{
    if (!KrigingDialogFrame::TimesInOrder(static_cast<TimeParameter*>(Par(StartTime))->getTime(),
                                          static_cast<TimeParameter*>(Par(EndTime))->getTime()))
        return false;
    KrigingDialogFrame::LogInvocation(QStringLiteral("Sequential Gaussian simulation"), GetInputSummary());
    SimulationArguments arguments = ReadArguments();
    arguments.replaceMatrixFile =
        KrigingDialogFrame::ReplaceMatrixFile(arguments.writeMatrixFile, arguments.matrixFilePath);
    // A local copy whose address goes to the engine. The pointer is good until Run returns, so the
    // engine must not keep it.
    const VariogramModelProps model = variogramModelParameter->getCurrentModelProps();
    return KrigingDialogFrame::CallEngine(
        *mToolBox, runTexts,
        QStringLiteral("Sequential Gaussian simulation completed.  See the Log view for more information"), [&] {
            QVector<int> created;
            return engine(arguments, &model, created);
        });
}

// Hands the source side's centroid and discretization choices to the variogram dialog. The scheme
// is passed counting from 0, so kinds 1 to 3 become 0 to 2. Values that the chosen kind does not
// use are fixed: -1 for the ids, 0 for the point limit and 20 for the count.
void SGSDlg::CreateNewVariogramModel(int datasetId)
{
    const int flags = Index(EstimationType) == 1 && mTypes.localMean->isChecked()
                          ? VariogramModelParameter::EstimatorType_Residuals
                          : 11;
    const int kind = mSource.Kind();
    VELT_ShowVariogramModelDialog(QStringLiteral("Variogram model"), datasetId,
                                  YesChosen(SourceCustomCentroids) ? DatasetId(SourceCentroidDataset) : -1, flags, -1,
                                  1, kind - 1, kind == 2 ? mSource.geographyParameter->getGeographyId() : -1,
                                  kind == 2 ? mSource.weightParameter->getDatasetId() : -1,
                                  kind == 2 ? mSource.maxPoints->value() : 0, kind == 3 ? mSource.count->value() : 20,
                                  false, !(mTypes.simple->isChecked() || mTypes.localMean->isChecked()));
}

namespace {
// Opens the part of a record that holds the drift pair boxes. Records written before it have the
// parameter list's text in its place, which starts with its length in bytes: never odd.
constexpr qint32 driftPairsMark = -3;

// Looks at the next four bytes without taking them, so an older record can still be read from the
// same place. The bytes are decoded in the stream's own order, as operator>> would do: in
// big-endian order the mark -3 is FF FF FF FD. With no device, or fewer than four bytes left,
// there is no mark.
bool NextIsDriftPairsMark(QDataStream& stream)
{
    QIODevice* device = stream.device();
    const QByteArray head = device ? device->peek(4) : QByteArray();
    if (head.size() != 4)
        return false;
    const qint32 value = stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<qint32>(head.constData())
                                                                      : qFromLittleEndian<qint32>(head.constData());
    return value == driftPairsMark;
}
} // namespace

// Writes the common settings, the mark, the boxes and the tool box's settings, in the order in
// which Restore reads them. The three box bytes are there just when typeWith is 1. A reader knows
// this from the common settings, which therefore have to come first.
void SGSDlg::SaveSettings(QDataStream& stream) const
{
    const KrigingDialogFrame::CommonSettings s = CurrentSettings();
    KrigingDialogFrame::WriteCommon(stream, s);
    stream << driftPairsMark;
    if (s.typeWith == 1)
        for (QCheckBox* box : mTypes.pairBoxes)
            stream << quint8(box->isChecked());
    mToolBox->saveSettings(stream);
}

// Reads a record with or without the drift pairs mark. The stream's status is tested after each
// part, since QDataStream gives zeros instead of stopping when the data runs out, and those would
// pass for settings.
bool SGSDlg::Restore(QDataStream& stream, int version)
{
    const KrigingDialogFrame::CommonSettings s = KrigingDialogFrame::ReadCommon(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    // Tested before anything is applied, so a damaged value leaves the tab as it was. The same
    // value decides below whether box bytes follow the mark.
    if (s.typeWith != 0 && s.typeWith != 1)
        throw std::logic_error("Invalid estimation type");
    ApplySettings(s);
    // An older record has no boxes: they stay as a new tab has them.
    if (NextIsDriftPairsMark(stream)) {
        // Peeking left the mark in the stream, so it has to be read off before the bytes behind
        // it.
        qint32 mark = 0;
        stream >> mark;
        if (s.typeWith == 1) {
            // All three bytes are read before a box is touched, so a record cut short here changes
            // none of them.
            quint8 checked[3] = {};
            for (quint8& box : checked)
                stream >> box;
            if (stream.status() != QDataStream::Ok)
                return false;
            for (int pair = 0; pair < 3; ++pair) {
                // Without the block DriftPairToggled would step in halfway. Going from the first
                // box checked to a record with the second alone, unchecking the first leaves none,
                // so the slot would check it again and both would end up checked.
                const QSignalBlocker block(mTypes.pairBoxes[pair]);
                mTypes.pairBoxes[pair]->setChecked(checked[pair] != 0);
            }
        }
    }
    // Kept instead of returned at once: the stream's status is tested first, and the controls are
    // brought in line even when the tool box reports false.
    const bool restored = mToolBox->restoreSettings(stream, version);
    if (stream.status() != QDataStream::Ok)
        return false;
    // The boxes changed without their signals, so the controls that depend on them are updated
    // here by hand, after the tool box has restored the estimation type.
    mTypes.stackedWidget->setCurrentIndex(Index(EstimationType) == 1 ? 1 : 0);
    EstimationTypeChanged();
    SecondaryTypeToggled();
    mSearchEllipseView->SetSearchEllipse(Decimal(MinimumRadius), Decimal(MaximumRadius), Decimal(Azimuth));
    Refresh();
    return restored;
}
