/*
 * Builds the plot page and turns the texts of its fields into the bins, angle classes and skip
 * factor of the plot frame. An edit first rewrites the fields that depend on it, then
 * ApplyLagSettings reads all the texts again and hands the result to the frame. The frame holds
 * the values, model, time indexes and display switches, which this page reads and sets directly.
 * Best-model fitting takes an empirical variogram from the frame, fits it and passes the model to
 * the host dialog. Initialize has to run before fitting, since it supplies the host, and it also
 * supplies the extent from which the default lags come.
 */
#include "variogram/VariogramPlotWidget.h"

#include "MDatum.h"
#include "base/ErrorReporting.h"
#include "variogram/DegreeValidator.h"
#include "variogram/VariogramFitMessages.h"
#include "VariogramFunctions.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "VariogramRasterWindow.h"
#include "variogram/TextWidth.h"
#include "variogram/VariogramSeries.h"
#include "variogram/WrappingRowLayout.h"
#include "variogram/notJustAnotherIntValidator.h"
#include "variogram/strictlyPositiveValidator.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Six significant digits, so 1234567 becomes 1.23457e+06. Because the fields are read back as the
// settings, a computed lag is used in this rounded form.
QString Number(double value) { return QString::number(value, 'g', 6); }

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

// Takes ownership of the validator, which callers create without a parent: it is made a child of
// the field and goes with it. The validator may be null. QLineEdit::setText stores the text even
// if the validator would not accept it, so starting texts are not checked here.
QLineEdit* Field(QWidget* parent, const QString& text, QValidator* validator)
{
    auto* field = new QLineEdit(parent);
    if (validator) {
        validator->setParent(field);
        field->setValidator(validator);
    }
    field->setText(text);
    return field;
}

QDoubleValidator* Degrees(double top) { return DegreeValidator(top, nullptr); }

// A control with its label on its left, kept together when a row wraps.
QWidget* Labelled(QWidget* parent, const QString& text, QWidget* control)
{
    auto* pair = new QWidget(parent);
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new QLabel(text, pair));
    // Adding the control to the layout moves it from the page to the pair as its parent. The
    // page's fields are therefore grandchildren of the page, which matters to code that searches
    // its children.
    row->addWidget(control);
    return pair;
}

} // namespace

// The extent starts inverted, from plus to minus infinity, and holds no usable size until
// Initialize stores the bounds of the geography.
VariogramPlotWidget::VariogramPlotWidget(QWidget* parent)
    : QWidget(parent),
      mExtent(QPointF(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()),
              QPointF(-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(535, 295);
    mLagCountLineEdit = Field(this, QStringLiteral("10"), new notJustAnotherIntValidator(2, 100, nullptr));
    mLagLineEdit = Field(this, QStringLiteral("0.0"), new strictlyPositiveValidator(0.0, HUGE_VAL, 15, nullptr));
    mLagToleranceLineEdit =
        Field(this, QStringLiteral("0.00"), new strictlyPositiveValidator(0.0, HUGE_VAL, 15, nullptr));
    mResetLagsButton = new QPushButton(QStringLiteral("Reset lags"), this);
    mResetLagsButton->setFixedHeight(25);
    // Without focus of its own, a click on the button does not take the focus from a field being
    // edited, so that field does not emit editingFinished and apply its text just before the
    // reset.
    mResetLagsButton->setFocusPolicy(Qt::NoFocus);
    mAngleCountLineEdit = Field(this, QString(), new notJustAnotherIntValidator(1, 20, nullptr));
    mStartAngleLineEdit = Field(this, QStringLiteral("0"), Degrees(360));
    mAngleLagLineEdit = Field(this, QStringLiteral("0"), Degrees(180));
    mAngleToleranceLineEdit = Field(this, QStringLiteral("90"), Degrees(90));
    mYAxisPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mYAxisPlotLabelFrame->setFixedWidth(20);
    mYAxisPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mPlotFrame = new VariogramPlotFrame(this);
    mPlotFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mPlotFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    mPlotFrame->setLineWidth(2);
    // Qt then delivers mouse moves with no button pressed, which read-outs under the mouse depend
    // on.
    mPlotFrame->setMouseTracking(true);
    mXAxisPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mXAxisPlotLabelFrame->setFixedHeight(20);
    mXAxisPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mDrawVarLineCheckBox = new QCheckBox(QStringLiteral("Show variance"), this);
    mDrawVarLineCheckBox->setChecked(true);
    mShowModelCheckBox = new QCheckBox(QStringLiteral("Show model"), this);
    mShowModelCheckBox->setChecked(true);
    // The upper limit is the largest 32-bit int. A larger number would make toInt() return 0,
    // which ApplyLagSettings treats as no usable factor.
    mSkipFactorLineEdit = Field(this, QStringLiteral("1"), new notJustAnotherIntValidator(1, 2147483647, nullptr));
    mSkipFactorLineEdit->setFixedWidth(40);
    mAngleDisplayCombo = new QComboBox(this);
    // 100 by 20 at the least; wider where the platform's font needs it for "All angles".
    mAngleDisplayCombo->setFixedHeight(20);
    mAngleDisplayCombo->setMinimumWidth(100);
    mAngleDisplayCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Index 0 stands for all angle classes, and class i sits at index i + 1. The plot frame's
    // mAngleDisplay uses the same numbering.
    mAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    mPlotDistanceLabel = new QLabel(QStringLiteral("0.0"), this);
    mPlotVarianceLabel = new QLabel(QStringLiteral("0.0"), this);
    mPlotPairsLabel = new QLabel(QStringLiteral("0"), this);
    for (QLabel* label : { mPlotDistanceLabel, mPlotVarianceLabel, mPlotPairsLabel })
        label->setMinimumWidth(30);
    mModelErrorLabel = new QLabel(this);

    // Numeric fields are as wide as the longest text they are given, so that it shows whole.
    TextWidth::Fit(mLagCountLineEdit, QStringLiteral("1000"));
    // This sample has the longest usual shape that Number() writes for a large lag: six digits and
    // an exponent.
    TextWidth::Fit(mLagLineEdit, QStringLiteral("1.23457e+06"));
    TextWidth::Fit(mLagToleranceLineEdit, QStringLiteral("1.23457e+06"));
    TextWidth::Fit(mAngleCountLineEdit, QStringLiteral("200"));
    TextWidth::Fit(mStartAngleLineEdit, QStringLiteral("359.99"));
    TextWidth::Fit(mAngleLagLineEdit, QStringLiteral("179.99"));
    TextWidth::Fit(mAngleToleranceLineEdit, QStringLiteral("89.999"));
    TextWidth::Fit(mPlotDistanceLabel, QStringLiteral("-8.888E-8"));
    TextWidth::Fit(mPlotVarianceLabel, QStringLiteral("-8.888E-8"));
    TextWidth::Fit(mPlotPairsLabel, QStringLiteral("88888888"));
    TextWidth::Fit(mModelErrorLabel, QStringLiteral("8.88888e-88"));

    // Each row wraps where the page is too narrow for it, every control keeping its label beside it.
    auto* rows = new QVBoxLayout(this);
    auto* settings = new WrappingRowLayout;
    settings->addWidget(Labelled(this, QStringLiteral("Lag count:"), mLagCountLineEdit));
    settings->addWidget(Labelled(this, QStringLiteral("Lag:"), mLagLineEdit));
    settings->addWidget(Labelled(this, QStringLiteral("Tolerance:"), mLagToleranceLineEdit));
    settings->addWidget(mResetLagsButton);
    settings->addWidget(Labelled(this, QStringLiteral("Angle count:"), mAngleCountLineEdit));
    settings->addWidget(Labelled(this, QStringLiteral("Start angle:"), mStartAngleLineEdit));
    settings->addWidget(Labelled(this, QStringLiteral("Angle lag:"), mAngleLagLineEdit));
    settings->addWidget(Labelled(this, QStringLiteral("Tolerance:"), mAngleToleranceLineEdit));
    rows->addLayout(settings);
    auto* plot = new QGridLayout;
    plot->addWidget(mYAxisPlotLabelFrame, 0, 0);
    plot->addWidget(mPlotFrame, 0, 1);
    // Fills the corner below the vertical strip. Its 20 by 20 matches the fixed width of one strip
    // and the fixed height of the other, so both line up with the plot's edges.
    plot->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 0);
    plot->addWidget(mXAxisPlotLabelFrame, 1, 1);
    // The stretch of 1 gives spare height to the plot, while the rows of fields keep to what they
    // need.
    rows->addLayout(plot, 1);
    auto* display = new WrappingRowLayout;
    display->addWidget(mDrawVarLineCheckBox);
    display->addWidget(mShowModelCheckBox);
    display->addWidget(Labelled(this, QStringLiteral("Skip factor:"), mSkipFactorLineEdit));
    display->addWidget(Labelled(this, QStringLiteral("Display:"), mAngleDisplayCombo));
    display->addWidget(Labelled(this, QStringLiteral("Distance (|h|):"), mPlotDistanceLabel));
    display->addWidget(Labelled(this, QString::fromUtf8("Semivariance (\u03b3):"), mPlotVarianceLabel));
    display->addWidget(Labelled(this, QStringLiteral("Data pairs:"), mPlotPairsLabel));
    display->addWidget(Labelled(this, QStringLiteral("MSS error:"), mModelErrorLabel));
    rows->addLayout(display);

    // Connected last, so that the toggled signals from the setChecked calls above do not reach the
    // slots during construction. QLineEdit::setText does not emit editingFinished, so a slot can
    // rewrite other fields without setting off their slots in turn.
    connect(mLagCountLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mLagCountLineEdit_editingFinished);
    connect(mLagLineEdit, &QLineEdit::editingFinished, this, &VariogramPlotWidget::on_mLagLineEdit_editingFinished);
    connect(mLagToleranceLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mLagToleranceLineEdit_editingFinished);
    connect(mAngleCountLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mAngleCountLineEdit_editingFinished);
    connect(mStartAngleLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mStartAngleLineEdit_editingFinished);
    connect(mAngleLagLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mAngleLagLineEdit_editingFinished);
    connect(mAngleToleranceLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mAngleToleranceLineEdit_editingFinished);
    connect(mSkipFactorLineEdit, &QLineEdit::editingFinished, this,
            &VariogramPlotWidget::on_mSkipFactorLineEdit_editingFinished);
    connect(mResetLagsButton, &QPushButton::clicked, this, &VariogramPlotWidget::on_mResetLagsButton_clicked);
    // QComboBox emits activated only when the user picks an item, so refilling the list in
    // FillAngleDisplayCombo does not call the slot.
    connect(mAngleDisplayCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramPlotWidget::on_mAngleDisplayCombo_activated);
    connect(mDrawVarLineCheckBox, &QCheckBox::toggled, this, &VariogramPlotWidget::on_mDrawVarLineCheckBox_toggled);
    connect(mShowModelCheckBox, &QCheckBox::toggled, this, &VariogramPlotWidget::on_mShowModelCheckBox_toggled);
}

VariogramPlotWidget::~VariogramPlotWidget()
{
    // The search is recursive, which it has to be: the fields sit inside the pairs made by
    // Labelled. It runs here because the base class destructor deletes the children only after
    // this body has ended.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// Half the diagonal of the extent is the greatest distance, split into ten lags with a tolerance
// of half a lag. Bounds of 300 by 400 have a diagonal of 500, so the maximum is 250, the lag 25
// and the tolerance 12.5. Only the texts are written here: the plot's bins and angle classes
// follow when ApplyLagSettings next runs.
void VariogramPlotWidget::Initialize(const GeoProps& geography, VariogramPlotHost* dialog)
{
    mDialog = dialog;
    mPlotFrame->mModelDlg = dialog;
    mPlotFrame->mPlotWidget = this;
    mPlotFrame->mXLabelFrame = mXAxisPlotLabelFrame;
    mPlotFrame->mYLabelFrame = mYAxisPlotLabelFrame;
    // A second call of Initialize would add a second connection, and the frame's slot would then
    // run twice for one signal.
    connect(dialog, &VariogramPlotHost::ProgressBarFinished, mPlotFrame, &VariogramPlotFrame::ProgressBarFinished);
    mExtent = geography.bounds;
    const double diagonal = std::hypot(mExtent.width(), mExtent.height());
    const double maximum = diagonal * 0.5;
    mLagCountLineEdit->setText(QStringLiteral("10"));
    mLagLineEdit->setText(Number(maximum * 0.1));
    mLagToleranceLineEdit->setText(Number(maximum * 0.5 * 0.1));
    mAngleCountLineEdit->setText(QStringLiteral("1"));
    mStartAngleLineEdit->setText(QStringLiteral("0"));
    mAngleLagLineEdit->setText(QStringLiteral("0"));
    mAngleToleranceLineEdit->setText(QStringLiteral("90"));
    mXAxisPlotLabelFrame->orientation = 0;
    mXAxisPlotLabelFrame->title = QStringLiteral("|h|");
    mXAxisPlotLabelFrame->titleFont = LabelFont();
    mXAxisPlotLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(maximum, 10), LabelFont());
    mYAxisPlotLabelFrame->orientation = 1;
    mYAxisPlotLabelFrame->title = QStringLiteral("g");
    // In the Symbol font the letter g is drawn as a Greek gamma, the usual sign for semivariance.
    // With another font the strip would show a plain g.
    mYAxisPlotLabelFrame->titleFont = QFont(QStringLiteral("Symbol"), 12);
    // Title, font and orientation are plain fields that do not repaint. The horizontal strip gets
    // its repaint from SetLabels; this one has no bounds to set yet and must ask for it.
    mYAxisPlotLabelFrame->update();
    // The checks on columns and rows keep the cell sizes below from dividing by zero. An extent
    // 1000 wide with 100 columns gives cells 10 wide.
    if (geography.geoType == GeoProps::Raster && geography.columns > 0 && geography.rows > 0) {
        mPlotFrame->mSearchExtents = VariogramRasterWindow::SearchExtents(
            geography.columns, mExtent.width() / geography.columns, mExtent.height() / geography.rows, maximum);
        // Bins reaching further than half the diagonal widen the window with them.
        mPlotFrame->SetRasterGrid(geography.columns, mExtent.width() / geography.columns,
                                  mExtent.height() / geography.rows);
    }
}

void VariogramPlotWidget::SetDataAndTime(qint64 time, const DataId& dataset, int realization,
                                         const DataId& estimatorDataset, int populationDenominator, int estimator)
{
    mPlotFrame->SetDataAndTime(time, dataset, realization, estimatorDataset, populationDenominator, estimator, true);
}

// Looks up four positions for the time: data and model, each for the ordinary and the
// deconvolution series. If none of them moves, as when the new time falls on the same entries, the
// plot is left alone and nothing is recalculated.
void VariogramPlotWidget::SetTime(qint64 time)
{
    const int dataIndex = mPlotFrame->FindTimeIndex(time, false);
    const int modelIndex = mPlotFrame->FindModelTimeIndex(time, false);
    const int deconvolutionDataIndex = mPlotFrame->FindTimeIndex(time, true);
    const int deconvolutionModelIndex = mPlotFrame->FindModelTimeIndex(time, true);
    if (dataIndex == mPlotFrame->mDataTimeIndex && modelIndex == mPlotFrame->mModelTimeIndex
        && deconvolutionDataIndex == mPlotFrame->mDeconvolutionDataTimeIndex
        && deconvolutionModelIndex == mPlotFrame->mDeconvolutionModelTimeIndex)
        return;
    mPlotFrame->mDataTimeIndex = dataIndex;
    mPlotFrame->mModelTimeIndex = modelIndex;
    mPlotFrame->mDeconvolutionDataTimeIndex = deconvolutionDataIndex;
    mPlotFrame->mDeconvolutionModelTimeIndex = deconvolutionModelIndex;
    // Asked for after all four indexes are stored, so that the update cannot work with a mix of
    // old and new positions.
    mPlotFrame->PostUpdateEvent();
}

void VariogramPlotWidget::SetModel(const VariogramModelAtT& model)
{
    mPlotFrame->mModel = model;
    // The model is stored in either case, but its curve is calculated only when the plot's values
    // are current.
    if (!mPlotFrame->mValuesStale) {
        mPlotFrame->CalculateModelCurve();
        mPlotFrame->mPixmapDirty = true;
        mPlotFrame->PostPixmapUpdateEvent();
    }
    // An invalid model clears the read-out, so that the error of the model before it does not stay
    // on display.
    if (model.isValid())
        UpdateModelError();
    else
        mModelErrorLabel->setText(QString());
}

void VariogramPlotWidget::CalculateBestModelSlot() { CalculateBestModelSlot(true); }

void VariogramPlotWidget::CalculateBestModelSlot(bool showFittingDialog)
{
    // There is nothing to do before Initialize has supplied the host, or while the plot still
    // waits for its estimator dataset.
    if (!mDialog || mPlotFrame->WaitingForEstimatorDatasetToBeSpecified())
        return;
    if (showFittingDialog) {
        ModelFittingSpecsDlg specs;
        // The dialog opens with the settings kept from the last fitting. Cancelling leaves those
        // settings as they were, and a call without the dialog uses them unchanged.
        specs.SetSpecs(mFittingSpecs.firstTypes, mFittingSpecs.mode, mFittingSpecs.secondTypes,
                       mFittingSpecs.specifyNugget, mFittingSpecs.lagWeightIndex, mFittingSpecs.fitEachInterval,
                       mFittingSpecs.nugget);
        if (specs.exec() != QDialog::Accepted)
            return;
        mFittingSpecs = specs.Specs();
    }
    ErrorReporting::RunCommand(QStringLiteral("in the variogram plot"), [&]() {
        const QVector<TimeStamp> stamps = mDialog->GetModelTimeStamps();
        // With one stamp or none, fitting each interval falls through to the single fit for the
        // current time below.
        if (mFittingSpecs.fitEachInterval && stamps.size() > 1) {
            // The progress ends however the fitting does, so that the dialog's controls come back.
            struct Progress
            {
                VariogramPlotHost* host;
                ~Progress() { host->EndProgress(); }
            };
            bool anyValid = false;
            {
                // Begun before the guard exists, so EndProgress runs only if BeginProgress has
                // returned. The guard's block closes before the warning further down, so the
                // progress has ended by the time the message box opens.
                mDialog->BeginProgress();
                const Progress progress { mDialog };
                for (int i = 0; i < stamps.size(); ++i) {
                    const VariogramModelAtT model = FitModelAtTime(stamps.at(i), false);
                    // Here an invalid model is passed to the host too, whereas the single fit
                    // below passes on only a valid one.
                    mDialog->SetModelAtTime(model, stamps.at(i));
                    anyValid = anyValid || model.isValid();
                    // The percentage counts the stamps before this one: four stamps report 0, 25,
                    // 50 and 75. A false answer stops the loop, and models already handed to the
                    // host stay there.
                    if (!mDialog->UpdateProgress(100 * i / stamps.size(),
                                                 QStringLiteral("Calculating variogram models:")))
                        break;
                }
            }
            if (!anyValid)
                QMessageBox::warning(window(), QStringLiteral("Invalid model"),
                                     QStringLiteral("No valid models could be calculated for any time period.  There "
                                                    "are too few data points, they are all coincident, or the data "
                                                    "values are all zero"),
                                     QMessageBox::Ok);
            UpdateModelError();
            return;
        }
        const TimeStamp stamp = mDialog->GetCurrentTimeStamp();
        const VariogramModelAtT model = FitModelAtTime(stamp, true);
        if (model.isValid()) {
            mDialog->SetModelAtTime(model, stamp);
            UpdateModelError();
        } else {
            QMessageBox::warning(window(), QStringLiteral("Invalid model"),
                                 QStringLiteral("No best-fitting model could be calculated.  There are too few data "
                                                "points, they are all coincident, or the data values are all zero"),
                                 QMessageBox::Ok);
        }
    });
}

// Has the plot frame fill a local record for the stamp, then fits a model to it. The result is
// only returned: storing it, and deciding what an invalid one means, is left to the caller.
VariogramModelAtT VariogramPlotWidget::FitModelAtTime(const TimeStamp& stamp, bool showProgress)
{
    EmpiricalVariogram record;
    mPlotFrame->GetValuesAtTime(QStringLiteral("Calculating plot values..."), stamp, record, showProgress);
    VariogramFitReport report;
    // The nugget flag is passed inverted, so it is true when the user has not specified a nugget.
    const VariogramModelAtT model = VariogramFunctions::CalculateBestModel(
        mFittingSpecs.mode, record, !mFittingSpecs.specifyNugget, mFittingSpecs.lagWeight, mFittingSpecs.firstTypes,
        mFittingSpecs.secondTypes, mFittingSpecs.nugget, &report);
    // Runs for valid and invalid models alike, so in a fit over many stamps it is called once for
    // each stamp.
    VariogramFitMessages::Show(report, window());
    return model;
}

// Rebuilds everything from the texts, whichever field was changed, so callers must first write any
// dependent fields.
void VariogramPlotWidget::ApplyLagSettings()
{
    ErrorReporting::RunCommand(QStringLiteral("changing the variogram settings"), [&]() {
        const int count = mLagCountLineEdit->text().toInt();
        const double lag = mLagLineEdit->text().toDouble();
        const double tolerance = mLagToleranceLineEdit->text().toDouble();
        mPlotFrame->SetBins(VariogramFunctions::LagBins(count, lag, tolerance));
        const int angleCount = mAngleCountLineEdit->text().toInt();
        // Pi times 1/180: the fields hold degrees, the angle classes radians.
        const double toRadians = 3.141592653589793 * 0.005555555555555556;
        const double start = mStartAngleLineEdit->text().toDouble() * toRadians;
        const double angleLag = mAngleLagLineEdit->text().toDouble() * toRadians;
        const double angleTolerance = mAngleToleranceLineEdit->text().toDouble() * toRadians;
        VariogramBounds classes;
        // Each class spans its centre plus and minus the tolerance. A count of 4, start 0, lag 45
        // and tolerance 22.5 give centres at 0, 45, 90 and 135 degrees, the first class running
        // from -22.5 to 22.5. Bounds are not wrapped, so negative ones are normal. A count of 0
        // gives no classes.
        for (int j = 0; j < angleCount; ++j) {
            const double centre = j * angleLag + start;
            classes.append({ centre - angleTolerance, centre + angleTolerance });
        }
        mPlotFrame->SetAngles(classes);
        // Called after SetAngles because it can recalculate the model curve, which should then
        // find the new classes in place.
        FillAngleDisplayCombo();
        // An empty or unreadable text counts as 0, and the field goes back to the factor the plot
        // is using.
        if (mSkipFactorLineEdit->text().toInt() < 1)
            mSkipFactorLineEdit->setText(QString::number(mPlotFrame->mSkipFactor));
        mPlotFrame->SetSkipFactor(mSkipFactorLineEdit->text().toInt());
        mPlotFrame->PostPixmapUpdateEvent();
    });
}

// Spreads the plot's maximum distance over the new count and resets the tolerance to half a lag. A
// maximum of 250 and a count of 5 give a lag of 50 and a tolerance of 25.
void VariogramPlotWidget::on_mLagCountLineEdit_editingFinished()
{
    const int count = mLagCountLineEdit->text().toInt();
    // The count is the divisor in the next step, and an empty text would read as 0.
    VELT_ASSERT_MSG(count > 0, "lagCount>0");
    const double lag = mPlotFrame->GetMaximumDistance() / count;
    mLagLineEdit->setText(Number(lag));
    mLagToleranceLineEdit->setText(Number(lag * 0.5));
    ApplyLagSettings();
}

void VariogramPlotWidget::on_mLagLineEdit_editingFinished()
{
    // This replaces a tolerance the user has typed, so one that differs from half the lag has to
    // be entered after the lag.
    mLagToleranceLineEdit->setText(Number(mLagLineEdit->text().toDouble() * 0.5));
    ApplyLagSettings();
}

void VariogramPlotWidget::on_mLagToleranceLineEdit_editingFinished() { ApplyLagSettings(); }

// Spreads the classes over half a circle, which is enough because a pair of points has the same
// semivariance in either direction. A count of 4 gives an angle lag of 45 and a tolerance of 22.5,
// so neighbouring classes meet without a gap.
void VariogramPlotWidget::on_mAngleCountLineEdit_editingFinished()
{
    mAngleLagLineEdit->setText(Number(180.0 / mAngleCountLineEdit->text().toDouble()));
    mAngleToleranceLineEdit->setText(Number(mAngleLagLineEdit->text().toDouble() * 0.5));
    FillAngleDisplayCombo();
    ApplyLagSettings();
}

void VariogramPlotWidget::on_mStartAngleLineEdit_editingFinished() { ApplyLagSettings(); }

void VariogramPlotWidget::on_mAngleLagLineEdit_editingFinished()
{
    mAngleToleranceLineEdit->setText(Number(mAngleLagLineEdit->text().toDouble() * 0.5));
    ApplyLagSettings();
}

void VariogramPlotWidget::on_mAngleToleranceLineEdit_editingFinished() { ApplyLagSettings(); }

void VariogramPlotWidget::on_mSkipFactorLineEdit_editingFinished()
{
    if (mSkipFactorLineEdit->text().toInt() <= 0)
        mSkipFactorLineEdit->setText(QString::number(mPlotFrame->mSkipFactor));
    ApplyLagSettings();
}

// Restores the lag fields to the defaults set by Initialize, working from the stored extent and
// not from the plot's present maximum distance. The angle fields and the skip factor keep their
// texts.
void VariogramPlotWidget::on_mResetLagsButton_clicked()
{
    const double diagonal = std::hypot(mExtent.width(), mExtent.height());
    mLagCountLineEdit->setText(QStringLiteral("10"));
    // Divides by the count read from its field, so the count has to be written first.
    mLagLineEdit->setText(Number(diagonal * 0.5 / mLagCountLineEdit->text().toDouble()));
    mLagToleranceLineEdit->setText(Number(mLagLineEdit->text().toDouble() * 0.5));
    ApplyLagSettings();
}

void VariogramPlotWidget::FillAngleDisplayCombo()
{
    mAngleDisplayCombo->clear();
    mAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    const int count = int(mAngleCountLineEdit->text().toDouble());
    const double start = mStartAngleLineEdit->text().toDouble();
    const double lag = mAngleLagLineEdit->text().toDouble();
    for (int i = 0; i < count; ++i) {
        // The label shows whole degrees with the fraction cut off, so 22.5 reads as 22. Above 360
        // one full turn is taken off: 380 becomes 20, while exactly 360 stays.
        int degrees = int(i * lag + start);
        if (degrees > 360)
            degrees -= 360;
        mAngleDisplayCombo->addItem(VariogramDirectionIcon(i), QString::asprintf("%d degrees", degrees));
    }
    // Refilling leaves the list on "All angles", so the plot is brought back to index 0 as well.
    // Otherwise it would go on showing a single class that the list no longer has selected.
    if (mPlotFrame->mAngleDisplay != 0) {
        mPlotFrame->mAngleDisplay = 0;
        mPlotFrame->CalculateModelCurve();
        mPlotFrame->PostPixmapUpdateEvent();
    }
}

void VariogramPlotWidget::on_mAngleDisplayCombo_activated(int index)
{
    // Choosing the entry already selected also emits activated, and it needs no new curve.
    if (index == mPlotFrame->mAngleDisplay)
        return;
    mPlotFrame->mAngleDisplay = index;
    mPlotFrame->CalculateModelCurve();
    mPlotFrame->PostPixmapUpdateEvent();
}

void VariogramPlotWidget::on_mDrawVarLineCheckBox_toggled(bool checked)
{
    if (checked == mPlotFrame->mShowVarianceLine)
        return;
    mPlotFrame->mShowVarianceLine = checked;
    if (mPlotFrame->mShowModel) {
        mPlotFrame->CalculateModelCurve();
        mPlotFrame->PostPixmapUpdateEvent();
    }
}

void VariogramPlotWidget::on_mShowModelCheckBox_toggled(bool checked)
{
    mPlotFrame->mShowModel = checked;
    // Follows the same rule as SetModel: no curve from stale values. The redraw is still
    // requested, so that the switch takes effect.
    if (!mPlotFrame->mValuesStale)
        mPlotFrame->CalculateModelCurve();
    mPlotFrame->PostPixmapUpdateEvent();
}

double VariogramPlotWidget::ModelError() const
{
    const VariogramBounds angles = mPlotFrame->mAngles;
    const int bins = mPlotFrame->mBins.size();
    // A copy, because rescale() below changes the model and the plot must keep its own as it is.
    VariogramModelAtT model = mPlotFrame->mModel;
    const auto& values = mPlotFrame->mValues;
    const auto& counts = mPlotFrame->mBinCounts;
    // Also keeps zero out of the divisions by bins in the loop.
    if (values.isEmpty() || bins == 0 || model.GetSill() == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    double top = 0.0;
    // The second member of a value is its semivariance, the first its distance. Dividing by the
    // largest semivariance makes the comparison independent of the units of the data.
    for (const auto& value : values)
        top = std::max(top, value.second);
    model.rescale(top);
    double error = 0.0;
    for (int e = 0; e < values.size(); ++e) {
        // Entries without pairs hold no semivariance to compare with.
        if (e >= counts.size() || counts.at(e) == 0 || e / bins >= angles.size())
            continue;
        // Values are stored angle class by angle class, one entry for each bin. With 10 bins,
        // entry 23 belongs to class 2. The model is evaluated in the middle direction of that
        // class.
        const auto& angle = angles.at(e / bins);
        const double m = model.GetModelValue(values.at(e).first, (angle.first + angle.second) * 0.5);
        const double difference = values.at(e).second / top - m;
        error += difference * difference;
    }
    return error;
}

// Without values or with a sill of zero the label keeps its present text. An error that is not
// finite, such as NaN, blanks it.
void VariogramPlotWidget::UpdateModelError()
{
    if (mPlotFrame->mValues.isEmpty() || mPlotFrame->mModel.GetSill() == 0.0)
        return;
    const double error = ModelError();
    mModelErrorLabel->setText(std::isfinite(error) ? Number(error) : QString());
}

void VariogramPlotWidget::SetQueryDistance(double distance)
{
    mPlotDistanceLabel->setText(FormatNumberToWidth(distance, 8));
}

void VariogramPlotWidget::SetQueryVariance(double variance)
{
    mPlotVarianceLabel->setText(FormatNumberToWidth(variance, 8));
}

void VariogramPlotWidget::SetQueryPairs(int pairs) { mPlotPairsLabel->setText(QString::number(pairs)); }
