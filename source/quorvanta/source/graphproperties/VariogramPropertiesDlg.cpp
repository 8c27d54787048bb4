/*
 * Builds the form that edits one variogram cloud graph and writes the choices back to the graph
 * and its layer. The constructor copies the current settings into saved members, and both the
 * controls and the cancel path start from those copies. Preview and OK both go through Apply,
 * which checks the bounds before it changes anything; OK closes the dialog only if that succeeded.
 * Cancelling writes the saved copies back whether or not a preview took place. The graph is held
 * as a plain pointer and its layer is fetched anew for each operation, so the graph must outlive
 * the dialog.
 */
#include "graphproperties/VariogramPropertiesDlg.h"

#include "plots/MVariogramCloudLayer.h"
#include "plots/MVariogramCloudWidget.h"
#include "layers/MPoint.h"
#include "map/MGeoLayerCanvas.h"
#include "base/ErrorReporting.h"
#include "base/DirectionWindowFields.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"

#include "MGeoData.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Makes a field running from 0 to the given maximum. The box rounds to two decimals, so 33.333 is
// held as 33.33, and a value outside the range is clamped.
QDoubleSpinBox* DirectionBox(double maximum, double step, const char* name)
{
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setDecimals(2);
    return box;
}

// Sets no maximum, so Qt's default of 99 stays in force unless the caller raises it before setting
// a value.
QSpinBox* CountBox(int minimum, int step, const char* name)
{
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimum(minimum);
    box->setSingleStep(step);
    return box;
}

QLineEdit* Field(const char* name)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// Gives six significant digits and changes to exponent form for large numbers: 1234567 becomes
// 1.23457e+06, which Read takes back as 1234570. The unrounded bounds survive only in
// mSavedBounds.
QString Number(double value) { return QString::number(value, 'g', 6); }

// A field's text as a number; what does not read as one counts as 0.
double Read(const QLineEdit* field) { return field->text().toDouble(); }

// The shortcut is set after the text because setting a button's text replaces its shortcut.
// Preview has no ampersand in its text, so its Alt+A comes from this call alone.
QPushButton* Button(const QString& text, const QString& shortcut, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setShortcut(QKeySequence(shortcut));
    button->setAutoDefault(true);
    return button;
}

} // namespace

// Saves the state first, then builds and fills the controls, and connects the signals last, so
// that filling the form sets off none of the handlers. The graph must already hold exactly one
// layer.
VariogramPropertiesDlg::VariogramPropertiesDlg(MVariogramCloudWidget* graph, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mGraph(graph)
{
    VELT_ASSERT_MSG(graph && graph->GetLayerCanvas()->GetLayers().size() == 1,
                    "vcwidget->GetLayerCanvas()->GetLayers().size() == 1");
    MVariogramCloudLayer* layer = Layer();
    VELT_ASSERT_MSG(layer, "vcwidget->GetLayerCanvas()->GetLayers().size() == 1");
    setObjectName(QStringLiteral("VariogramPropertiesDlgBase"));
    setWindowTitle(tr("Variogram cloud properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(440, 577);

    // The graph's window is its parent, in the workspace or on its own.
    QWidget* window = graph->parentWidget();
    // A graph without a parent has no title to keep; Apply and reject then skip the title as well.
    mSavedTitle = window ? window->windowTitle() : QString();
    mSavedXTitle = graph->GetXAxisTitle();
    mSavedYTitle = graph->GetYAxisTitle();
    mSavedFont = graph->GetTitleFont();
    // mFont is the working copy that the font button changes, while mSavedFont stays as it was for
    // reject.
    mFont = mSavedFont;
    const Rect2D bounds = layer->GetBounds();
    // QRectF takes a corner and a size, so x bounds of 10 and 50 are kept as x 10 and width 40.
    mSavedBounds = QRectF(bounds.xmin, bounds.ymin, bounds.xmax - bounds.xmin, bounds.ymax - bounds.ymin);
    mSavedSymbol = layer->mPointSymbol;
    mSavedPointSize = layer->mPointSize;
    mSavedSelectedSize = layer->GetSelectedPointSize();
    mSavedXTicks = graph->GetXTickCount();
    mSavedYTicks = graph->GetYTickCount();
    mSavedShowHistogram = layer->mShowHistogram;
    mSavedDivisions = layer->mDivisions;
    mSavedConnectPoints = layer->mConnectPairs;
    mSavedFixedBounds = layer->mFixedBounds;
    mSavedAngle = layer->mAngle;
    mSavedTolerance = layer->mAngleTolerance;
    mSavedBandwidth = layer->mBandwidth;

    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    mTitleLineEdit = Field("mTitleLineEdit");
    mTitleLineEdit->setText(mSavedTitle);
    top->addRow(tr("Title:"), mTitleLineEdit);
    mSymbolComboBox = new QComboBox;
    mSymbolComboBox->setObjectName(QStringLiteral("mSymbolComboBox"));
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    // Each entry carries its symbol's id as item data, and that id is what Apply stores in the
    // layer.
    MPoint::GetSymbolList(ids, names, pixmaps);
    for (int i = 0; i < ids.size(); ++i)
        mSymbolComboBox->addItem(QIcon(pixmaps.value(i)), names.value(i), ids.at(i));
    // The saved symbol serves as a list position here, so the ids must run 0, 1, 2 in list order
    // to match what Apply reads back.
    mSymbolComboBox->setCurrentIndex(mSavedSymbol);
    top->addRow(tr("Point symbol:"), mSymbolComboBox);
    mPointSizeSpinBox = CountBox(1, 1, "mPointSizeSpinBox");
    mPointSizeSpinBox->setValue(mSavedPointSize);
    top->addRow(tr("Size:"), mPointSizeSpinBox);
    mSelectedSizeSpinBox = CountBox(1, 2, "mSelectedSizeSpinBox");
    mSelectedSizeSpinBox->setValue(mSavedSelectedSize);
    top->addRow(tr("Selected size:"), mSelectedSizeSpinBox);
    layout->addLayout(top);

    auto* labels = new QGroupBox(tr("Labels"));
    labels->setObjectName(QStringLiteral("groupBox"));
    auto* labelRows = new QFormLayout(labels);
    mXLabelLineEdit = Field("mXLabelLineEdit");
    mXLabelLineEdit->setText(mSavedXTitle);
    // The axis titles are shown in the graph's own font, so a newly chosen font can be seen here
    // before it is applied.
    mXLabelLineEdit->setFont(mFont);
    labelRows->addRow(tr("Horizontal label:"), mXLabelLineEdit);
    mYLabelLineEdit = Field("mYLabelLineEdit");
    mYLabelLineEdit->setText(mSavedYTitle);
    mYLabelLineEdit->setFont(mFont);
    labelRows->addRow(tr("Vertical label:"), mYLabelLineEdit);
    auto* fontButton = new QPushButton(tr("Choose font"));
    fontButton->setObjectName(QStringLiteral("mFontButton"));
    labelRows->addRow(QString(), fontButton);
    layout->addWidget(labels);

    auto* boundsBox = new QGroupBox(tr("Bounds"));
    boundsBox->setObjectName(QStringLiteral("groupBox_2"));
    auto* boundRows = new QGridLayout(boundsBox);
    mFixedBoundsCheckBox = new QCheckBox(tr("Fixed bounds"));
    mFixedBoundsCheckBox->setObjectName(QStringLiteral("mFixedBoundsCheckBox"));
    mFixedBoundsCheckBox->setChecked(mSavedFixedBounds);
    boundRows->addWidget(mFixedBoundsCheckBox, 0, 0, 1, 5);
    mXMinLineEdit = Field("mXMinLineEdit");
    mXMaxLineEdit = Field("mXMaxLineEdit");
    mYMinLineEdit = Field("mYMinLineEdit");
    mYMaxLineEdit = Field("mYMaxLineEdit");
    mXMinLineEdit->setText(Number(bounds.xmin));
    mXMaxLineEdit->setText(Number(bounds.xmax));
    mYMinLineEdit->setText(Number(bounds.ymin));
    mYMaxLineEdit->setText(Number(bounds.ymax));
    // Pairs each axis with its two fields so that one loop lays out both. Grid row 0 belongs to
    // the check box, which spans all five columns, hence the r + 1.
    const struct
    {
        const char* axis;
        QLineEdit* low;
        QLineEdit* high;
    } rows[] = { { "Horizontal:", mXMinLineEdit, mXMaxLineEdit }, { "Vertical:", mYMinLineEdit, mYMaxLineEdit } };
    for (int r = 0; r < 2; ++r) {
        boundRows->addWidget(new QLabel(tr(rows[r].axis)), r + 1, 0);
        boundRows->addWidget(new QLabel(tr("Min:")), r + 1, 1);
        boundRows->addWidget(rows[r].low, r + 1, 2);
        boundRows->addWidget(new QLabel(tr("Max:")), r + 1, 3);
        boundRows->addWidget(rows[r].high, r + 1, 4);
    }
    layout->addWidget(boundsBox);

    auto* ticks = new QFormLayout;
    mXTicksSpinBox = CountBox(2, 1, "mXTicksSpinBox");
    mXTicksSpinBox->setValue(mSavedXTicks);
    ticks->addRow(tr("Horizontal tick marks:"), mXTicksSpinBox);
    mYTicksSpinBox = CountBox(2, 1, "mYTicksSpinBox");
    mYTicksSpinBox->setValue(mSavedYTicks);
    ticks->addRow(tr("Vertical tick marks:"), mYTicksSpinBox);
    layout->addLayout(ticks);

    mAnisotropicCheckBox = new QCheckBox(tr("Anisotropic"));
    mAnisotropicCheckBox->setObjectName(QStringLiteral("mAnisotropicCheckBox"));
    // The state is derived from the tolerance: 22.5 checks the box, while 90, the largest value
    // the field takes, counts as no preferred direction and leaves it clear.
    mAnisotropicCheckBox->setChecked(mSavedTolerance < 90);
    layout->addWidget(mAnisotropicCheckBox);
    auto* directions = new QGroupBox;
    directions->setObjectName(QStringLiteral("groupBox_3"));
    auto* directionRows = new QFormLayout(directions);
    directionRows->setContentsMargins(20, 6, 6, 6);
    mAngleSpinBox = DirectionBox(180, 10, "mAngleSpinBox");
    mAngleSpinBox->setValue(mSavedAngle);
    directionRows->addRow(tr("Angle (degrees CCW from X axis):"), mAngleSpinBox);
    mToleranceSpinBox = DirectionBox(90, 5, "mToleranceSpinBox");
    mToleranceSpinBox->setValue(mSavedTolerance);
    directionRows->addRow(tr("Angle tolerance (degrees):"), mToleranceSpinBox);
    mBandwidthSpinBox = DirectionBox(1000000000, 1000, "mBandwidthSpinBox");
    // Qt shows this text in place of the number when the box is at its minimum, so a bandwidth of
    // 0 reads as "no maximum".
    mBandwidthSpinBox->setSpecialValueText(tr("no maximum"));
    mBandwidthSpinBox->setValue(mSavedBandwidth);
    QString unit;
    MGeoData* geography = layer->GetGeoData();
    // The plain label is used when the layer has no geography, when the unit can't be had, or when
    // its name is empty.
    const QString bandwidth = geography && geography->GetDistanceUnit(unit) && !unit.isEmpty()
                                  ? tr("Bandwidth (Units: %1):").arg(unit)
                                  : tr("Bandwidth:");
    directionRows->addRow(bandwidth, mBandwidthSpinBox);
    layout->addWidget(directions);

    mConnectPointsCheckBox = new QCheckBox(tr("Connect point pairs in linked maps"));
    mConnectPointsCheckBox->setObjectName(QStringLiteral("mConnectPointsCheckBox"));
    mConnectPointsCheckBox->setChecked(mSavedConnectPoints);
    layout->addWidget(mConnectPointsCheckBox);
    mShowHistogramCheckBox = new QCheckBox(tr("Show 2-D histogram"));
    mShowHistogramCheckBox->setObjectName(QStringLiteral("mShowHistogramCheckBox"));
    mShowHistogramCheckBox->setChecked(mSavedShowHistogram);
    layout->addWidget(mShowHistogramCheckBox);
    auto* divisions = new QFormLayout;
    mDivisionsSpinBox = CountBox(10, 10, "mDivisionsSpinBox");
    // Must come before setValue: under the default maximum of 99, a saved count of 200 would be
    // cut to 99 and written back by the next Apply.
    mDivisionsSpinBox->setMaximum(1000);
    mDivisionsSpinBox->setValue(mSavedDivisions);
    divisions->addRow(tr("Distance divisions:"), mDivisionsSpinBox);
    layout->addLayout(divisions);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* help = Button(tr("&Help"), tr("Alt+H"), "helpButton");
    auto* preview = Button(tr("Preview"), tr("Alt+A"), "applyButton");
    auto* ok = Button(tr("&OK"), tr("Alt+O"), "OKButton");
    ok->setDefault(true);
    auto* cancel = Button(tr("&Cancel"), tr("Alt+C"), "cancelButton");
    buttons->addWidget(help);
    buttons->addStretch();
    for (QPushButton* button : { preview, ok, cancel })
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // The boxes were checked before their signals were connected, so both handlers are called by
    // hand to bring the dependent fields into line. They need those fields to exist already.
    on_mAnisotropicCheckBox_toggled(mAnisotropicCheckBox->isChecked());
    on_mFixedBoundsCheckBox_toggled(mFixedBoundsCheckBox->isChecked());
    connect(ok, &QPushButton::clicked, this, &VariogramPropertiesDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &VariogramPropertiesDlg::reject);
    connect(preview, &QPushButton::clicked, this, &VariogramPropertiesDlg::on_applyButton_clicked);
    connect(help, &QPushButton::clicked, this, &VariogramPropertiesDlg::on_helpButton_clicked);
    connect(fontButton, &QPushButton::clicked, this, &VariogramPropertiesDlg::on_mFontButton_clicked);
    connect(mAnisotropicCheckBox, &QCheckBox::toggled, this, &VariogramPropertiesDlg::on_mAnisotropicCheckBox_toggled);
    connect(mFixedBoundsCheckBox, &QCheckBox::toggled, this, &VariogramPropertiesDlg::on_mFixedBoundsCheckBox_toggled);
}

MVariogramCloudLayer* VariogramPropertiesDlg::Layer() const { return mGraph->GetCloudLayer(); }

void VariogramPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Variogram_cloud_properties.htm", this);
}

// Changes only mFont and the look of the two title fields; the graph gets the font in Apply. If
// the font dialog is cancelled, mFont keeps its value and the fields are given the same font
// again.
void VariogramPropertiesDlg::on_mFontButton_clicked()
{
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, mFont, this, QString());
    if (chosen)
        mFont = font;
    mXLabelLineEdit->setFont(mFont);
    mYLabelLineEdit->setFont(mFont);
}

// Apply never looks at this check box. It reads the angle, tolerance and bandwidth fields, so
// whatever they hold after this call is what reaches the layer.
void VariogramPropertiesDlg::on_mAnisotropicCheckBox_toggled(bool)
{
    DirectionWindowFields::Apply(mAnisotropicCheckBox->isChecked(), mAngleSpinBox, mToleranceSpinBox,
                                 mBandwidthSpinBox);
}

// The fields can be edited only while the bounds are fixed, which is also the only case in which
// Apply reads them.
void VariogramPropertiesDlg::on_mFixedBoundsCheckBox_toggled(bool state)
{
    for (QLineEdit* field : { mXMinLineEdit, mXMaxLineEdit, mYMinLineEdit, mYMaxLineEdit })
        field->setEnabled(state);
}

// Fills bounds and returns true only if both minimums lie below their maximums; otherwise bounds
// is left untouched. With a minimum of 5 and a maximum of "abc", the maximum reads as 0 and the
// pair is refused.
bool VariogramPropertiesDlg::ReadBounds(QRectF& bounds)
{
    const double xMin = Read(mXMinLineEdit), xMax = Read(mXMaxLineEdit);
    const double yMin = Read(mYMinLineEdit), yMax = Read(mYMaxLineEdit);
    // A bound that is not a number is no more ordered than equal bounds.
    const bool xOrdered = xMax > xMin, yOrdered = yMax > yMin;
    if (xOrdered && yOrdered) {
        bounds = QRectF(xMin, yMin, xMax - xMin, yMax - yMin);
        return true;
    }
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(tr("Invalid bounds"),
                                    tr("The minimum variogram bounds must be less than the maximum bounds."));
    // When both axes are wrong the horizontal one is put right first. The minimum field gets the
    // focus even if the mistake was typed in the maximum.
    QLineEdit* wrong = xOrdered ? mYMinLineEdit : mXMinLineEdit;
    wrong->setFocus();
    wrong->selectAll();
    return false;
}

// Shared by Apply and reject, so the layer and the graph's own histogram controls change together
// in both directions. Either control may be absent.
void VariogramPropertiesDlg::SetHistogram(bool show, int divisions)
{
    MVariogramCloudLayer* layer = Layer();
    layer->ShowHistogram(show);
    if (QCheckBox* box = mGraph->GetHistogramCheckBox()) {
        // With its signals blocked, the graph's box shows the new state without its handlers
        // answering as if the user had clicked it.
        const QSignalBlocker quiet(box);
        box->setChecked(show);
    }
    // Set before the rebuild so that the bins are made with the new count.
    layer->mDivisions = divisions;
    layer->RebuildBins();
    if (QSpinBox* box = mGraph->GetDivisionsSpinBox()) {
        const QSignalBlocker quiet(box);
        box->setValue(divisions);
    }
}

// Returns false, with the graph unchanged, if fixed bounds are wanted but out of order. That is
// why the bounds are read before the first setter runs.
bool VariogramPropertiesDlg::Apply()
{
    VELT_ASSERT_MSG(mGraph->GetLayerCanvas()->GetLayers().size() == 1,
                    "mVCWidget->GetLayerCanvas()->GetLayers().size() == 1");
    MVariogramCloudLayer* layer = Layer();
    QRectF bounds;
    if (mFixedBoundsCheckBox->isChecked() && !ReadBounds(bounds))
        return false;
    if (QWidget* window = mGraph->parentWidget())
        window->setWindowTitle(mTitleLineEdit->text());
    mGraph->SetXAxisTitle(mXLabelLineEdit->text());
    mGraph->SetYAxisTitle(mYLabelLineEdit->text());
    mGraph->SetTitleFont(mFont);
    mGraph->SetXTickCount(mXTicksSpinBox->value());
    mGraph->SetYTickCount(mYTicksSpinBox->value());
    layer->mConnectPairs = mConnectPointsCheckBox->isChecked();
    if (!layer->mConnectPairs)
        layer->ClearPairLines();
    SetHistogram(mShowHistogramCheckBox->isChecked(), mDivisionsSpinBox->value());
    // Compared before the layer's members are overwritten, since afterwards nothing would differ.
    // Moving the angle from 45 to 60 makes this true and the pairs are built again; changing only
    // a title or a point size leaves them alone.
    const bool window = mAngleSpinBox->value() != layer->mAngle || mToleranceSpinBox->value() != layer->mAngleTolerance
                        || mBandwidthSpinBox->value() != layer->mBandwidth
                        || mFixedBoundsCheckBox->isChecked() != layer->mFixedBounds;
    layer->mAngle = mAngleSpinBox->value();
    layer->mAngleTolerance = mToleranceSpinBox->value();
    layer->mBandwidth = mBandwidthSpinBox->value();
    layer->mFixedBounds = mFixedBoundsCheckBox->isChecked();
    layer->SetSelectedPointSize(mSelectedSizeSpinBox->value());
    layer->mPointSize = mPointSizeSpinBox->value();
    layer->mPointSymbol = mSymbolComboBox->currentData().toInt();
    layer->ItemChanged();
    // Without fixed bounds the typed numbers are ignored, and the local rectangle is still empty,
    // so it must not reach the graph.
    if (mFixedBoundsCheckBox->isChecked())
        mGraph->SetWorldRect(bounds);
    if (window)
        layer->BuildCloud(layer->GetTime());
    // SetHistogram made the bins before the new bounds and pairs were in place, so a visible
    // histogram is binned once more.
    if (mShowHistogramCheckBox->isChecked())
        layer->RebuildBins();
    mGraph->update();
    return true;
}

// Apply's result is dropped because the dialog stays open either way; ReadBounds has already shown
// any warning about the bounds.
void VariogramPropertiesDlg::on_applyButton_clicked()
{
    ErrorReporting::RunCommand(tr("in the variogram properties dialog"), [this] { Apply(); });
}

void VariogramPropertiesDlg::accept()
{
    // Starts as false, so the dialog also stays open if an exception ends Apply before it returns.
    bool applied = false;
    ErrorReporting::RunCommand(tr("in the variogram properties dialog"), [&] { applied = Apply(); });
    if (applied)
        QDialog::accept();
}

// Qt also calls this for Escape and the window's close button, so those restore the graph just as
// Cancel does.
void VariogramPropertiesDlg::reject()
{
    VELT_ASSERT_MSG(mGraph->GetLayerCanvas()->GetLayers().size() == 1,
                    "mVCWidget->GetLayerCanvas()->GetLayers().size() == 1");
    MVariogramCloudLayer* layer = Layer();
    if (QWidget* window = mGraph->parentWidget())
        window->setWindowTitle(mSavedTitle);
    mGraph->SetXAxisTitle(mSavedXTitle);
    mGraph->SetYAxisTitle(mSavedYTitle);
    mGraph->SetTitleFont(mSavedFont);
    // Restored whether or not the bounds were fixed, unlike in Apply, and taken from the full
    // values rather than the rounded text in the fields.
    mGraph->SetWorldRect(mSavedBounds);
    mGraph->SetXTickCount(mSavedXTicks);
    mGraph->SetYTickCount(mSavedYTicks);
    layer->mConnectPairs = mSavedConnectPoints;
    if (!layer->mConnectPairs)
        layer->ClearPairLines();
    SetHistogram(mSavedShowHistogram, mSavedDivisions);
    // The pairs are made again when a preview changed the window they were made for.
    const bool window = layer->mAngle != mSavedAngle || layer->mAngleTolerance != mSavedTolerance
                        || layer->mBandwidth != mSavedBandwidth || layer->mFixedBounds != mSavedFixedBounds;
    // These follow the comparison above, which needs the previewed values still in the layer, and
    // come before BuildCloud so that the pairs are made from the restored settings.
    layer->mAngle = mSavedAngle;
    layer->mAngleTolerance = mSavedTolerance;
    layer->mBandwidth = mSavedBandwidth;
    layer->mFixedBounds = mSavedFixedBounds;
    layer->SetSelectedPointSize(mSavedSelectedSize);
    layer->mPointSize = mSavedPointSize;
    layer->mPointSymbol = mSavedSymbol;
    layer->ItemChanged();
    if (window)
        layer->BuildCloud(layer->GetTime());
    // Runs after the bounds and pairs are back, since the bins made in SetHistogram came before
    // the pairs were rebuilt.
    layer->RebuildBins();
    mGraph->update();
    QDialog::reject();
}
