#include "UnivariateKrigingDlg.h"

#include "KrigingArguments.h"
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

enum Id
{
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

constexpr int AnyArea = GeoProps::Polygons | GeoProps::Points | GeoProps::Raster;

QString Number(double value) { return QString::number(value, 'g', 6); }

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

const QString unspecified = QStringLiteral("<font color=\"red\">[unspecified]</font>\n");

QVBoxLayout* AddPage(QToolBox* box, const char* objectName, const char* title, QWidget** page)
{
    *page = new QWidget;
    (*page)->setObjectName(QString::fromLatin1(objectName));
    auto* layout = new QVBoxLayout(*page);
    box->addItem(*page, QString::fromLatin1(title));
    return layout;
}

QRadioButton* Radio(QWidget* page, QLayout* layout, const char* objectName, const char* text)
{
    auto* button = new QRadioButton(QString::fromUtf8(text), page);
    button->setObjectName(QString::fromLatin1(objectName));
    layout->addWidget(button);
    return button;
}

} // namespace

UnivariateKrigingDlg::Engine UnivariateKrigingDlg::engine
    = [](const KrigingArguments& a, const VariogramModelProps* model, MethodReport* report) {
          return RunUnivariateKriging(a, model, report);
      };

bool KrigingParameterList::allParametersValid() { return dialog && dialog->IsInputValid(); }

UnivariateKrigingDlg::UnivariateKrigingDlg() : mToolBox(new KrigingParameterList(nullptr))
{
    mToolBox->setObjectName(QStringLiteral("mToolBox"));
    BuildForm();
    ConnectControls();
    emit mToolBox->updateRunButtonState(false);
}

// The list is the dialog's, also while the host's tab shows it.
UnivariateKrigingDlg::~UnivariateKrigingDlg() { delete mToolBox.data(); }

template <class P>
P* UnivariateKrigingDlg::Field(QWidget* page, QLayout* layout, const char* objectName, int id, const char* label)
{
    auto* parameter = new P(page);
    parameter->setObjectName(QString::fromLatin1(objectName));
    parameter->parId = id;
    if (*label)
        parameter->setParName(QString::fromUtf8(label));
    layout->addWidget(parameter);
    return parameter;
}

void UnivariateKrigingDlg::BuildForm()
{
    QWidget* page = nullptr;
    auto dataset = [&](QLayout* layout, const char* name, int id, const char* label, int geoType, bool chooser,
                       bool none) {
        auto* p = Field<DatasetParameter>(page, layout, name, id, label);
        p->setGeoType(geoType);
        p->setDataType(DatasetParameter::DataType_Numeric);
        p->setShowGeoCombo(chooser);
        p->setAllowChoiceOfNone(none);
        return p;
    };
    auto yesNo = [&](QLayout* layout, const char* name, int id, const char* label) {
        auto* p = Field<BoolParameter>(page, layout, name, id, label);
        p->setDefaultValue(QStringLiteral("No"));
        return p;
    };
    auto choice = [&](QLayout* layout, const char* name, int id, const char* label, const char* items,
                      const char* chosen) {
        auto* p = Field<ComboBoxParameter>(page, layout, name, id, label);
        if (*chosen)
            p->setDefaultValue(QString::fromUtf8(chosen));
        p->setValuesList(QString::fromUtf8(items));
        return p;
    };
    auto decimal = [&](QLayout* layout, const char* name, int id, const char* label, const char* initial,
                       const char* range) {
        auto* p = Field<DecimalParameter>(page, layout, name, id, label);
        if (*range)
            p->setRangeString(QString::fromLatin1(range));
        if (*initial)
            p->setDefaultValue(QString::fromLatin1(initial));
        return p;
    };
    auto integer = [&](QLayout* layout, const char* name, int id, const char* label, const char* initial,
                       const char* range) {
        auto* p = Field<IntegerParameter>(page, layout, name, id, label);
        p->setRangeString(QString::fromLatin1(range));
        p->setDefaultValue(QString::fromLatin1(initial));
        return p;
    };
    const char* const normalScore = "33,Yes,34,Normal score";

    QVBoxLayout* layout = AddPage(mToolBox, "sourcePage", "Source geography", &page);
    auto* source = dataset(layout, "sourceDatasetParameter", SourceDataset, "Source dataset", AnyArea, true, false);
    source->setInfo(QStringLiteral("The dataset on which to perform kriging"));
    source->setToolTip(QStringLiteral("The dataset on which to perform kriging"));
    source->setSameGeoParsList(QStringLiteral("24"));
    source->setDiffGeoParsList(QStringLiteral("2,3"));
    yesNo(layout, "mCalculateCustomSrcCentroidsParameter", SourceCustomCentroids,
          "Calculate custom centroids for source geography");
    auto* srcCentroids = dataset(layout, "srcCentroidDatasetParameter", SourceCentroidDataset,
                                 "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    srcCentroids->setDepParValuesList(QStringLiteral("1,Yes"));
    srcCentroids->setDiffGeoParsList(QStringLiteral("0"));
    mSource = KrigingDialogFrame::BuildSide(page, layout, true, SourceDiscGeography, SourceDiscWeight);
    mSource.geographyParameter->setDiffGeoParsList(QStringLiteral("0"));
    layout->addStretch(1);

    layout = AddPage(mToolBox, "destinationPage", "Destination geography", &page);
    auto* destination = Field<GeographyParameter>(page, layout, "destGeoParameter", DestinationGeography,
                                                  "Destination geography");
    destination->setInfo(QStringLiteral("The output geography"));
    destination->setGeoType(AnyArea);
    destination->setSameGeoParsList(QStringLiteral("15,16,18,20,22"));
    destination->setDiffGeoParsList(QStringLiteral("8,9"));
    auto* mask = dataset(layout, "maskDatasetParameter", MaskDataset, "Raster mask dataset", GeoProps::Raster, false,
                         true);
    mask->setSameGeoParsList(QStringLiteral("5"));
    // The mask is never offered: Run passes none.
    mask->hide();
    yesNo(layout, "mCalculateCustomDestCentroidsParameter", DestinationCustomCentroids,
          "Calculate custom centroids for destination geography");
    auto* destCentroids = dataset(layout, "destCentroidDatasetParameter", DestinationCentroidDataset,
                                  "Point dataset for custom-weighted centroids", GeoProps::Points, true, false);
    destCentroids->setDepParValuesList(QStringLiteral("7,Yes"));
    destCentroids->setDiffGeoParsList(QStringLiteral("5"));
    mDestination = KrigingDialogFrame::BuildSide(page, layout, false, DestinationDiscGeography, DestinationDiscWeight);
    mDestination.geographyParameter->setDiffGeoParsList(QStringLiteral("5"));
    layout->addStretch(1);

    layout = AddPage(mToolBox, "krigingTypePage", "Kriging type", &page);
    choice(layout, "mEstimationTypeParameter", EstimationType, "Estimation type",
           "Continuous attributes w/o secondary information,Continuous attributes with secondary information", "");
    stackedWidget = new QStackedWidget(page);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    layout->addWidget(stackedWidget);
    {
        QWidget* without = new QWidget;
        auto* column = new QVBoxLayout(without);
        QWidget* saved = page;
        page = without;
        mSimpleKrigingWithNoSecInfoRadioButton
            = Radio(without, column, "mSimpleKrigingWithNoSecInfoRadioButton", "Simple kriging");
        decimal(column, "mSimpleKrigingWithNoSecInfoGlobalMeanParameter", GlobalMean, "Global mean", "", "");
        mOrdinaryKrigingWithNoSecInfoRadioButton
            = Radio(without, column, "mOrdinaryKrigingWithNoSecInfoRadioButton", "Ordinary kriging");
        mOrdinaryKrigingWithNoSecInfoRadioButton->setChecked(true);
        mTrendKrigingWithNoSecInfoRadioButton
            = Radio(without, column, "mTrendKrigingWithNoSecInfoRadioButton", "Kriging with a trend");
        auto* trends = Field<CheckableComboBoxParameter>(without, column, "mTrendKrigingWithNoSecInfoTrendsParameter",
                                                         TrendComponents, "Trend components");
        trends->setValuesList(QStringLiteral("X,on,Y,on,X-X,off,X-Y,off,Y-Y,off"));
        yesNo(column, "mEstimateSpatialComponentsParameter", Factorial, "Estimate spatial components (factorial kriging)");
        column->addStretch(1);
        stackedWidget->addWidget(without);

        QWidget* with = new QWidget;
        column = new QVBoxLayout(with);
        page = with;
        mSimpleKrigingWithSecInfoRadioButton
            = Radio(with, column, "mSimpleKrigingWithSecInfoRadioButton",
                    "Simple kriging with local mean (variogram model must use residuals estimator)");
        mSimpleKrigingWithSecInfoRadioButton->setChecked(true);
        auto* localMean = dataset(column, "mSimpleKrigingWithSecInfoLocalMeanParameter", LocalMean,
                                  "Local mean dataset", AnyArea, false, false);
        localMean->setSameGeoParsList(QStringLiteral("5"));
        auto* variance = dataset(column, "mSimpleKrigingWithSecInfoVarianceParameter", LocalMeanVariance,
                                 "Variance dataset", AnyArea, false, true);
        variance->setSameGeoParsList(QStringLiteral("5"));
        mDriftKrigingWithSecInfoRadioButton
            = Radio(with, column, "mDriftKrigingWithSecInfoRadioButton", "Kriging with external drifts");
        mDriftKrigingLabel = new QLabel(QStringLiteral("Specify up to three drift dataset pairs:"), with);
        mDriftKrigingLabel->setObjectName(QStringLiteral("mDriftKrigingLabel"));
        column->addWidget(mDriftKrigingLabel);
        for (int pair = 0; pair < 3; ++pair) {
            const QByteArray n = QByteArray::number(pair + 1);
            mDriftPairBoxes[pair] = new QCheckBox(QStringLiteral("Pair %1").arg(pair + 1), with);
            mDriftPairBoxes[pair]->setObjectName(QStringLiteral("mSpecifyDriftDataset%1CheckBox").arg(pair + 1));
            column->addWidget(mDriftPairBoxes[pair]);
            auto* from = dataset(column, ("mDriftKrigingPair" + n + "aDatasetParameter").constData(),
                                 DriftPair1Source + 2 * pair, "Source dataset", AnyArea, false, false);
            from->setSameGeoParsList(QStringLiteral("0"));
            auto* to = dataset(column, ("mDriftKrigingPair" + n + "bDatasetParameter").constData(),
                               DriftPair1Source + 2 * pair + 1, "Destination dataset", AnyArea, false, false);
            to->setSameGeoParsList(QStringLiteral("5"));
        }
        column->addStretch(1);
        stackedWidget->addWidget(with);
        page = saved;
    }
    choice(layout, "popAdjustTypeParameter", PopulationAdjustment, "Population adjustment method", "None,Poisson",
           "None");
    auto* population
        = dataset(layout, "mPopulationDatasetParameter", PopulationDataset, "Population dataset", AnyArea, false, false);
    population->setDepParValuesList(QStringLiteral("23,Poisson"));
    population->setSameGeoParsList(QStringLiteral("0"));
    integer(layout, "mPopDenominatorParameter", PopulationDenominator, "Population dataset denominator", "100000",
            "[1,inf)")
        ->setDepParValuesList(QStringLiteral("23,Poisson"));
    layout->addStretch(1);

    layout = AddPage(mToolBox, "variogramPage", "Variogram model", &page);
    variogramModelParameter = Field<VariogramModelParameter>(page, layout, "variogramModelParameter", VariogramModel,
                                                             "Variogram model");
    variogramModelParameter->setAssParIdsList(QStringLiteral("0"));
    layout->addWidget(new QLabel(QStringLiteral("Model settings:"), page));
    mVariogramModelSettingsTextEdit = new QTextEdit(page);
    mVariogramModelSettingsTextEdit->setObjectName(QStringLiteral("mVariogramModelSettingsTextEdit"));
    mVariogramModelSettingsTextEdit->setReadOnly(true);
    layout->addWidget(mVariogramModelSettingsTextEdit);

    layout = AddPage(mToolBox, "searchPage", "Search strategy", &page);
    choice(layout, "mSearchTypeParameter", SearchType, "Search type", "Non-stratified,Quadrant,Octant", "Non-stratified");
    integer(layout, "mMinimumObservationsParameter", MinimumObservations, "Minimum observations", "1", "[1,inf)");
    integer(layout, "mMaximumObservationsParameter", MaximumObservations, "Maximum observations", "16", "[2,inf)");
    {
        auto* group = new QGroupBox(QStringLiteral("Search ellipse parameters"), page);
        group->setObjectName(QStringLiteral("searchEllipseGroupBox"));
        auto* column = new QVBoxLayout(group);
        QWidget* saved = page;
        page = group;
        decimal(column, "mMaximumEllipseRadiusParameter", MajorRadius, "Major radius", "", "");
        decimal(column, "mMinimumEllipseRadiusParameter", MinorRadius, "Minor radius", "", "");
        decimal(column, "mEllipseAzimuthParameter", Azimuth, "Azimuth", "", "")->setInfo(QStringLiteral("degrees"));
        auto* frame = new QFrame(group);
        frame->setObjectName(QStringLiteral("mSearchEllipseFrame"));
        frame->setFrameShape(QFrame::Panel);
        frame->setFrameShadow(QFrame::Sunken);
        frame->setLineWidth(2);
        auto* inFrame = new QVBoxLayout(frame);
        mSearchEllipseView = new SearchRadiusView(frame);
        mSearchEllipseView->setObjectName(QStringLiteral("mSearchEllipseView"));
        mSearchEllipseView->setMinimumSize(200, 150);
        inFrame->addWidget(mSearchEllipseView);
        column->addWidget(frame);
        layout->addWidget(group);
        page = saved;
    }
    layout->addStretch(1);

    layout = AddPage(mToolBox, "backTransformPage", "Back transform", &page);
    noBackXFormLabel = new QLabel(
        QStringLiteral("<p style=\"font-size:8pt\">(Back transform is not possible when using the Poisson population "
                       "adjustment)</p>"),
        page);
    noBackXFormLabel->setObjectName(QStringLiteral("noBackXFormLabel"));
    noBackXFormLabel->setTextFormat(Qt::RichText);
    layout->addWidget(noBackXFormLabel);
    yesNo(layout, "mDoBackTransformParameter", DoBackTransform, "Perform back transform");
    choice(layout, "mBackTransformFunctionParameter", BackTransformFunction, "Back-transform function",
           "Normal score,e^x,10^x", "Normal score")
        ->setDepParValuesList(QStringLiteral("33,Yes"));
    auto* reference = Field<DatasetParameter>(page, layout, "mBackTransformRefDatasetParameter", ReferenceDataset,
                                              "Reference dataset for back transform");
    reference->setDataType(DatasetParameter::DataType_Numeric);
    reference->setGeoType(AnyArea);
    reference->setDepParValuesList(QString::fromLatin1(normalScore));
    reference->setSameGeoParsList(QStringLiteral("36"));
    auto* weight = Field<DatasetParameter>(page, layout, "mBackTransformWeightDatasetParameter", BackTransformWeight,
                                           "Weight dataset for back transform");
    weight->setDataType(DatasetParameter::DataType_Numeric);
    weight->setGeoType(AnyArea);
    weight->setAllowChoiceOfNone(true);
    weight->setDepParValuesList(QString::fromLatin1(normalScore));
    weight->setSameGeoParsList(QStringLiteral("35"));
    decimal(layout, "mBackTransformMinSimulatedValueParameter", MinimumValue, "Minimum value", "", "")
        ->setDepParValuesList(QString::fromLatin1(normalScore));
    decimal(layout, "mBackTransformMaxSimulatedValueParameter", MaximumValue, "Maximum value", "", "")
        ->setDepParValuesList(QString::fromLatin1(normalScore));
    yesNo(layout, "mBackTransformUseLowerModelParameter", UseLowerTail, "Use lower-tail extrapolation model (power model)")
        ->setDepParValuesList(QString::fromLatin1(normalScore));
    decimal(layout, "mLowerOmegaParameter", LowerOmega, "Power model exponent", "1", "[1, inf)")
        ->setDepParValuesList(QStringLiteral("33,Yes,34,Normal score,39,Yes"));
    yesNo(layout, "mBackTransformUseUpperModelParameter", UseUpperTail, "Use upper-tail extrapolation model")
        ->setDepParValuesList(QString::fromLatin1(normalScore));
    choice(layout, "mBackTransformUpperModelTypeParameter", UpperModelType, "Upper-tail extrapolation model type",
           "Power model,Hyperbolic model", "Power model")
        ->setDepParValuesList(QStringLiteral("33,Yes,34,Normal score,41,Yes"));
    decimal(layout, "mUpperOmegaParameter", UpperOmega, "Power model exponent", "1", "(-inf, 1]")
        ->setDepParValuesList(QStringLiteral("33,Yes,34,Normal score,41,Yes"));
    layout->addStretch(1);

    layout = AddPage(mToolBox, "otherPage", "Other settings", &page);
    for (const auto& time : { std::make_tuple("mStartTimeParameter", int(StartTime), "Start time", TimeParameter::StartTime),
                              std::make_tuple("mEndTimeParameter", int(EndTime), "End time", TimeParameter::EndTime) }) {
        auto* p = Field<TimeParameter>(page, layout, std::get<0>(time), std::get<1>(time), std::get<2>(time));
        p->setUsage(std::get<3>(time));
        p->setAssParIdsList(QStringLiteral("0"));
    }
    yesNo(layout, "mOutputTrendCoeffsParameter", OutputTrendCoefficients, "Output trend coefficients");
    yesNo(layout, "mGenerateMatrixFileParameter", GenerateMatrixFile, "Generate kriging matrix file");
    auto* file = Field<OutputFileParameter>(page, layout, "outputFileParameter", MatrixFile, "Matrix file location");
    file->setFilterString(QStringLiteral("Text files (*.txt)"));
    file->setDepParValuesList(QStringLiteral("47,Yes"));
    Field<StringParameter>(page, layout, "mOutputNameParameter", OutputName, "Output folder name")
        ->setDefaultValue(QStringLiteral("Kriging datasets"));
    layout->addStretch(1);

    layout = AddPage(mToolBox, "reviewPage", "Review settings", &page);
    settingsBrowser = new QTextEdit(page);
    settingsBrowser->setObjectName(QStringLiteral("settingsBrowser"));
    settingsBrowser->setReadOnly(true);
    layout->addWidget(settingsBrowser);
}

void UnivariateKrigingDlg::ConnectControls()
{
    for (DiscretizationSide* side : { &mSource, &mDestination }) {
        const bool source = side == &mSource;
        for (QRadioButton* button : { side->centroids, side->geography, side->points })
            connect(button, &QRadioButton::toggled, this, [this, side, source](bool checked) {
                if (!checked)
                    return;
                SideChanged(*side, source);
                Refresh();
            });
        connect(side->count, QOverload<int>::of(&QSpinBox::valueChanged), this, [this, side, source] {
            side->gridLabel->setText(
                KrigingDialogFrame::GridLabel(SideGeography(source).geoType == GeoProps::Raster, side->count->value(),
                                              PixelAspect(SideGeography(source))));
        });
        for (QSpinBox* box : { side->count, side->maxPoints })
            connect(box, &QSpinBox::editingFinished, this, &UnivariateKrigingDlg::Refresh);
    }
    for (QRadioButton* button : { mSimpleKrigingWithNoSecInfoRadioButton, mOrdinaryKrigingWithNoSecInfoRadioButton,
                                  mTrendKrigingWithNoSecInfoRadioButton })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                NoSecondaryTypeToggled();
        });
    for (QRadioButton* button : { mSimpleKrigingWithSecInfoRadioButton, mDriftKrigingWithSecInfoRadioButton })
        connect(button, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                SecondaryTypeToggled();
        });
    for (int pair = 0; pair < 3; ++pair)
        connect(mDriftPairBoxes[pair], &QCheckBox::toggled, this, [this, pair] { DriftPairToggled(pair); });
}

void UnivariateKrigingDlg::Initialize(const QList<GeoProps>& geographies,
                                      const QMap<int, QMap<int, DatasetProps>>& datasets,
                                      const QMap<int, VariogramModelProps>& variogramModels,
                                      const QVector<MethodParameter>& presets)
{
    connect(mToolBox, &ParameterList::defineNewVariogramModel, this, &UnivariateKrigingDlg::CreateNewVariogramModel);
    connect(mToolBox, &ParameterList::parameterChanged, this, &UnivariateKrigingDlg::processChangedParameter);
    connect(mToolBox, &ParameterList::defineNewSpatialWeightSet, this, &UnivariateKrigingDlg::CreateNewSpatialWeightSet);
    mToolBox->initialize(geographies, datasets, variogramModels, presets);
    mToolBox->dialog = this;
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

CustomMethodParameter* UnivariateKrigingDlg::Par(int id) const
{
    CustomMethodParameter* parameter = mToolBox->findParameter(id);
    if (!parameter)
        throw std::logic_error("par");
    return parameter;
}

bool UnivariateKrigingDlg::YesChosen(int id) const
{
    CustomMethodParameter* parameter = Par(id);
    return parameter->isActive() && parameter->getValueString() == QLatin1String("Yes");
}

int UnivariateKrigingDlg::DatasetId(int id) const { return Par(id)->getDatasetId(); }

double UnivariateKrigingDlg::Decimal(int id) const { return Par(id)->getMethodParameter().decimal; }

int UnivariateKrigingDlg::Integer(int id) const { return int(Par(id)->getMethodParameter().integer); }

QString UnivariateKrigingDlg::Text(int id) const { return Par(id)->getValueString(); }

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

double UnivariateKrigingDlg::PixelAspect(const GeoProps& g)
{
    if (g.columns <= 0 || g.rows <= 0 || g.bounds.height() <= 0)
        return 1.0;
    const double aspect = (g.bounds.width() / g.columns) / (g.bounds.height() / g.rows);
    return aspect > 0 ? aspect : 1.0;
}

void UnivariateKrigingDlg::SideChanged(DiscretizationSide& side, bool source)
{
    const GeoProps geography = SideGeography(source);
    side.Refresh(geography.geoType != GeoProps::Points);
    if (side.Kind() == 3)
        side.gridLabel->setText(KrigingDialogFrame::GridLabel(geography.geoType == GeoProps::Raster,
                                                              side.count->value(), PixelAspect(geography)));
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
    if (points)
        custom->combo()->setCurrentText(QStringLiteral("No"));
    custom->setParameterEnabled(!points);
    Par(source ? SourceCentroidDataset : DestinationCentroidDataset)->setParameterEnabled(!points);
    SideChanged(side, source);
    return geography;
}

void UnivariateKrigingDlg::SourceChanged() { mSearchEllipseView->SetGeography(SideGeographyChanged(true).id); }

// A new source gives the search its start: a quarter of the extent's diagonal, and the global
// mean of the data.
void UnivariateKrigingDlg::SourceDefaults()
{
    const GeoProps geography = SideGeography(true);
    const int dataset = DatasetId(SourceDataset);
    if (dataset >= 0 && geography.id >= 0) {
        const double r = std::hypot(geography.bounds.width(), geography.bounds.height()) / 4;
        static_cast<DecimalParameter*>(Par(MajorRadius))->setValueText(Number(r));
        static_cast<DecimalParameter*>(Par(MinorRadius))->setValueText(Number(r));
        static_cast<DecimalParameter*>(Par(Azimuth))->setValueText(Number(0));
        mSearchEllipseView->SetSearchEllipse(r, r, 0);
    }
    auto* mean = static_cast<DecimalParameter*>(Par(GlobalMean));
    double value = 0;
    if (dataset >= 0 && VELT_GetMean(dataset, 0, VELT_GetDatasetProperties(dataset).timeBounds.startTime, value))
        mean->setValueText(Number(value));
    else
        mean->setValueText(QString());
}

void UnivariateKrigingDlg::DestinationChanged()
{
    Par(MaskDataset)->setParameterEnabled(SideGeographyChanged(false).geoType == GeoProps::Raster);
}

void UnivariateKrigingDlg::UpdateVariogramName()
{
    const bool poisson = Text(PopulationAdjustment) == QLatin1String("Poisson");
    const bool residuals = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 1
        && mSimpleKrigingWithSecInfoRadioButton->isChecked();
    variogramModelParameter->setParName(poisson ? QStringLiteral("Poisson variogram model")
                                                : residuals ? QStringLiteral("Residuals variogram model")
                                                            : QStringLiteral("Variogram model"));
}

void UnivariateKrigingDlg::UpdateEstimatorFlags()
{
    int flags = Text(PopulationAdjustment) == QLatin1String("Poisson") ? VariogramModelParameter::EstimatorType_Poisson
                                                                       : 15;
    if (static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 1
        && mSimpleKrigingWithSecInfoRadioButton->isChecked())
        flags &= VariogramModelParameter::EstimatorType_Residuals;
    variogramModelParameter->setEstimatorType(flags);
}

void UnivariateKrigingDlg::PopulationAdjustmentChanged()
{
    UpdateEstimatorFlags();
    const bool none = Text(PopulationAdjustment) == QLatin1String("None");
    noBackXFormLabel->setVisible(!none);
    auto* back = static_cast<BoolParameter*>(Par(DoBackTransform));
    if (!none && back->combo()->currentText() != QLatin1String("No")) {
        back->combo()->setCurrentText(QStringLiteral("No"));
        mToolBox->processChangedParameter(back);
    }
    back->setParameterEnabled(none);
    UpdateVariogramName();
}

void UnivariateKrigingDlg::EstimationTypeChanged()
{
    const int index = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex();
    if (index != 0 && index != 1)
        throw std::logic_error("Invalid estimation type");
    stackedWidget->setCurrentIndex(index);
    const bool e = index == 0;
    const bool L = mSimpleKrigingWithSecInfoRadioButton->isChecked();
    Par(LocalMean)->setParameterEnabled(!e && L);
    Par(LocalMeanVariance)->setParameterEnabled(!e && L);
    for (int pair = 0; pair < 3; ++pair) {
        const bool on = !e && !L && mDriftPairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    Par(GlobalMean)->setParameterEnabled(e && mSimpleKrigingWithNoSecInfoRadioButton->isChecked());
    Par(TrendComponents)->setParameterEnabled(e && mTrendKrigingWithNoSecInfoRadioButton->isChecked());
    auto* adjustment = static_cast<ComboBoxParameter*>(Par(PopulationAdjustment));
    if (!e && adjustment->getCurrentIndex() > 0) {
        adjustment->setCurrentIndex(0);
        mToolBox->processChangedParameter(adjustment);
        PopulationAdjustmentChanged();
    }
    adjustment->setParameterEnabled(e);
    UpdateVariogramName();
    const bool simple = e ? mSimpleKrigingWithNoSecInfoRadioButton->isChecked() : L;
    variogramModelParameter->setCanUsePowerModels(!simple);
    UpdateEstimatorFlags();
}

void UnivariateKrigingDlg::SearchTypeChanged()
{
    auto* minimum = static_cast<IntegerParameter*>(Par(MinimumObservations));
    auto* maximum = static_cast<IntegerParameter*>(Par(MaximumObservations));
    const int type = static_cast<ComboBoxParameter*>(Par(SearchType))->getCurrentIndex();
    minimum->setParName(QStringLiteral("Minimum observations"));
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
    const bool differ = major != minor;
    azimuth->setParameterEnabled(differ);
    if (!differ)
        azimuth->setValueText(QStringLiteral("0.0"));
}

void UnivariateKrigingDlg::ReferenceDatasetChanged()
{
    const int reference = DatasetId(ReferenceDataset);
    double value = 0;
    auto* minimum = static_cast<DecimalParameter*>(Par(MinimumValue));
    auto* maximum = static_cast<DecimalParameter*>(Par(MaximumValue));
    minimum->setValueText(reference >= 0 && VELT_GetMin(reference, 0, value) ? Number(value) : QString());
    maximum->setValueText(reference >= 0 && VELT_GetMax(reference, 0, value) ? Number(value) : QString());
}

void UnivariateKrigingDlg::UpdateModelDescription()
{
    mVariogramModelSettingsTextEdit->setPlainText(variogramModelParameter->getModelDescription(&VELT_GetIntervalString));
}

void UnivariateKrigingDlg::processChangedParameter(CustomMethodParameter* changed)
{
    if (!mInitialized || !changed)
        return;
    switch (changed->parId) {
    case SourceDataset:
        SourceChanged();
        if (!mRestoring)
            SourceDefaults();
        break;
    case DestinationGeography:
        DestinationChanged();
        break;
    case PopulationAdjustment:
        PopulationAdjustmentChanged();
        break;
    case EstimationType:
        EstimationTypeChanged();
        break;
    case SearchType:
        SearchTypeChanged();
        break;
    case MajorRadius:
    case MinorRadius:
    case Azimuth:
        EllipseChanged();
        break;
    case VariogramModel:
        UpdateModelDescription();
        break;
    case ReferenceDataset:
        ReferenceDatasetChanged();
        break;
    default:
        break;
    }
    Refresh();
}

void UnivariateKrigingDlg::NoSecondaryTypeToggled()
{
    const bool simple = mSimpleKrigingWithNoSecInfoRadioButton->isChecked();
    const bool ordinary = mOrdinaryKrigingWithNoSecInfoRadioButton->isChecked();
    if (!mInitialized)
        return;
    Par(GlobalMean)->setParameterEnabled(simple);
    Par(TrendComponents)->setParameterEnabled(mTrendKrigingWithNoSecInfoRadioButton->isChecked());
    variogramModelParameter->setCanUsePowerModels(!simple);
    auto* adjustment = static_cast<ComboBoxParameter*>(Par(PopulationAdjustment));
    if (!ordinary)
        adjustment->setCurrentIndex(0);
    adjustment->setParameterEnabled(ordinary
                                    && static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 0);
    mToolBox->processChangedParameter(adjustment);
    PopulationAdjustmentChanged();
    Refresh();
}

void UnivariateKrigingDlg::SecondaryTypeToggled()
{
    if (!mInitialized)
        return;
    const bool localMean = mSimpleKrigingWithSecInfoRadioButton->isChecked();
    const bool withInfo = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 1;
    Par(LocalMean)->setParameterEnabled(withInfo && localMean);
    Par(LocalMeanVariance)->setParameterEnabled(withInfo && localMean);
    UpdateEstimatorFlags();
    if (withInfo)
        variogramModelParameter->setCanUsePowerModels(!localMean);
    mDriftKrigingLabel->setVisible(!localMean);
    for (int pair = 0; pair < 3; ++pair) {
        mDriftPairBoxes[pair]->setVisible(!localMean);
        const bool on = withInfo && !localMean && mDriftPairBoxes[pair]->isChecked();
        Par(DriftPair1Source + 2 * pair)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(on);
    }
    UpdateVariogramName();
    Refresh();
}

void UnivariateKrigingDlg::DriftPairToggled(int pair)
{
    const bool anyChecked = mDriftPairBoxes[0]->isChecked() || mDriftPairBoxes[1]->isChecked()
        || mDriftPairBoxes[2]->isChecked();
    // Once any pair is chosen one stays chosen: the first.
    if (!anyChecked) {
        mDriftPairBoxes[0]->setChecked(true);
        return;
    }
    if (!mInitialized)
        return;
    const bool withDrifts = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 1
        && mDriftKrigingWithSecInfoRadioButton->isChecked();
    for (int p = 0; p < 3; ++p) {
        const bool on = withDrifts && mDriftPairBoxes[p]->isChecked();
        Par(DriftPair1Source + 2 * p)->setParameterEnabled(on);
        Par(DriftPair1Source + 2 * p + 1)->setParameterEnabled(on);
    }
    Q_UNUSED(pair);
    Refresh();
}

void UnivariateKrigingDlg::Refresh()
{
    if (!mInitialized)
        return;
    settingsBrowser->setHtml(GetInputSummary().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
    emit mToolBox->updateRunButtonState(IsInputValid());
}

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
    const int index = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex();
    if (index == 0) {
        if (mSimpleKrigingWithNoSecInfoRadioButton->isChecked() && !all({ 12 }))
            return false;
        if (mTrendKrigingWithNoSecInfoRadioButton->isChecked() && !all({ 13 }))
            return false;
        if (!all({ 14 }))
            return false;
    } else if (index == 1) {
        if (mSimpleKrigingWithSecInfoRadioButton->isChecked()) {
            if (!all({ 15, 16 }))
                return false;
        } else {
            bool any = false;
            for (int pair = 0; pair < 3; ++pair)
                if (mDriftPairBoxes[pair]->isChecked()) {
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
    for (int id = 23; id <= 33; ++id)
        if (!Acceptable(list, id))
            return false;
    if (YesChosen(DoBackTransform)) {
        if (!all({ 34 }))
            return false;
        if (Text(BackTransformFunction) == QLatin1String("Normal score") && !all({ 35, 36, 37, 38 }))
            return false;
        if (!all({ 39 }) || (YesChosen(UseLowerTail) && !all({ 40 })) || !all({ 41 }))
            return false;
        if (YesChosen(UseUpperTail) && !all({ 42, 43 }))
            return false;
    }
    return all({ 44, 45, 46, 47, 48, 49 });
}

QString UnivariateKrigingDlg::GetInputSummary() const
{
    using KrigingDialogFrame::Line;
    const ParameterList& list = *mToolBox;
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
    const int index = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex();
    if (index == 0) {
        if (mSimpleKrigingWithNoSecInfoRadioButton->isChecked())
            text += QStringLiteral(" Kriging type: Simple\n") + Line(list, GlobalMean);
        else if (mOrdinaryKrigingWithNoSecInfoRadioButton->isChecked())
            text += QStringLiteral(" Kriging type: Ordinary\n");
        else
            text += QStringLiteral(" Kriging type: Trend\n") + Line(list, TrendComponents);
        text += Line(list, Factorial);
    } else if (index == 1) {
        if (mSimpleKrigingWithSecInfoRadioButton->isChecked()) {
            text += QStringLiteral(" Kriging type: Simple, with local mean\n") + lines(15, 16);
        } else {
            text += QStringLiteral(" Kriging type: External drifts\n Drift datasets: ");
            bool any = false;
            for (int pair = 0; pair < 3; ++pair)
                if (mDriftPairBoxes[pair]->isChecked()) {
                    any = true;
                    text += QStringLiteral("  ") + Par(DriftPair1Source + 2 * pair)->getValueString()
                        + QStringLiteral(" and ") + Par(DriftPair1Source + 2 * pair + 1)->getValueString()
                        + QLatin1Char('\n');
                }
            if (!any)
                text += unspecified;
        }
    } else {
        throw std::logic_error("Invalid estimation type");
    }
    text += lines(23, 33);
    if (YesChosen(DoBackTransform)) {
        text += Line(list, BackTransformFunction);
        if (Text(BackTransformFunction) == QLatin1String("Normal score")) {
            text += lines(35, 39);
            if (YesChosen(UseLowerTail))
                text += Line(list, LowerOmega);
            text += Line(list, UseUpperTail);
            if (YesChosen(UseUpperTail))
                text += lines(42, 43);
        }
    }
    return text + lines(44, 49);
}

KrigingArguments UnivariateKrigingDlg::ReadArguments() const
{
    KrigingArguments a;
    const GeoProps source = SideGeography(true);
    const GeoProps destination = SideGeography(false);
    a.srcDatasetId = DatasetId(SourceDataset);
    a.srcCustomCentroids = YesChosen(SourceCustomCentroids);
    a.srcCentroidPointDataset = a.srcCustomCentroids ? DatasetId(SourceCentroidDataset) : -1;
    a.srcDiscScheme = source.geoType == GeoProps::Points ? 0 : mSource.Kind();
    a.srcDiscGeography = a.srcDiscScheme == 2 ? mSource.geographyParameter->getGeographyId() : -1;
    a.srcDiscPointLimit = a.srcDiscScheme == 2 ? mSource.maxPoints->value() : 0;
    a.srcDiscWeightDataset = a.srcDiscScheme == 2 ? mSource.weightParameter->getDatasetId() : -1;
    a.srcRandomPointCount = a.srcDiscScheme == 3 ? mSource.count->value() : 0;
    a.destGeographyId = destination.id;
    a.maskDatasetId = -1;
    a.destCustomCentroids = YesChosen(DestinationCustomCentroids);
    a.destCentroidPointDataset = a.destCustomCentroids ? DatasetId(DestinationCentroidDataset) : -1;
    a.destDiscScheme = destination.geoType == GeoProps::Points ? 0 : mDestination.Kind();
    a.destDiscGeography = a.destDiscScheme == 2 ? mDestination.geographyParameter->getGeographyId() : -1;
    a.destDiscPointLimit = a.destDiscScheme == 2 ? mDestination.maxPoints->value() : 0;
    a.destDiscWeightDataset = a.destDiscScheme == 2 ? mDestination.weightParameter->getDatasetId() : -1;
    a.destRandomPointCount = a.destDiscScheme == 3 ? mDestination.count->value() : 0;
    a.populationAdjustment = static_cast<ComboBoxParameter*>(Par(PopulationAdjustment))->getCurrentIndex();
    a.populationDatasetId = DatasetId(PopulationDataset);
    a.populationDenominator = Integer(PopulationDenominator);
    a.estimationType = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex();
    if (a.estimationType == 0)
        a.basicKrigingType = mSimpleKrigingWithNoSecInfoRadioButton->isChecked() ? 0
            : mOrdinaryKrigingWithNoSecInfoRadioButton->isChecked()             ? 1
                                                                                : 2;
    else if (a.estimationType == 1)
        a.basicKrigingType = mSimpleKrigingWithSecInfoRadioButton->isChecked() ? 0 : 1;
    else
        throw std::logic_error("Invalid estimation type");
    const bool without = a.estimationType == 0;
    a.globalMean = without && a.basicKrigingType == 0 ? Decimal(GlobalMean) : 0.0;
    if (without && a.basicKrigingType == 2) {
        const QList<int> checked
            = static_cast<CheckableComboBoxParameter*>(Par(TrendComponents))->combo()->checkedIndexes();
        bool* terms[] = { &a.trendX, &a.trendY, &a.trendXX, &a.trendXY, &a.trendYY };
        for (int i = 0; i < 5; ++i)
            *terms[i] = checked.contains(i);
    }
    a.factorial = without && YesChosen(Factorial);
    a.useExternalDrifts = a.basicKrigingType;
    const bool localMean = !without && a.basicKrigingType == 0;
    a.localMeanDatasetId = localMean ? DatasetId(LocalMean) : -1;
    a.localMeanVarianceDatasetId = localMean ? DatasetId(LocalMeanVariance) : -1;
    for (int pair = 0; pair < 3; ++pair) {
        const bool on = !without && a.basicKrigingType == 1 && mDriftPairBoxes[pair]->isChecked();
        a.srcDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair) : -1;
        a.destDrift[pair] = on ? DatasetId(DriftPair1Source + 2 * pair + 1) : -1;
    }
    a.variogramModelId = variogramModelParameter->getCurrentModelProps().id;
    a.useWeightSet = false;
    a.weightSetId = -1;
    a.searchType = static_cast<ComboBoxParameter*>(Par(SearchType))->getCurrentIndex();
    a.minObservations = Integer(MinimumObservations);
    a.maxObservations = Integer(MaximumObservations);
    a.distanceMetric = 0;
    a.majorRadius = Decimal(MajorRadius);
    a.minorRadius = Decimal(MinorRadius);
    a.azimuth = Decimal(Azimuth);
    a.backTransform = YesChosen(DoBackTransform);
    a.backTransformFunction = static_cast<ComboBoxParameter*>(Par(BackTransformFunction))->combo()->currentText();
    a.btReferenceDatasetId = DatasetId(ReferenceDataset);
    a.btWeightDatasetId = DatasetId(BackTransformWeight);
    a.minSimulatedValue = Decimal(MinimumValue);
    a.maxSimulatedValue = Decimal(MaximumValue);
    a.useLowerTail = YesChosen(UseLowerTail);
    a.lowerTailExponent = Decimal(LowerOmega);
    a.useUpperTail = YesChosen(UseUpperTail);
    a.upperTailType = static_cast<ComboBoxParameter*>(Par(UpperModelType))->getCurrentIndex();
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

bool UnivariateKrigingDlg::Run()
{
    const qint64 start = static_cast<TimeParameter*>(Par(StartTime))->getTime();
    const qint64 end = static_cast<TimeParameter*>(Par(EndTime))->getTime();
    if (start > end) {
        QMessageBox::warning(nullptr, QStringLiteral("Invalid parameters"),
                             QStringLiteral("The start time can't be greater than the end time"));
        return false;
    }
    VELT_AddToLog(QStringLiteral("Univariate Kriging method invoked on %1.\n")
                      .arg(QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss")))
                  + GetInputSummary());
    const KrigingArguments arguments = ReadArguments();
    const GeoProps source = SideGeography(true);
    if (source.geoType == GeoProps::Raster && arguments.majorRadius > 0) {
        const double k = arguments.minorRadius / arguments.majorRadius;
        const double needed = source.pixelWidth
            * MinimumSearchRadius(arguments.maxObservations, arguments.azimuth * M_PI / 180, k);
        if (needed > arguments.majorRadius
            && QMessageBox::warning(nullptr, QStringLiteral("Search ellipse parameters"),
                                    QStringLiteral("Warning: the search ellipse doesn't enclose sufficient area to "
                                                   "reach the desired number of nearest neighbors in all locations.  "
                                                   "Continue?"),
                                    QMessageBox::Ok | QMessageBox::Cancel)
                != QMessageBox::Ok)
            return false;
    }
    const VariogramModelProps model = VELT_GetVariogramModelProperties(arguments.srcDatasetId, arguments.variogramModelId);
    emit mToolBox->updateRunButtonState(false);
    const bool completed = KrigingDialogFrame::GuardedCall(runTexts, [&] {
        MethodReport report;
        if (!engine(arguments, &model, &report))
            return false;
        QMessageBox::warning(nullptr, QStringLiteral("Method completed"),
                             QStringLiteral("Univariate kriging completed.  See the Log view for more information"));
        return true;
    });
    emit mToolBox->updateRunButtonState(true);
    VELT_AddToLog(QString(80, QLatin1Char('-')) + QLatin1Char('\n'));
    return completed;
}

void UnivariateKrigingDlg::OnGeographyChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                              int change)
{
    mToolBox->geographiesChanged(geography, datasets, change);
}

void UnivariateKrigingDlg::OnDatasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int change)
{
    mToolBox->datasetsChanged(geographyId, datasets, change);
}

void UnivariateKrigingDlg::OnWeightSetChanged(const GeoProps& geography) { mToolBox->weightSetsChanged(geography); }

void UnivariateKrigingDlg::OnVariogramModelChanged(const DatasetProps& dataset)
{
    mToolBox->variogramModelsChanged(dataset);
    const QList<CustomMethodParameter*>& associated = variogramModelParameter->associatedParameters();
    if (associated.isEmpty())
        throw std::logic_error("assPars.size()");
    auto* sourcePar = qobject_cast<DatasetParameter*>(associated.first());
    if (!sourcePar)
        throw std::logic_error("dspar");
    if (sourcePar->getDatasetId() == int(dataset.id))
        UpdateModelDescription();
}

void UnivariateKrigingDlg::CreateNewVariogramModel(int datasetId)
{
    const bool poisson = Text(PopulationAdjustment) == QLatin1String("Poisson");
    int flags = 15;
    if (poisson)
        flags = VariogramModelParameter::EstimatorType_Poisson;
    else if (static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 1
             && mSimpleKrigingWithSecInfoRadioButton->isChecked())
        flags = VariogramModelParameter::EstimatorType_Residuals;
    const bool adjusted = Text(PopulationAdjustment) != QLatin1String("None");
    const int kind = mSource.Kind();
    const int discGeography = kind == 2 ? mSource.geographyParameter->getGeographyId() : -1;
    const int scheme = kind == 1 ? 0 : kind == 2 ? (discGeography >= 0 ? 1 : 0) : 2;
    const bool simple = static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex() == 0
        ? mSimpleKrigingWithNoSecInfoRadioButton->isChecked()
        : mSimpleKrigingWithSecInfoRadioButton->isChecked();
    VELT_ShowVariogramModelDialog(QStringLiteral("Variogram model"), datasetId,
                                  YesChosen(SourceCustomCentroids) ? DatasetId(SourceCentroidDataset) : -1, flags,
                                  adjusted ? DatasetId(PopulationDataset) : -1,
                                  adjusted ? Integer(PopulationDenominator) : 1, scheme, discGeography,
                                  kind == 2 ? mSource.weightParameter->getDatasetId() : -1,
                                  kind == 2 ? mSource.maxPoints->value() : 0, kind == 3 ? mSource.count->value() : 20,
                                  false, !simple);
}

void UnivariateKrigingDlg::CreateNewSpatialWeightSet(int geographyId, bool requiresEgo, bool allowEgoSpecification)
{
    VELT_ShowSpatialWeightSetDialog(geographyId, requiresEgo, allowEgoSpecification);
}

void UnivariateKrigingDlg::SaveSettings(QDataStream& stream) const
{
    KrigingDialogFrame::CommonSettings s;
    s.sourceKind = mSource.Kind();
    s.sourceLimit = mSource.maxPoints->value();
    s.sourceCount = mSource.count->value();
    s.destinationKind = mDestination.Kind();
    s.destinationLimit = mDestination.maxPoints->value();
    s.destinationCount = mDestination.count->value();
    s.typeWithout = mSimpleKrigingWithNoSecInfoRadioButton->isChecked() ? 0
        : mOrdinaryKrigingWithNoSecInfoRadioButton->isChecked()         ? 1
                                                                        : 2;
    s.typeWith = mSimpleKrigingWithSecInfoRadioButton->isChecked() ? 0 : 1;
    KrigingDialogFrame::WriteCommon(stream, s);
    if (s.typeWith == 1)
        for (QCheckBox* box : mDriftPairBoxes)
            stream << quint8(box->isChecked());
    stream << qint32(1);
    mToolBox->saveSettings(stream);
}

bool UnivariateKrigingDlg::RestoreSettings(QDataStream& stream, int version)
{
    // A damaged record is refused with its reason in the log; the host then says that the tab's
    // settings could not be restored, and the rest of the project is read on.
    try {
        return Restore(stream, version);
    } catch (const std::logic_error& error) {
        VELT_AddToLog(QStringLiteral("<b>Univariate kriging:</b> %1\n").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

bool UnivariateKrigingDlg::Restore(QDataStream& stream, int version)
{
    const KrigingDialogFrame::CommonSettings s = KrigingDialogFrame::ReadCommon(stream);
    if (stream.status() != QDataStream::Ok)
        return false;
    if (s.typeWith != 0 && s.typeWith != 1)
        throw std::logic_error("Invalid kriging type");
    mSource.SetKind(s.sourceKind);
    mSource.maxPoints->setValue(s.sourceLimit);
    mSource.count->setValue(s.sourceCount);
    mDestination.SetKind(s.destinationKind);
    mDestination.maxPoints->setValue(s.destinationLimit);
    mDestination.count->setValue(s.destinationCount);
    QRadioButton* without[] = { mSimpleKrigingWithNoSecInfoRadioButton, mOrdinaryKrigingWithNoSecInfoRadioButton,
                                mTrendKrigingWithNoSecInfoRadioButton };
    without[s.typeWithout]->setChecked(true);
    (s.typeWith == 0 ? mSimpleKrigingWithSecInfoRadioButton : mDriftKrigingWithSecInfoRadioButton)->setChecked(true);
    if (s.typeWith == 1) {
        for (QCheckBox* box : mDriftPairBoxes) {
            quint8 checked = 0;
            stream >> checked;
            const QSignalBlocker block(box);
            box->setChecked(checked != 0);
        }
    } else {
        for (int pair = 0; pair < 3; ++pair) {
            const QSignalBlocker block(mDriftPairBoxes[pair]);
            mDriftPairBoxes[pair]->setChecked(false);
            Par(DriftPair1Source + 2 * pair)->setParameterEnabled(false);
            Par(DriftPair1Source + 2 * pair + 1)->setParameterEnabled(false);
        }
    }
    qint32 closing = 0;
    stream >> closing;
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
    stackedWidget->setCurrentIndex(static_cast<ComboBoxParameter*>(Par(EstimationType))->getCurrentIndex());
    noBackXFormLabel->setVisible(Text(PopulationAdjustment) != QLatin1String("None"));
    SourceChanged();
    DestinationChanged();
    EstimationTypeChanged();
    SecondaryTypeToggled();
    mSearchEllipseView->SetSearchEllipse(Decimal(MinorRadius), Decimal(MajorRadius), Decimal(Azimuth));
    Refresh();
    return restored;
}
