/*
 * Lets the user edit a live histogram's title, label, font, bins, ticks and bounds through a
 * modifiable form. The constructor builds the widgets, captures the graph's current settings, then
 * fills the form from them. Preview checks the bounds, writes the form into the graph and recounts
 * it, and OK does the same but closes only if that succeeded. Cancel writes the captured settings
 * back and recounts, so the captured values must not change after construction.
 */
#include "graphproperties/HistogramPropertiesDlg.h"

#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kMinBins = 2;
constexpr int kMinTicks = 2;
constexpr int kMaxTicks = 99;
constexpr int kDefaultUpperBound = 100;
// Used for both the bounds' text and their validator, so the two agree on the number of digits.
constexpr int kBoundDigits = 15;

// Up to 15 significant digits, so 0.1 shows as "0.1" and not as its long binary expansion. A third
// shows as 0.333333333333333, which is also what a later Preview reads back; Cancel uses the
// stored doubles instead.
QString BoundText(double value) { return QString::number(value, 'g', kBoundDigits); }

QLabel* FormLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    return label;
}

} // namespace

// The form must exist before it is filled, and everything is captured before the user can change
// the graph. The slots are already connected by then, so setting a check box here can run its
// toggled slot.
HistogramPropertiesDlg::HistogramPropertiesDlg(MHistogramWidget* histogram, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mHistogram(histogram)
{
    BuildForm();
    CheckedLayer();
    // A histogram without a parent widget has no window to name: the title is then empty, and
    // Preview and Cancel skip it.
    QWidget* window = mHistogram->parentWidget();
    mSavedTitle = window ? window->windowTitle() : QString();
    mSavedXAxisTitle = mHistogram->GetXAxisTitle();
    mSavedFont = mHistogram->GetTitleFont();
    mSavedXTicks = mHistogram->GetXTickCount();
    mSavedYTicks = mHistogram->GetYTickCount();
    mSavedBinCount = mHistogram->GetBinCount();
    mSavedLabelBins = mHistogram->GetLabelBins();
    mSavedUpperBound = mHistogram->GetFixedTop();
    mSavedFixedScale = mHistogram->GetUseFixedScale();
    mSavedDatasetBounds = mHistogram->GetUseDatasetBounds();
    mSavedLower = mHistogram->GetLowerBound();
    mSavedUpper = mHistogram->GetUpperBound();

    mTitleLineEdit->setText(mSavedTitle);
    mFont = mSavedFont;
    mLabelLineEdit->setText(mSavedXAxisTitle);
    mLabelLineEdit->setFont(mFont);
    mLabelBinsCheckBox->setChecked(mSavedLabelBins);
    // A spin box clamps to its range, so a count of 1 would show as 2, while Cancel still writes
    // back the captured number.
    mBinCountSpinBox->setValue(mSavedBinCount);
    mYTicksSpinBox->setValue(mSavedYTicks);
    mUseFixedScaleCheckBox->setChecked(mSavedFixedScale);
    // Set explicitly because toggled fires only on a change: the box starts unticked, so a saved
    // value of false would run no slot and leave the spin box enabled.
    mUpperBoundSpinBox->setEnabled(mSavedFixedScale);
    // With no fixed scale in use the form offers 100 instead of the graph's stored top; the stored
    // one is kept for Cancel.
    mUpperBoundSpinBox->setValue(mSavedFixedScale ? mSavedUpperBound : kDefaultUpperBound);
    mUseGlobalHBoundsCheckBox->setChecked(mSavedDatasetBounds);
    // Needed for the same reason: this box starts ticked, so a saved value of true emits no
    // signal.
    mHBoundMinLineEdit->setEnabled(!mSavedDatasetBounds);
    mHBoundMaxLineEdit->setEnabled(!mSavedDatasetBounds);
    // The infinite limits leave the range open, so only the form of the number is restricted. Each
    // validator is owned by its line edit.
    for (QLineEdit* edit : { mHBoundMinLineEdit, mHBoundMaxLineEdit })
        edit->setValidator(new QDoubleValidator(-std::numeric_limits<double>::infinity(),
                                                std::numeric_limits<double>::infinity(), kBoundDigits, edit));
    mHBoundMinLineEdit->setText(BoundText(mSavedLower));
    mHBoundMaxLineEdit->setText(BoundText(mSavedUpper));
}

void HistogramPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("HistogramPropertiesDlgBase"));
    setWindowTitle(tr("Histogram properties"));
    resize(449, 354);
    auto* layout = new QVBoxLayout(this);
    // Gives a widget its object name and returns it with its own type. The names are functional:
    // automatic connection matches them to slots called on_<name>_<signal>, so renaming one
    // without the other leaves the control without its slot.
    auto named = [](auto* widget, const char* name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };

    // This grid has no parent yet; its widgets become children of the dialog when the grid is
    // added to the main layout.
    auto* texts = new QGridLayout;
    texts->addWidget(FormLabel(tr("Title:")), 0, 0);
    mTitleLineEdit = named(new QLineEdit, "mTitleLineEdit");
    texts->addWidget(mTitleLineEdit, 0, 1, 1, 2);
    texts->addWidget(FormLabel(tr("Dataset label:")), 1, 0);
    mLabelLineEdit = named(new QLineEdit, "mLabelLineEdit");
    texts->addWidget(mLabelLineEdit, 1, 1);
    mFontButton = named(new QPushButton(tr("Choose font")), "mFontButton");
    texts->addWidget(mFontButton, 1, 2);
    texts->addWidget(FormLabel(tr("Number of bins:")), 2, 0);
    mBinCountSpinBox = named(new QSpinBox, "mBinCountSpinBox");
    mBinCountSpinBox->setRange(kMinBins, MHistogramWidget::kMaxBins);
    texts->addWidget(mBinCountSpinBox, 2, 1);
    mLabelBinsCheckBox = named(new QCheckBox(tr("Label bin divisions")), "mLabelBinsCheckBox");
    texts->addWidget(mLabelBinsCheckBox, 2, 2);
    layout->addLayout(texts);

    groupBox = named(new QGroupBox(tr("Vertical bounds")), "groupBox");
    auto* vertical = new QGridLayout(groupBox);
    mUseFixedScaleCheckBox = named(new QCheckBox(tr("Use custom vertical scale")), "mUseFixedScaleCheckBox");
    vertical->addWidget(mUseFixedScaleCheckBox, 0, 0, 1, 2);
    vertical->addWidget(FormLabel(tr("Upper bound (count):")), 1, 0);
    mUpperBoundSpinBox = named(new QSpinBox, "mUpperBoundSpinBox");
    mUpperBoundSpinBox->setRange(1, MHistogramWidget::kMaxUpperBound);
    mUpperBoundSpinBox->setValue(kDefaultUpperBound);
    vertical->addWidget(mUpperBoundSpinBox, 1, 1);
    vertical->addWidget(FormLabel(tr("Vertical tick marks:")), 2, 0);
    mYTicksSpinBox = named(new QSpinBox, "mYTicksSpinBox");
    mYTicksSpinBox->setRange(kMinTicks, kMaxTicks);
    vertical->addWidget(mYTicksSpinBox, 2, 1);
    layout->addWidget(groupBox);

    groupBox_2 = named(new QGroupBox(tr("Horizontal bounds")), "groupBox_2");
    auto* horizontal = new QGridLayout(groupBox_2);
    mUseGlobalHBoundsCheckBox =
        named(new QCheckBox(tr("Use dataset's minimum and maximum values")), "mUseGlobalHBoundsCheckBox");
    mUseGlobalHBoundsCheckBox->setChecked(true);
    horizontal->addWidget(mUseGlobalHBoundsCheckBox, 0, 0, 1, 2);
    horizontal->addWidget(FormLabel(tr("Minimum:")), 1, 0);
    mHBoundMinLineEdit = named(new QLineEdit, "mHBoundMinLineEdit");
    horizontal->addWidget(mHBoundMinLineEdit, 1, 1);
    horizontal->addWidget(FormLabel(tr("Maximum:")), 2, 0);
    mHBoundMaxLineEdit = named(new QLineEdit, "mHBoundMaxLineEdit");
    horizontal->addWidget(mHBoundMaxLineEdit, 2, 1);
    layout->addWidget(groupBox_2);

    auto* buttons = new QHBoxLayout;
    helpButton = named(new QPushButton(tr("Help")), "helpButton");
    buttons->addWidget(helpButton);
    buttons->addStretch();
    applyButton = named(new QPushButton(tr("Preview")), "applyButton");
    OKButton = named(new QPushButton(tr("OK")), "OKButton");
    OKButton->setDefault(true);
    CancelButton = named(new QPushButton(tr("Cancel")), "CancelButton");
    for (QPushButton* button : { applyButton, OKButton, CancelButton })
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // accept and reject do not follow the naming pattern for automatic connection, so they are
    // connected by hand.
    connect(OKButton, &QPushButton::clicked, this, &HistogramPropertiesDlg::accept);
    connect(CancelButton, &QPushButton::clicked, this, &HistogramPropertiesDlg::reject);
    // Has to come last, since it searches the dialog's existing children by name.
    QMetaObject::connectSlotsByName(this);
}

// The dialog works on a canvas holding exactly one layer, which must be a histogram layer; the
// cast gives null for another type. The constructor calls this for the check alone.
MHistogramLayer* HistogramPropertiesDlg::CheckedLayer() const
{
    const QList<MGeoLayer*> layers = mHistogram->GetLayerCanvas()->GetGeoLayers();
    VELT_ASSERT_MSG(layers.size() == 1, "layers.size() == 1");
    auto* layer = qobject_cast<MHistogramLayer*>(layers.first());
    VELT_ASSERT_MSG(layer, "layer");
    return layer;
}

// The progress object lives for the whole calculation. When the calculation returns false, the
// redraw and the time update are skipped, but settings already written to the graph stay there.
bool HistogramPropertiesDlg::Recount(MHistogramLayer* layer, const char* progressText)
{
    VELT_Progress progress("Histogram", progressText, "Cancel");
    if (!mHistogram->CalculateHistogram(layer))
        return false;
    mHistogram->update();
    mHistogram->SetTime(layer->GetTime());
    return true;
}

bool HistogramPropertiesDlg::on_applyButton_clicked()
{
    // Text that is not a number reads as 0, so two empty fields give 0 and 0 and are refused, as
    // are any equal bounds. The refusal comes before the graph is touched.
    const double lower = mHBoundMinLineEdit->text().toDouble();
    const double upper = mHBoundMaxLineEdit->text().toDouble();
    // The bounds are checked even while the dataset's own are in use.
    if (!(upper > lower)) {
        QMessageBox::warning(this, tr("Invalid parameters"),
                             tr("The lower horizontal bound must be less than the upper bound."), QMessageBox::Ok);
        return false;
    }
    // Stays false unless the command reaches the recount and it succeeds, so an earlier failure
    // also keeps OK from closing the dialog.
    bool counted = false;
    ErrorReporting::RunCommand(QStringLiteral("in the histogram properties dialog"), [&] {
        MHistogramLayer* layer = CheckedLayer();
        if (QWidget* window = mHistogram->parentWidget())
            window->setWindowTitle(mTitleLineEdit->text());
        mHistogram->SetXAxisTitle(mLabelLineEdit->text());
        mHistogram->SetTitleFont(mFont);
        mHistogram->SetLabelBins(mLabelBinsCheckBox->isChecked());
        // Without labels the axis has 2 ticks. With them, this value still rests on the previous
        // bin count and is replaced once the new count is set.
        mHistogram->SetXTickCount(mHistogram->GetLabelBins() ? mHistogram->GetBinCount() + 1 : 2);
        mHistogram->SetBinCount(mBinCountSpinBox->value());
        // Labelled divisions need one tick more than there are bins: 10 bins have 11 edges.
        if (mHistogram->GetLabelBins())
            mHistogram->SetXTickCount(mHistogram->GetBinCount() + 1);
        mHistogram->SetFixedScale(mUseFixedScaleCheckBox->isChecked(), mUpperBoundSpinBox->value());
        mHistogram->SetYTickCount(mYTicksSpinBox->value());
        mHistogram->SetBounds(mUseGlobalHBoundsCheckBox->isChecked(), lower, upper);
        counted = Recount(layer, "Setting histogram properties...");
    });
    return counted;
}

void HistogramPropertiesDlg::accept()
{
    if (on_applyButton_clicked())
        QDialog::accept();
}

// Also reached by Escape and the window's close button, as QDialog routes both here. It restores
// and recounts even if nothing was previewed.
void HistogramPropertiesDlg::reject()
{
    bool counted = false;
    const bool ran = ErrorReporting::RunCommand(QStringLiteral("in the histogram properties dialog"), [&] {
        MHistogramLayer* layer = CheckedLayer();
        if (QWidget* window = mHistogram->parentWidget())
            window->setWindowTitle(mSavedTitle);
        mHistogram->SetXAxisTitle(mSavedXAxisTitle);
        mHistogram->SetTitleFont(mSavedFont);
        mHistogram->SetYTickCount(mSavedYTicks);
        mHistogram->SetLabelBins(mSavedLabelBins);
        mHistogram->SetBinCount(mSavedBinCount);
        mHistogram->SetFixedScale(mSavedFixedScale, mSavedUpperBound);
        mHistogram->SetBounds(mSavedDatasetBounds, mSavedLower, mSavedUpper);
        // Written back as captured, not derived from the bins, so a count other than bins plus one
        // also returns.
        mHistogram->SetXTickCount(mSavedXTicks);
        counted = Recount(layer, "Restoring histogram properties...");
    });
    // A recount the user cancelled leaves the dialog open, for them to try again; a failure that
    // was reported does not hold them in it.
    if (counted || !ran)
        QDialog::reject();
}

void HistogramPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Histogram_Properties.htm", this);
}

// The font goes only to this dialog and its label field; the graph receives it with Preview or OK.
void HistogramPropertiesDlg::on_mFontButton_clicked()
{
    bool chosen = false;
    // A cancelled font dialog gives back the font it started from.
    mFont = QFontDialog::getFont(&chosen, mFont, this, QString());
    mLabelLineEdit->setFont(mFont);
}

void HistogramPropertiesDlg::on_mUseFixedScaleCheckBox_toggled(bool checked)
{
    mUpperBoundSpinBox->setEnabled(checked);
}

void HistogramPropertiesDlg::on_mUseGlobalHBoundsCheckBox_toggled(bool checked)
{
    mHBoundMinLineEdit->setEnabled(!checked);
    mHBoundMaxLineEdit->setEnabled(!checked);
}
