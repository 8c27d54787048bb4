/*
 * Builds a form for a variogram model and keeps a plot of the model's curve in step with what is
 * entered. The constructor and SetModel push values into the widgets and then call
 * ModelChangedSlot and UpdateDirections themselves, while user edits reach the same two methods
 * through signals. ModelChangedSlot sets the plot's model and axis extents, UpdateDirections sets
 * its directions and refills the display combo, and both end in RedrawPlot. The time format code
 * is at once the index of the format combo and of the page stack, and GetVariogramModel reads
 * everything back from the widgets.
 */
#include "variogram/GeneralVariogramModelDlg.h"

#include "MDatum.h"
#include "MGeoData.h"
#include "base/HelpPages.h"
#include "variogram/VariogramModelParametersWidget.h"
#include "variogram/VariogramPlotFrame.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramSeries.h"
#include "velt_error.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

// The model a new definition starts from: no nugget effect and one spherical structure of sill 1
// and range 100.
VariogramModelAtT InitialModel()
{
    VariogramModelAtT model;
    model.basicModels = { VariogramBasicModel(VariogramBasicModel::Nugget, 0.0, 0.0, 0.0, 0.0),
                          VariogramBasicModel(VariogramBasicModel::Spherical, 1.0, 0.0, 100.0, 100.0) };
    return model;
}

// The format most of the project's geographies keep their times in, the lower code on a tie, and
// the span of their times; dates through the year 2000 in an empty project.
TimeStamp InitialTimes(const QMap<int, MGeoData*>& geographies, TimeFormat& format)
{
    // One counter per TimeFormat code, so the four codes must stay 0 to 3; the range test below
    // keeps other codes from indexing outside the array.
    int counts[4] = { 0, 0, 0, 0 };
    for (const MGeoData* geography : geographies)
        if (geography && geography->GetTheTimeFormat() >= DateOnly && geography->GetTheTimeFormat() <= PlainNumber)
            ++counts[geography->GetTheTimeFormat()];
    // max_element returns the first of equal maxima, which gives the lower code on a tie: counts
    // of 2, 0, 2, 1 select code 0. With no usable geography all counters are zero and code 0 is
    // selected as well, so the next test tells that case apart.
    format = TimeFormat(std::max_element(counts, counts + 4) - counts);
    if (counts[format] == 0) {
        format = DateOnly;
        return TimeStamp(TimeAPI::ConvertFromDate(QDate(2000, 1, 1)), TimeAPI::ConvertFromDate(QDate(2001, 1, 1)), true,
                         true);
    }
    TimeStamp span = TimeStamp::Invalid;
    for (const MGeoData* geography : geographies)
        if (geography && geography->GetTheTimeFormat() == format)
            span += geography->GetTimeBounds();
    return span;
}

QLabel* Label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

// One page of the time stamp stack: its two editors under their labels.
QWidget* TimePage(QWidget* start, QWidget* end)
{
    // The page starts without a parent and its layout reparents both editors to it; the stack that
    // receives the page then owns all of them.
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(Label("Start time:", page), 0, 0);
    grid->addWidget(start, 0, 1);
    grid->addWidget(Label("End time:", page), 1, 0);
    grid->addWidget(end, 1, 1);
    return page;
}

} // namespace

QValidator::State NonRetardedDateTimeEdit::validate(QString& input, int& position) const
{
    // The standard check runs first because it gets input and position by reference and may adjust
    // both. With the focus even Invalid becomes Intermediate, so a keystroke that makes the date
    // impossible for the moment, such as a day 31 typed before the month is changed, is not
    // refused.
    const QValidator::State standard = QDateTimeEdit::validate(input, position);
    return hasFocus() ? QValidator::Intermediate : standard;
}

GeneralVariogramModelDlg::GeneralVariogramModelDlg(const QMap<int, MGeoData*>& geographies, QWidget* parent)
    : QDialog(parent)
{
    BuildForm();
    mModelParametersWidget->mButtonFrame->hide();
    mModelParametersWidget->mModelErrorLabel->hide();
    mModelParametersWidget->mModelErrorEdit->hide();
    mModelParametersWidget->mPlotFrame = mPlotFrame;
    connect(mModelParametersWidget, &VariogramModelParametersWidget::ModelChangedSignal, this,
            &GeneralVariogramModelDlg::ModelChangedSlot);

    mYAxisPlotLabelFrame->orientation = 1;
    // In the Symbol font the letter g is drawn as a Greek gamma, so title and font have to be
    // changed together.
    mYAxisPlotLabelFrame->title = QStringLiteral("g");
    mYAxisPlotLabelFrame->titleFont = QFont(QStringLiteral("Symbol"), 12);
    mXAxisPlotLabelFrame->orientation = 0;
    mXAxisPlotLabelFrame->title = QStringLiteral("|h|");
    mXAxisPlotLabelFrame->titleFont = LabelFont();
    mPlotFrame->mXLabelFrame = mXAxisPlotLabelFrame;
    mPlotFrame->mYLabelFrame = mYAxisPlotLabelFrame;
    // Only the model curve: there are no data to show with it.
    mPlotFrame->mShowSecondModel = false;
    mPlotFrame->mShowValues = false;
    mPlotFrame->mShowRegularizedValues = false;
    mPlotFrame->mShowVarianceLine = false;

    TimeFormat format = DateOnly;
    const TimeStamp times = InitialTimes(geographies, format);
    ShowTimeStamp(format, times.startTime, times.endTime);
    ResetPlotClasses();
    // Setting a spin box from code does not emit editingFinished, so these three lines neither
    // overwrite the lag nor redraw; UpdateDirections at the end takes the values up together.
    mAngleCountSpinBox->setValue(1);
    mStartAngleSpinBox->setValue(1.0);
    mAngleLagSpinBox->setValue(0.0);

    const VariogramModelAtT initial = InitialModel();
    mModelParametersWidget->SetModel(initial);
    // Called directly, so the plot shows the first model whether or not the widget emits
    // ModelChangedSignal for a model set from code.
    ModelChangedSlot(initial);
    UpdateDirections();
}

// Creates the widgets, lays them out and connects them. The object names and the slots named
// on_..._... fit the pattern of Qt's connectSlotsByName, but the connections are made explicitly
// at the end; adding that call too would run each of those slots twice.
void GeneralVariogramModelDlg::BuildForm()
{
    setWindowTitle(QStringLiteral("General variogram model"));
    resize(662, 553);

    auto* nameLabel = Label("Variogram model name:", this);
    nameLabel->setObjectName(QStringLiteral("textLabel1_5"));
    mModelNameLineEdit = new QLineEdit(QStringLiteral("variogram model"), this);
    mModelNameLineEdit->setObjectName(QStringLiteral("mModelNameLineEdit"));

    auto* timeBox = new QGroupBox(QStringLiteral("Variogram model time stamp"), this);
    timeBox->setObjectName(QStringLiteral("groupBox"));
    mTimeFormatCombo = new QComboBox(timeBox);
    mTimeFormatCombo->setObjectName(QStringLiteral("mTimeFormatCombo"));
    // The entries follow the TimeFormat codes, as do the stack pages added below. The index is
    // returned as the model's time format, so a different order would change the meaning of stored
    // models.
    mTimeFormatCombo->addItems({ QStringLiteral("Dates"), QStringLiteral("Times"), QStringLiteral("Dates and times"),
                                 QStringLiteral("Arbitrary (unitless)") });
    mTimeStampStack = new QStackedWidget(timeBox);
    mTimeStampStack->setObjectName(QStringLiteral("mTimeStampStack"));
    mStartDateEdit = new NonRetardedDateEdit;
    mEndDateEdit = new NonRetardedDateEdit;
    mStartTimeEdit = new QTimeEdit;
    mEndTimeEdit = new QTimeEdit;
    mStartDateTimeEdit = new NonRetardedDateTimeEdit;
    mEndDateTimeEdit = new NonRetardedDateTimeEdit;
    mStartUnitlessSpinBox = new QSpinBox;
    mEndUnitlessSpinBox = new QSpinBox;
    for (QSpinBox* box : { mStartUnitlessSpinBox, mEndUnitlessSpinBox })
        box->setRange(0, 99);
    mStartDateEdit->setObjectName(QStringLiteral("mStartDateEdit"));
    mEndDateEdit->setObjectName(QStringLiteral("mEndDateEdit"));
    mStartTimeEdit->setObjectName(QStringLiteral("mStartTimeEdit"));
    mEndTimeEdit->setObjectName(QStringLiteral("mEndTimeEdit"));
    mStartDateTimeEdit->setObjectName(QStringLiteral("mStartDateTimeEdit"));
    mEndDateTimeEdit->setObjectName(QStringLiteral("mEndDateTimeEdit"));
    mStartUnitlessSpinBox->setObjectName(QStringLiteral("mStartUnitlessSpinBox"));
    mEndUnitlessSpinBox->setObjectName(QStringLiteral("mEndUnitlessSpinBox"));
    mTimeStampStack->addWidget(TimePage(mStartDateEdit, mEndDateEdit));
    mTimeStampStack->addWidget(TimePage(mStartTimeEdit, mEndTimeEdit));
    mTimeStampStack->addWidget(TimePage(mStartDateTimeEdit, mEndDateTimeEdit));
    mTimeStampStack->addWidget(TimePage(mStartUnitlessSpinBox, mEndUnitlessSpinBox));
    // activated fires only on a choice by the user, so code that sets the combo must switch the
    // page too, as ShowTimeStamp does.
    connect(mTimeFormatCombo, QOverload<int>::of(&QComboBox::activated), mTimeStampStack,
            &QStackedWidget::setCurrentIndex);
    auto* timeLayout = new QGridLayout(timeBox);
    timeLayout->addWidget(Label("Time format:", timeBox), 0, 0);
    timeLayout->addWidget(mTimeFormatCombo, 0, 1);
    timeLayout->addWidget(mTimeStampStack, 1, 0, 1, 2);

    mAngleCountSpinBox = new QSpinBox(this);
    mAngleCountSpinBox->setObjectName(QStringLiteral("mAngleCountSpinBox"));
    mAngleCountSpinBox->setRange(1, 20);
    mStartAngleSpinBox = new QDoubleSpinBox(this);
    mStartAngleSpinBox->setObjectName(QStringLiteral("mStartAngleSpinBox"));
    // The range is set before any value, because a QDoubleSpinBox ends at 99.99 by default and
    // would cut a start angle of 180 down to that.
    mStartAngleSpinBox->setRange(0.0, 360.0);
    mAngleLagSpinBox = new QDoubleSpinBox(this);
    mAngleLagSpinBox->setObjectName(QStringLiteral("mAngleLagSpinBox"));
    mAngleLagSpinBox->setRange(0.0, 180.0);
    for (QDoubleSpinBox* box : { mStartAngleSpinBox, mAngleLagSpinBox }) {
        box->setSingleStep(10.0);
        box->setDecimals(2);
    }
    auto* angleRow = new QHBoxLayout;
    angleRow->addWidget(Label("Angle count:", this));
    angleRow->addWidget(mAngleCountSpinBox);
    angleRow->addWidget(Label("Start angle:", this));
    angleRow->addWidget(mStartAngleSpinBox);
    angleRow->addWidget(Label("Angle lag:", this));
    angleRow->addWidget(mAngleLagSpinBox);
    angleRow->addStretch();

    mYAxisPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mYAxisPlotLabelFrame->setObjectName(QStringLiteral("mYAxisPlotLabelFrame"));
    mYAxisPlotLabelFrame->setFixedWidth(20);
    mYAxisPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mPlotFrame = new VariogramPlotFrame(this);
    mPlotFrame->setObjectName(QStringLiteral("mPlotFrame"));
    mPlotFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    mPlotFrame->setLineWidth(2);
    mPlotFrame->setMouseTracking(true);
    mPlotFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mXAxisPlotLabelFrame = new VariogramPlotLabelFrame(this);
    mXAxisPlotLabelFrame->setObjectName(QStringLiteral("mXAxisPlotLabelFrame"));
    mXAxisPlotLabelFrame->setFixedHeight(20);
    mXAxisPlotLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mAngleDisplayCombo = new QComboBox(this);
    mAngleDisplayCombo->setObjectName(QStringLiteral("mAngleDisplayCombo"));
    mAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    mModelParametersWidget = new VariogramModelParametersWidget(this);
    mModelParametersWidget->setObjectName(QStringLiteral("mModelParametersWidget"));

    auto* plotGrid = new QGridLayout;
    plotGrid->addWidget(mYAxisPlotLabelFrame, 0, 0);
    plotGrid->addWidget(mPlotFrame, 0, 1);
    plotGrid->addWidget(mXAxisPlotLabelFrame, 1, 1);
    auto* displayRow = new QHBoxLayout;
    displayRow->addWidget(Label("Display:", this));
    displayRow->addWidget(mAngleDisplayCombo);
    displayRow->addStretch();
    auto* plotColumn = new QVBoxLayout;
    plotColumn->addLayout(plotGrid, 1);
    plotColumn->addLayout(displayRow);
    auto* middle = new QHBoxLayout;
    middle->addLayout(plotColumn, 1);
    middle->addWidget(mModelParametersWidget);

    helpButton = new QPushButton(QStringLiteral("Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(mModelNameLineEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(timeBox);
    layout->addLayout(angleRow);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton, &QPushButton::clicked, this, [this] {
        HelpPages::OpenHelpPage("Statistics/Kriging/Variogram_Models/General_Variogram_Model_Dialog.htm", this);
    });
    connect(mAngleCountSpinBox, &QSpinBox::editingFinished, this,
            &GeneralVariogramModelDlg::on_mAngleCountSpinBox_editingFinished);
    connect(mStartAngleSpinBox, &QDoubleSpinBox::editingFinished, this,
            &GeneralVariogramModelDlg::on_mStartAngleSpinBox_editingFinished);
    connect(mAngleLagSpinBox, &QDoubleSpinBox::editingFinished, this,
            &GeneralVariogramModelDlg::on_mAngleLagSpinBox_editingFinished);
    connect(mAngleDisplayCombo, QOverload<int>::of(&QComboBox::activated), this,
            &GeneralVariogramModelDlg::on_mAngleDisplayCombo_activated);
}

void GeneralVariogramModelDlg::ShowTimeStamp(TimeFormat format, qint64 start, qint64 end)
{
    // Combo and stack are both set here, because setCurrentIndex does not emit activated and so
    // would leave the old page in front.
    mTimeFormatCombo->setCurrentIndex(format);
    mTimeStampStack->setCurrentIndex(format);
    switch (format) {
    case DateOnly:
        mStartDateEdit->setDate(TimeAPI::ConvertToDate(start));
        mEndDateEdit->setDate(TimeAPI::ConvertToDate(end));
        break;
    case TimeOfDay:
        mStartTimeEdit->setTime(TimeAPI::ConvertToTime(start));
        mEndTimeEdit->setTime(TimeAPI::ConvertToTime(end));
        break;
    case DateAndTime:
        mStartDateTimeEdit->setDateTime(TimeAPI::ConvertToDateTime(start));
        mEndDateTimeEdit->setDateTime(TimeAPI::ConvertToDateTime(end));
        break;
    case PlainNumber:
        // The boxes hold 0 to 99: larger values show as 99.
        mStartUnitlessSpinBox->setValue(int(std::clamp<qint64>(start, 0, 99)));
        mEndUnitlessSpinBox->setValue(int(std::clamp<qint64>(end, 0, 99)));
        break;
    }
}

// Gives the plot one distance bin and one direction to start from. ModelChangedSlot then replaces
// the bin and UpdateDirections the direction, so this has to come before those two calls.
void GeneralVariogramModelDlg::ResetPlotClasses()
{
    mPlotFrame->SetBins({ { 0.0, 100.0 } });
    mPlotFrame->SetAngles({ { 0.0, 0.0 } });
}

void GeneralVariogramModelDlg::SetModel(const VariogramModel& model)
{
    VELT_ASSERT_MSG(!model.deconvolutionModel.isEmpty(), "model.deconvolutionModel.size() > 0");
    ResetPlotClasses();
    // The beginning of an empty map must not be dereferenced, hence the check above. The entry
    // with the lowest time stamp key is loaded; further entries are not looked at.
    const auto first = model.deconvolutionModel.constBegin();
    // A code outside the four formats is moved to the nearest one, 7 to PlainNumber and -1 to
    // DateOnly, since it selects a combo row, a page and a pair of editors.
    const int format = std::clamp(model.timeFormat, int(DateOnly), int(PlainNumber));
    ShowTimeStamp(TimeFormat(format), first.key().startTime, first.key().endTime);
    mModelParametersWidget->SetModel(first.value());
    ModelChangedSlot(first.value());
    mAngleCountSpinBox->setValue(model.angleCount);
    mStartAngleSpinBox->setValue(model.startAngle);
    mAngleLagSpinBox->setValue(model.angleLag);
    UpdateDirections();
}

VariogramModel GeneralVariogramModelDlg::GetVariogramModel() const
{
    VariogramModel model;
    model.name = mModelNameLineEdit->text();
    model.timeFormat = mTimeFormatCombo->currentIndex();
    qint64 start = 0;
    qint64 end = 0;
    switch (model.timeFormat) {
    case DateOnly:
        start = TimeAPI::ConvertFromDate(mStartDateEdit->date());
        end = TimeAPI::ConvertFromDate(mEndDateEdit->date());
        break;
    case TimeOfDay:
        start = TimeAPI::ConvertFromTime(mStartTimeEdit->time());
        end = TimeAPI::ConvertFromTime(mEndTimeEdit->time());
        break;
    case DateAndTime:
        start = TimeAPI::ConvertFromDateTime(mStartDateTimeEdit->date(), mStartDateTimeEdit->time());
        end = TimeAPI::ConvertFromDateTime(mEndDateTimeEdit->date(), mEndDateTimeEdit->time());
        break;
    default:
        start = mStartUnitlessSpinBox->value();
        end = mEndUnitlessSpinBox->value();
        break;
    }
    const TimeStamp stamp(start, end, true, true);
    // One model from the widget goes under one time stamp into both maps, so SetModel, which reads
    // only deconvolutionModel, gets the same model back.
    const VariogramModelAtT atT = mModelParametersWidget->GetModel();
    model.centroidModel.insert(stamp, atT);
    model.deconvolutionModel.insert(stamp, atT);
    model.angleCount = mAngleCountSpinBox->value();
    model.startAngle = mStartAngleSpinBox->value();
    model.angleLag = mAngleLagSpinBox->value();
    model.showModel = true;
    model.datasetId = DataId();
    model.centroidWeightDatasetId = DataId();
    model.estimatorDatasetId = DataId();
    model.discretizationWeightDatasetId = DataId();
    model.estimator = 0;
    model.populationDenominator = 0;
    model.lagCount = 0;
    model.skipFactor = 0;
    model.lagSize = 0.0;
    model.lagTolerance = 0.0;
    model.angleTolerance = 0.0;
    model.drawVarianceLine = false;
    model.plotSpareFlag = false;
    model.mapXBinCount = 0;
    model.mapYBinCount = 0;
    model.mapBinSize = 0.0;
    model.smoothMap = false;
    model.mapSpareFlag = false;
    model.cloudMaxDistance = 0.0;
    model.cloudAngle = 0.0;
    model.cloudTolerance = 0.0;
    model.frequencyRasterResolution = 0;
    model.showFrequencyRaster = false;
    model.cloudSpareFlag = false;
    model.discretizationScheme = 0;
    model.discretizationGeographyId = -1;
    model.discretizationMaxPointCount = 0;
    model.discretizationRandomPointCount = 0;
    model.showRegularizedModelValues = false;
    model.showCentroidModelValues = false;
    return model;
}

void GeneralVariogramModelDlg::ModelChangedSlot(const VariogramModelAtT& model)
{
    mPlotFrame->mModel = model;
    double sill = 0.0;
    double range = 0.0;
    // Contributions of nested structures add up, while their ranges do not: the longest one
    // decides. With no structures both stay 0.
    for (const VariogramBasicModel& basic : model.basicModels) {
        sill += basic.contribution;
        range = std::max(range, basic.maximumRange);
    }
    // The plot runs to twice the longest range, which leaves room to see the curve beyond it, and
    // to 10 percent above the total sill. A nugget of 0.2 with structures of sill 0.5 and 0.3 and
    // ranges 50 and 120 gives distances 0 to 240 and a vertical maximum of 1.1.
    mPlotFrame->SetBins({ { 0.0, 2.0 * range } });
    mPlotFrame->mYMaximum = 1.1 * sill;
    mYAxisPlotLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(1.1 * sill, 10), LabelFont());
    RedrawPlot();
}

void GeneralVariogramModelDlg::UpdateDirections()
{
    const int count = mAngleCountSpinBox->value();
    const double start = mStartAngleSpinBox->value();
    const double lag = mAngleLagSpinBox->value();
    VariogramBounds directions;
    for (int i = 0; i < count; ++i) {
        // Each direction is a class whose lower and upper bounds coincide, in radians while the
        // spin boxes hold degrees. Three directions from 30 with a lag of 60 give 30, 90 and 150
        // degrees, that is about 0.524, 1.571 and 2.618.
        const double angle = (start + i * lag) * M_PI / 180.0;
        directions.append({ angle, angle });
    }
    mPlotFrame->SetAngles(directions);
    FillAngleDisplayCombo();
    RedrawPlot();
}

void GeneralVariogramModelDlg::FillAngleDisplayCombo()
{
    mAngleDisplayCombo->clear();
    mAngleDisplayCombo->addItem(QStringLiteral("All angles"));
    const double start = mStartAngleSpinBox->value();
    const double lag = mAngleLagSpinBox->value();
    for (int i = 0; i < mAngleCountSpinBox->value(); ++i) {
        // Truncated to whole degrees for display only: start 1 with lag 22.5 gives 23.5 and shows
        // 23. Start 350 with lag 20 gives 370, shown as 10, while exactly 360 stays 360.
        int degrees = int(start + i * lag);
        if (degrees > 360)
            degrees -= 360;
        // Direction i lands in row i + 1, because row 0 stands for all angles. Its icon is picked
        // by i, the position it also has in the list passed to SetAngles.
        mAngleDisplayCombo->addItem(VariogramDirectionIcon(i), QString::asprintf("%d degrees", degrees));
    }
    // Filling an emptied combo makes row 0 current without emitting activated, so the plot's
    // selection is set back here by hand.
    mPlotFrame->mAngleDisplay = 0;
}

// The model, the vertical maximum and the selected angle are written straight into the plot's
// fields, which repaints nothing, so such a change has to be followed by this call.
void GeneralVariogramModelDlg::RedrawPlot()
{
    mPlotFrame->PostPixmapUpdateEvent();
    mPlotFrame->update();
}

void GeneralVariogramModelDlg::on_mAngleCountSpinBox_editingFinished()
{
    // Spreads the directions evenly over a half turn, since opposite directions are equivalent for
    // a variogram: a count of 4 gives a lag of 45. This replaces a lag entered earlier. The spin
    // box starts at 1, so the division is defined; the lag of 180 for a count of 1 has no effect,
    // as only i = 0 is used.
    mAngleLagSpinBox->setValue(180.0 / mAngleCountSpinBox->value());
    UpdateDirections();
}

void GeneralVariogramModelDlg::on_mStartAngleSpinBox_editingFinished() { UpdateDirections(); }

void GeneralVariogramModelDlg::on_mAngleLagSpinBox_editingFinished() { UpdateDirections(); }

void GeneralVariogramModelDlg::on_mAngleDisplayCombo_activated(int index)
{
    // activated also fires when the current row is chosen again; nothing changes then, so the
    // redraw is spared.
    if (index == mPlotFrame->mAngleDisplay)
        return;
    mPlotFrame->mAngleDisplay = index;
    RedrawPlot();
}
