/*
 * Builds the form around the cloud plot and turns its text fields into the plot frame's
 * parameters. The frame holds the drawn state (search extents, cell size, raster switch, dataset,
 * time index); this code writes that state and then invalidates the frame, marks it dirty or posts
 * a pixmap update. Initialize comes first, because it gives the frame its dialog and the page its
 * geography. After that a finished edit goes through ApplyParameters or ApplyDisplayMode, while
 * SetDataset changes the data under unchanged parameters. The line edits' texts are the stored
 * values and are parsed anew at each use.
 */
#include "variogram/VariogramCloudWidget.h"

#include "GeoProps.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "DatasetVariogram.h"
#include "variogram/DegreeValidator.h"
#include "variogram/VariogramCloudFrame.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "VariogramRasterWindow.h"
#include "variogram/strictlyPositiveValidator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

} // namespace

// Children get their starting values before the connections at the end are made, so setChecked and
// setValue run none of the page's slots while the frame is not yet bound to a dialog.
VariogramCloudWidget::VariogramCloudWidget(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(612, 286);
    mCloudMaxDistanceLabel = new QLabel(tr("Maximum distance:"), this);
    mCloudMaxDistanceLineEdit = new QLineEdit(QStringLiteral("0.0"), this);
    mCloudMaxDistanceLineEdit->setValidator(
        new strictlyPositiveValidator(0.0, HUGE_VAL, 15, mCloudMaxDistanceLineEdit));
    mCloudAngleLineEdit = new QLineEdit(QStringLiteral("0"), this);
    mCloudAngleLineEdit->setValidator(DegreeValidator(360.0, mCloudAngleLineEdit));
    mCloudToleranceLineEdit = new QLineEdit(QStringLiteral("90"), this);
    mCloudToleranceLineEdit->setValidator(DegreeValidator(90.0, mCloudToleranceLineEdit));
    mYAxisCloudLabelFrame = new VariogramPlotLabelFrame(this);
    mYAxisCloudLabelFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    mYAxisCloudLabelFrame->setFixedWidth(20);
    mYAxisCloudLabelFrame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    mCloudView = new VariogramCloudFrame(this);
    mCloudView->setObjectName(QStringLiteral("mCloudView"));
    mCloudView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    mCloudView->setMinimumSize(16, 16);
    mCloudView->setMouseTracking(true);
    mCloudView->setFocusPolicy(Qt::NoFocus);
    mCloudView->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    mCloudView->setLineWidth(2);
    mCloudView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCloudView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCloudView->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    mCloudView->setRenderHint(QPainter::TextAntialiasing);
    mXAxisCloudLabelFrame = new VariogramPlotLabelFrame(this);
    mXAxisCloudLabelFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mXAxisCloudLabelFrame->setFixedHeight(20);
    mXAxisCloudLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mShowFrequencyRasterCheckBox = new QCheckBox(tr("Show frequency raster"), this);
    mShowFrequencyRasterCheckBox->setChecked(true);
    mFrequencyRasterResolutionSpinBox = new QSpinBox(this);
    mFrequencyRasterResolutionSpinBox->setRange(2, 99);
    mFrequencyRasterResolutionSpinBox->setValue(2);
    mCloudDistanceLabel = new QLabel(QStringLiteral("0.0"), this);
    mCloudVarianceLabel = new QLabel(QStringLiteral("0.0"), this);
    for (QLabel* label : { mCloudDistanceLabel, mCloudVarianceLabel })
        label->setMinimumWidth(30);

    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(6);
    rows->setContentsMargins(9, 9, 9, 9);
    auto* fields = new QHBoxLayout;
    fields->addWidget(mCloudMaxDistanceLabel);
    fields->addWidget(mCloudMaxDistanceLineEdit);
    fields->addStretch();
    fields->addWidget(new QLabel(tr("Angle:"), this));
    fields->addWidget(mCloudAngleLineEdit);
    fields->addWidget(new QLabel(tr("Tolerance:"), this));
    fields->addWidget(mCloudToleranceLineEdit);
    rows->addLayout(fields);
    auto* cloud = new QGridLayout;
    cloud->setSpacing(0);
    cloud->addWidget(mYAxisCloudLabelFrame, 0, 0);
    cloud->addWidget(mCloudView, 0, 1);
    cloud->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Fixed), 1, 0);
    cloud->addWidget(mXAxisCloudLabelFrame, 1, 1);
    rows->addLayout(cloud, 1);
    auto* display = new QHBoxLayout;
    display->addWidget(mShowFrequencyRasterCheckBox);
    display->addStretch();
    display->addWidget(new QLabel(tr("Resolution:"), this));
    display->addWidget(mFrequencyRasterResolutionSpinBox);
    rows->addLayout(display);
    auto* readouts = new QHBoxLayout;
    readouts->addWidget(new QLabel(tr("Distance (|h|):"), this));
    readouts->addWidget(mCloudDistanceLabel);
    // The page plots the plain squared difference of the two values, not half of it.
    readouts->addWidget(new QLabel(tr("Squared difference:"), this));
    readouts->addWidget(mCloudVarianceLabel);
    readouts->addStretch();
    rows->addLayout(readouts);

    // The fields report at Enter or loss of focus rather than at each key, so typing 25 does not
    // first rebuild the cloud for 2.
    connect(mFrequencyRasterResolutionSpinBox, &QSpinBox::editingFinished, this,
            &VariogramCloudWidget::on_mFrequencyRasterResolutionSpinBox_editingFinished);
    connect(mShowFrequencyRasterCheckBox, &QCheckBox::toggled, this,
            &VariogramCloudWidget::on_mShowFrequencyRasterCheckBox_toggled);
    connect(mCloudMaxDistanceLineEdit, &QLineEdit::editingFinished, this,
            &VariogramCloudWidget::on_mCloudMaxDistanceLineEdit_editingFinished);
    connect(mCloudAngleLineEdit, &QLineEdit::editingFinished, this,
            &VariogramCloudWidget::on_mCloudAngleLineEdit_editingFinished);
    connect(mCloudToleranceLineEdit, &QLineEdit::editingFinished, this,
            &VariogramCloudWidget::on_mCloudToleranceLineEdit_editingFinished);
}

// The child widgets are deleted by the QWidget destructor, which runs when this class's own part
// is already gone. A slot called then would work on a half-destroyed page, so the links from the
// children to the page are cut here, while it is still whole.
VariogramCloudWidget::~VariogramCloudWidget()
{
    // A field that loses its focus while the page goes emits editingFinished: the page hears it no more.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// The raster check box is locked for a raster geography, where it stays checked. The order matters
// at the end: the default distance is in its field before UpdateSearchExtents and
// SetCloudParameters read it back from there.
void VariogramCloudWidget::Initialize(MGeoData* geography, VariogramPlotHost* dialog)
{
    mDialog = dialog;
    mGeography = geography;
    mCloudView->mModelDlg = dialog;
    mCloudView->mCloudWidget = this;
    connect(dialog, &VariogramPlotHost::ProgressBarFinished, mCloudView, &VariogramCloudFrame::ProgressBarFinished);
    const GeoProps properties = geography->GetProperties();
    const double diagonal = std::hypot(properties.bounds.width(), properties.bounds.height());
    QString unit;
    if (geography->GetDistanceUnit(unit))
        mCloudMaxDistanceLabel->setText(unit.isEmpty() ? tr("Maximum distance")
                                                       : tr("Maximum distance (unit: %1)").arg(unit));
    const bool raster = properties.geoType == GeoProps::Raster;
    mShowFrequencyRasterCheckBox->setEnabled(!raster);
    mShowFrequencyRasterCheckBox->setChecked(true);
    // Half the diagonal of the extent: bounds of 300 by 400 have a diagonal of 500, which gives
    // 250. The field keeps six significant digits, and later steps parse that text, so the plot
    // uses the number the user sees rather than the unrounded one.
    const double maximum = diagonal * 0.5;
    mCloudMaxDistanceLineEdit->setText(QString::number(maximum, 'g', 6));
    mXAxisCloudLabelFrame->orientation = 0;
    mXAxisCloudLabelFrame->title = QStringLiteral("|h|");
    mXAxisCloudLabelFrame->titleFont = LabelFont();
    mXAxisCloudLabelFrame->SetLabels(
        QStringLiteral("0.0"), FormatNumberToWidth(mCloudMaxDistanceLineEdit->text().toDouble(), 10), LabelFont());
    mYAxisCloudLabelFrame->orientation = 1;
    mYAxisCloudLabelFrame->title = tr("Squared difference");
    mYAxisCloudLabelFrame->titleFont = LabelFont();
    mYAxisCloudLabelFrame->update();
    UpdateSearchExtents();
    // No update event is posted while the page is being set up; a changed mode only marks the
    // frame dirty.
    ApplyDisplayMode(false);
    mCloudView->SetCloudParameters(mCloudMaxDistanceLineEdit->text().toDouble(), 0.0, 90.0);
}

// Turns the maximum distance into the frame's pixel extents, from the pixel width and height. A
// grid without columns or rows is left alone, as the pixel size would need a division by zero; for
// other geographies the frame's extents stay untouched.
void VariogramCloudWidget::UpdateSearchExtents()
{
    if (!mGeography)
        return;
    const GeoProps properties = mGeography->GetProperties();
    if (properties.geoType != GeoProps::Raster || properties.columns <= 0 || properties.rows <= 0)
        return;
    mCloudView->mRasterSearchExtents = VariogramRasterWindow::SearchExtents(
        properties.columns, properties.bounds.width() / properties.columns,
        properties.bounds.height() / properties.rows, mCloudMaxDistanceLineEdit->text().toDouble());
}

void VariogramCloudWidget::SetDataset(const DataId& dataset, int realization, qint64 time)
{
    QVector<double> values;
    QVector<bool> present;
    // The limits start crossed over, so they stay crossed when no finite value is present, and the
    // test below catches that. A constant dataset has low equal to high and passes.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    if (DatasetVariogram::ReadValues(dataset, time, realization, values, present))
        for (int i = 0; i < values.size(); ++i)
            if (present.at(i) && std::isfinite(values.at(i))) {
                low = std::min(low, values.at(i));
                high = std::max(high, values.at(i));
            }
    if (!(low <= high)) {
        mYAxisCloudLabelFrame->SetLabels(QStringLiteral("0.0"), QStringLiteral("0.0"), LabelFont());
        return;
    }
    // The largest squared difference two values can have: values from 2 to 5 give (5 - 2) squared,
    // so 9 labels the upper end of the axis.
    mYAxisCloudLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth((high - low) * (high - low), 8),
                                     LabelFont());
    // Time index, dataset and realization are all in place before Invalidate, so the frame is not
    // asked to rebuild from a mixture of the old and new choice.
    mCloudView->mModelTimeIndex = mCloudView->FindModelTimeIndex(time);
    mCloudView->mDataset = dataset;
    mCloudView->mRealization = realization;
    mCloudView->Invalidate();
}

void VariogramCloudWidget::ShowDistance(double distance)
{
    mCloudDistanceLabel->setText(FormatNumberToWidth(distance, 8));
}

// The number is shown as it is handed in, without halving or doubling, under the squared
// difference caption.
void VariogramCloudWidget::ShowSemivariance(double semivariance)
{
    mCloudVarianceLabel->setText(FormatNumberToWidth(semivariance, 8));
}

// Copies the cell size and the raster switch to the frame. With request set the frame is
// invalidated and an update is posted even if nothing changed; without it the frame is only marked
// dirty.
void VariogramCloudWidget::ApplyDisplayMode(bool request)
{
    const int cellSize = mFrequencyRasterResolutionSpinBox->value();
    const bool raster = mShowFrequencyRasterCheckBox->isChecked();
    if (cellSize != mCloudView->mCellSize || raster != mCloudView->mFrequencyRaster) {
        const bool cellSizeChanged = cellSize != mCloudView->mCellSize;
        mCloudView->mCellSize = cellSize;
        mCloudView->mFrequencyRaster = raster;
        // Points do not depend on the cell size: they are drawn again without whitening first.
        if (raster || !cellSizeChanged) {
            if (request)
                mCloudView->Invalidate();
            else
                mCloudView->mDirty = true;
        }
    }
    if (request)
        mCloudView->PostPixmapUpdateEvent();
}

void VariogramCloudWidget::on_mFrequencyRasterResolutionSpinBox_editingFinished() { ApplyDisplayMode(true); }

void VariogramCloudWidget::on_mShowFrequencyRasterCheckBox_toggled(bool) { ApplyDisplayMode(true); }

// Hands over the three numbers together, so a change of one field sends the present texts of the
// other two along with it.
void VariogramCloudWidget::ApplyParameters()
{
    mCloudView->SetCloudParameters(mCloudMaxDistanceLineEdit->text().toDouble(), mCloudAngleLineEdit->text().toDouble(),
                                   mCloudToleranceLineEdit->text().toDouble());
    mCloudView->PostPixmapUpdateEvent();
}

// The search extents depend on the distance, so they are renewed before ApplyParameters posts the
// update that draws with them.
void VariogramCloudWidget::on_mCloudMaxDistanceLineEdit_editingFinished()
{
    mXAxisCloudLabelFrame->SetLabels(
        QStringLiteral("0.0"), FormatNumberToWidth(mCloudMaxDistanceLineEdit->text().toDouble(), 10), LabelFont());
    UpdateSearchExtents();
    ApplyParameters();
}

// setText does not emit editingFinished, so texts set by the program reach the frame through this
// call. The distance slot also sends the angle and tolerance, which is why those need no call of
// their own.
void VariogramCloudWidget::ApplyFields()
{
    ApplyDisplayMode(true);
    on_mCloudMaxDistanceLineEdit_editingFinished();
}

void VariogramCloudWidget::on_mCloudAngleLineEdit_editingFinished() { ApplyParameters(); }

void VariogramCloudWidget::on_mCloudToleranceLineEdit_editingFinished() { ApplyParameters(); }
