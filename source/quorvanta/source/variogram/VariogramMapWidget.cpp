/*
 * Builds a page around a map frame and passes settings and read-outs between the two. Initialize
 * must run before the map can compute: it gives the frame its host and this widget, then derives
 * the first bins from the geography's bounds. Later edits go through ApplyBinSettings, which
 * updates axis labels, grid and search extents together, and a posted redraw then leads to the
 * computation. In the other direction the frame calls the SetQuery methods and ShowColorScale as
 * the mouse moves and the map is drawn.
 */
#include "variogram/VariogramMapWidget.h"

#include "MDatum.h"
#include "base/ErrorReporting.h"
#include "variogram/CenteringFrame.h"
#include "variogram/VariogramMapColorBar.h"
#include "variogram/VariogramMapFrame.h"
#include "variogram/VariogramMapScaleLabels.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/TextWidth.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "VariogramRasterWindow.h"
#include "variogram/notJustAnotherIntValidator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const char* const mapTask = "in the variogram map";

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

constexpr int fewestBins = VariogramMapWidget::fewestBins;
constexpr int mostBins = VariogramMapWidget::mostBins;

QLineEdit* BinCountField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    // The validator is a child of the field and is deleted with it. It bounds what the user types;
    // setText bypasses it, which is why BinCountText clamps computed counts itself.
    auto* validator = new notJustAnotherIntValidator(fewestBins, mostBins, field);
    field->setValidator(validator);
    field->setText(QStringLiteral("0"));
    return field;
}

QString BinCountText(double count)
{
    // Clamping comes before the cast, because converting a double outside int's range is
    // undefined. An infinite or NaN count becomes the fewest bins.
    const double bounded = std::isfinite(count) ? std::clamp(count, double(fewestBins), double(mostBins)) : fewestBins;
    return QString::number(int(bounded));
}

} // namespace

VariogramMapWidget::VariogramMapWidget(QWidget* parent)
    : QWidget(parent),
      mExtent(QPointF(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()),
              QPointF(-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()))
{
    setWindowTitle(QStringLiteral("Form"));
    resize(582, 347);
    mMapFrameFrame = new CenteringFrame(this);
    mMapFrameFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    mMapFrameFrame->setMinimumSize(20, 20);
    mMapFrameFrame->setFrameStyle(QFrame::NoFrame | QFrame::Sunken);
    mMapFrameFrame->setLineWidth(1);
    mMapFrame = new VariogramMapFrame(mMapFrameFrame);
    mMapFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    mMapFrame->setLineWidth(2);
    // Without tracking, move events arrive only while a button is pressed, and the read-outs would
    // not follow the pointer.
    mMapFrame->setMouseTracking(true);
    mYAxisMapLabelFrame = new VariogramPlotLabelFrame(mMapFrameFrame);
    mYAxisMapLabelFrame->resize(20, mYAxisMapLabelFrame->height());
    mYAxisMapLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mXAxisMapLabelFrame = new VariogramPlotLabelFrame(mMapFrameFrame);
    mXAxisMapLabelFrame->resize(mXAxisMapLabelFrame->width(), 20);
    mXAxisMapLabelFrame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    mSmoothMapCheckBox = new QCheckBox(QStringLiteral("Smooth map"), this);
    mMapColorScaleFrame = new VariogramMapColorBar(this);
    mMapColorScaleFrame->setFixedWidth(7);
    mMapColorScaleFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    mMapColorScaleFrame->setLineWidth(1);
    // The labels read the bar's position and size, so the bar is created first.
    mMapColorScaleLabels = new VariogramMapScaleLabels(mMapColorScaleFrame, this);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    panel->setMaximumWidth(200);
    mXBinCountLineEdit = BinCountField(panel);
    mYBinCountLineEdit = BinCountField(panel);
    mBinSizeLabel = new QLabel(QStringLiteral("Bin size:"), panel);
    mBinSizeEdit = new QLineEdit(QStringLiteral("0.0"), panel);
    mUnitLabel = new QLabel(QStringLiteral("(unit: Unspecified)"), panel);
    mUnitLabel->setIndent(10);
    mMapDistanceLabel = new QLabel(QStringLiteral("0.0"), panel);
    mMapAngleLabel = new QLabel(QStringLiteral("0.0"), panel);
    mMapAngleLabel->setLineWidth(0);
    mMapObservationsLabel = new QLabel(QStringLiteral("0.0"), panel);
    // Fields and read-outs are as wide as the longest text they are given (two-digit bin counts, a
    // bin size of six significant digits, distances of eight characters, angles of three digits and
    // pair counts of up to ten, the most an int has), and each longer label
    // stands above its text, so that the panel takes no more width than they need and the map the
    // rest of the page.
    TextWidth::Fit(mXBinCountLineEdit, QStringLiteral("888"));
    TextWidth::Fit(mYBinCountLineEdit, QStringLiteral("888"));
    TextWidth::Fit(mBinSizeEdit, QStringLiteral("1.23457e+06"));
    TextWidth::Fit(mMapDistanceLabel, QStringLiteral("88888888"));
    TextWidth::Fit(mMapAngleLabel, QStringLiteral("888"));
    TextWidth::Fit(mMapObservationsLabel, QStringLiteral("8888888888"));
    auto* panelRows = new QVBoxLayout(panel);
    panelRows->setContentsMargins(6, 6, 6, 6);
    auto* counts = new QGridLayout;
    counts->addWidget(new QLabel(QStringLiteral("X bins:"), panel), 0, 0);
    counts->addWidget(mXBinCountLineEdit, 0, 1, Qt::AlignLeft);
    counts->addWidget(new QLabel(QStringLiteral("Y bins:"), panel), 1, 0);
    counts->addWidget(mYBinCountLineEdit, 1, 1, Qt::AlignLeft);
    counts->setColumnStretch(1, 1);
    panelRows->addLayout(counts);
    panelRows->addWidget(mBinSizeLabel);
    panelRows->addWidget(mBinSizeEdit);
    panelRows->addWidget(mUnitLabel);
    panelRows->addStretch(1);
    const std::pair<const char*, QLabel*> readouts[] = { { "Distance:", mMapDistanceLabel },
                                                         { "Angle:", mMapAngleLabel },
                                                         { "Observations:", mMapObservationsLabel } };
    for (const auto& [title, value] : readouts) {
        panelRows->addWidget(new QLabel(QString::fromLatin1(title), panel));
        auto* indented = new QHBoxLayout;
        indented->addSpacing(10);
        indented->addWidget(value);
        indented->addStretch(1);
        panelRows->addLayout(indented);
    }

    auto* mapColumn = new QVBoxLayout;
    mapColumn->addWidget(mMapFrameFrame, 1);
    mapColumn->addWidget(mSmoothMapCheckBox);
    auto* row = new QHBoxLayout(this);
    row->addLayout(mapColumn, 1);
    auto* scale = new QHBoxLayout;
    scale->setSpacing(1);
    scale->addWidget(mMapColorScaleFrame);
    scale->addWidget(mMapColorScaleLabels);
    row->addLayout(scale);
    row->addWidget(panel);

    // A line edit emits editingFinished on Enter or loss of focus, not on setText, so the texts
    // Initialize fills in do not run these slots.
    connect(mXBinCountLineEdit, &QLineEdit::editingFinished, this,
            &VariogramMapWidget::on_mXBinCountLineEdit_editingFinished);
    connect(mYBinCountLineEdit, &QLineEdit::editingFinished, this,
            &VariogramMapWidget::on_mYBinCountLineEdit_editingFinished);
    connect(mBinSizeEdit, &QLineEdit::editingFinished, this, &VariogramMapWidget::on_mBinSizeEdit_editingFinished);
    connect(mSmoothMapCheckBox, &QCheckBox::toggled, this, &VariogramMapWidget::on_mSmoothMapCheckBox_toggled);
}

// The base class deletes the children after this class's part is gone. A field that signals while
// being destroyed would then reach a slot of a half-destroyed object, so the children are
// disconnected first.
VariogramMapWidget::~VariogramMapWidget()
{
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void VariogramMapWidget::Initialize(const GeoProps& geography, VariogramPlotHost* dialog)
{
    mDialog = dialog;
    mGeography = geography;
    // The frame needs both pointers before it can do its work: the host for time stamps and
    // progress, this widget for the read-outs and the colour scale.
    mMapFrame->mModelDlg = dialog;
    mMapFrame->mMapWidget = this;
    connect(dialog, &VariogramPlotHost::ProgressBarFinished, mMapFrame, &VariogramMapFrame::ProgressBarFinished);
    mExtent = geography.bounds;
    const double w = mExtent.width();
    const double h = mExtent.height();
    const double diagonal = std::hypot(w, h);
    const QString unit = geography.metaData.value(QStringLiteral("Distance unit")).toString();
    if (geography.metaData.contains(QStringLiteral("Distance unit"))) {
        mUnitLabel->setText(QStringLiteral("(unit: %1)").arg(unit));
        mUnitLabel->show();
    } else {
        mUnitLabel->hide();
    }
    // Twenty bins across the width; an extent without width is binned along its height instead.
    if (w > 0) {
        mXBinCountLineEdit->setText(QStringLiteral("20"));
        // The same bin size serves both axes, so the count along the height follows the
        // proportions: a width of 41 and a height of 20.5 give 10.
        mYBinCountLineEdit->setText(BinCountText(h / w * 20));
        // A width of 41 gives a bin size of 2, and 20 bins and a half of that size reach 41 again,
        // which agrees with the axis labels set below.
        mBinSizeEdit->setText(QString::number(w * 0.04878048780487805, 'g', 6));
    } else {
        // Dividing by the width is avoided here, as it is not above zero.
        mXBinCountLineEdit->setText(BinCountText(fewestBins));
        mYBinCountLineEdit->setText(QStringLiteral("20"));
        mBinSizeEdit->setText(QString::number(h * 0.04878048780487805, 'g', 6));
    }
    mMapFrameFrame->SetWidgets(mMapFrame, mXAxisMapLabelFrame, mYAxisMapLabelFrame);
    // The settings are read back from the fields, so the grid uses the bin size as rounded to six
    // digits, just as ApplyBinSettings will. Twenty bins to each side and the centre make 41
    // columns.
    mMapFrame->SetGrid(2 * mXBinCountLineEdit->text().toInt() + 1, 2 * mYBinCountLineEdit->text().toInt() + 1,
                       mBinSizeEdit->text().toDouble());
    mXAxisMapLabelFrame->orientation = 0;
    mXAxisMapLabelFrame->title = QStringLiteral("h(x)");
    mXAxisMapLabelFrame->titleFont = LabelFont();
    mYAxisMapLabelFrame->orientation = 1;
    mYAxisMapLabelFrame->title = QStringLiteral("h(y)");
    mYAxisMapLabelFrame->titleFont = LabelFont();
    SetAxisLabels(w, h);
    // The first search reaches half the diagonal; after an edit the distance follows from the bins
    // instead.
    SetSearchDistance(diagonal * 0.5);
    mMapFrameFrame->LayoutChildren();
    // Brings the frame into line with a box whose state differs from it; the slot returns at once
    // when they agree.
    if (mSmoothMapCheckBox->isChecked() != mMapFrame->mSmooth)
        on_mSmoothMapCheckBox_toggled(mSmoothMapCheckBox->isChecked());
}

void VariogramMapWidget::SetAxisLabels(double halfWidth, double halfHeight)
{
    // The negative end gets one character more, for its minus sign.
    mXAxisMapLabelFrame->SetLabels(FormatNumberToWidth(-halfWidth, 9), FormatNumberToWidth(halfWidth, 8), LabelFont());
    mYAxisMapLabelFrame->SetLabels(FormatNumberToWidth(-halfHeight, 9), FormatNumberToWidth(halfHeight, 8),
                                   LabelFont());
}

void VariogramMapWidget::SetSearchDistance(double distance)
{
    // A raster's pixels are paired by offsets within the distance; other geographies pair every object.
    if (mGeography.geoType != GeoProps::Raster || mGeography.columns <= 0 || mGeography.rows <= 0)
        return;
    mMapFrame->mSearchExtents =
        VariogramRasterWindow::SearchExtents(mGeography.columns, mGeography.bounds.width() / mGeography.columns,
                                             mGeography.bounds.height() / mGeography.rows, distance);
}

void VariogramMapWidget::SetDataAndTime(qint64 time, const DataId& dataset, int realization,
                                        const DataId& estimatorDataset, int populationDenominator, int estimator)
{
    // The frame's setter only marks its values stale, so the redraw is posted here. SetTime and
    // SetExcludedPairs below need no such call, as the frame posts for them.
    mMapFrame->SetDataAndTime(time, dataset, realization, estimatorDataset, populationDenominator, estimator);
    mMapFrame->PostPixmapUpdateEvent();
}

void VariogramMapWidget::SetTime(qint64 time) { mMapFrame->SetTime(time); }

void VariogramMapWidget::SetExcludedPairs(const ExcludedPairs& pairs) { mMapFrame->SetExcludedPairs(pairs); }

// Reads all three fields whichever was edited. With 20 and 10 bins of size 2 the axes end at 41
// and 21, the grid has 41 x 21 cells and a raster is searched to a distance of 40. The extents are
// set before the caller posts its redraw, so the next computation uses them.
void VariogramMapWidget::ApplyBinSettings()
{
    ErrorReporting::RunCommand(QString::fromLatin1(mapTask), [this] {
        const int x = mXBinCountLineEdit->text().toInt();
        const int y = mYBinCountLineEdit->text().toInt();
        const double s = mBinSizeEdit->text().toDouble();
        SetAxisLabels((x + 0.5) * s, (y + 0.5) * s);
        mMapFrame->SetGrid(2 * x + 1, 2 * y + 1, s);
        SetSearchDistance(s * std::max(x, y));
        // The new column and row counts can change the map's proportions, so the frames are laid
        // out again.
        mMapFrameFrame->LayoutChildren();
    });
}

void VariogramMapWidget::on_mXBinCountLineEdit_editingFinished()
{
    ApplyBinSettings();
    mMapFrame->PostPixmapUpdateEvent();
}

void VariogramMapWidget::on_mYBinCountLineEdit_editingFinished()
{
    ApplyBinSettings();
    mMapFrame->PostPixmapUpdateEvent();
}

void VariogramMapWidget::on_mBinSizeEdit_editingFinished()
{
    ApplyBinSettings();
    mMapFrame->PostPixmapUpdateEvent();
}

void VariogramMapWidget::on_mSmoothMapCheckBox_toggled(bool checked)
{
    if (checked == mMapFrame->mSmooth)
        return;
    // Smoothing is applied while drawing, from values already kept. Only the pixmap is marked
    // dirty, and switching the box computes no pairs again.
    mMapFrame->mSmooth = checked;
    mMapFrame->mPixmapDirty = true;
    mMapFrame->PostPixmapUpdateEvent();
}

void VariogramMapWidget::SetQueryDistance(double distance)
{
    mMapDistanceLabel->setText(FormatNumberToWidth(distance, 8));
}

// The cast drops the fraction, so 359.9 degrees reads 359.
void VariogramMapWidget::SetQueryAngle(double angle) { mMapAngleLabel->setText(QString::number(int(angle))); }

void VariogramMapWidget::ShowColorScale(const QVector<double>& ascending)
{
    // An empty list, which the frame passes before each drawing, removes the numbers from the
    // scale.
    mMapColorScaleLabels->SetValues(ascending);
}

void VariogramMapWidget::SetQueryObservations(int count) { mMapObservationsLabel->setText(QString::number(count)); }
