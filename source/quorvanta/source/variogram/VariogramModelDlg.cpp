/*
 * Lets the user build and edit variogram models for one geography, holding a separate settings
 * record per dataset with its estimator, second dataset, excluded pairs and a model per time
 * interval. The constructor builds the form, creates the host and progress strip that the pages
 * call back through, and works out centroids or pixel offsets before any dataset can be picked. A
 * choice in a combo then activates or changes the current record, rebuilds its intervals, hands
 * the selection to the plot, map and cloud pages, and fits or shows a model. SetVariogramModel and
 * GetVariogramModel move a whole model in and out, and accept closes the dialog only once
 * CheckInput agrees.
 */
#include "variogram/VariogramModelDlg.h"

#include "ApplicationNames.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "AdHocVariogramGeneration.h"
#include "variogram/VariogramDeconvolutionTabWidget.h"
#include "variogram/VariogramCloudFrame.h"
#include "variogram/VariogramCloudWidget.h"
#include "VariogramDiscretizationPoints.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramModelIntervals.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotWidget.h"
#include "variogram/VariogramProgressStrip.h"
#include "VariogramRasterWindow.h"
#include "variogram/VariogramTabWidget.h"
#include "variogram/VariogramTimeSlider.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QIcon>
#include <QProgressDialog>
#include <QRadioButton>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Ends up in the error reports of the slots that run through Guarded, so it reads as the tail of a
// sentence.
const char* const taskPhrase = "in the variogram model dialog";

// Runs a slot's work; a failure is reported as the dialog's illegal internal condition.
void Guarded(const std::function<void()>& work) { ErrorReporting::RunCommand(QString::fromLatin1(taskPhrase), work); }

// The null result is an answer in itself: it says that the estimator needs no second dataset.
// SetEstimatorRow disables the second combo on it, and the estimator slot stores -1 as the second
// dataset.
const char* EstimatorDatasetLabel(int estimator)
{
    switch (estimator) {
    case Residuals: return "Mean dataset:";
    case Weighted: return "Weight dataset:";
    case Poisson: return "Population dataset:";
    default: return nullptr;
    }
}

} // namespace

// What the Plot page asks of the dialog.
class VariogramModelDlgHost : public VariogramPlotHost
{
public:
    // Forwards the pages' calls to the dialog and keeps no data of its own beyond the pointer, so
    // a page sees the dialog's state as it is at the moment of the call.
    explicit VariogramModelDlgHost(VariogramModelDlg* dialog) : VariogramPlotHost(dialog), mDialog(dialog) {}

    QVector<TimeStamp> GetTimeStamps() const override { return mDialog->mTimeStamps.toVector(); }
    QVector<TimeStamp> GetModelTimeStamps() const override { return mDialog->GetModelTimeStamps().toVector(); }
    // Goes through CentroidMap, so the pages get the custom centroids as soon as the dialog
    // switches to them and needn't know which of the two maps is in use.
    QMap<TimeStamp, QVector<QPointF>> GetCentroidMap() const override { return mDialog->CentroidMap(); }
    bool UsesCustomCentroids() const override { return mDialog->mUseCustomCentroids; }
    QVector<float> GetPixelOffsetAngles() const override { return mDialog->mPixelOffsetAngles; }
    QVector<float> GetPixelOffsetDistances() const override { return mDialog->mPixelOffsetDistances; }
    TimeStamp GetCurrentTimeStamp() const override { return mDialog->GetCurrentTimeStamp(); }
    void SetModelAtTime(const VariogramModelAtT& model, const TimeStamp& stamp) override
    {
        mDialog->SetModelAtTime(model, stamp);
    }
    // Writes straight to the label and leaves the bar's count and percentage alone, unlike the
    // three progress calls that follow.
    void SetProgressText(const QString& text) override { mDialog->mProgressTextLabel->setText(text); }
    void BeginProgress() override { mDialog->BeginProgress(); }
    bool UpdateProgress(int percent) override { return mDialog->UpdateProgress(percent); }
    void EndProgress() override { mDialog->EndProgress(); }
    // Reaches the dialog's own SetExcludedPairs, which stores the pairs in the current record and
    // refreshes the plot and the map.
    void SetExcludedPairs(const ExcludedPairs& pairs) override { mDialog->SetExcludedPairs(pairs); }
    int GetSkipFactor() const override { return mDialog->mPlotWidget->mPlotFrame->mSkipFactor; }

private:
    // Not owned: the dialog creates this host in its constructor, and each call here dereferences
    // the pointer without a check.
    VariogramModelDlg* mDialog;
};

// Returns an empty string when the geography can be used and otherwise the message for the user.
// The constructor asserts that the answer is empty, so ask here before creating a dialog.
QString VariogramModelDlg::Refusal(const MGeoData& geography)
{
    const GeoProps properties = geography.GetProperties();
    if (properties.geoType == GeoProps::Points || properties.geoType == GeoProps::Polygons
        || properties.geoType == GeoProps::Raster)
        return {};
    return tr("Variogram models can be built for datasets of point, polygon and raster geographies only.");
}

// The order of the steps matters: the form comes first because the progress strip, the time slider
// and the pages are made from its widgets, then the host, which the pages take when they are
// initialized, then the centroids, and the dataset lists last.
VariogramModelDlg::VariogramModelDlg(const QMap<int, MGeoData*>& geographies, MGeoData* geography, QWidget* parent)
    // A dialog rather than a plain window, so that the window manager keeps it above its parent.
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
      mGeographies(geographies), mGeoData(geography), mGeoVectorData(dynamic_cast<MVectorData*>(geography)),
      mGeoRasterData(dynamic_cast<MRasterData*>(geography))
{
    // Both pointers come from a dynamic_cast and are null when the cast doesn't fit. Later code
    // tests mGeoRasterData or mGeoVectorData to tell the kinds apart, so at least one must be set.
    VELT_ASSERT_MSG(mGeoVectorData || mGeoRasterData, "mGeoVectorData or mGeoRasterData");
    VELT_ASSERT_MSG(Refusal(*geography).isEmpty(), "a point, polygon or raster geography");
    BuildForm();
    setWindowModality(Qt::WindowModal);
    mModelNameLineEdit->setFocus();

    mHost = new VariogramModelDlgHost(this);
    // The strip works on the label, bar and button that BuildForm made. Its ProgressBarFinished
    // goes both to the dialog and to the host, so that pages which know only the host can listen
    // too.
    mProgress = new VariogramProgressStrip(mProgressTextLabel, mProgressBar, mStopProgressButton, this);
    connect(mProgress, &VariogramProgressStrip::ProgressBarFinished, this, &VariogramModelDlg::ProgressBarFinished);
    connect(mProgress, &VariogramProgressStrip::ProgressBarFinished, mHost, &VariogramPlotHost::ProgressBarFinished);
    connect(mProgress, &VariogramProgressStrip::Busy, this, [this] {
        // A maximised or full-screen dialog keeps its size by its window state: a fixed size would
        // make the window manager take the state away and leave the dialog at its full size and place.
        if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            setFixedSize(size());
        }
        // The Stop button isn't in this list, so the user can still reach it while the rest of the
        // form is locked. The tab widget takes its pages with it, since disabling a widget
        // disables its children.
        for (QWidget* control : std::initializer_list<QWidget*> { mModelNameLineEdit, mDatasetCombo, mRealizationLabel,
                                                                  mRealizationLineEdit, mMainTabWidget, helpButton,
                                                                  OKButton, cancelButton })
            control->setEnabled(false);
        UpdateCentroidRow();
    });
    connect(mProgress, &VariogramProgressStrip::Idle, this, [this] {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // Undoes setFixedSize, which had set the minimum and the maximum to the same value.
        // Without both lines the dialog couldn't be resized after the first computation.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        for (QWidget* control :
             std::initializer_list<QWidget*> { mModelNameLineEdit, mRealizationLabel, mRealizationLineEdit,
                                               mMainTabWidget, helpButton, cancelButton })
            control->setEnabled(true);
        // The dataset combo and OK are left out of the loop above because being idle isn't enough
        // for them: the combo also needs the owner's permission, and OK has the conditions in
        // UpdateOkButton.
        mDatasetCombo->setEnabled(mDatasetChangeAllowed);
        UpdateOkButton();
    });
    mTimeAxis = new VariogramTimeSlider(mTimeIntervalSlider, mTimeIntervalLineEdit, mGeoData->GetTheTimeFormat(), this);
    connect(mTimeAxis, &VariogramTimeSlider::TimeChangeDone, this, &VariogramModelDlg::SetCurrentTime);

    // The pages are initialized before they are added as tabs, and each keeps to the host for
    // whatever it needs from the dialog.
    mCloudWidget->Initialize(mGeoData, mHost);
    mPlotWidget->Initialize(mGeoData->GetProperties(), mHost);
    mMapWidget->Initialize(mGeoData->GetProperties(), mHost);
    mGraphTabWidget->addTab(mPlotWidget, tr("Plot"));
    mGraphTabWidget->addTab(mMapWidget, tr("Map"));
    mGraphTabWidget->addTab(mCloudWidget, tr("Cloud"));
    connect(mModelParametersWidget->mCalculateBestFitButton, &QPushButton::clicked, mPlotWidget,
            QOverload<>::of(&VariogramPlotWidget::CalculateBestModelSlot));
    // There is nothing to fit until a dataset is chosen. Activating one in the combo or loading a
    // model through SetVariogramModel enables the button.
    mModelParametersWidget->mCalculateBestFitButton->setEnabled(false);
    connect(mModelParametersWidget, &VariogramModelParametersWidget::ModelChangedSignal, this,
            &VariogramModelDlg::ModelChangedSlot);
    ConnectCentroidRow();
    // The low eight bits are set, so the five estimators in the list all pass the mask.
    FillEstimatorCombo(255);

    // Each kind of geography fills its places in its own way: polygons get computed centroids,
    // points use their own locations, and a raster gets tables of pixel offsets. Vector intervals
    // are known here, while a raster's come from the dataset and wait for ActivateDataset.
    const GeoProps properties = mGeoData->GetProperties();
    if (mGeoVectorData && properties.geoType == GeoProps::Polygons) {
        mObjectTimeStamps = VariogramModelIntervals::GetObjectTimeStamps(*mGeoVectorData, DataId(-1));
        mTimeStamps = mObjectTimeStamps;
        FillCentroidWeightGeographies();
        // CalculateDefaultPolygonCentroids reads mTimeStamps, so these must be set first. A
        // constructor can't return a result, so a cancel is left in the flag.
        mInitializationCancelled = !CalculateDefaultPolygonCentroids();
    } else if (mGeoVectorData) {
        mObjectTimeStamps = VariogramModelIntervals::GetObjectTimeStamps(*mGeoVectorData, DataId(-1));
        mTimeStamps = mObjectTimeStamps;
        // Absent objects stand at infinity, where they pair with nothing.
        const AdHocVariogramGeneration::ObjectLocations locations =
            AdHocVariogramGeneration::PointLocations(properties.id);
        for (const TimeStamp& stamp : mTimeStamps) {
            const int index = locations.StampContaining(stamp.timeInInterval());
            // An interval without recorded locations gets no entry in the map, and GetCentroids
            // asserts if it's asked for such a time.
            if (index < 0)
                continue;
            // A copy, because the places of absent objects are overwritten below. The vector keeps
            // its length, so a position in it still stands for the same object.
            QVector<QPointF> places = locations.points.at(index);
            const double nowhere = std::numeric_limits<double>::infinity();
            for (int object : locations.absent.at(index))
                places[object] = QPointF(nowhere, nowhere);
            mDefaultCentroids.insert(stamp, places);
        }
    } else {
        FillCentroidWeightGeographies();
        // On a cancel the constructor leaves here, before the deconvolution page and the dataset
        // lists exist. Such a dialog can be destroyed but isn't fit to be shown.
        if (!PrepareRaster(properties))
            return;
    }

    // Areal data get the page that deconvolves their model to point support.
    if (properties.geoType == GeoProps::Polygons || properties.geoType == GeoProps::Raster) {
        // Made for polygons and rasters only, so the pointer stays null for points and the other
        // methods test it before use.
        mDeconvolutionTab = new VariogramDeconvolutionTabWidget;
        mDeconvolutionTab->Initialize(this, mGeoData, mGeographies);
        mMainTabWidget->addTab(mDeconvolutionTab, tr("Deconvolution settings"));
    }

    // The placeholder carries -1, the value that also stands for no current dataset.
    // ActivateDataset removes it after the first real choice, and from then on the combo's indexes
    // are one lower.
    mDatasetCombo->addItem(tr("<specify>"), -1);
    const MDataSource* source = mGeoData->GetDataSource();
    for (const DataId& id : source->GetDatasetIds())
        if (const_cast<MDataSource*>(source)->IsValid(int(id)) && source->IsNumeric(int(id)))
            mDatasetCombo->addItem(source->GetDisplayName(int(id)), int(id));
    mDatasetCombo->setCurrentIndex(0);
    mDatasetCombo->setFocus();
    mRealizationLineEdit->hide();
    mRealizationLabel->hide();
    FillEstimatorDatasetCombo(true);
    mEstimatorDatasetCombo->setCurrentIndex(0);
    // Comes after the combos are filled, because the test for OK reads their current data.
    UpdateOkButton();
}

// Computes the distance and angle tables for pixel offsets under a progress dialog of its own, as
// the form isn't on screen yet. Returns false when the user cancels, and the constructor then
// stops.
bool VariogramModelDlg::PrepareRaster(const GeoProps& properties)
{
    QProgressDialog progress(QString(), tr("Cancel"), 0, 100, nullptr,
                             Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint
                                 | Qt::WindowCloseButtonHint);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    progress.setLabelText(tr("Calculating neighbor relationships..."));
    // Shows the progress at once instead of after Qt's usual delay.
    progress.setMinimumDuration(0);
    progress.show();
    // The size of one pixel in map units: an extent 1000 wide with 50 columns gives 20. The lower
    // bound of 1 keeps an empty raster from dividing by zero.
    const double width = properties.bounds.width() / std::max(1, properties.columns);
    const double height = properties.bounds.height() / std::max(1, properties.rows);
    const bool done = VariogramRasterWindow::PixelOffsetTables(properties.columns, properties.rows, width, height,
                                                               mPixelOffsetDistances, mPixelOffsetAngles,
                                                               [&](int percent) {
        progress.setValue(percent);
        // The tables are computed on this thread, so without this call a click on Cancel wouldn't
        // be handled until the work was over.
        QCoreApplication::processEvents();
        // Returning false asks the computation to stop, and its own result then tells whether the
        // tables are complete.
        return !progress.wasCanceled();
    });
    progress.close();
    // The caller destroys a dialog whose preparation the user cancelled without showing it.
    mInitializationCancelled = !done;
    return done;
}

// An areal geography's centroids may be weighted by a dataset of another geography: a raster's by
// another raster's.
void VariogramModelDlg::FillCentroidWeightGeographies()
{
    mCentroidWeightLabel->setEnabled(true);
    mCentroidWeightGeographyCombo->clear();
    mCentroidWeightGeographyCombo->addItem(tr("<none>"), -1);
    const int own = mGeoData->GetProperties().id;
    for (auto it = mGeographies.cbegin(); it != mGeographies.cend(); ++it) {
        // Skips the geography itself and any key whose pointer is null, since the next line
        // dereferences it.
        if (it.key() == own || !it.value())
            continue;
        const GeoProps other = it.value()->GetProperties();
        // A raster takes only other rasters. For a polygon geography anything but lines will do,
        // so points, polygons and rasters are all offered.
        const bool fits = mGeoRasterData ? other.geoType == GeoProps::Raster : other.geoType != GeoProps::Lines;
        if (fits)
            mCentroidWeightGeographyCombo->addItem(other.name, it.key());
    }
    mCentroidWeightGeographyCombo->setCurrentIndex(0);
}

VariogramModelDlg::~VariogramModelDlg()
{
    // A field that loses its focus while the dialog goes emits editingFinished: neither the dialog
    // nor its deconvolution page, which reads the dialog, hears it any more.
    for (QObject* child : findChildren<QObject*>()) {
        // Only the links from the children to these two receivers are cut. The children still
        // exist at this point, and QWidget deletes them after this body has run.
        disconnect(child, nullptr, this, nullptr);
        if (mDeconvolutionTab)
            disconnect(child, nullptr, mDeconvolutionTab, nullptr);
    }
}

// Creates and connects the widgets but fills in nothing that depends on the geography; the
// constructor does that afterwards. Widgets that need a dataset or an estimator start disabled.
void VariogramModelDlg::BuildForm()
{
    setWindowTitle(tr("Variogram model"));
    resize(801, 524);
    setSizeGripEnabled(true);
    auto* rows = new QVBoxLayout(this);

    auto* datasetRow = new QHBoxLayout;
    mDatasetCombo = new QComboBox(this);
    mDatasetCombo->setMaximumWidth(600);
    mRealizationLabel = new QLabel(tr("Realization:"), this);
    mRealizationLineEdit = new QLineEdit(QStringLiteral("0"), this);
    mRealizationLineEdit->setFixedWidth(50);
    // A provisional range. ActivateDataset lowers or raises the top to the last realization of the
    // chosen dataset, so one with 10 realizations accepts 0 to 9.
    mRealizationValidator = new QIntValidator(0, 998, this);
    mRealizationLineEdit->setValidator(mRealizationValidator);
    mModelNameLineEdit = new QLineEdit(tr("variogram model"), this);
    mModelNameLineEdit->setMinimumWidth(150);
    datasetRow->addWidget(new QLabel(tr("Dataset:"), this));
    datasetRow->addWidget(mDatasetCombo, 1);
    datasetRow->addWidget(mRealizationLabel);
    datasetRow->addWidget(mRealizationLineEdit);
    datasetRow->addWidget(new QLabel(tr("Variogram model name:"), this));
    datasetRow->addWidget(mModelNameLineEdit);
    rows->addLayout(datasetRow);

    auto* centroidRow = new QHBoxLayout;
    mCentroidWeightLabel = new QLabel(tr("Point dataset for custom-weighted centroids:"), this);
    mCentroidWeightGeographyCombo = new QComboBox(this);
    mCentroidWeightDatasetCombo = new QComboBox(this);
    mExportCentroidsButton = new QPushButton(tr("Export centroids"), this);
    // Push buttons in a QDialog are auto-default unless told otherwise and would take over Return
    // when focused. OK is meant to stay the default button.
    mExportCentroidsButton->setAutoDefault(false);
    for (QWidget* widget : std::initializer_list<QWidget*> { mCentroidWeightLabel, mCentroidWeightGeographyCombo,
                                                             mCentroidWeightDatasetCombo, mExportCentroidsButton }) {
        widget->setEnabled(false);
        centroidRow->addWidget(widget);
    }
    rows->addLayout(centroidRow);

    mMainTabWidget = new QTabWidget(this);
    mMainTabWidget->setMinimumWidth(800);
    auto* definition = new QWidget(mMainTabWidget);
    auto* page = new QVBoxLayout(definition);
    auto* estimatorRow = new QHBoxLayout;
    mEstimatorCombo = new QComboBox(definition);
    mEstimatorDatasetLabel = new QLabel(tr("Weight dataset:"), definition);
    mEstimatorDatasetCombo = new QComboBox(definition);
    mEstimatorPopulationLabel = new QLabel(tr("Population denominator:"), definition);
    mEstimatorPopSpinBox = new QSpinBox(definition);
    // Starts at 1, so the denominator can't be set to zero.
    mEstimatorPopSpinBox->setRange(1, 999999999);
    mEstimatorPopSpinBox->setSingleStep(1000);
    mEstimatorPopSpinBox->setValue(1);
    mEstimatorPopSpinBox->setFixedWidth(100);
    for (QWidget* widget : std::initializer_list<QWidget*> { mEstimatorDatasetLabel, mEstimatorDatasetCombo,
                                                             mEstimatorPopulationLabel, mEstimatorPopSpinBox })
        widget->setEnabled(false);
    estimatorRow->addWidget(new QLabel(tr("Estimator:"), definition));
    estimatorRow->addWidget(mEstimatorCombo);
    estimatorRow->addWidget(mEstimatorDatasetLabel);
    estimatorRow->addWidget(mEstimatorDatasetCombo, 1);
    estimatorRow->addWidget(mEstimatorPopulationLabel);
    estimatorRow->addWidget(mEstimatorPopSpinBox);
    page->addLayout(estimatorRow);
    auto* timeRow = new QHBoxLayout;
    mTimeIntervalSlider = new QSlider(Qt::Horizontal, definition);
    mTimeIntervalLineEdit = new QLineEdit(definition);
    mTimeIntervalLineEdit->setReadOnly(true);
    timeRow->addWidget(new QLabel(tr("Current time interval:"), definition));
    timeRow->addWidget(mTimeIntervalSlider, 1);
    timeRow->addWidget(mTimeIntervalLineEdit, 1);
    page->addLayout(timeRow);
    auto* views = new QHBoxLayout;
    mGraphTabWidget = new VariogramTabWidget(definition);
    mGraphTabWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The three pages are only created here. They become tabs in the constructor, after their
    // Initialize calls, for which the host must exist.
    mPlotWidget = new VariogramPlotWidget(mGraphTabWidget);
    mMapWidget = new VariogramMapWidget(mGraphTabWidget);
    mCloudWidget = new VariogramCloudWidget(mGraphTabWidget);
    mModelParametersWidget = new VariogramModelParametersWidget(definition);
    views->addWidget(mGraphTabWidget, 1);
    views->addWidget(mModelParametersWidget);
    page->addLayout(views, 1);
    mMainTabWidget->addTab(definition, tr("Model definition"));
    rows->addWidget(mMainTabWidget, 1);

    auto* progressRow = new QHBoxLayout;
    mProgressTextLabel = new QLabel(tr("Progress:"), this);
    mProgressBar = new QProgressBar(this);
    mProgressBar->setFixedHeight(15);
    mProgressBar->setValue(0);
    mStopProgressButton = new QPushButton(tr("Stop"), this);
    mStopProgressButton->setFixedHeight(25);
    mStopProgressButton->setAutoDefault(false);
    progressRow->addWidget(mProgressTextLabel);
    progressRow->addWidget(mProgressBar, 1);
    progressRow->addWidget(mStopProgressButton);
    rows->addLayout(progressRow);

    auto* buttons = new QHBoxLayout;
    helpButton = new QPushButton(tr("Help"), this);
    helpButton->setAutoDefault(false);
    OKButton = new QPushButton(tr("OK"), this);
    OKButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    rows->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &VariogramModelDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &VariogramModelDlg::reject);
    connect(helpButton, &QPushButton::clicked, this, &VariogramModelDlg::on_helpButton_clicked);
    connect(mModelNameLineEdit, &QLineEdit::textEdited, this, &VariogramModelDlg::on_mModelNameLineEdit_textEdited);
    // The combos are connected by activated, which Qt emits for a user's choice and not for
    // setCurrentIndex or a refill. That lets the methods below rearrange the combos without
    // running these slots again.
    connect(mDatasetCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelDlg::on_mDatasetCombo_activated);
    connect(mRealizationLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelDlg::on_mRealizationLineEdit_editingFinished);
    connect(mEstimatorCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelDlg::on_mEstimatorCombo_activated);
    connect(mEstimatorDatasetCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelDlg::on_mEstimatorDatasetCombo_activated);
    connect(mEstimatorPopSpinBox, &QSpinBox::editingFinished, this,
            &VariogramModelDlg::on_mEstimatorPopSpinBox_editingFinished);
}

void VariogramModelDlg::SetDatasetChangeAllowed(bool allowed)
{
    // Kept in a member as well as applied, because the end of a computation enables the controls
    // again and must leave the combo locked if it was locked before.
    mDatasetChangeAllowed = allowed;
    mDatasetCombo->setEnabled(allowed);
}

void VariogramModelDlg::SetPowerModelAllowed(bool allowed) { mModelParametersWidget->SetTabsFlag(allowed); }

// Bit k of the mask lets estimator k into the list, so a mask of 5 gives the first and the third.
// The estimator's value also indexes the names, so the enumerators must run from 0 to 4 in the
// order of this array.
void VariogramModelDlg::FillEstimatorCombo(int mask)
{
    mEstimatorCombo->clear();
    const char* const names[] = { "Traditional", "Standardized", "Residuals", "Weighted", "Poisson" };
    for (int estimator = Traditional; estimator <= Poisson; ++estimator)
        if (mask & (1 << estimator))
            mEstimatorCombo->addItem(tr(names[estimator]), estimator);
}

// Reads the estimator from the item's data and not from its index, since the two differ as soon as
// a mask leaves one out.
int VariogramModelDlg::Estimator() const { return mEstimatorCombo->currentData().toInt(); }

QMap<TimeStamp, VariogramModelAtT> VariogramModelDlg::GetCentroidModels() const { return CurrentCopy().centroidModels; }

// The intervals of the current record in the map's ascending order, which is why callers take the
// first one as the start. The list is a copy and stays good while models are changed.
QList<TimeStamp> VariogramModelDlg::GetModelTimeStamps() const { return CurrentCopy().centroidModels.keys(); }

TimeStamp VariogramModelDlg::GetCurrentTimeStamp() const { return mTimeAxis->CurrentStamp(); }

// The one place that decides between the custom and the default centroids; the host and
// GetCentroids both go through it.
QMap<TimeStamp, QVector<QPointF>> VariogramModelDlg::CentroidMap() const
{
    return mUseCustomCentroids ? mCustomCentroids : mDefaultCentroids;
}

// Expects a time that has centroids. A missing one is treated as a broken precondition and not as
// an empty result, and the message names the map that was in use.
QVector<QPointF> VariogramModelDlg::GetCentroids(qint64 t) const
{
    const QMap<TimeStamp, QVector<QPointF>> centroids = CentroidMap();
    VELT_ASSERT_MSG(centroids.contains(TimeStamp(t)),
                    mUseCustomCentroids ? "mCustomCentroids.contains(t)" : "mDefaultCentroids.contains(t)");
    return centroids.value(TimeStamp(t));
}

bool VariogramModelDlg::CalculateDefaultPolygonCentroids()
{
    // Polygons stand at their area centroids; absent ones at infinity, where they pair with nothing.
    QProgressDialog progress(tr(VariogramFunctions::polygonCentroidsProgressText), tr("Cancel"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    // A calculation that Qt expects to finish within half a second shows no dialog at all.
    progress.setMinimumDuration(500);
    return VariogramFunctions::CalculatePolygonCentroids(mGeoData->GetProperties().id, mTimeStamps, mDefaultCentroids,
                                                         [&progress](int percent) {
        // For a modal progress dialog setValue also processes pending events, so a click on Cancel
        // is seen by the next line.
        progress.setValue(percent);
        return !progress.wasCanceled();
    });
}

// One valid model among the intervals is enough. A record without intervals gives false.
// CheckInput asks about the remaining gaps when the user presses OK.
bool VariogramModelDlg::HasValidModel() const
{
    for (const VariogramModelAtT& model : CurrentCopy().centroidModels)
        if (model.isValid())
            return true;
    return false;
}

// Call this after any change to the models, the chosen datasets or the discretization, since OK
// doesn't follow them by itself. It needs an idle progress strip, a valid model and a dataset, and
// whatever second dataset, weight dataset or discretization the present choices require. With
// Weighted chosen and \"<specify>\" still showing, for example, OK stays disabled.
void VariogramModelDlg::UpdateOkButton()
{
    OKButton->setEnabled(
        mProgress->Usage() == 0 && HasValidModel() && mCurrentDatasetId != -1
        && (!mEstimatorDatasetCombo->isEnabled() || mEstimatorDatasetCombo->currentData().toInt() != -1)
        && (mCentroidWeightGeographyCombo->currentIndex() <= 0
            || mCentroidWeightDatasetCombo->currentData().toInt() != -1)
        && (!mDeconvolutionTab || mDeconvolutionTab->IsDiscretizationDefined()));
    UpdateCentroidRow();
}

// Computations may nest, so the strip counts them. The host gets a copy of the count for the
// pages, and BeginProgress and EndProgress must be called in pairs to bring it back to 0.
void VariogramModelDlg::BeginProgress()
{
    mProgress->BeginProgress();
    mHost->mProgressBarUsage = mProgress->Usage();
}

void VariogramModelDlg::EndProgress()
{
    // The host's count is lowered before the strip ends its step, so that anything the strip
    // signals from there already finds the new value. A count of 1 becomes 0, and 0 stays 0.
    mHost->mProgressBarUsage = std::max(0, mProgress->Usage() - 1);
    mProgress->EndProgress();
}

bool VariogramModelDlg::UpdateProgress(int percent, const char* text)
{
    return mProgress->UpdateProgress(percent, text);
}

void VariogramModelDlg::PushProgressSection() { mProgress->PushProgressSection(); }

void VariogramModelDlg::SetProgressSection(int low, int high) { mProgress->SetProgressSection(low, high); }

void VariogramModelDlg::PopProgressSection() { mProgress->PopProgressSection(); }

void VariogramModelDlg::keyPressEvent(QKeyEvent* event)
{
    // Return does not press OK; Escape cancels the dialog as its Cancel button does, which is
    // disabled while a computation runs.
    if (event->matches(QKeySequence::Cancel) && mProgress->Usage() == 0) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Keys that get here, Return among them, don't reach QDialog, which would press the default
    // button.
    event->ignore();
}

// Refuses to close while a computation runs, as the Cancel button is disabled then. This covers
// the window's own close button.
void VariogramModelDlg::closeEvent(QCloseEvent* event)
{
    if (mProgress->Usage() > 0) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void VariogramModelDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Statistics/Kriging/Variogram_Models/Variogram_Model_Dialog.htm", this);
}

// Qt emits textEdited only for the user's typing and not for setText. Names set by the dialog
// therefore leave the flag alone, and a typed name stops SetDefaultModelName from replacing it.
void VariogramModelDlg::on_mModelNameLineEdit_textEdited(const QString&) { mModelNameEdited = true; }

// Lists the valid numeric datasets other than the current one, which can't serve as its own mean,
// weight or population. The placeholder is left out when a second dataset is already settled, and
// then index 0 is a real dataset.
void VariogramModelDlg::FillEstimatorDatasetCombo(bool withSpecify)
{
    mEstimatorDatasetCombo->clear();
    if (withSpecify)
        mEstimatorDatasetCombo->addItem(tr("<specify>"), -1);
    MDataSource* source = mGeoData->GetDataSource();
    for (const DataId& id : source->GetDatasetIds())
        if (int(id) != mCurrentDatasetId && source->IsValid(int(id)) && source->IsNumeric(int(id)))
            mEstimatorDatasetCombo->addItem(source->GetDisplayName(int(id)), int(id));
}

// Changes the widgets only; the record is the caller's to update. The spin box is connected by
// editingFinished, which setValue doesn't emit, so nothing is written back from here.
void VariogramModelDlg::SetEstimatorRow(int estimator, int estimatorDatasetId, int populationDenominator)
{
    const char* label = EstimatorDatasetLabel(estimator);
    if (label)
        mEstimatorDatasetLabel->setText(tr(label));
    mEstimatorDatasetLabel->setEnabled(label != nullptr);
    mEstimatorDatasetCombo->setEnabled(label != nullptr);
    // A dataset that isn't in the list gives -1 and the row falls back to its first entry. So does
    // an estimator without a second dataset.
    const int position = mEstimatorDatasetCombo->findData(estimatorDatasetId);
    mEstimatorDatasetCombo->setCurrentIndex(label && position >= 0 ? position : 0);
    mEstimatorPopSpinBox->setValue(populationDenominator);
    mEstimatorPopulationLabel->setEnabled(estimator == Poisson);
    mEstimatorPopSpinBox->setEnabled(estimator == Poisson);
}

// Makes the dataset at this index the current one and brings its record into the form, or creates
// a record on the first visit. Returns true only when it created one. The index counts the combo
// as it is on entry; the placeholder may be gone afterwards, so look a dataset up again by its id.
bool VariogramModelDlg::ActivateDataset(int index)
{
    // With the same index only the realization is read again from its field, which is how the
    // realization slot uses this method. The stored record is then left as it is.
    const bool changed = index != mDatasetCombo->findData(mCurrentDatasetId);
    mRealization = mRealizationLineEdit->text().toInt();
    if (changed) {
        mCurrentDatasetId = mDatasetCombo->itemData(index).toInt();
        const MDataset* dataset = mGeoData->GetDataSource()->GetDataset(mCurrentDatasetId);
        const int realizations = dataset ? dataset->GetRealizationCount() : 1;
        // A dataset with one realization gives a top of 0, and the field is hidden. One that can't
        // be found counts as having one realization.
        mRealizationValidator->setTop(std::max(0, realizations - 1));
        mRealizationLineEdit->setVisible(realizations > 1);
        mRealizationLabel->setVisible(realizations > 1);
    }
    // A raster has no objects with times of their own, so its intervals are those of the dataset
    // and must be read again for each one. With custom centroids only the times shared with the
    // weight dataset remain. A vector geography keeps the intervals found in the constructor.
    auto rasterTimes = [this] {
        if (!mGeoRasterData)
            return;
        mObjectTimeStamps =
            VariogramModelIntervals::GetDatasetIntervals(*mGeoData, DataId(mCurrentDatasetId), mRealization);
        mTimeStamps =
            mUseCustomCentroids
                ? TimeStamp::TimeStampIntersection(mObjectTimeStamps, WeightIntervals(DataId(mCentroidWeightDatasetId)))
                : mObjectTimeStamps;
    };
    bool created = false;
    if (mDatasetSettings.contains(mCurrentDatasetId)) {
        if (changed) {
            // A copy, so the widgets are restored from settings that don't change meanwhile.
            const DatasetSettings record = mDatasetSettings.value(mCurrentDatasetId);
            mRealization = record.realization;
            mRealizationLineEdit->setText(QString::number(mRealization));
            mTimeAxis->SetIntervals(record.centroidModels.keys(), 0);
            const int estimatorIndex = mEstimatorCombo->findData(record.estimator);
            VELT_ASSERT(estimatorIndex >= 0);
            mEstimatorCombo->setCurrentIndex(estimatorIndex);
            // The placeholder is offered only if this record still lacks a second dataset. The
            // list must be refilled before SetEstimatorRow looks for the stored one in it.
            FillEstimatorDatasetCombo(record.estimatorDatasetId == -1);
            SetEstimatorRow(record.estimator, record.estimatorDatasetId, record.populationDenominator);
            rasterTimes();
        }
    } else {
        // Must come before UpdateModelIntervals, which chooses the model intervals from
        // mTimeStamps.
        rasterTimes();
        mRealization = 0;
        mRealizationLineEdit->setText(QStringLiteral("0"));
        FillEstimatorDatasetCombo(true);
        mEstimatorDatasetCombo->setCurrentIndex(0);
        DatasetSettings record;
        record.estimator = Estimator();
        // The record has to be in the map before UpdateModelIntervals, which works on the current
        // record. It takes over the estimator now shown in the combo.
        mDatasetSettings.insert(mCurrentDatasetId, record);
        // A dataset without usable intervals keeps an empty record: nothing can be fitted to it.
        UpdateModelIntervals(-1);
        mEstimatorPopSpinBox->setValue(1);
        created = true;
    }
    // Removed last, because the index passed in was counted with the placeholder still in place.
    if (mDatasetCombo->count() > 0 && mDatasetCombo->itemData(0).toInt() < 0)
        mDatasetCombo->removeItem(0);
    return created;
}

// Chooses the model intervals again from the datasets and times now in force and gives each an
// empty model and no excluded pairs, so earlier fits are lost. If no interval is left it warns,
// returns false and leaves the record's models as they were. The record's second dataset must be
// set beforehand, because the choice depends on it.
bool VariogramModelDlg::UpdateModelIntervals(qint64 t)
{
    DatasetSettings& record = Current();
    const VariogramModelIntervals::Choice choice = VariogramModelIntervals::ModelIntervals(
        *mGeoData, DataId(mCurrentDatasetId), mRealization, DataId(record.estimatorDatasetId), mTimeStamps);
    if (choice.intervals.isEmpty()) {
        QMessageBox::warning(this, applicationName, choice.problem);
        return false;
    }
    record.centroidModels.clear();
    record.excludedPairs.clear();
    for (const TimeStamp& stamp : choice.intervals) {
        record.centroidModels.insert(stamp, VariogramModelAtT());
        record.excludedPairs.insert(stamp, {});
    }
    // The slider gets its intervals before ShowCurrentModel, which looks the model up by the
    // slider's current interval.
    mTimeAxis->SetIntervals(choice.intervals, t);
    ShowCurrentModel();
    PassExcludedPairsToCloud(record.excludedPairs);
    PassExcludedPairsToMap(record.excludedPairs);
    mPlotWidget->mPlotFrame->SetExcludedPairs(record.excludedPairs, true);
    return true;
}

void VariogramModelDlg::PassExcludedPairsToCloud(const ExcludedPairs& pairs)
{
    VariogramCloudFrame* frame = mCloudWidget->mCloudView;
    // Comparing first saves a redraw when the pairs are the same, as after a change between
    // datasets that have none left out.
    if (frame->mExcludedDataPairs == pairs)
        return;
    frame->mExcludedDataPairs = pairs;
    frame->Invalidate();
}

// The map page is told only of a real difference, as the cloud is.
void VariogramModelDlg::PassExcludedPairsToMap(const ExcludedPairs& pairs)
{
    if (mMapWidget->mMapFrame->mExcludedDataPairs != pairs)
        mMapWidget->SetExcludedPairs(pairs);
}

void VariogramModelDlg::SetCloudTime(qint64 t)
{
    // The page's vertical bounds follow the time too.
    if (mCurrentDatasetId != -1)
        mCloudWidget->SetDataset(DataId(mCurrentDatasetId), mRealization, t);
    // Posted even without a dataset, so the view is also redrawn when there was nothing to set.
    mCloudWidget->mCloudView->PostPixmapUpdateEvent();
}

// Takes the pairs the user has left out, stores them and refreshes the map and the plot. The cloud
// isn't refreshed here. Storing comes before the guarded part, so the record keeps the new pairs
// even if a view fails to redraw.
void VariogramModelDlg::SetExcludedPairs(const ExcludedPairs& pairs)
{
    Current().excludedPairs = pairs;
    ErrorReporting::RunCommand(QStringLiteral("in the variogram dialog"), [&] {
        PassExcludedPairsToMap(pairs);
        mPlotWidget->mPlotFrame->SetExcludedPairs(pairs, true);
    });
}

// Hands the whole current selection to the three pages. Call it after the record, the realization
// and the estimator combo are up to date, since it reads all of them. Each page gets its excluded
// pairs before or along with the data, and the plot's lag settings are applied once its data is in
// place.
void VariogramModelDlg::PassSelectionToViews(qint64 t)
{
    const DatasetSettings record = CurrentCopy();
    mCloudWidget->mCloudView->mExcludedDataPairs = record.excludedPairs;
    mCloudWidget->mCloudView->Invalidate();
    mCloudWidget->SetDataset(DataId(mCurrentDatasetId), mRealization, t);
    mPlotWidget->mPlotFrame->SetExcludedPairs(record.excludedPairs, true);
    mPlotWidget->SetDataAndTime(t, DataId(mCurrentDatasetId), mRealization, DataId(record.estimatorDatasetId),
                                record.populationDenominator, Estimator());
    mPlotWidget->ApplyLagSettings();
    PassExcludedPairsToMap(record.excludedPairs);
    mMapWidget->SetDataAndTime(t, DataId(mCurrentDatasetId), mRealization, DataId(record.estimatorDatasetId),
                               record.populationDenominator, Estimator());
}

// An interval without an entry gives a default model, so the parameter and plot pages are emptied
// instead of keeping the previous one.
void VariogramModelDlg::ShowCurrentModel()
{
    const VariogramModelAtT model = CurrentCopy().centroidModels.value(GetCurrentTimeStamp());
    mModelParametersWidget->SetModel(model);
    mPlotWidget->SetModel(model);
}

// True while a second dataset or a centroid weight dataset is called for but still at
// \"<specify>\". The slots use it to put off the automatic fit until the choice is made. The range
// test relies on Residuals, Weighted and Poisson following each other in the enumeration.
bool VariogramModelDlg::IsSpecificationIncomplete() const
{
    const int estimator = Estimator();
    return (estimator >= Residuals && estimator <= Poisson && mEstimatorDatasetCombo->currentData().toInt() == -1)
           || (mCentroidWeightGeographyCombo->currentIndex() > 0
               && mCentroidWeightDatasetCombo->currentData().toInt() == -1);
}

// Proposes a name from the estimator and the second dataset. Callers skip it once the user has
// typed a name.
void VariogramModelDlg::SetDefaultModelName()
{
    const int second = mEstimatorDatasetCombo->currentData().toInt();
    const QString using_ = second == -1 ? QString() : mGeoData->GetDataSource()->GetDisplayName(second);
    QString base;
    auto named = [&](const QString& with, const QString& without) {
        return using_.isEmpty() ? without : with.arg(using_);
    };
    switch (Estimator()) {
    case Standardized: base = tr("Standardized model"); break;
    case Residuals: base = named(tr("Residuals model (using \"%1\")"), tr("Residuals model")); break;
    case Weighted: base = named(tr("Weighted model (using \"%1\")"), tr("Weighted model")); break;
    case Poisson: base = named(tr("Poisson model (using \"%1\")"), tr("Poisson model")); break;
    default: base = tr("Variogram model"); break;
    }
    const MDataset* dataset = mGeoData->GetDataSource()->GetDataset(mCurrentDatasetId);
    VELT_ASSERT_MSG(dataset, "currentDataset");
    const QList<QString> names = dataset->GetVariogramModelNames();
    QString candidate = base;
    // The plain name is tried first and numbers start at 2: if \"Standardized model\" and
    // \"Standardized model 2\" are taken, the result is \"Standardized model 3\".
    for (int k = 2; names.contains(candidate); ++k)
        candidate = QStringLiteral("%1 %2").arg(base).arg(k);
    mModelNameLineEdit->setText(candidate);
}

// The Plot page's fit with its current settings, for every interval, without asking for them.
void VariogramModelDlg::FitAllIntervals()
{
    BeginProgress();
    Guarded([this] { mPlotWidget->CalculateBestModelSlot(false); });
    // Stands outside the guarded work so that a fit that fails still gives the progress back.
    // Otherwise the count would stay above 0 and the form would remain locked.
    EndProgress();
    UpdateOkButton();
}

// Stores a fitted model for one interval of the current record. The interval must already be a key
// there, because UpdateModelIntervals alone decides which intervals exist. The pages are updated
// only if it's the interval on show, so a fit over many intervals doesn't flicker through them.
void VariogramModelDlg::SetModelAtTime(const VariogramModelAtT& model, const TimeStamp& stamp)
{
    DatasetSettings& record = Current();
    auto it = record.centroidModels.find(stamp);
    VELT_ASSERT(it != record.centroidModels.end());
    const TimeStamp& key = it.key();
    // The map finds a key by its ordering, which need not compare every bound. This checks that
    // the interval found is the same one, ends and inclusiveness included.
    VELT_ASSERT_MSG(key.startTime == stamp.startTime && key.endTime == stamp.endTime
                        && key.inclusiveStart == stamp.inclusiveStart && key.inclusiveEnd == stamp.inclusiveEnd,
                    "it.key() == ts");
    it.value() = model;
    if (stamp == GetCurrentTimeStamp()) {
        mPlotWidget->SetModel(model);
        mModelParametersWidget->SetModel(model);
    }
    UpdateOkButton();
}

void VariogramModelDlg::FitAndStoreModelAtTime(const TimeStamp& stamp)
{
    // The deconvolution page's intervals may be narrower than the model interval that holds them.
    const qint64 t = stamp.timeInInterval();
    // Takes the first model interval that holds the time, fits it and gives the deconvolution page
    // the updated set. If none holds it, nothing happens. The loop runs over a copy of the keys,
    // so storing a model inside it does no harm.
    for (const TimeStamp& key : GetModelTimeStamps())
        if (key.contains(t)) {
            SetModelAtTime(mPlotWidget->FitModelAtTime(key, false), key);
            if (mDeconvolutionTab)
                mDeconvolutionTab->SetCentroidModels(GetCentroidModels());
            return;
        }
}

void VariogramModelDlg::SetCurrentTime(qint64 time)
{
    // The slider moves first, because ShowCurrentModel at the end asks it for the current
    // interval.
    mTimeAxis->SetCurrentTime(time);
    SetCloudTime(time);
    mPlotWidget->SetTime(time);
    mMapWidget->SetTime(time);
    ShowCurrentModel();
}

// Takes an edit from the parameters page and stores it for the interval on show. The model goes on
// to the plot but not back to the parameters page, which already has it.
void VariogramModelDlg::ModelChangedSlot(const VariogramModelAtT& model)
{
    DatasetSettings& record = Current();
    // Before a dataset has usable intervals there is no place to store an edit, so it's dropped.
    if (record.centroidModels.isEmpty())
        return;
    auto it = record.centroidModels.find(GetCurrentTimeStamp());
    VELT_ASSERT_MSG(it != record.centroidModels.end(), "mit != settings.centroidModels.end()");
    it.value() = model;
    mPlotWidget->SetModel(model);
    UpdateOkButton();
}

// Copies the model of the current interval to the others and scales its contributions by the ratio
// of the data variances. If the current variance is 4 and another interval's is 6, the ratio is
// 1.5 and a contribution of 2 becomes 3 there.
void VariogramModelDlg::ApplyModelAcrossTimeSlot(const VariogramModelAtT&)
{
    DatasetSettings& record = Current();
    const TimeStamp current = GetCurrentTimeStamp();
    VELT_ASSERT_MSG(record.centroidModels.contains(current), "currentModelIt != settings.centroidModels.end()");
    const VariogramModelAtT model = record.centroidModels.value(current);
    const VariogramPlotFrame* frame = mPlotWidget->mPlotFrame;
    // A variance of 0 can't be divided by, so 1 takes its place and each ratio is then simply the
    // other interval's variance.
    double reference = frame->CalculateDataVariance(current.timeInInterval());
    if (reference == 0.0)
        reference = 1.0;
    for (auto it = record.centroidModels.begin(); it != record.centroidModels.end(); ++it) {
        if (it.key() == current)
            continue;
        const double ratio = frame->CalculateDataVariance(it.key().timeInInterval()) / reference;
        VariogramModelAtT copy = model;
        for (VariogramBasicModel& structure : copy.basicModels)
            structure.contribution *= ratio;
        it.value() = copy;
    }
}

void VariogramModelDlg::on_mDatasetCombo_activated(int index)
{
    Guarded([&] {
        // The placeholder can be picked again while it's still there, and that changes nothing.
        if (index == 0 && mDatasetCombo->itemData(0).toInt() < 0)
            return;
        // Asked before ActivateDataset, which creates the missing record and may shift the combo's
        // indexes by removing the placeholder.
        const bool isNew = !mDatasetSettings.contains(mDatasetCombo->itemData(index).toInt());
        ActivateDataset(index);
        mTimeAxis->SetIntervals(GetModelTimeStamps(), -1);
        mTimeIntervalSlider->setValue(0);
        const QList<TimeStamp> stamps = GetModelTimeStamps();
        // The views start at the first interval, or at time 0 when the record has none.
        const qint64 t = stamps.isEmpty() ? 0 : stamps.first().timeInInterval();
        PassSelectionToViews(t);
        mModelParametersWidget->mCalculateBestFitButton->setEnabled(true);
        // A dataset visited before shows its stored models, and fits or edits made there survive.
        // Only a new dataset with a complete specification is fitted at once.
        if (!isNew || IsSpecificationIncomplete())
            ShowCurrentModel();
        else
            FitAllIntervals();
        if (!mModelNameEdited)
            SetDefaultModelName();
        UpdateOkButton();
    });
}

void VariogramModelDlg::on_mRealizationLineEdit_editingFinished()
{
    Guarded([&] {
        // Qt emits editingFinished on a mere loss of focus too. Without this test, leaving the
        // field would throw away the excluded pairs.
        if (mRealizationLineEdit->text().toInt() == mRealization)
            return;
        ActivateDataset(mDatasetCombo->findData(mCurrentDatasetId));
        DatasetSettings& record = Current();
        // The pairs were left out by looking at another realization's values, so they are dropped.
        // Each interval keeps an empty entry.
        record.excludedPairs.clear();
        for (const TimeStamp& stamp : record.centroidModels.keys())
            record.excludedPairs.insert(stamp, {});
        const QList<TimeStamp> stamps = GetModelTimeStamps();
        PassSelectionToViews(stamps.isEmpty() ? 0 : stamps.first().timeInInterval());
        UpdateOkButton();
    });
}

void VariogramModelDlg::on_mEstimatorCombo_activated(int)
{
    Guarded([&] {
        if (mCurrentDatasetId == -1)
            return;
        const int estimator = Estimator();
        const char* label = EstimatorDatasetLabel(estimator);
        // Kept whole because the record is changed before it's known whether any interval remains.
        // It goes back if the choice is refused.
        const DatasetSettings before = CurrentCopy();
        DatasetSettings& record = Current();
        record.estimatorDatasetId = label ? mEstimatorDatasetCombo->currentData().toInt() : -1;
        record.estimator = estimator;
        SetEstimatorRow(estimator, record.estimatorDatasetId, record.populationDenominator);
        const TimeStamp stamp = GetCurrentTimeStamp();
        const qint64 t = stamp.isValid() ? stamp.timeInInterval() : -1;
        // A choice that leaves no interval is refused before the models go.
        if (!UpdateModelIntervals(t)) {
            Current() = before;
            return;
        }
        PassSelectionToViews(GetCurrentTimeStamp().timeInInterval());
        // While the second dataset is still missing, the intervals keep their empty models, and
        // choosing that dataset starts the fit.
        if (!IsSpecificationIncomplete())
            FitAllIntervals();
        if (!mModelNameEdited)
            SetDefaultModelName();
        UpdateOkButton();
    });
}

// Like a change of estimator, this replaces the models of every interval, and it restores the old
// record if no interval is left.
void VariogramModelDlg::on_mEstimatorDatasetCombo_activated(int index)
{
    Guarded([&] {
        if (index == 0 && mEstimatorDatasetCombo->itemData(0).toInt() == -1)
            return;
        const int chosen = mEstimatorDatasetCombo->itemData(index).toInt();
        const DatasetSettings before = CurrentCopy();
        Current().estimatorDatasetId = chosen;
        const TimeStamp stamp = GetCurrentTimeStamp();
        if (!UpdateModelIntervals(stamp.isValid() ? stamp.timeInInterval() : -1)) {
            Current() = before;
            // The user's click has already moved the combo, so it's set back to match the restored
            // record.
            mEstimatorDatasetCombo->setCurrentIndex(mEstimatorDatasetCombo->findData(before.estimatorDatasetId));
            return;
        }
        if (mEstimatorDatasetCombo->itemData(0).toInt() == -1)
            mEstimatorDatasetCombo->removeItem(0);
        // Dropping the placeholder moves the entries up by one: a dataset picked at index 3 is now
        // at index 2. It's therefore selected by its id and not by the index passed in.
        mEstimatorDatasetCombo->setCurrentIndex(mEstimatorDatasetCombo->findData(chosen));
        PassSelectionToViews(GetCurrentTimeStamp().timeInInterval());
        if (!IsSpecificationIncomplete())
            FitAllIntervals();
        UpdateOkButton();
        if (!mModelNameEdited)
            SetDefaultModelName();
    });
}

// Stores the denominator and has the pages take it over. The models already fitted are kept and no
// new fit is started.
void VariogramModelDlg::on_mEstimatorPopSpinBox_editingFinished()
{
    Guarded([&] {
        if (mCurrentDatasetId == -1)
            return;
        Current().populationDenominator = mEstimatorPopSpinBox->value();
        const QList<TimeStamp> stamps = GetModelTimeStamps();
        PassSelectionToViews(stamps.isEmpty() ? 0 : stamps.first().timeInInterval());
    });
}

// Lets code choose a dataset as a user would. Qt doesn't emit activated for setCurrentIndex, so
// the slot is called directly. Returns false if the dataset isn't in the combo, for instance
// because it isn't numeric.
bool VariogramModelDlg::SelectDataset(const DataId& dataset)
{
    const int index = mDatasetCombo->findData(int(dataset));
    if (index < 0)
        return false;
    mDatasetCombo->setCurrentIndex(index);
    on_mDatasetCombo_activated(index);
    return true;
}

// Loads a stored model into the form, in an order that counts: the dataset first, which provides
// the record, then the estimator and the fields, then the intervals, and the stored models last.
// Returns false if the dataset isn't in the combo or the custom centroids can't be loaded.
bool VariogramModelDlg::SetVariogramModel(VariogramModel& model)
{
    const int index = mDatasetCombo->findData(int(model.datasetId));
    if (index < 0)
        return false;
    mModelNameLineEdit->setText(model.name);
    // CheckInput needs both of these to tell the model's own name from a real duplicate.
    mOriginalModelName = model.name;
    mIsNewModel = false;
    mDatasetCombo->setCurrentIndex(index);
    ActivateDataset(mDatasetCombo->findData(int(model.datasetId)));
    mRealization = model.realization;
    mModelParametersWidget->mCalculateBestFitButton->setEnabled(true);
    if (!LoadCustomCentroids(model))
        return false;
    const int estimatorIndex = mEstimatorCombo->findData(model.estimator);
    VELT_ASSERT(estimatorIndex >= 0);
    mEstimatorCombo->setCurrentIndex(estimatorIndex);
    FillEstimatorDatasetCombo(true);
    SetEstimatorRow(model.estimator, int(model.estimatorDatasetId), model.populationDenominator);
    DatasetSettings& record = Current();
    // The placeholder is at index 0 here, so a position above 0 means that the stored dataset is
    // on offer. The record must have it before UpdateModelIntervals runs below.
    if (int(model.estimatorDatasetId) >= 0 && mEstimatorDatasetCombo->findData(int(model.estimatorDatasetId)) > 0) {
        mEstimatorDatasetCombo->removeItem(0);
        mEstimatorDatasetCombo->setCurrentIndex(mEstimatorDatasetCombo->findData(int(model.estimatorDatasetId)));
        record.estimatorDatasetId = int(model.estimatorDatasetId);
        record.populationDenominator = model.populationDenominator;
    }
    // A count of 0 means that none was stored, and the page keeps its own default.
    if (model.lagCount > 0)
        mPlotWidget->mLagCountLineEdit->setText(QString::number(model.lagCount));
    if (model.angleCount > 0)
        mPlotWidget->mAngleCountLineEdit->setText(QString::number(model.angleCount));
    mPlotWidget->mSkipFactorLineEdit->setText(QString::number(model.skipFactor));
    const std::pair<double, QLineEdit*> numbers[] = { { model.lagSize, mPlotWidget->mLagLineEdit },
                                                      { model.lagTolerance, mPlotWidget->mLagToleranceLineEdit },
                                                      { model.startAngle, mPlotWidget->mStartAngleLineEdit },
                                                      { model.angleLag, mPlotWidget->mAngleLagLineEdit },
                                                      { model.angleTolerance, mPlotWidget->mAngleToleranceLineEdit } };
    for (const auto& number : numbers)
        if (number.first > 0)
            number.second->setText(QString::number(number.first, 'g', 6));
    mPlotWidget->mDrawVarLineCheckBox->setChecked(model.drawVarianceLine);
    mPlotWidget->mShowModelCheckBox->setChecked(model.showModel);
    LoadMapFields(model);
    LoadCloudFields(model);
    // Empties the models and excluded pairs of the record, so it has to run before the stored ones
    // are copied in below.
    UpdateModelIntervals(-1);
    DatasetSettings& loaded = Current();
    if (!model.centroidModel.isEmpty())
        loaded.centroidModels = model.centroidModel;
    if (!model.deconvolutionModel.isEmpty())
        loaded.deconvolutionModels = model.deconvolutionModel;
    if (!model.excludedPairs.isEmpty()) {
        loaded.excludedPairs.clear();
        for (auto it = model.excludedPairs.cbegin(); it != model.excludedPairs.cend(); ++it) {
            QSet<quint64> pairs;
            // The model holds the pairs signed and the record unsigned. The cast keeps the bits,
            // so -1 becomes 18446744073709551615 and turns back into -1 in GetVariogramModel.
            for (qint64 pair : it.value())
                pairs.insert(quint64(pair));
            loaded.excludedPairs.insert(it.key(), pairs);
        }
    }
    loaded.estimator = Estimator();
    if (mUseCustomCentroids)
        ResetViews();
    // The stored models may bring other intervals than UpdateModelIntervals chose, so the slider
    // is given the record's keys again.
    mTimeAxis->SetIntervals(loaded.centroidModels.keys(), -1);
    const QList<TimeStamp> stamps = loaded.centroidModels.keys();
    const qint64 t = stamps.isEmpty() ? 0 : stamps.first().timeInInterval();
    PassSelectionToViews(t);
    ShowCurrentModel();
    mModelParametersWidget->mModelErrorEdit->clear();
    // If the deconvolution page can't take up the stored settings, it falls back to discretization
    // by centroids.
    if (mDeconvolutionTab && !mDeconvolutionTab->SetVariogramModel(model))
        mDeconvolutionTab->mDiscretizationByCentroidsRadioButton->setChecked(true);
    // A stored model may come without any usable fit, and then one is made from the settings just
    // loaded.
    if (!HasValidModel())
        FitAllIntervals();
    UpdateOkButton();
    return true;
}

void VariogramModelDlg::LoadCloudFields(const VariogramModel& model)
{
    const std::pair<double, QLineEdit*> numbers[] = { { model.cloudMaxDistance,
                                                        mCloudWidget->mCloudMaxDistanceLineEdit },
                                                      { model.cloudAngle, mCloudWidget->mCloudAngleLineEdit },
                                                      { model.cloudTolerance, mCloudWidget->mCloudToleranceLineEdit } };
    for (const auto& number : numbers)
        if (number.first > 0)
            number.second->setText(QString::number(number.first, 'g', 6));
    if (model.frequencyRasterResolution > 0)
        mCloudWidget->mFrequencyRasterResolutionSpinBox->setValue(model.frequencyRasterResolution);
    // A raster's cloud is always the frequency raster.
    if (mCloudWidget->mShowFrequencyRasterCheckBox->isEnabled())
        mCloudWidget->mShowFrequencyRasterCheckBox->setChecked(model.showFrequencyRaster);
    // Qt's setText doesn't emit editingFinished, so the page wouldn't notice the new texts without
    // this call.
    mCloudWidget->ApplyFields();
}

void VariogramModelDlg::LoadMapFields(const VariogramModel& model)
{
    // A model read from a project file may hold counts the fields never accept; those keep the
    // fields as they are, as an unset count does.
    const auto acceptable = [](int count) {
        return count >= VariogramMapWidget::fewestBins && count <= VariogramMapWidget::mostBins;
    };
    if (acceptable(model.mapXBinCount))
        mMapWidget->mXBinCountLineEdit->setText(QString::number(model.mapXBinCount));
    if (acceptable(model.mapYBinCount))
        mMapWidget->mYBinCountLineEdit->setText(QString::number(model.mapYBinCount));
    // The comparison already rejects NaN, but infinity passes it and needs the second test.
    if (model.mapBinSize > 0 && std::isfinite(model.mapBinSize))
        mMapWidget->mBinSizeEdit->setText(QString::number(model.mapBinSize, 'g', 6));
    mMapWidget->mSmoothMapCheckBox->setChecked(model.smoothMap);
    // The fields are the grid's only store: the map takes the stored grid at once, not at the next edit.
    mMapWidget->ApplyBinSettings();
}

// Gathers the model from the current record and the pages' fields without changing either. A text
// that isn't a number is read as 0, which for most of these fields SetVariogramModel takes as
// unset when loading.
VariogramModel VariogramModelDlg::GetVariogramModel() const
{
    VariogramModel model;
    const DatasetSettings record = CurrentCopy();
    model.name = mModelNameLineEdit->text();
    model.timeFormat = mGeoData->GetTheTimeFormat();
    model.datasetId = DataId(mCurrentDatasetId);
    model.realization = mRealization;
    model.centroidModel = record.centroidModels;
    // Starts as the centroid models. Further down the deconvolution page replaces it, unless there
    // is no such page or its discretization is by centroids.
    model.deconvolutionModel = record.centroidModels;
    for (auto it = record.excludedPairs.cbegin(); it != record.excludedPairs.cend(); ++it) {
        QSet<qint64> pairs;
        for (quint64 pair : it.value())
            pairs.insert(qint64(pair));
        model.excludedPairs.insert(it.key(), pairs);
    }
    model.estimatorDatasetId = DataId(record.estimatorDatasetId);
    model.populationDenominator = record.populationDenominator;
    model.centroidWeightDatasetId = DataId(
        mCentroidWeightGeographyCombo->currentIndex() > 0 ? mCentroidWeightDatasetCombo->currentData().toInt() : -1);
    model.estimator = Estimator();
    model.lagCount = mPlotWidget->mLagCountLineEdit->text().toInt();
    model.angleCount = mPlotWidget->mAngleCountLineEdit->text().toInt();
    model.skipFactor = mPlotWidget->mSkipFactorLineEdit->text().toInt();
    model.lagSize = mPlotWidget->mLagLineEdit->text().toDouble();
    model.lagTolerance = mPlotWidget->mLagToleranceLineEdit->text().toDouble();
    model.startAngle = mPlotWidget->mStartAngleLineEdit->text().toDouble();
    model.angleLag = mPlotWidget->mAngleLagLineEdit->text().toDouble();
    model.angleTolerance = mPlotWidget->mAngleToleranceLineEdit->text().toDouble();
    model.drawVarianceLine = mPlotWidget->mDrawVarLineCheckBox->isChecked();
    model.showModel = mPlotWidget->mShowModelCheckBox->isChecked();
    model.mapXBinCount = mMapWidget->mXBinCountLineEdit->text().toInt();
    model.mapYBinCount = mMapWidget->mYBinCountLineEdit->text().toInt();
    model.mapBinSize = mMapWidget->mBinSizeEdit->text().toDouble();
    model.smoothMap = mMapWidget->mSmoothMapCheckBox->isChecked();
    model.cloudMaxDistance = mCloudWidget->mCloudMaxDistanceLineEdit->text().toDouble();
    model.cloudAngle = mCloudWidget->mCloudAngleLineEdit->text().toDouble();
    model.cloudTolerance = mCloudWidget->mCloudToleranceLineEdit->text().toDouble();
    model.frequencyRasterResolution = mCloudWidget->mFrequencyRasterResolutionSpinBox->value();
    model.showFrequencyRaster = mCloudWidget->mShowFrequencyRasterCheckBox->isChecked();
    if (mDeconvolutionTab) {
        const VariogramDeconvolutionTabWidget& tab = *mDeconvolutionTab;
        model.discretizationScheme = tab.DiscretizationType();
        if (model.discretizationScheme != VariogramDeconvolutionTabWidget::ByCentroids)
            model.deconvolutionModel = tab.DeconvolutionModels();
        model.discretizationGeographyId = tab.DiscretizationGeographyId();
        model.discretizationMaxPointCount = tab.mDiscretizationMaxPointCountSpinBox->value();
        model.discretizationRandomPointCount = tab.mDiscretizationRandomPointCountSpinBox->value();
        model.discretizationWeightDatasetId = tab.WeightDatasetId();
        model.showRegularizedModelValues = tab.ShowsRegularizedValues();
        model.showCentroidModelValues = tab.ShowsCentroidValues();
    }
    return model;
}

// Returns true if the dialog may close. The name and the presence of a model are checked first,
// then the user is asked about a duplicate name and about intervals without a model. Cancelling
// either question keeps the dialog open.
bool VariogramModelDlg::CheckInput()
{
    const QString name = mModelNameLineEdit->text();
    if (name.isEmpty()) {
        QMessageBox::warning(this, applicationName, tr("You must specify a name for the variogram model."));
        return false;
    }
    if (!HasValidModel()) {
        QMessageBox::warning(this, applicationName, tr("A valid variogram model still needs to be created"));
        return false;
    }
    const MDataset* dataset = mGeoData->GetDataSource()->GetDataset(mCurrentDatasetId);
    VELT_ASSERT_MSG(dataset, "currentDs");
    // A name the user hasn't typed isn't questioned: it's either a proposal that avoided the
    // existing names or the loaded model's own.
    if (mModelNameEdited) {
        // Counts how many of the dataset's models carry the name. A new model or a renamed one
        // clashes from 1 upwards. A model that kept its name is itself one of them, so only 2 or
        // more means that another has it too.
        const int n = int(dataset->GetVariogramModelNames().count(name));
        const bool ask = (mIsNewModel && n >= 1) || (!mIsNewModel && name != mOriginalModelName && n >= 1)
                         || (!mIsNewModel && name == mOriginalModelName && n >= 2);
        if (ask
            && QMessageBox::information(
                   this, tr("Duplicate name"),
                   tr("The chosen name is already used by an existing variogram model.  Use anyways?"),
                   QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   != QMessageBox::Ok)
            return false;
    }
    bool complete = true;
    const DatasetSettings record = CurrentCopy();
    for (auto it = record.centroidModels.cbegin(); it != record.centroidModels.cend(); ++it) {
        double deviation = 0.0;
        // An interval without a model counts as a gap only if its data has a known spread other
        // than 0. Constant data has no variation to model, so it doesn't raise the question.
        if (!it.value().isValid() && dataset->GetStdDev(0, it.key().timeInInterval(), deviation) && deviation != 0.0)
            complete = false;
    }
    if (complete)
        return true;
    if (QMessageBox::warning(this, applicationName,
                             tr("Not all time intervals associated with the variogram model dataset have an associated "
                                "variogram model.  Scale the current model to these intervals as well?"),
                             QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return false;
    // Fills the gaps by scaling the model of the interval now shown, which also replaces the
    // models of the other intervals.
    if (HasValidModel())
        ApplyModelAcrossTimeSlot(VariogramModelAtT());
    return true;
}

void VariogramModelDlg::accept()
{
    // Stays false if CheckInput fails inside Guarded, so a reported failure leaves the dialog open
    // with the user's work in it.
    bool accepted = false;
    Guarded([&] { accepted = CheckInput(); });
    if (accepted)
        QDialog::accept();
}
