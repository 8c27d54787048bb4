/*
 * Lets the user choose how objects are split into points and searches for the point model whose
 * regularized values fit the empirical variogram. The choice of scheme, weight dataset and
 * interval feeds UpdateTimeIntervals, which lays out one model per interval; the slider position
 * is an index into that map's keys. Changed options mark the discretization as stale, and the
 * calculations renew it through UpdateDiscretization before they regularize or deconvolve. Results
 * go into mDeconvolutionModels, from there to the dialog by HandModelsToDialog, and for the
 * current interval also to the plot and the parameter widget.
 */
#include "variogram/VariogramDeconvolutionTabWidget.h"

#include "CheckableComboBox.h"
#include "ControllerBase.h"
#include "GeoProps.h"
#include "MDataSource.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "variogram/DiscretizationPointsExport.h"
#include "VariogramDeconvolution.h"
#include "VariogramDiscretization.h"
#include "variogram/VariogramModelDlg.h"
#include "variogram/VariogramModelIntervals.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "variogram/VariogramProgressStrip.h"
#include "variogram/VariogramSeries.h"
#include "pluginapi/RasterAPI.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

const char* const VariogramDeconvolutionTabWidget::regularizationCanceledTitle = "Regularization canceled";
const char* const VariogramDeconvolutionTabWidget::regularizingText = "Calculating regularized values:";
const char* const VariogramDeconvolutionTabWidget::regularizationCanceledText =
    "Calculation of the regularized values was terminated before all the block pairs were examined.";

namespace {

const char* const taskPhrase = "in the variogram model dialog";
const char* const modelsProgressText = "Calculating deconvolution models:";
const char* const plotValuesProgressText = "Calculating deconvolution plot values...";

// Slots pass their work through here, so an error raised inside is dealt with by
// ErrorReporting::RunCommand under the phrase that names the dialog. Calls may nest: Refresh runs
// guarded and calls PlotChangedSlot, which guards itself again.
void Guarded(const std::function<void()>& work) { ErrorReporting::RunCommand(QString::fromLatin1(taskPhrase), work); }

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

// Percentages of a range: a missing centroid model is fitted in the first part of an interval's
// share, and the plot values are computed in the first part of a search's.
constexpr int centroidFitPart = 20;
// The parts nest. If an interval owns 25 to 50 of the bar and first needs a centroid fit, the fit
// gets 25 to 30, the search 30 to 50, and the plot values within the search the first tenth of
// that, 30 to 32.
constexpr int plotValuesPart = 10;

// Consecutive parts of the dialog's current progress range, one step after another, so that a step
// that fills its own part is not followed by one that starts the range again.
class ProgressParts
{
public:
    // The push here and the pop in the destructor form a pair, so the enclosing range comes back
    // on an early return or an exception as well. Copying is ruled out because a copy would pop a
    // second time.
    explicit ProgressParts(VariogramModelDlg* dialog) : mDialog(dialog) { mDialog->PushProgressSection(); }
    ~ProgressParts() { mDialog->PopProgressSection(); }
    ProgressParts(const ProgressParts&) = delete;
    ProgressParts& operator=(const ProgressParts&) = delete;
    void Part(int low, int high) { mDialog->SetProgressSection(low, high); }

private:
    VariogramModelDlg* mDialog;
};

RegularizationGrid GridOf(const MGeoData* geography)
{
    return VariogramFunctions::GridOfGeography(geography->GetProperties());
}

bool IsRaster(const MGeoData* geography) { return geography->GetProperties().geoType == GeoProps::Raster; }

// The text of the grid a pixel of width / height ratio r gets for the point count.
QString GridText(double ratio, int count)
{
    // The unrounded sides multiply to the count and have the pixel's proportions; both are cut to
    // whole numbers and kept at 1 or more. A ratio of 2 with 50 points gives 10 by 5, a ratio of 1
    // with 20 points gives 4 by 4, so the grid may hold fewer points than asked.
    const int m = std::max(1, int(std::sqrt(count * ratio) + 1e-15));
    const int n = std::max(1, int(std::sqrt(count / ratio) + 1e-15));
    return QString::asprintf("(%d by %d grid)", m, n);
}

QString StampText(const TimeStamp& stamp, const MGeoData* geography)
{
    return stamp.toString(geography->GetTheTimeFormat(), "d MMM yyyy", "hh:mm:ss");
}

} // namespace

// BuildForm comes first because the lines after it use the widgets it creates. The three items of
// the show list are addressed elsewhere by their positions: 0 for regularized values, 1 for
// centroid values and 2 for the deconvolution model.
VariogramDeconvolutionTabWidget::VariogramDeconvolutionTabWidget() : QWidget(nullptr)
{
    BuildForm();
    mShowPlotItemsCombo->addCheckableItem(QStringLiteral("Regularized model values"), true, 0);
    mShowPlotItemsCombo->addCheckableItem(QStringLiteral("Centroid model values"), true, 1);
    mShowPlotItemsCombo->addCheckableItem(QStringLiteral("Deconvolution model"), true, 2);
    mDeconvolutionModelParsWidget->mModelGroupBox->setTitle(QStringLiteral("Deconvolution model parameters"));
    // A deconvolution always starts from a given nugget.
    mFittingSpecs.specifyNugget = true;
    mFittingSpecs.nugget = 0.0;
    mTimeChangeTimer = new QTimer(this);
    // Single shot, so that a restart by the slider puts off the one pending timeout instead of
    // adding another.
    mTimeChangeTimer->setSingleShot(true);
    connect(mTimeChangeTimer, &QTimer::timeout, this, &VariogramDeconvolutionTabWidget::timeChangeDone);
}

VariogramDeconvolutionTabWidget::~VariogramDeconvolutionTabWidget() = default;

// Creates and lays out the widgets and then connects them; what depends on the geography or the
// dialog waits for Initialize. Widgets and layouts belong to the tab through their parents.
void VariogramDeconvolutionTabWidget::BuildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(790, 476);
    auto* timeRow = new QHBoxLayout;
    mDeconvolutionTimeIntervalSlider = new QSlider(Qt::Horizontal, this);
    // This range is a placeholder: UpdateTimeIntervals sets it to the number of models.
    mDeconvolutionTimeIntervalSlider->setMaximum(16777215);
    mDeconvolutionTimeIntervalSlider->setPageStep(5);
    mDeconvolutionTimeIntervalLineEdit = new QLineEdit(this);
    mDeconvolutionTimeIntervalLineEdit->setReadOnly(true);
    timeRow->addWidget(new QLabel(QStringLiteral("Current time interval:"), this));
    timeRow->addWidget(mDeconvolutionTimeIntervalSlider, 1);
    timeRow->addWidget(mDeconvolutionTimeIntervalLineEdit);

    mYAxisDeconvolutionPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mYAxisDeconvolutionPlotLabelFrame->setFixedWidth(20);
    mYAxisDeconvolutionPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mDeconvolutionPlotFrame = new VariogramPlotFrame(this);
    mDeconvolutionPlotFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mDeconvolutionPlotFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    mDeconvolutionPlotFrame->setLineWidth(2);
    mXAxisDeconvolutionPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mXAxisDeconvolutionPlotLabelFrame->setFixedHeight(20);
    mXAxisDeconvolutionPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* plotGrid = new QGridLayout;
    plotGrid->addWidget(mYAxisDeconvolutionPlotLabelFrame, 0, 0);
    plotGrid->addWidget(mDeconvolutionPlotFrame, 0, 1);
    plotGrid->addWidget(mXAxisDeconvolutionPlotLabelFrame, 1, 1);

    auto* showRow = new QHBoxLayout;
    mShowPlotItemsCombo = new CheckableComboBox(this);
    mDeconvolutionAngleDisplayCombo = new QComboBox(this);
    mDeconvolutionAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    showRow->addWidget(new QLabel(QStringLiteral("Show"), this));
    showRow->addWidget(mShowPlotItemsCombo);
    showRow->addWidget(new QLabel(QStringLiteral("Display:"), this));
    showRow->addWidget(mDeconvolutionAngleDisplayCombo);
    showRow->addStretch();

    mDiscretizationGroupBox = new QGroupBox(QStringLiteral("Discretization options"), this);
    mDiscretizationGroupBox->setFixedHeight(200);
    mDiscretizationByCentroidsRadioButton =
        new QRadioButton(QStringLiteral("Centroids (no deconvolution necessary)"), mDiscretizationGroupBox);
    mDiscretizationByCentroidsRadioButton->setChecked(true);
    mDiscretizationByGeographyRadioButton =
        new QRadioButton(QStringLiteral("Discretization geography:"), mDiscretizationGroupBox);
    mDiscretizationGeographyComboBox = new QComboBox(mDiscretizationGroupBox);
    mDiscretizationMaxPointCountSpinBox = new QSpinBox(mDiscretizationGroupBox);
    // Zero is shown as "no maximum" and is a valid choice here, unlike in the random point field
    // below.
    mDiscretizationMaxPointCountSpinBox->setRange(0, 1000);
    mDiscretizationMaxPointCountSpinBox->setValue(0);
    mDiscretizationMaxPointCountSpinBox->setMinimumWidth(80);
    mDiscretizationMaxPointCountSpinBox->setSpecialValueText(QStringLiteral("no maximum"));
    mDiscretizationWeightDatasetComboBox = new QComboBox(mDiscretizationGroupBox);
    mDiscretizationByPointsRadioButton =
        new QRadioButton(QStringLiteral("Random points per polygon/pixel:"), mDiscretizationGroupBox);
    mDiscretizationRandomPointCountSpinBox = new QSpinBox(mDiscretizationGroupBox);
    // Zero is shown as "specify" and means that no count has been chosen:
    // IsDiscretizationSpecified then answers false, and the best fit and export stay disabled.
    mDiscretizationRandomPointCountSpinBox->setRange(0, 1000);
    mDiscretizationRandomPointCountSpinBox->setSingleStep(10);
    mDiscretizationRandomPointCountSpinBox->setValue(20);
    mDiscretizationRandomPointCountSpinBox->setSpecialValueText(QStringLiteral("specify"));
    mGridPointsLabel = new QLabel(QStringLiteral("(m by n grid)"), mDiscretizationGroupBox);
    mExportDiscretizationPointsButton =
        new QPushButton(QStringLiteral("Export discretization points"), mDiscretizationGroupBox);
    auto* options = new QGridLayout(mDiscretizationGroupBox);
    options->addWidget(mDiscretizationByCentroidsRadioButton, 0, 0, 1, 2);
    options->addWidget(mDiscretizationByGeographyRadioButton, 1, 0);
    options->addWidget(mDiscretizationGeographyComboBox, 1, 1);
    options->addWidget(new QLabel(QStringLiteral("Maximum point count:"), mDiscretizationGroupBox), 1, 2);
    options->addWidget(mDiscretizationMaxPointCountSpinBox, 1, 3);
    options->addWidget(new QLabel(QStringLiteral("Weight dataset:"), mDiscretizationGroupBox), 2, 0);
    options->addWidget(mDiscretizationWeightDatasetComboBox, 2, 1, 1, 3);
    options->addWidget(mDiscretizationByPointsRadioButton, 3, 0);
    options->addWidget(mDiscretizationRandomPointCountSpinBox, 3, 1);
    options->addWidget(mGridPointsLabel, 3, 2);
    options->addWidget(mExportDiscretizationPointsButton, 4, 0, 1, 2);

    auto* left = new QVBoxLayout;
    left->addLayout(timeRow);
    left->addLayout(plotGrid, 1);
    left->addLayout(showRow);
    left->addWidget(mDiscretizationGroupBox);
    mDeconvolutionModelParsWidget = new VariogramModelParametersWidget(this);
    mDeconvolutionModelParsWidget->setFixedWidth(280);
    mRecalculateRegValuesButton = new QPushButton(QStringLiteral("Recalculate regularization values"), this);
    auto* right = new QVBoxLayout;
    right->addWidget(mDeconvolutionModelParsWidget, 1);
    right->addWidget(mRecalculateRegValuesButton);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // Connected after the starting values are set, since those setters emit too. The slots reach
    // for mModelDlg, which is not set until Initialize, and the slider's slot for a timer that the
    // constructor creates only after this method.
    connect(mDiscretizationByCentroidsRadioButton, &QRadioButton::toggled, this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationByCentroidsRadioButton_toggled);
    connect(mDiscretizationByGeographyRadioButton, &QRadioButton::toggled, this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationByGeographyRadioButton_toggled);
    connect(mDiscretizationByPointsRadioButton, &QRadioButton::toggled, this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationByPointsRadioButton_toggled);
    connect(mDeconvolutionTimeIntervalSlider, &QSlider::valueChanged, this,
            &VariogramDeconvolutionTabWidget::on_mDeconvolutionTimeIntervalSlider_valueChanged);
    connect(mShowPlotItemsCombo, &CheckableComboBox::checkStateChanged, this,
            &VariogramDeconvolutionTabWidget::on_mShowPlotItemsCombo_checkStateChanged);
    // The combos are heard through activated, which Qt emits for a user's choice and not for
    // setCurrentIndex. Filling a combo or selecting an entry from code therefore does not start
    // the handlers.
    connect(mDeconvolutionAngleDisplayCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramDeconvolutionTabWidget::on_mDeconvolutionAngleDisplayCombo_activated);
    connect(mDiscretizationGeographyComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationGeographyComboBox_activated);
    connect(mDiscretizationWeightDatasetComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationWeightDatasetComboBox_activated);
    connect(mDiscretizationMaxPointCountSpinBox, &QSpinBox::editingFinished, this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationMaxPointCountSpinBox_editingFinished);
    connect(mDiscretizationRandomPointCountSpinBox, &QSpinBox::editingFinished, this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationRandomPointCountSpinBox_editingFinished);
    // valueChanged keeps the grid text and the fit button in step while the user types or steps;
    // the costlier reset of the results waits for editingFinished.
    connect(mDiscretizationRandomPointCountSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &VariogramDeconvolutionTabWidget::on_mDiscretizationRandomPointCountSpinBox_valueChanged);
    connect(mExportDiscretizationPointsButton, &QPushButton::clicked, this,
            &VariogramDeconvolutionTabWidget::on_mExportDiscretizationPointsButton_clicked);
    connect(mRecalculateRegValuesButton, &QPushButton::clicked, this,
            &VariogramDeconvolutionTabWidget::on_mRecalculateRegValuesButton_clicked);
}

// To be called once, before the tab is shown: a second call would connect the signals again, so
// that each slot ran twice, and would add the geographies to the combo a second time.
void VariogramDeconvolutionTabWidget::Initialize(VariogramModelDlg* dialog, MGeoData* geography,
                                                 const QMap<int, MGeoData*>& geographies)
{
    mModelDlg = dialog;
    // The frame only shows what the tab hands it: it computes nothing of its own.
    VariogramPlotFrame* plot = mDeconvolutionPlotFrame;
    plot->mShowModel = true;
    plot->mShowValues = true;
    plot->mShowRegularizedValues = false;
    plot->mShowSecondModel = false;
    plot->mShowVarianceLine = false;
    plot->mXLabelFrame = mXAxisDeconvolutionPlotLabelFrame;
    plot->mYLabelFrame = mYAxisDeconvolutionPlotLabelFrame;
    mDeconvolutionModelParsWidget->mPlotFrame = plot;
    connect(mDeconvolutionModelParsWidget, &VariogramModelParametersWidget::ModelChangedSignal, this,
            &VariogramDeconvolutionTabWidget::DeconvolutionModelChangedSlot);
    connect(mDeconvolutionModelParsWidget->mCalculateBestFitButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { CalculateBestDeconvolutionModelSlot(true); }); });
    // The dialog's own plot supplies the empirical variogram; each change there is copied into
    // this tab's frame.
    connect(dialog->mPlotWidget->mPlotFrame, &VariogramPlotFrame::PlotChangedSignal, this,
            &VariogramDeconvolutionTabWidget::PlotChangedSlot);

    mGeoData = geography;
    mGeographies = geographies;
    // The first entry is a placeholder with id -1. It is removed as soon as a geography is chosen,
    // and IsDiscretizationSpecified reads the first entry's id to learn whether that has happened.
    mDiscretizationGeographyComboBox->addItem(QStringLiteral("<specify>"), -1);
    for (auto it = geographies.cbegin(); it != geographies.cend(); ++it) {
        // Left out are empty map entries, line geographies and the geography that is itself being
        // discretized.
        if (!it.value() || it.value() == geography || it.value()->GetProperties().geoType == GeoProps::Lines)
            continue;
        mDiscretizationGeographyComboBox->addItem(it.value()->GetName(), it.key());
    }
    mDiscretizationGeographyComboBox->setCurrentIndex(0);

    mXAxisDeconvolutionPlotLabelFrame->orientation = 0;
    mXAxisDeconvolutionPlotLabelFrame->title = QStringLiteral("|h|");
    mXAxisDeconvolutionPlotLabelFrame->titleFont = LabelFont();
    mYAxisDeconvolutionPlotLabelFrame->orientation = 1;
    mYAxisDeconvolutionPlotLabelFrame->title = QStringLiteral("g");
    mYAxisDeconvolutionPlotLabelFrame->titleFont = QFont(QStringLiteral("Symbol"), 12);
    mDiscretizationByPointsRadioButton->setText(IsRaster(geography)
                                                    ? QStringLiteral("Grid points per pixel:")
                                                    : QStringLiteral("Randomly generated points per polygon:"));
    mGridPointsLabel->clear();
    mDeconvolutionModelParsWidget->setEnabled(!mDiscretizationByCentroidsRadioButton->isChecked());
    // The tab opens with centroids chosen, where none of these controls has an effect. The
    // handlers of the radio buttons enable them as a scheme is chosen.
    for (QWidget* widget : std::initializer_list<QWidget*> {
             mShowPlotItemsCombo, mDiscretizationGeographyComboBox, mDiscretizationMaxPointCountSpinBox,
             mDiscretizationWeightDatasetComboBox, mDiscretizationRandomPointCountSpinBox, mRecalculateRegValuesButton,
             mExportDiscretizationPointsButton })
        widget->setEnabled(false);
}

void VariogramDeconvolutionTabWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Guarded([this] { Refresh(); });
}

// Runs at each showing. The models come first, because SetTime looks for its interval among the
// keys they produce, and the time comes last.
void VariogramDeconvolutionTabWidget::Refresh()
{
    // The dialog's models, times and empirical values as they stand now.
    mDiscretizationGroupBox->setEnabled(mModelDlg->mCurrentDatasetId != -1);
    SetCentroidModels(mModelDlg->GetCentroidModels());
    const VariogramPlotFrame* dialogPlot = mModelDlg->mPlotWidget->mPlotFrame;
    if (!dialogPlot->mBins.isEmpty() && !dialogPlot->mAngles.isEmpty() && !dialogPlot->mValues.isEmpty()
        && !dialogPlot->mBinCounts.isEmpty())
        PlotChangedSlot(dialogPlot->mBins, dialogPlot->mAngles, dialogPlot->mValues, dialogPlot->mBinCounts);
    const TimeStamp current = mModelDlg->GetCurrentTimeStamp();
    if (current.isValid())
        SetTime(current.timeInInterval());
}

// The model curve is recalculated only while the frame's values are current; with stale values
// just the update is requested.
void VariogramDeconvolutionTabWidget::RedrawPlot()
{
    if (!mDeconvolutionPlotFrame->mValuesStale)
        mDeconvolutionPlotFrame->CalculateModelCurve();
    mDeconvolutionPlotFrame->PostPixmapUpdateEvent();
    mDeconvolutionPlotFrame->update();
}

// Fills the list with zeros rather than leaving it empty, angle after angle and bin after bin
// within each. With 10 bins, entry 13 is angle 1, bin 3; a bin from 0 to 100 gets the pair (50,
// 0). CalculateRegularizedModelValues finds the angle by dividing the index by the number of bins,
// so this order must stay.
void VariogramDeconvolutionTabWidget::ClearRegularizedValues()
{
    VariogramPlotFrame* plot = mDeconvolutionPlotFrame;
    plot->mRegularizedValues.clear();
    const int bins = plot->mBins.size();
    for (int i = 0; i < plot->mAngles.size(); ++i)
        for (int k = 0; k < bins; ++k)
            plot->mRegularizedValues.append({ (plot->mBins.at(k).first + plot->mBins.at(k).second) / 2.0, 0.0 });
    RedrawPlot();
}

// With centroids there is nothing regularized and no separate point model to show, so both are off
// whatever the list says. Otherwise items 0 and 2 decide; item 1 is not touched here.
void VariogramDeconvolutionTabWidget::SetPlotSwitchesFromCentroidButton()
{
    const bool deconvolving = !mDiscretizationByCentroidsRadioButton->isChecked();
    mDeconvolutionPlotFrame->mShowRegularizedValues = deconvolving && mShowPlotItemsCombo->isChecked(0);
    mDeconvolutionPlotFrame->mShowSecondModel = deconvolving && mShowPlotItemsCombo->isChecked(2);
    RedrawPlot();
}

// Gives at least one entry: without stamps from the dialog, the time bounds of the geography serve
// as a single interval.
QList<TimeStamp> VariogramDeconvolutionTabWidget::ObjectTimeStamps() const
{
    // A raster's pixels live as long as the geography.
    const QList<TimeStamp> stamps = mModelDlg->mObjectTimeStamps;
    return stamps.isEmpty() ? QList<TimeStamp> { mGeoData->GetTimeBounds() } : stamps;
}

// The slider counts positions in the sorted keys of mDeconvolutionModels, so its value has a
// meaning only together with the present map. An empty map or a position past its end gives a
// default TimeStamp, which callers test with isValid before they use it.
TimeStamp VariogramDeconvolutionTabWidget::CurrentKey() const
{
    const QList<TimeStamp> keys = mDeconvolutionModels.keys();
    const int index = mDeconvolutionTimeIntervalSlider->value();
    return index >= 0 && index < keys.size() ? keys.at(index) : TimeStamp();
}

// The radio buttons hold the choice; there is no separate field for it that could fall out of
// step.
VariogramDeconvolutionTabWidget::Discretization VariogramDeconvolutionTabWidget::DiscretizationType() const
{
    if (mDiscretizationByCentroidsRadioButton->isChecked())
        return ByCentroids;
    if (mDiscretizationByGeographyRadioButton->isChecked())
        return ByGeography;
    VELT_ASSERT_MSG(mDiscretizationByPointsRadioButton->isChecked(), "Invalid discretization type");
    return ByPoints;
}

// Gives -1 as long as no geography has been chosen, the same id the placeholder entry carries.
int VariogramDeconvolutionTabWidget::DiscretizationGeographyId() const
{
    return mDiscretizationGeo ? mDiscretizationGeo->GetProperties().id : -1;
}

bool VariogramDeconvolutionTabWidget::ShowsRegularizedValues() const { return mShowPlotItemsCombo->isChecked(0); }

bool VariogramDeconvolutionTabWidget::ShowsCentroidValues() const { return mShowPlotItemsCombo->isChecked(1); }

// Asks whether there are points to regularize with, so centroids answer false. For a geography the
// first combo entry is examined, not the selected one: the placeholder's -1 there means that
// nothing has been chosen yet.
bool VariogramDeconvolutionTabWidget::IsDiscretizationSpecified() const
{
    switch (DiscretizationType()) {
    case ByCentroids: return false;
    case ByGeography: return mDiscretizationGeographyComboBox->itemData(0).toInt() >= 0;
    case ByPoints: return mDiscretizationRandomPointCountSpinBox->value() > 0;
    }
    return false;
}

// Asks whether the choice is finished, so centroids answer true here, while
// IsDiscretizationSpecified denies them. The two are not interchangeable: a caller that
// regularizes needs points, one that only checks for a complete choice does not.
bool VariogramDeconvolutionTabWidget::IsDiscretizationDefined() const
{
    if (mDiscretizationByCentroidsRadioButton->isChecked())
        return true;
    if (mDiscretizationByGeographyRadioButton->isChecked())
        return mDiscretizationGeo != nullptr;
    if (mDiscretizationByPointsRadioButton->isChecked())
        return mDiscretizationRandomPointCountSpinBox->value() > 0;
    return false;
}

// The dialog gets the whole map each time, so this has to follow every change to
// mDeconvolutionModels that the dialog should know about. Without a current dataset there is no
// place to put it.
void VariogramDeconvolutionTabWidget::HandModelsToDialog()
{
    if (mModelDlg->mCurrentDatasetId != -1)
        mModelDlg->Current().deconvolutionModels = mDeconvolutionModels;
}

void VariogramDeconvolutionTabWidget::SetCentroidModels(const QMap<TimeStamp, VariogramModelAtT>& models)
{
    // Equal models end the call at once, so showing the tab again does not redraw or disturb
    // deconvolution results.
    if (models.keys() == mCentroidModels.keys() && models.values() == mCentroidModels.values())
        return;
    const QList<TimeStamp> oldKeys = mCentroidModels.keys();
    // The intervals are rebuilt only when the keys differ. If just the fitted values changed, the
    // models already deconvolved stay and only the centroid curve is replaced below.
    mCentroidModels = models;
    // A geography still to be chosen has no intervals to rebuild yet.
    if (models.keys() != oldKeys && (DiscretizationType() != ByGeography || mDiscretizationGeo))
        UpdateTimeIntervals();
    mDeconvolutionTimeIntervalSlider->setEnabled(mDeconvolutionModels.size() >= 2);
    const TimeStamp key = CurrentKey();
    if (!key.isValid())
        return;
    mDeconvolutionPlotFrame->mModel = mCentroidModels.value(TimeStamp(key.timeInInterval()));
    if (mDiscretizationByCentroidsRadioButton->isChecked()) {
        // Without deconvolution the point-support models follow the centroid models.
        for (auto it = mDeconvolutionModels.begin(); it != mDeconvolutionModels.end(); ++it)
            it.value() = mCentroidModels.value(TimeStamp(it.key().timeInInterval()));
        HandModelsToDialog();
        mDeconvolutionPlotFrame->mSecondModel = mDeconvolutionModels.value(key);
        mDeconvolutionModelParsWidget->SetModel(mDeconvolutionModels.value(key));
    }
    RedrawPlot();
}

// Derives the two interval lists from the scheme and then starts mDeconvolutionModels afresh from
// the centroid models. Deconvolution results and hand edits in that map are lost by this, so it is
// called when the scheme, the geography, the weights or the model keys change, and not for a
// changed point count.
void VariogramDeconvolutionTabWidget::UpdateTimeIntervals()
{
    const QMap<TimeStamp, VariogramModelAtT> centroidModels = mModelDlg->GetCentroidModels();
    const QList<TimeStamp> modelKeys = centroidModels.keys();
    switch (DiscretizationType()) {
    case ByCentroids:
        mDiscretizationIntervals = modelKeys;
        mRegularizationIntervals = modelKeys;
        break;
    case ByPoints:
        // Points are generated for the lifetimes of the objects, but models are still wanted only
        // for the intervals of the centroid models.
        mDiscretizationIntervals = ObjectTimeStamps();
        mRegularizationIntervals = modelKeys;
        break;
    case ByGeography: {
        VELT_ASSERT_MSG(mDiscretizationGeo, "mDiscretizationGeo");
        QList<TimeStamp> source;
        const bool raster = IsRaster(mDiscretizationGeo);
        if (!raster) {
            if (auto* vector = dynamic_cast<MVectorData*>(mDiscretizationGeo))
                source = VariogramModelIntervals::GetObjectTimeStamps(*vector, DataId(mWeightDatasetId));
        } else if (mWeightDatasetId != -1) {
            // A weight raster brings its own intervals, since its values, and with them the
            // weights, can change over time.
            QVector<Interval> intervals;
            VELT_GetRasterIntervals(mWeightDatasetId, 0, intervals);
            for (const Interval& interval : intervals)
                source.append(TimeStamp(interval));
        }
        // An unweighted raster puts no limit on time, so the object intervals are taken as they
        // are. In the other cases only times shared by the objects and the source can be
        // discretized.
        mDiscretizationIntervals = raster && mWeightDatasetId == -1
                                       ? ObjectTimeStamps()
                                       : TimeStamp::TimeStampIntersection(ObjectTimeStamps(), source);
        // A model needs both a centroid model and discretization points, hence the second
        // intersection. The list may come out empty.
        mRegularizationIntervals = TimeStamp::TimeStampIntersection(modelKeys, mDiscretizationIntervals);
        break;
    }
    }
    // Read before the map is cleared, because CurrentKey looks the slider's position up in the old
    // keys.
    const TimeStamp remembered = CurrentKey();
    mDeconvolutionModels.clear();
    // Each interval starts from the centroid model at an instant within it. Filling the map from
    // this list also keeps its keys equal to mRegularizationIntervals, which
    // RegularizeCurrentModel asserts.
    for (const TimeStamp& interval : mRegularizationIntervals)
        mDeconvolutionModels.insert(interval, centroidModels.value(TimeStamp(interval.timeInInterval())));
    int position = 0;
    if (remembered.isValid()) {
        const QList<TimeStamp> keys = mDeconvolutionModels.keys();
        // Keeps the user near the same time: the new interval that holds the remembered instant is
        // selected, or the first one if none does.
        for (int i = 0; i < keys.size(); ++i)
            if (keys.at(i).contains(remembered.timeInInterval())) {
                position = i;
                break;
            }
    }
    // Blocked so that moving the slider from here does not start the timer that leads to
    // timeChangeDone. The range is set before the value, since a slider clamps its value to the
    // range; five models give 0 to 4.
    const QSignalBlocker blocker(mDeconvolutionTimeIntervalSlider);
    mDeconvolutionTimeIntervalSlider->setRange(0, std::max(0, mDeconvolutionModels.size() - 1));
    mDeconvolutionTimeIntervalSlider->setValue(position);
    mDeconvolutionTimeIntervalSlider->setEnabled(mDeconvolutionModels.size() >= 2);
    const TimeStamp key = CurrentKey();
    mDeconvolutionTimeIntervalLineEdit->setText(key.isValid() ? StampText(key, mGeoData) : QString());
    // No interval shared with the discretization: nothing to show.
    if (!key.isValid()) {
        HandModelsToDialog();
        return;
    }
    const VariogramModelAtT model = mDeconvolutionModels.value(key);
    mDeconvolutionPlotFrame->mSecondModel = model;
    mDeconvolutionModelParsWidget->SetModel(model);
    RedrawPlot();
    HandModelsToDialog();
}

// Follows a time chosen outside the tab. A time that no interval holds selects the first one, and
// nothing is done if the slider already stands at the interval found.
void VariogramDeconvolutionTabWidget::SetTime(qint64 t)
{
    const QList<TimeStamp> keys = mDeconvolutionModels.keys();
    int index = 0;
    for (int i = 0; i < keys.size(); ++i)
        if (keys.at(i).contains(t)) {
            index = i;
            break;
        }
    if (keys.isEmpty() || index == mDeconvolutionTimeIntervalSlider->value())
        return;
    {
        // The signal would come back through the slider's handler and its timer and set the
        // dialog's time in turn.
        const QSignalBlocker blocker(mDeconvolutionTimeIntervalSlider);
        mDeconvolutionTimeIntervalSlider->setValue(index);
    }
    const TimeStamp key = keys.at(index);
    mDeconvolutionTimeIntervalLineEdit->setText(StampText(key, mGeoData));
    mDeconvolutionModelParsWidget->SetModel(mDeconvolutionModels.value(key));
    mDeconvolutionPlotFrame->mModel = mCentroidModels.value(TimeStamp(key.timeInInterval()));
    mDeconvolutionPlotFrame->mSecondModel = mDeconvolutionModels.value(key);
    ClearRegularizedValues();
    // Put off to the event loop, so that the caller gets control back before a long calculation
    // starts. With the tab as context the call is dropped if the tab is deleted first.
    if (!mDiscretizationByCentroidsRadioButton->isChecked() && IsDiscretizationSpecified())
        QTimer::singleShot(0, this, [this] { Guarded([this] { CalculateRegBinValsSlot(); }); });
}

void VariogramDeconvolutionTabWidget::on_mDeconvolutionTimeIntervalSlider_valueChanged(int value)
{
    Guarded([&] {
        if (mModelDlg->mCurrentDatasetId == -1)
            return;
        const QList<TimeStamp> keys = mDeconvolutionModels.keys();
        if (value >= 0 && value < keys.size())
            mDeconvolutionTimeIntervalLineEdit->setText(StampText(keys.at(value), mGeoData));
        // Each move starts the half second again, so dragging across many intervals updates the
        // text at once but calculates only for the one where the slider comes to rest.
        mTimeChangeTimer->stop();
        mTimeChangeTimer->start(500);
    });
}

// Carries out a change made with the slider: the dialog takes over the time, then the plot and
// parameters show the interval's models. The old regularized values belong to another interval, so
// they are zeroed before new ones are calculated, and stay so if no discretization is specified.
void VariogramDeconvolutionTabWidget::timeChangeDone()
{
    Guarded([this] {
        const TimeStamp key = CurrentKey();
        if (!key.isValid())
            return;
        const qint64 t = key.timeInInterval();
        mModelDlg->SetCurrentTime(t);
        mDeconvolutionModelParsWidget->SetModel(mDeconvolutionModels.value(key));
        mDeconvolutionPlotFrame->mModel = mCentroidModels.value(TimeStamp(t));
        mDeconvolutionPlotFrame->mSecondModel = mDeconvolutionModels.value(key);
        ClearRegularizedValues();
        if (!mDiscretizationByCentroidsRadioButton->isChecked() && IsDiscretizationSpecified())
            CalculateRegBinValsSlot();
    });
}

void VariogramDeconvolutionTabWidget::PlotChangedSlot(const QVector<QPair<double, double>>& bins,
                                                      const QVector<QPair<double, double>>& angles,
                                                      const QVector<QPair<double, double>>& values,
                                                      const QVector<int>& binCounts)
{
    Guarded([&] {
        // An incomplete set is ignored and leaves the previous variogram standing; the last bin is
        // read below and must exist.
        if (bins.isEmpty() || angles.isEmpty() || values.isEmpty() || binCounts.isEmpty())
            return;
        mDeconvolutionPlotFrame->SetEmpiricalVariogram(bins, angles, values, binCounts);
        mXAxisDeconvolutionPlotLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(bins.last().second, 10),
                                                     LabelFont());
        // The regularized values pair up with the empirical ones by index. If the number of bins
        // or angles has changed, the old list no longer fits and is replaced by zeros of the new
        // length.
        if (mDeconvolutionPlotFrame->mRegularizedValues.size() != values.size())
            ClearRegularizedValues();
        FillAngleDisplayCombo();
        RedrawPlot();
    });
}

// Entry 0 stands for all angles, so the sector at index i is entry i + 1, and mAngleDisplay uses
// the same numbering.
void VariogramDeconvolutionTabWidget::FillAngleDisplayCombo()
{
    mDeconvolutionAngleDisplayCombo->clear();
    mDeconvolutionAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    const VariogramBounds& angles = mDeconvolutionPlotFrame->mAngles;
    for (int i = 0; i < angles.size(); ++i) {
        // The middle of the sector, cut to whole degrees: a sector from 0 to 1 radian has its
        // middle at 0.5, or 28.6 degrees, and is listed as 28. A middle past a full turn is
        // brought back, so 365 is listed as 5.
        int degrees = int((angles.at(i).first + angles.at(i).second) * 0.5 * 180.0 / M_PI);
        if (degrees > 360)
            degrees -= 360;
        mDeconvolutionAngleDisplayCombo->addItem(VariogramDirectionIcon(i), QString::asprintf("%d degrees", degrees));
    }
    // After a change from four sectors to two, a selection of 3 no longer exists and falls back to
    // all angles, while 2 is still the last sector and stays.
    if (mDeconvolutionPlotFrame->mAngleDisplay > angles.size())
        mDeconvolutionPlotFrame->mAngleDisplay = 0;
    mDeconvolutionAngleDisplayCombo->setCurrentIndex(mDeconvolutionPlotFrame->mAngleDisplay);
}

void VariogramDeconvolutionTabWidget::on_mDeconvolutionAngleDisplayCombo_activated(int index)
{
    if (index == mDeconvolutionPlotFrame->mAngleDisplay)
        return;
    mDeconvolutionPlotFrame->mAngleDisplay = index;
    RedrawPlot();
}

// The positions are those in which the constructor added the items; another index changes nothing
// and does not redraw.
void VariogramDeconvolutionTabWidget::on_mShowPlotItemsCombo_checkStateChanged(int index, bool state)
{
    VariogramPlotFrame* plot = mDeconvolutionPlotFrame;
    if (index == 0)
        plot->mShowRegularizedValues = state;
    else if (index == 1)
        plot->mShowValues = state;
    else if (index == 2)
        plot->mShowSecondModel = state;
    else
        return;
    RedrawPlot();
}

// Also runs with checked false when another scheme takes over. Choosing centroids discards the
// point models, since UpdateTimeIntervals fills the map with centroid models again.
void VariogramDeconvolutionTabWidget::on_mDiscretizationByCentroidsRadioButton_toggled(bool checked)
{
    Guarded([&] {
        mDeconvolutionModelParsWidget->setEnabled(!checked);
        if (checked) {
            mCentroidModels = mModelDlg->GetCentroidModels();
            UpdateTimeIntervals();
            const TimeStamp key = CurrentKey();
            mDeconvolutionPlotFrame->mModel = mCentroidModels.value(TimeStamp(key.timeInInterval()));
            // Without deconvolution the point model is the centroid model, so both curves of the
            // frame get the same one.
            mDeconvolutionPlotFrame->mSecondModel = mDeconvolutionPlotFrame->mModel;
            // Points still held belong to the scheme that was left, so a later return to points or
            // a geography has to generate them again.
            mNeedToUpdateDiscretization = true;
            ClearRegularizedValues();
            mShowPlotItemsCombo->setChecked(0, false);
            mShowPlotItemsCombo->setChecked(1, false);
            mRecalculateRegValuesButton->setEnabled(false);
            mExportDiscretizationPointsButton->setEnabled(false);
        } else {
            mShowPlotItemsCombo->setChecked(0, true);
            mShowPlotItemsCombo->setChecked(1, true);
        }
        mShowPlotItemsCombo->setEnabled(!checked);
        // Set after the list has changed, because unchecking item 1 can switch the empirical
        // values off through the list's handler, and with centroids they are to stay visible.
        mDeconvolutionPlotFrame->mShowValues = true;
        SetPlotSwitchesFromCentroidButton();
        mModelDlg->UpdateOkButton();
    });
}

// Offers only numeric datasets, as others cannot serve as weights. The first entry carries -1, the
// value of mWeightDatasetId for no weighting; the caller sets that field itself.
void VariogramDeconvolutionTabWidget::FillWeightDatasetCombo(MGeoData* geography)
{
    QComboBox* combo = mDiscretizationWeightDatasetComboBox;
    combo->hide();
    combo->clear();
    combo->addItem(QStringLiteral("<none>"), -1);
    const MDataSource* source = geography->GetDataSource();
    for (const DataId& id : source->GetDatasetIds())
        if (source->IsNumeric(int(id)))
            combo->addItem(source->GetDisplayName(int(id)), int(id));
    combo->setCurrentIndex(0);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    combo->show();
}

// Without a geography the intervals cannot be built, since UpdateTimeIntervals asserts one. The
// weight combo then shows just a placeholder until the geography combo's handler fills it.
void VariogramDeconvolutionTabWidget::on_mDiscretizationByGeographyRadioButton_toggled(bool checked)
{
    Guarded([&] {
        mDiscretizationGeographyComboBox->setEnabled(checked);
        mDiscretizationMaxPointCountSpinBox->setEnabled(checked);
        mDiscretizationWeightDatasetComboBox->setEnabled(checked);
        if (checked) {
            mNeedToUpdateDiscretization = true;
            if (mDiscretizationGeo) {
                mExportDiscretizationPointsButton->setEnabled(true);
                UpdateTimeIntervals();
            } else {
                mDiscretizationWeightDatasetComboBox->clear();
                mDiscretizationWeightDatasetComboBox->addItem(QStringLiteral("<specify>"), -1);
                mDiscretizationWeightDatasetComboBox->setEnabled(false);
                mExportDiscretizationPointsButton->setEnabled(false);
            }
            mDeconvolutionModelParsWidget->mCalculateBestFitButton->setEnabled(mDiscretizationGeo != nullptr);
            mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
            ClearRegularizedValues();
            mModelDlg->UpdateOkButton();
        }
    });
    // Runs for both directions of the toggle, so the curves also follow when this scheme is left.
    SetPlotSwitchesFromCentroidButton();
}

void VariogramDeconvolutionTabWidget::on_mDiscretizationByPointsRadioButton_toggled(bool checked)
{
    Guarded([&] {
        mDiscretizationRandomPointCountSpinBox->setEnabled(checked);
        if (!checked)
            return;
        // Points made for another scheme do not fit this one, so they are marked stale before
        // anything can use them.
        mNeedToUpdateDiscretization = true;
        UpdateTimeIntervals();
        const int count = mDiscretizationRandomPointCountSpinBox->value();
        if (count != 0) {
            mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
            ClearRegularizedValues();
            mExportDiscretizationPointsButton->setEnabled(true);
        } else {
            mRecalculateRegValuesButton->setEnabled(false);
            mExportDiscretizationPointsButton->setEnabled(false);
        }
        mDeconvolutionModelParsWidget->mCalculateBestFitButton->setEnabled(count != 0);
        // Turning the button on does not change the count, so valueChanged is not emitted; the
        // grid text of a raster is brought up to date by a direct call.
        if (IsRaster(mGeoData) && count > 0)
            on_mDiscretizationRandomPointCountSpinBox_valueChanged(count);
    });
    SetPlotSwitchesFromCentroidButton();
    mModelDlg->UpdateOkButton();
}

void VariogramDeconvolutionTabWidget::on_mDiscretizationGeographyComboBox_activated(int index)
{
    Guarded([&] {
        const int id = mDiscretizationGeographyComboBox->itemData(index).toInt();
        // Choosing the placeholder itself changes nothing.
        if (index == 0 && id == -1)
            return;
        VELT_ASSERT_MSG(mGeographies.contains(id), "mGeographies.contains(id)");
        // The geography and the weight id are both set before UpdateTimeIntervals, which reads
        // them. The weight goes back to none because a dataset chosen earlier belonged to the
        // previous geography.
        mDiscretizationGeo = mGeographies.value(id);
        FillWeightDatasetCombo(mDiscretizationGeo);
        mDiscretizationWeightDatasetComboBox->setEnabled(true);
        mWeightDatasetId = -1;
        // Removed only after the id has been read, as removal shifts the remaining entries up by
        // one. From then on the first entry is a real geography, which marks the scheme as
        // specified.
        if (mDiscretizationGeographyComboBox->itemData(0).toInt() == -1)
            mDiscretizationGeographyComboBox->removeItem(0);
        UpdateTimeIntervals();
        mNeedToUpdateDiscretization = true;
        mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
        ClearRegularizedValues();
        mExportDiscretizationPointsButton->setEnabled(false);
        mDeconvolutionModelParsWidget->mCalculateBestFitButton->setEnabled(true);
        mModelDlg->UpdateOkButton();
    });
}

// A weight dataset can bring its own intervals, so these are rebuilt as well; that puts the models
// back to the centroid models.
void VariogramDeconvolutionTabWidget::on_mDiscretizationWeightDatasetComboBox_activated(int index)
{
    Guarded([&] {
        mWeightDatasetId = mDiscretizationWeightDatasetComboBox->itemData(index).toInt();
        UpdateTimeIntervals();
        mNeedToUpdateDiscretization = true;
        mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
        ClearRegularizedValues();
    });
}

// The limit changes the points but not the times, so the models are kept and only the regularized
// values are cleared.
void VariogramDeconvolutionTabWidget::on_mDiscretizationMaxPointCountSpinBox_editingFinished()
{
    Guarded([this] {
        mNeedToUpdateDiscretization = true;
        mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
        ClearRegularizedValues();
    });
}

// A count of zero leaves the scheme unspecified, so the calculations are disabled. With a positive
// count the points are stale and the zeroed values wait for the user to recalculate.
void VariogramDeconvolutionTabWidget::on_mDiscretizationRandomPointCountSpinBox_editingFinished()
{
    Guarded([this] {
        mNeedToUpdateDiscretization = true;
        const int count = mDiscretizationRandomPointCountSpinBox->value();
        if (count < 1) {
            mRecalculateRegValuesButton->setEnabled(false);
        } else {
            mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
            ClearRegularizedValues();
        }
        mDeconvolutionModelParsWidget->mCalculateBestFitButton->setEnabled(count > 0);
        mExportDiscretizationPointsButton->setEnabled(count > 0);
        // Enter finishes the edit in this field and would also press the dialog's default button,
        // so the export button must not be that one.
        mExportDiscretizationPointsButton->setDefault(false);
        mModelDlg->UpdateOkButton();
    });
}

// The grid text applies to rasters alone. Pixel 0 stands for all pixels of the grid, and a height
// of zero is passed over because the ratio divides by it.
void VariogramDeconvolutionTabWidget::on_mDiscretizationRandomPointCountSpinBox_valueChanged(int value)
{
    mDeconvolutionModelParsWidget->mCalculateBestFitButton->setEnabled(value != 0);
    if (!IsRaster(mGeoData) || value <= 0)
        return;
    const QRectF pixel = GridOf(mGeoData).PixelBounds(0);
    if (pixel.height() > 0)
        mGridPointsLabel->setText(GridText(pixel.width() / pixel.height(), value));
}

// Generates the points for mDiscretizationIntervals, which must therefore be up to date. The
// answer is true only if the points are complete, and callers stop on false. Invalid polygons
// bring a warning but do not by themselves turn the answer to false.
bool VariogramDeconvolutionTabWidget::UpdateDiscretization()
{
    VELT_ASSERT_MSG(!mDiscretizationByCentroidsRadioButton->isChecked(),
                    "!mDiscretizationByCentroidsRadioButton->isChecked()");
    DiscretizationRequest request;
    request.geographyId = mGeoData->GetProperties().id;
    request.weighted = mDiscretizationByGeographyRadioButton->isChecked();
    const int chosen = mDiscretizationGeographyComboBox->currentData().toInt();
    // The placeholder's -1 is not a key of mGeographies, so an unfinished choice ends as -1 just
    // like a scheme without a geography.
    request.weightGeographyId = request.weighted && mGeographies.contains(chosen) ? chosen : -1;
    request.weightDatasetId = DataId(mWeightDatasetId);
    request.pointCount = mDiscretizationRandomPointCountSpinBox->value();
    request.maxPointCount = mDiscretizationMaxPointCountSpinBox->value();
    request.timeStamps = mDiscretizationIntervals;
    mModelDlg->mProgressTextLabel->setText(QString::fromLatin1(VariogramFunctions::discretizingProgressText));
    mModelDlg->BeginProgress();
    mDiscretization = VariogramFunctions::CalculateDiscretizationPoints(
        request, [this](int percent) { return mModelDlg->UpdateProgress(percent); });
    mModelDlg->EndProgress();
    mNeedToUpdateDiscretization = false;
    if (mDiscretization.invalidPolygons)
        QMessageBox::warning(mModelDlg, QString::fromLatin1(VariogramFunctions::invalidPolygonsTitle),
                             QString::fromLatin1(VariogramFunctions::invalidPolygonsText));
    if (mDiscretization.outcome == DiscretizationPoints::TooLarge)
        QMessageBox::warning(this, QString::fromLatin1(VariogramFunctions::insufficientMemoryTitle),
                             QString::fromLatin1(VariogramFunctions::insufficientMemoryText));
    return mDiscretization.outcome == DiscretizationPoints::Complete;
}

// The position found here is also the position in pointsPerTime, because the points were requested
// for this same list. The answer is -1 for a time outside it.
int VariogramDeconvolutionTabWidget::DiscretizationIndex(qint64 t) const
{
    for (int i = 0; i < mDiscretizationIntervals.size(); ++i)
        if (mDiscretizationIntervals.at(i).contains(t))
            return i;
    return -1;
}

// Objects with points of their own, and pixels discretized by a geography, need the points of the
// interval that holds the time. A raster with grid points has no such dependence and asks with
// index -1 instead. A time outside the discretization intervals is an error by the caller.
VariogramCalcSettings VariogramDeconvolutionTabWidget::SettingsAt(qint64 t) const
{
    const bool ownPoints = !IsRaster(mGeoData) || mDiscretizationByGeographyRadioButton->isChecked();
    if (!ownPoints)
        return mDiscretization.Settings(-1);
    const int index = DiscretizationIndex(t);
    VELT_ASSERT_MSG(index >= 0 && index < mDiscretization.pointsPerTime.size(),
                    "discTimeIndex < mDiscretizationIntervals.size()");
    return mDiscretization.Settings(index);
}

// Pixels at their regular places need no list of locations, so it stays empty for a raster without
// custom centroids. Otherwise the places are fetched for the given time, since objects may move.
VariogramCalcExtras VariogramDeconvolutionTabWidget::ExtrasAt(qint64 t) const
{
    VariogramCalcExtras extras;
    extras.useLocations = !IsRaster(mGeoData) || mModelDlg->UsesCustomCentroids();
    if (extras.useLocations) {
        extras.locations = mModelDlg->GetCentroids(t);
        // An object gone at the time has no place and pairs with nothing.
        for (QPointF& place : extras.locations)
            if (!std::isfinite(place.x()) || !std::isfinite(place.y()))
                place = VariogramFunctions::NoLocation();
    }
    return extras;
}

EmpiricalVariogram VariogramDeconvolutionTabWidget::EmpiricalAt(const TimeStamp& stamp, bool showProgress) const
{
    EmpiricalVariogram empirical;
    VariogramPlotFrame* dialogPlot = mModelDlg->mPlotWidget->mPlotFrame;
    // The tab's intervals are intersections and can be shorter than those of the centroid models.
    // The dialog's plot is asked with the model interval that holds this time, or with the stamp
    // itself if there is none.
    const TimeStamp modelStamp = [&] {
        for (const TimeStamp& key : mModelDlg->GetCentroidModels().keys())
            if (key.contains(stamp.timeInInterval()))
                return key;
        return stamp;
    }();
    dialogPlot->GetValuesAtTime(QString::fromLatin1(plotValuesProgressText), modelStamp, empirical, showProgress);
    // Pairs the user has excluded are added for the same instant, so they are left out of the
    // tab's calculations too.
    empirical.excludedPairs = dialogPlot->mExcludedDataPairs.value(TimeStamp(stamp.timeInInterval()));
    return empirical;
}

// Regularizes the model for the current interval only. A true answer with empty values means there
// was nothing to do, so callers test the list before showing it. False means the calculation did
// not finish; outOfMemory then tells that the user has already been warned, so no second message
// is needed.
bool VariogramDeconvolutionTabWidget::RegularizeCurrentModel(const VariogramModelAtT& model,
                                                             QVector<QPair<double, double>>& values, bool& outOfMemory)
{
    outOfMemory = false;
    // The three checks state what callers must have arranged: fresh points, a scheme other than
    // centroids, and models laid out for the present intervals.
    VELT_ASSERT_MSG(!mNeedToUpdateDiscretization, "!mNeedToUpdateDiscretization");
    VELT_ASSERT_MSG(!mDiscretizationByCentroidsRadioButton->isChecked(),
                    "!mDiscretizationByCentroidsRadioButton->isChecked()");
    VELT_ASSERT_MSG(mDeconvolutionModels.keys() == mRegularizationIntervals,
                    "mDeconvolutionModels.keys() == mRegularizationIntervals");
    if (!IsDiscretizationSpecified())
        return true;
    const TimeStamp key = CurrentKey();
    if (!key.isValid())
        return true;
    const qint64 t = key.timeInInterval();
    const EmpiricalVariogram empirical = EmpiricalAt(key, false);
    if (empirical.values.isEmpty())
        return true;
    const VariogramCalcSettings settings = SettingsAt(t);
    const VariogramCalcExtras extras = ExtrasAt(t);
    mModelDlg->mProgressTextLabel->setText(QString::fromLatin1(regularizingText));
    mModelDlg->BeginProgress();
    const RegularizationResult result = VariogramFunctions::CalculateRegularizedBinValues(
        model, GridOf(mGeoData), int(mGeoData->GetProperties().objectCount), empirical, settings, extras,
        [this](int percent) { return mModelDlg->UpdateProgress(percent); });
    mModelDlg->EndProgress();
    // Taken over whatever the outcome, so a caller may still show the values of a calculation that
    // ended early.
    values = result.binValues;
    if (result.outcome == RegularizationResult::OutOfMemory) {
        outOfMemory = true;
        QMessageBox::warning(this, QString::fromLatin1(VariogramFunctions::insufficientMemoryTitle),
                             QString::fromLatin1(VariogramFunctions::insufficientMemoryText));
    }
    return result.outcome == RegularizationResult::Complete;
}

void VariogramDeconvolutionTabWidget::ShowRegularizedValues(const QVector<QPair<double, double>>& values)
{
    mDeconvolutionPlotFrame->mRegularizedValues = values;
    RedrawPlot();
}

// Used after a change of interval. A calculation that was stopped is reported, but whatever values
// it returned are still shown, unlike after the recalculate button, which accepts only a finished
// result.
void VariogramDeconvolutionTabWidget::CalculateRegBinValsSlot()
{
    if (mDiscretizationByCentroidsRadioButton->isChecked())
        return;
    if (mNeedToUpdateDiscretization && !UpdateDiscretization())
        return;
    const TimeStamp key = CurrentKey();
    QVector<QPair<double, double>> values;
    bool outOfMemory = false;
    if (!RegularizeCurrentModel(mDeconvolutionModels.value(key), values, outOfMemory) && !outOfMemory)
        QMessageBox::warning(this, QString::fromLatin1(regularizationCanceledTitle),
                             QString::fromLatin1(regularizationCanceledText));
    if (!values.isEmpty())
        ShowRegularizedValues(values);
    CalculateRegularizedModelValues();
}

void VariogramDeconvolutionTabWidget::on_mRecalculateRegValuesButton_clicked()
{
    Guarded([this] {
        if (mDiscretizationByCentroidsRadioButton->isChecked())
            return;
        bool done = false;
        if (!mNeedToUpdateDiscretization || UpdateDiscretization()) {
            QVector<QPair<double, double>> values;
            bool outOfMemory = false;
            done = RegularizeCurrentModel(mDeconvolutionModels.value(CurrentKey()), values, outOfMemory);
            if (done && !values.isEmpty())
                ShowRegularizedValues(values);
        }
        CalculateRegularizedModelValues();
        // The button goes dark once the values match the model and options, and handlers that
        // change either enable it again. After a stop or a failure it stays enabled for another
        // try.
        mRecalculateRegValuesButton->setEnabled(!done);
    });
}

// Measures how well the point model does its job: its regularized values should reproduce the
// centroid model. The sum of squared differences is taken on a common scale, with the largest
// regularized value as the unit, so it can be compared between datasets.
void VariogramDeconvolutionTabWidget::CalculateRegularizedModelValues()
{
    const VariogramPlotFrame* plot = mDeconvolutionPlotFrame;
    const QVector<QPair<double, double>>& regularized = plot->mRegularizedValues;
    const int bins = plot->mBins.size();
    // With no bins there is nothing to divide by, and a model without a sill cannot be rescaled;
    // the error shown before is left as it is.
    if (regularized.isEmpty() || bins == 0 || plot->mModel.GetSill() == 0.0)
        return;
    double largest = 0.0;
    for (const auto& value : regularized)
        largest = std::max(largest, value.second);
    VariogramModelAtT scaled = plot->mModel;
    scaled.rescale(largest);
    double sum = 0.0;
    for (int i = 0; i < regularized.size(); ++i) {
        // The list runs angle by angle: with 10 bins, entry 13 belongs to angle 1. The model is
        // read in the middle of that sector, and the cap keeps a list longer than bins times
        // angles on the last sector.
        const int angle = std::min(i / bins, int(plot->mAngles.size()) - 1);
        const double direction = (plot->mAngles.at(angle).first + plot->mAngles.at(angle).second) / 2.0;
        // With a largest value of 8, a regularized value of 6 counts as 0.75; if the scaled model
        // gives 0.70 there, the entry adds 0.0025.
        const double difference =
            regularized.at(i).second / largest - scaled.GetModelValue(regularized.at(i).first, direction);
        sum += difference * difference;
    }
    // Zeroed values have a largest value of 0, and 0 divided by 0 is not a number, so the field is
    // emptied rather than showing an error for values not yet calculated.
    mDeconvolutionModelParsWidget->mModelErrorEdit->setText(std::isfinite(sum) ? QString::number(sum, 'g', 6)
                                                                               : QString());
}

// Called by the search each time it finds a better model for the interval on display. The model is
// stored before the display is renewed, so the dialog holds the best one so far at any moment.
void VariogramDeconvolutionTabWidget::ShowIntermediateModel(const TimeStamp& key, const VariogramModelAtT& model,
                                                            const QVector<QPair<double, double>>& values)
{
    mDeconvolutionModels[key] = model;
    HandModelsToDialog();
    mDeconvolutionPlotFrame->mSecondModel = model;
    mDeconvolutionModelParsWidget->SetModel(model);
    ShowRegularizedValues(values);
    CalculateRegularizedModelValues();
    // The search blocks the event loop, so pending repaints are handled here. User input is
    // handled as well, which means that other slots can run before this call returns.
    QCoreApplication::processEvents();
}

// The key must be an existing one, so a result cannot add an interval the slider does not know.
// The widgets change only if the key is the current one; the error is emptied because it was
// worked out for the previous model.
void VariogramDeconvolutionTabWidget::SetDeconvolutionModel(const TimeStamp& key, const VariogramModelAtT& model)
{
    VELT_ASSERT_MSG(mDeconvolutionModels.contains(key), "mDeconvolutionModels.contains(ts)");
    mDeconvolutionModels[key] = model;
    HandModelsToDialog();
    if (key == CurrentKey()) {
        mDeconvolutionPlotFrame->mSecondModel = model;
        RedrawPlot();
        mDeconvolutionModelParsWidget->SetModel(model);
        mDeconvolutionModelParsWidget->mModelErrorEdit->clear();
    }
}

// Takes over an edit made in the parameter widget. The regularized values and the error belong to
// the model before the edit, so both are cleared and the button offers to calculate them again.
void VariogramDeconvolutionTabWidget::DeconvolutionModelChangedSlot(const VariogramModelAtT& model)
{
    const TimeStamp key = CurrentKey();
    if (!key.isValid())
        return;
    mDeconvolutionModels[key] = model;
    HandModelsToDialog();
    mDeconvolutionPlotFrame->mSecondModel = model;
    ClearRegularizedValues();
    mDeconvolutionModelParsWidget->mModelErrorEdit->clear();
    mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
}

// Gathers the input for one interval and runs the search. Callers must have a current
// discretization, since SettingsAt reads from it. The best model found goes into the result even
// if the search did not converge; false tells the caller that it ended early.
bool VariogramDeconvolutionTabWidget::Deconvolve(const TimeStamp& key, const VariogramModelAtT& centroidModel,
                                                 const VariogramModelAtT& start, bool showInTab,
                                                 VariogramModelAtT& result)
{
    // Each interval is deconvolved from its own discretization and object places.
    const qint64 t = key.timeInInterval();
    ProgressParts parts(mModelDlg);
    parts.Part(0, plotValuesPart);
    const EmpiricalVariogram empirical = EmpiricalAt(key, !showInTab);
    parts.Part(plotValuesPart, 100);
    // Without empirical values there is nothing to fit, so the starting model is handed back as a
    // success and a run over several intervals goes on.
    if (empirical.values.isEmpty()) {
        result = start;
        return true;
    }
    const VariogramCalcSettings settings = SettingsAt(t);
    const VariogramCalcExtras extras = ExtrasAt(t);
    DeconvolutionInput input;
    input.grid = GridOf(mGeoData);
    input.objectCount = int(mGeoData->GetProperties().objectCount);
    // The input only points to these local objects, which outlive the call below because the
    // search runs to its end within it.
    input.empirical = &empirical;
    input.settings = &settings;
    input.extras = &extras;
    DeconvolutionFitChoices choices;
    choices.mode = mFittingSpecs.mode;
    choices.firstTypes = mFittingSpecs.firstTypes;
    choices.secondTypes = mFittingSpecs.secondTypes;
    choices.nuggetSpecified = true;
    choices.nugget = mFittingSpecs.nugget;
    // The dialog stores the lag weight as a list position from 0, while the search counts from 1:
    // position 0 becomes 1.
    choices.lagWeight = mFittingSpecs.lagWeightIndex + 1;
    VariogramFunctions::DeconvolutionImproved improved;
    // Left empty when the caller works through several intervals, so that the display is not
    // switched to intervals other than the current one.
    if (showInTab)
        improved = [&](const VariogramModelAtT& model, const QVector<QPair<double, double>>& values) {
            ShowIntermediateModel(key, model, values);
        };
    const DeconvolutionResult outcome = VariogramFunctions::Deconvolve(
        input, choices, start, centroidModel, [this](int percent) { return mModelDlg->UpdateProgress(percent); },
        improved);
    result = outcome.bestPointModel;
    return outcome.outcome == DeconvolutionResult::Converged;
}

// Checks the preconditions, asks for the fitting choices if wanted, renews stale points and then
// deconvolves either each interval or the current one. Cancelling the choices leaves the stored
// ones as they were, and a discretization that is not completed ends the call before any model
// changes.
void VariogramDeconvolutionTabWidget::CalculateBestDeconvolutionModelSlot(bool showDialog)
{
    if (mModelDlg->IsSpecificationIncomplete() || mDiscretizationByCentroidsRadioButton->isChecked())
        return;
    if (mDiscretizationByPointsRadioButton->isChecked() && mDiscretizationRandomPointCountSpinBox->value() == 0)
        return;
    if (showDialog) {
        ModelFittingSpecsDlg specs;
        specs.SetSpecs(mFittingSpecs.firstTypes, mFittingSpecs.mode, mFittingSpecs.secondTypes, true,
                       mFittingSpecs.lagWeightIndex, mFittingSpecs.fitEachInterval, mFittingSpecs.nugget);
        // The nugget box is checked and locked, because a deconvolution does not estimate the
        // nugget but takes the one given.
        specs.mNuggetCheckBox->setChecked(true);
        specs.mNuggetCheckBox->setEnabled(false);
        if (specs.exec() != QDialog::Accepted)
            return;
        const ModelFittingSpecs chosen = specs.Specs();
        mFittingSpecs.mode = specs.mode;
        mFittingSpecs.firstTypes = specs.firstTypes;
        mFittingSpecs.secondTypes = specs.secondTypes;
        mFittingSpecs.specifyNugget = true;
        mFittingSpecs.nugget = chosen.nugget;
        mFittingSpecs.lagWeightIndex = chosen.lagWeightIndex;
        mFittingSpecs.fitEachInterval = chosen.fitEachInterval;
    }
    const TimeStamp current = CurrentKey();
    if (!current.isValid())
        return;
    if (mNeedToUpdateDiscretization && !UpdateDiscretization())
        return;
    // With a single model this branch is skipped even if each interval is to be fitted; the other
    // one gives the same interval and shows the progress of the search in the plot.
    if (mFittingSpecs.fitEachInterval && mDeconvolutionModels.size() > 1) {
        const QList<TimeStamp> keys = mDeconvolutionModels.keys();
        const int n = keys.size();
        mModelDlg->BeginProgress();
        mModelDlg->PushProgressSection();
        mModelDlg->mProgressTextLabel->setText(QString::fromLatin1(modelsProgressText));
        mModelDlg->UpdateProgress(0);
        for (int j = 0; j < n; ++j) {
            // Each interval's search fills its own share of the bar.
            const int p = 100 * j;
            // Whole number division leaves no gaps: three intervals get 0 to 33, 33 to 66 and 66
            // to 100.
            mModelDlg->SetProgressSection(p / n, (p + 100) / n);
            const TimeStamp& key = keys.at(j);
            const TimeStamp instant(key.timeInInterval());
            VariogramModelAtT found;
            bool converged = true;
            {
                ProgressParts parts(mModelDlg);
                // The search compares with the centroid model, so one without a valid model is
                // fitted first, in the part of the bar set aside for it. An interval that has its
                // model gives the search the whole share.
                if (!mCentroidModels.value(instant).isValid()) {
                    parts.Part(0, centroidFitPart);
                    mModelDlg->FitAndStoreModelAtTime(key);
                    parts.Part(centroidFitPart, 100);
                }
                // Read only now, after a possible fit, and not kept from the test above.
                const VariogramModelAtT centroid = mCentroidModels.value(instant);
                converged = Deconvolve(key, centroid, mDeconvolutionModels.value(key), false, found);
            }
            // Stops before storing, so the interval that was interrupted keeps its former model
            // and the finished ones keep their results.
            if (!converged)
                break;
            SetDeconvolutionModel(key, found);
            if (!mModelDlg->UpdateProgress(100, modelsProgressText))
                break;
        }
        mModelDlg->PopProgressSection();
        mModelDlg->EndProgress();
    } else {
        // The current interval needs a valid centroid model as well; the frame's copy is read
        // after the fit.
        if (!mDeconvolutionPlotFrame->mModel.isValid())
            mModelDlg->FitAndStoreModelAtTime(current);
        const VariogramModelAtT centroid = mDeconvolutionPlotFrame->mModel;
        const VariogramModelAtT start = mDeconvolutionPlotFrame->mSecondModel;
        mModelDlg->BeginProgress();
        mModelDlg->mProgressTextLabel->setText(QString::fromLatin1(modelsProgressText));
        mModelDlg->UpdateProgress(0);
        VariogramModelAtT found;
        Deconvolve(current, centroid, start, true, found);
        // After a stop the best model found so far is kept.
        SetDeconvolutionModel(current, found);
        mModelDlg->EndProgress();
    }
    // Last, because storing a model for the current interval has emptied the error field.
    CalculateRegularizedModelValues();
}

// Carries the shape of the current model to the other intervals and scales its contributions by
// the ratio of the data variances. With a variance of 4 now and 6 there the ratio is 1.5, and a
// contribution of 2 becomes 3. The current interval and the display stay as they are.
void VariogramDeconvolutionTabWidget::ApplyDeconvolutionModelAcrossTimeSlot()
{
    const TimeStamp current = CurrentKey();
    if (!current.isValid())
        return;
    const VariogramModelAtT model = mDeconvolutionModels.value(current);
    const VariogramPlotFrame* dialogPlot = mModelDlg->mPlotWidget->mPlotFrame;
    double reference = dialogPlot->CalculateDataVariance(current.timeInInterval());
    // Avoids a division by zero for constant data; the contributions are then multiplied by the
    // other interval's variance itself.
    if (reference == 0.0)
        reference = 1.0;
    for (auto it = mDeconvolutionModels.begin(); it != mDeconvolutionModels.end(); ++it) {
        if (it.key() == current)
            continue;
        const double ratio = dialogPlot->CalculateDataVariance(it.key().timeInInterval()) / reference;
        VariogramModelAtT scaled = model;
        for (VariogramBasicModel& basic : scaled.basicModels)
            basic.contribution *= ratio;
        it.value() = scaled;
    }
    HandModelsToDialog();
}

void VariogramDeconvolutionTabWidget::YMaxChangedSlot(double ymax)
{
    mYAxisDeconvolutionPlotLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(ymax, 8), LabelFont());
}

void VariogramDeconvolutionTabWidget::on_mExportDiscretizationPointsButton_clicked()
{
    Guarded([this] {
        // The stored points are exported as they are if still current, and generated first if an
        // option has changed since.
        if (mNeedToUpdateDiscretization && !UpdateDiscretization())
            return;
        DiscretizationPointsExport::Export(*mGeoData, mDiscretizationIntervals, mDiscretization,
                                           mDiscretizationByGeographyRadioButton->isChecked());
    });
}

// Restores a stored model in a fixed order: scheme, models, point counts, display, and finally the
// points. Centroids need no points and end earlier with true; otherwise the answer is that of
// UpdateDiscretization, so false means the points could not be completed.
bool VariogramDeconvolutionTabWidget::SetVariogramModel(const VariogramModel& model)
{
    const qint64 t = model.deconvolutionModel.isEmpty() ? 0 : model.deconvolutionModel.firstKey().timeInInterval();
    switch (model.discretizationScheme) {
    case ByCentroids: mDiscretizationByCentroidsRadioButton->setChecked(true); break;
    case ByGeography: {
        mNeedToUpdateDiscretization = true;
        const int index = mDiscretizationGeographyComboBox->findData(model.discretizationGeographyId);
        // A geography deleted since the model was stored: the objects stand at their centroids.
        if (index < 0 || model.discretizationGeographyId < 0) {
            mDiscretizationByCentroidsRadioButton->setChecked(true);
            mNeedToUpdateDiscretization = false;
            break;
        }
        // The index was found with the placeholder still in the list, so the entry is selected
        // before the placeholder is removed.
        mDiscretizationGeographyComboBox->setCurrentIndex(index);
        if (mDiscretizationGeographyComboBox->itemData(0).toInt() == -1)
            mDiscretizationGeographyComboBox->removeItem(0);
        mDiscretizationGeo = mGeographies.value(model.discretizationGeographyId);
        FillWeightDatasetCombo(mDiscretizationGeo);
        const int weight = mDiscretizationWeightDatasetComboBox->findData(int(model.discretizationWeightDatasetId));
        if (model.discretizationWeightDatasetId.isValid() && weight >= 0) {
            mDiscretizationWeightDatasetComboBox->setCurrentIndex(weight);
            mWeightDatasetId = int(model.discretizationWeightDatasetId);
        }
        // Checked after the geography and weights are set, because the toggle runs
        // UpdateTimeIntervals, which builds the intervals from them.
        mDiscretizationByGeographyRadioButton->setChecked(true);
        break;
    }
    default:
        // Any scheme that is neither centroids nor a geography is taken as generated points.
        mDiscretizationByPointsRadioButton->setChecked(true);
        mExportDiscretizationPointsButton->setEnabled(true);
        mNeedToUpdateDiscretization = true;
        break;
    }
    mCentroidModels = model.centroidModel;
    // Assigned after the scheme is set: the toggle handlers fill the map with centroid models and
    // would overwrite the stored ones. The interval list is taken from the same keys, as
    // RegularizeCurrentModel requires the two to agree.
    if (!mDiscretizationByCentroidsRadioButton->isChecked() && !model.deconvolutionModel.isEmpty()) {
        mDeconvolutionModels = model.deconvolutionModel;
        mRegularizationIntervals = mDeconvolutionModels.keys();
        HandModelsToDialog();
    }
    // A negative count means none was stored and leaves the field alone. Both counts are set
    // before the points are generated at the end, as the request is read from these fields.
    if (model.discretizationMaxPointCount >= 0)
        mDiscretizationMaxPointCountSpinBox->setValue(model.discretizationMaxPointCount);
    if (model.discretizationRandomPointCount >= 0)
        mDiscretizationRandomPointCountSpinBox->setValue(model.discretizationRandomPointCount);
    mDeconvolutionModelParsWidget->SetModel(mDeconvolutionModels.value(TimeStamp(t)));
    mDeconvolutionPlotFrame->mModel = mCentroidModels.value(TimeStamp(t));
    mDeconvolutionPlotFrame->mSecondModel = mDeconvolutionModels.value(TimeStamp(t));
    RedrawPlot();
    if (mDiscretizationByCentroidsRadioButton->isChecked())
        return true;
    // The stored display choices are applied to the list and to the frame alike, so the two agree
    // even where setting an item that already has the state brings no signal.
    mRecalculateRegValuesButton->setEnabled(IsDiscretizationSpecified());
    mShowPlotItemsCombo->setChecked(0, model.showRegularizedModelValues);
    mShowPlotItemsCombo->setChecked(1, model.showCentroidModelValues);
    mDeconvolutionPlotFrame->mShowRegularizedValues = model.showRegularizedModelValues;
    mDeconvolutionPlotFrame->mShowValues = model.showCentroidModelValues;
    mDeconvolutionPlotFrame->mShowSecondModel = true;
    return UpdateDiscretization();
}
