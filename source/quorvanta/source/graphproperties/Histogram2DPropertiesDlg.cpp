/*
 * Edits the settings of a 2D histogram through one Settings value. Capture copies the graph's
 * settings when the dialog opens and Fill shows them in the controls. Preview and OK collect the
 * controls into a new Settings, Write puts it on the graph, and the histogram is recalculated;
 * Cancel sends the opening copy down the same path. The signals are connected only after Fill, so
 * filling the controls does not set off the slots that react to the user.
 */
#include "graphproperties/Histogram2DPropertiesDlg.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/M2DHistogramWidget.h"
#include "plots/MHistogramLayer.h"
#include "schemes/MColorBarWidget.h"
#include "schemes/NamedClassPalettes.h"
#include "variogram/strictlyPositiveValidator.h"
#include "velt_error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The bin counts the dialog offers; a graph with more shows the most.
constexpr int kMostBins = 100;
// Used as both ends of the bounds' validators, so they limit the number of decimals but not the
// size.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Gives the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* Label(const QString& text, const char* name) { return Named(new QLabel(text), name); }

// The shortest decimal form with up to 15 significant digits.
QString NumberText(double value) { return QString::number(value, 'g', 15); }

// Text that is no number, an empty field included, counts as 0. With quantiles the bounds are
// cleared, so all four read as 0 there.
double NumberOf(const QLineEdit* field)
{
    bool ok = false;
    const double value = field->text().toDouble(&ok);
    return ok ? value : 0.0;
}

// One 10 by 16 swatch per colour of the palette's items, at most ten, in the items' patterns.
QIcon PaletteIcon(const MClassPalette& palette)
{
    const QList<PaletteItem> items = palette.GetPaletteItems();
    const int n = std::min(10, int(items.size()));
    // Seven items give a pixmap of 70 by 16. The minimum of 1 keeps it from being null for an
    // empty palette, since a painter cannot draw on a null pixmap.
    QPixmap pixmap(std::max(1, n * 10), 16);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    for (int i = 0; i < n; ++i)
        painter.fillRect(QRect(i * 10, 0, 10, 16), QBrush(items[i].color, Qt::BrushStyle(items[i].brush)));
    return QIcon(pixmap);
}

MColorBarWidget* Swatch(QWidget* frame, const char* name)
{
    auto* swatch = Named(new MColorBarWidget(frame), name);
    // Placed by hand, as the frame has no layout: 40 pixels at offset 1 leave a border of one
    // pixel within the 42-pixel frame.
    swatch->setGeometry(1, 1, 40, 40);
    swatch->mMode = MColorBarWidget::SingleColor;
    swatch->mPattern = Qt::SolidPattern;
    return swatch;
}

QFrame* SwatchFrame(const char* name)
{
    auto* frame = Named(new QFrame, name);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setFixedSize(42, 42);
    return frame;
}

// Gives an invalid colour when the swatch has none, instead of reading the first element of an
// empty list.
QColor SwatchColour(const MColorBarWidget* swatch)
{
    return swatch->mColors.isEmpty() ? QColor() : swatch->mColors.first();
}

void ShowColour(MColorBarWidget* swatch, const QColor& colour)
{
    // Replaces the whole list, so the first entry, which SwatchColour reads, is the colour on
    // show.
    swatch->mColors = { colour };
    swatch->update();
}

// Builds the group for one axis and hands its four controls back through the reference parameters.
// The seven names follow the layout: axis label, its field, the check box, then label and field
// for the minimum and again for the maximum.
QGroupBox* AxisBox(const QString& title, const char* name, QLineEdit*& axisTitle, QCheckBox*& specify,
                   QLineEdit*& minimum, QLineEdit*& maximum, const char* const names[7])
{
    auto* box = Named(new QGroupBox(title), name);
    auto* grid = new QGridLayout(box);
    axisTitle = Named(new QLineEdit, names[1]);
    grid->addWidget(Label(QObject::tr("Axis label:"), names[0]), 0, 0);
    grid->addWidget(axisTitle, 0, 1, 1, 3);
    specify = Named(new QCheckBox(QObject::tr("Specify minimum and maximum values")), names[2]);
    grid->addWidget(specify, 1, 0, 1, 4);
    minimum = Named(new QLineEdit, names[4]);
    maximum = Named(new QLineEdit, names[6]);
    // Each validator is a child of its field and is deleted with it.
    for (QLineEdit* field : { minimum, maximum })
        field->setValidator(new QDoubleValidator(-kInfinity, kInfinity, 15, field));
    grid->addWidget(Label(QObject::tr("Minimum:"), names[3]), 2, 0);
    grid->addWidget(minimum, 2, 1);
    grid->addWidget(Label(QObject::tr("Maximum:"), names[5]), 2, 2);
    grid->addWidget(maximum, 2, 3);
    return box;
}

} // namespace

// The steps depend on each other: the form must exist before the dataset list is filled, the
// palettes and the opening settings before Fill, and the connections come last.
Histogram2DPropertiesDlg::Histogram2DPropertiesDlg(M2DHistogramWidget* graph, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint),
      mHWidget(graph)
{
    BuildForm();
    MHistogramLayer* layer = CheckedLayer("layers.size() == 1");
    const ControllerBase* program = InstalledController();
    MGeoData* geography =
        program ? program->GetGeoData().value(layer->GetHorizontalDataId().GeoId(), nullptr) : nullptr;
    // A geography gone already leaves no cell dataset to offer.
    if (MDataSource* source = geography ? geography->GetDataSource() : nullptr)
        for (const DataId& id : source->GetDatasetIds())
            if (source->IsNumeric(int(id)))
                cellDatasetCombo->addItem(source->GetDisplayName(id), int(id));
    // A cell dataset that is not in the list leaves the combo box on its first entry.
    const int cell = cellDatasetCombo->findData(int(mHWidget->mCellDataId));
    if (cell >= 0)
        cellDatasetCombo->setCurrentIndex(cell);
    // The palettes are copied in the order in which Fill adds them to the combo box, so a combo
    // index is also an index into this list.
    for (const QString& name : NamedClassPalettes::Names())
        mPalettes.append(*NamedClassPalettes::Create(name));
    mOpening = Capture();
    mAxisFont = mOpening.font;
    Fill();

    // Connected after Fill on purpose. Were it earlier, setting the interval button could run its
    // slot, which unticks both bounds boxes. The slots are connected explicitly here, and
    // connectSlotsByName must not be added, or those whose names fit would run twice.
    connect(OKButton, &QPushButton::clicked, this, &Histogram2DPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &Histogram2DPropertiesDlg::reject);
    connect(applyButton, &QPushButton::clicked, this, &Histogram2DPropertiesDlg::on_applyButton_clicked);
    connect(helpButton, &QPushButton::clicked, this, &Histogram2DPropertiesDlg::on_helpButton_clicked);
    connect(axisFontButton, &QPushButton::clicked, this, &Histogram2DPropertiesDlg::on_axisFontButton_clicked);
    connect(sigLowColorWidget, &MColorBarWidget::doubleClicked, this,
            &Histogram2DPropertiesDlg::on_sigLowColorWidget_doubleClicked);
    connect(sigHighColorWidget, &MColorBarWidget::doubleClicked, this,
            &Histogram2DPropertiesDlg::on_sigHighColorWidget_doubleClicked);
    connect(specifyXBoundsCheckBox, &QCheckBox::toggled, this,
            &Histogram2DPropertiesDlg::on_specifyXBoundsCheckBox_toggled);
    connect(specifyYBoundsCheckBox, &QCheckBox::toggled, this,
            &Histogram2DPropertiesDlg::on_specifyYBoundsCheckBox_toggled);
    connect(meanRadioButton, &QRadioButton::toggled, this, &Histogram2DPropertiesDlg::on_meanRadioButton_toggled);
    connect(assessSignificanceCheckBox, &QCheckBox::toggled, this,
            &Histogram2DPropertiesDlg::on_assessSignificanceCheckBox_toggled);
    connect(equalIntervalsRadioButton, &QRadioButton::toggled, this,
            &Histogram2DPropertiesDlg::on_equalIntervalsRadioButton_toggled);
}

// Creates the controls with neutral starting values, which Fill then replaces with the graph's
// own. Nothing here reads the graph.
void Histogram2DPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("Histogram2DPropertiesDlg"));
    setWindowTitle(tr("Histogram properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(683, 474);
    auto* layout = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    mTitleLineEdit = Named(new QLineEdit, "mTitleLineEdit");
    titleRow->addWidget(Label(tr("Title:"), "textLabel2"));
    titleRow->addWidget(mTitleLineEdit);
    layout->addLayout(titleRow);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);

    auto* bins = Named(new QGroupBox(tr("Bins")), "groupBox_4");
    auto* binsGrid = new QGridLayout(bins);
    equalIntervalsRadioButton = Named(new QRadioButton(tr("Equal intervals")), "equalIntervalsRadioButton");
    quantilesRadioButton = Named(new QRadioButton(tr("Quantiles")), "quantilesRadioButton");
    equalIntervalsRadioButton->setChecked(true);
    // The dialog owns the group, which makes the two choices exclude each other.
    auto* rule = new QButtonGroup(this);
    rule->addButton(equalIntervalsRadioButton);
    rule->addButton(quantilesRadioButton);
    binsGrid->addWidget(equalIntervalsRadioButton, 0, 0);
    binsGrid->addWidget(quantilesRadioButton, 0, 1);
    hBinsSpinBox = Named(new QSpinBox, "hBinsSpinBox");
    vBinsSpinBox = Named(new QSpinBox, "vBinsSpinBox");
    for (QSpinBox* box : { hBinsSpinBox, vBinsSpinBox }) {
        box->setRange(2, kMostBins);
        box->setValue(10);
    }
    binsGrid->addWidget(Label(tr("Horizontal bins"), "label"), 1, 0);
    binsGrid->addWidget(hBinsSpinBox, 1, 1);
    binsGrid->addWidget(Label(tr("Vertical bins"), "label_5"), 2, 0);
    binsGrid->addWidget(vBinsSpinBox, 2, 1);
    mLabelBinsCheckBox = Named(new QCheckBox(tr("Label bin divisions")), "mLabelBinsCheckBox");
    binsGrid->addWidget(mLabelBinsCheckBox, 3, 0, 1, 2);
    left->addWidget(bins);
    // The order has to match what AxisBox expects, since it picks the names by index.
    const char* const xNames[7] = { "textLabel2_2", "xAxisLineEdit", "specifyXBoundsCheckBox",
                                    "textLabel1_3", "xMinLineEdit",  "textLabel2_3",
                                    "xMaxLineEdit" };
    left->addWidget(AxisBox(tr("Horizontal axis"), "groupBox_2", xAxisLineEdit, specifyXBoundsCheckBox, xMinLineEdit,
                            xMaxLineEdit, xNames));
    const char* const yNames[7] = { "textLabel2_4", "yAxisLineEdit", "specifyYBoundsCheckBox",
                                    "label_2",      "yMinLineEdit",  "label_3",
                                    "yMaxLineEdit" };
    left->addWidget(AxisBox(tr("Vertical axis"), "groupBox", yAxisLineEdit, specifyYBoundsCheckBox, yMinLineEdit,
                            yMaxLineEdit, yNames));
    auto* fontRow = new QHBoxLayout;
    axisFontLineEdit = Named(new QLineEdit, "axisFontLineEdit");
    // Shows the font's family only; the font itself is changed through the button.
    axisFontLineEdit->setReadOnly(true);
    axisFontButton = Named(new QPushButton(tr("Choose font")), "axisFontButton");
    fontRow->addWidget(Label(tr("Axis label font:"), "label_7"));
    fontRow->addWidget(axisFontLineEdit);
    fontRow->addWidget(axisFontButton);
    left->addLayout(fontRow);

    auto* mode = Named(new QGroupBox(tr("Display mode")), "groupBox_3");
    auto* modeGrid = new QGridLayout(mode);
    intervalTypeCombo = Named(new QComboBox, "intervalTypeCombo");
    // The index carries the meaning: 0 is equal intervals, both in Fill and when the settings are
    // collected. Reordering the entries would swap the choice.
    intervalTypeCombo->addItems({ tr("Equal intervals"), tr("Quantiles") });
    modeGrid->addWidget(Label(tr("Interval type:"), "label_8"), 0, 0);
    modeGrid->addWidget(intervalTypeCombo, 0, 1);
    colorPaletteCombo = Named(new QComboBox, "colorPaletteCombo");
    colorPaletteCombo->setIconSize(QSize(100, 16));
    colorPaletteCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    modeGrid->addWidget(Label(tr("Color palette:"), "label_9"), 1, 0);
    modeGrid->addWidget(colorPaletteCombo, 1, 1);
    proportionRadioButton = Named(new QRadioButton(tr("Proportion of objects in cell")), "proportionRadioButton");
    meanRadioButton = Named(new QRadioButton(tr("Mean value of objects in cell")), "meanRadioButton");
    proportionRadioButton->setChecked(true);
    auto* shown = new QButtonGroup(this);
    shown->addButton(proportionRadioButton);
    shown->addButton(meanRadioButton);
    modeGrid->addWidget(proportionRadioButton, 2, 0, 1, 2);
    modeGrid->addWidget(meanRadioButton, 3, 0, 1, 2);
    // The cell dataset's row indented by 20 pixels, the test's box by 40 and its rows by 60.
    const auto indented = [modeGrid](int row, int indent, QWidget* first, QWidget* second) {
        auto* line = new QHBoxLayout;
        line->addSpacing(indent);
        line->addWidget(first);
        if (second)
            line->addWidget(second);
        line->addStretch();
        modeGrid->addLayout(line, row, 0, 1, 2);
    };
    cellDatasetLabel = Label(tr("Cell dataset:"), "cellDatasetLabel");
    cellDatasetCombo = Named(new QComboBox, "cellDatasetCombo");
    indented(4, 20, cellDatasetLabel, cellDatasetCombo);
    assessSignificanceCheckBox =
        Named(new QCheckBox(tr("Calculate bin value significance")), "assessSignificanceCheckBox");
    indented(5, 40, assessSignificanceCheckBox, nullptr);
    randomizationsLabel = Label(tr("Randomizations:"), "randomizationsLabel");
    randomizationsSpinBox = Named(new QSpinBox, "randomizationsSpinBox");
    // Steps of 10 starting from 9 keep the last digit: from 999 the arrows lead to 1009 or 989.
    randomizationsSpinBox->setRange(9, M2DHistogramWidget::kMaxRandomizations);
    randomizationsSpinBox->setSingleStep(10);
    randomizationsSpinBox->setValue(999);
    randomizationsSpinBox->setMinimumWidth(50);
    indented(6, 60, randomizationsLabel, randomizationsSpinBox);
    alphaLabel = Label(tr("Alpha:"), "alphaLabel");
    alphaLineEdit = Named(new QLineEdit(QStringLiteral("0.05")), "alphaLineEdit");
    alphaLineEdit->setFixedWidth(50);
    indented(7, 60, alphaLabel, alphaLineEdit);
    multipleTestLabel = Label(tr("Multiple test correction:"), "multipleTestLabel");
    multipleTestCombo = Named(new QComboBox, "multipleTestCombo");
    // The index is stored in the graph as the correction, so the entries must keep their order and
    // new ones belong at the end.
    multipleTestCombo->addItems({ tr("No correction"), tr("Bonferroni"), tr("Holm"), tr("False discovery rate"),
                                  tr("Joint empirical frequency") });
    indented(8, 60, multipleTestLabel, multipleTestCombo);
    QFrame* lowFrame = SwatchFrame("frame");
    QFrame* highFrame = SwatchFrame("frame_2");
    sigLowColorWidget = Swatch(lowFrame, "sigLowColorWidget");
    sigHighColorWidget = Swatch(highFrame, "sigHighColorWidget");
    sigLowLabel = Label(tr("Sig low color:"), "sigLowLabel");
    sigHighLabel = Label(tr("Sig high color:"), "sigHighLabel");
    indented(9, 60, sigLowLabel, lowFrame);
    indented(10, 60, sigHighLabel, highFrame);
    right->addWidget(mode);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    helpButton = Named(new QPushButton(tr("Help")), "helpButton");
    applyButton = Named(new QPushButton(tr("Preview")), "applyButton");
    OKButton = Named(new QPushButton(tr("OK")), "OKButton");
    cancelButton = Named(new QPushButton(tr("Cancel")), "cancelButton");
    // Buttons in a dialog are auto-default unless told otherwise, and one with the focus would
    // take Enter. Switched off here, Enter goes to OK, the default button.
    for (QPushButton* button : { helpButton, applyButton, OKButton, cancelButton })
        button->setAutoDefault(false);
    OKButton->setDefault(true);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
}

// Finds the histogram layer to recalculate. The graph must hold exactly one layer of that type;
// the count is checked before the first is taken, and the caller supplies the text for that check.
MHistogramLayer* Histogram2DPropertiesDlg::CheckedLayer(const char* assertion) const
{
    const QList<MGeoLayer*> layers = mHWidget->GetLayerCanvas()->GetGeoLayers();
    VELT_ASSERT_MSG(layers.size() == 1, assertion);
    auto* layer = qobject_cast<MHistogramLayer*>(layers.first());
    VELT_ASSERT_MSG(layer, "layer");
    return layer;
}

// Copies every setting that Write can change, so that Cancel can restore the graph in full. A
// setting added to Write has to be added here too.
Histogram2DPropertiesDlg::Settings Histogram2DPropertiesDlg::Capture() const
{
    const M2DHistogramWidget& g = *mHWidget;
    Settings s;
    // The title is kept by the window around the graph; without a parent it stays empty.
    s.title = g.parentWidget() ? g.parentWidget()->windowTitle() : QString();
    s.xTitle = g.GetXAxisTitle();
    s.yTitle = g.GetYAxisTitle();
    s.font = g.GetTitleFont();
    s.xBins = g.mXBinCount;
    s.yBins = g.mYBinCount;
    s.labelBins = g.mLabelBins;
    s.specifyX = g.mSpecifyXBounds;
    s.specifyY = g.mSpecifyYBounds;
    s.xMin = g.mXMin;
    s.xMax = g.mXMax;
    s.yMin = g.mYMin;
    s.yMax = g.mYMax;
    s.equalIntervals = g.mEqualIntervals;
    s.proportion = g.mProportion;
    s.cellData = g.mCellDataId;
    s.equalIntervalColourClasses = g.mEqualIntervalColorClasses;
    s.palette = g.mPalette;
    s.assess = g.mAssessSignificance;
    s.randomizations = g.mRandomizations;
    s.alpha = g.mAlpha;
    s.correction = g.mCorrection;
    s.low = g.mSigLowColor;
    s.high = g.mSigHighColor;
    return s;
}

// Shows the opening settings. No signal is connected yet, so the slots that enable or disable
// dependent controls are called directly where their effect is needed.
void Histogram2DPropertiesDlg::Fill()
{
    const Settings& s = mOpening;
    mTitleLineEdit->setText(s.title);
    (s.equalIntervals ? equalIntervalsRadioButton : quantilesRadioButton)->setChecked(true);
    // A graph with 150 bins shows 100, and OK then stores 100, while Cancel restores 150 because
    // mOpening keeps the full number.
    hBinsSpinBox->setValue(std::min(s.xBins, kMostBins));
    vBinsSpinBox->setValue(std::min(s.yBins, kMostBins));
    mLabelBinsCheckBox->setChecked(s.labelBins);
    specifyXBoundsCheckBox->setEnabled(s.equalIntervals);
    specifyYBoundsCheckBox->setEnabled(s.equalIntervals);
    // With equal intervals these numbers stay as they are; with quantiles the branch below clears
    // them again.
    ShowOpeningBounds(true);
    ShowOpeningBounds(false);
    if (s.equalIntervals) {
        specifyXBoundsCheckBox->setChecked(s.specifyX);
        specifyYBoundsCheckBox->setChecked(s.specifyY);
        on_specifyXBoundsCheckBox_toggled(s.specifyX);
        on_specifyYBoundsCheckBox_toggled(s.specifyY);
    } else {
        specifyXBoundsCheckBox->setChecked(false);
        specifyYBoundsCheckBox->setChecked(false);
        // Quantile bins take no bounds from the user, so the fields are empty as well as disabled.
        for (QLineEdit* field : { xMinLineEdit, xMaxLineEdit, yMinLineEdit, yMaxLineEdit }) {
            field->setEnabled(false);
            field->clear();
        }
    }
    xAxisLineEdit->setText(s.xTitle);
    yAxisLineEdit->setText(s.yTitle);
    xAxisLineEdit->setFont(mAxisFont);
    yAxisLineEdit->setFont(mAxisFont);
    axisFontLineEdit->setText(mAxisFont.family());
    (s.proportion ? proportionRadioButton : meanRadioButton)->setChecked(true);
    intervalTypeCombo->setCurrentIndex(s.equalIntervalColourClasses ? 0 : 1);
    assessSignificanceCheckBox->setChecked(s.assess);
    multipleTestCombo->setCurrentIndex(s.correction);
    randomizationsSpinBox->setValue(s.randomizations);
    alphaLineEdit->setText(NumberText(s.alpha));
    int paletteIndex = -1;
    for (int i = 0; i < mPalettes.size(); ++i) {
        // Ten classes fill the ten swatches of an icon, 100 pixels wide like the combo box's icon
        // size. The palette keeps this count when it is later handed to the graph.
        mPalettes[i].SetClassCount(10);
        colorPaletteCombo->addItem(PaletteIcon(mPalettes[i]), mPalettes[i].GetName());
        // Palettes are matched by name alone, so the graph's palette must carry one of the offered
        // names; the assertion below holds that rule.
        if (mPalettes[i].GetName() == s.palette.GetName())
            paletteIndex = i;
    }
    VELT_ASSERT_MSG(paletteIndex >= 0, "paletteIndex>=0");
    colorPaletteCombo->setCurrentIndex(paletteIndex);
    auto* alpha = new strictlyPositiveValidator(0, 1, 15, alphaLineEdit);
    alpha->SetFallback(QStringLiteral("1"));
    alphaLineEdit->setValidator(alpha);
    ShowColour(sigLowColorWidget, s.low);
    ShowColour(sigHighColorWidget, s.high);
    for (QWidget* control : SignificanceControls())
        control->setEnabled(s.assess);
    // Comes last because it has the final word: with proportions shown, the significance controls
    // are disabled even if the test's box is ticked.
    on_meanRadioButton_toggled(meanRadioButton->isChecked());
}

// Puts one axis's bounds back to what they were when the dialog opened: true for the horizontal
// axis, false for the vertical. Bounds applied by a Preview since then are not used.
void Histogram2DPropertiesDlg::ShowOpeningBounds(bool x)
{
    (x ? xMinLineEdit : yMinLineEdit)->setText(NumberText(x ? mOpening.xMin : mOpening.yMin));
    (x ? xMaxLineEdit : yMaxLineEdit)->setText(NumberText(x ? mOpening.xMax : mOpening.yMax));
}

// The controls that matter only while significance is tested. The slots share this list, so a new
// control for the test is added here once. The test's own check box is left out, as it must stay
// usable while the test is off.
QList<QWidget*> Histogram2DPropertiesDlg::SignificanceControls() const
{
    return { randomizationsLabel, randomizationsSpinBox, alphaLabel,        alphaLineEdit, multipleTestLabel,
             multipleTestCombo,   sigLowLabel,           sigLowColorWidget, sigHighLabel,  sigHighColorWidget };
}

// One connection covers both display modes, since a radio button also signals when it is switched
// off. The cell dataset and the test's box need the mean; the test's details need the mean and the
// ticked box.
void Histogram2DPropertiesDlg::on_meanRadioButton_toggled(bool)
{
    const bool mean = meanRadioButton->isChecked();
    cellDatasetLabel->setEnabled(mean);
    cellDatasetCombo->setEnabled(mean);
    assessSignificanceCheckBox->setEnabled(mean);
    for (QWidget* control : SignificanceControls())
        control->setEnabled(mean && assessSignificanceCheckBox->isChecked());
}

// The display mode need not be checked here, because the box is disabled, and cannot be clicked,
// unless the mean is shown.
void Histogram2DPropertiesDlg::on_assessSignificanceCheckBox_toggled(bool on)
{
    for (QWidget* control : SignificanceControls())
        control->setEnabled(on);
}

void Histogram2DPropertiesDlg::on_specifyXBoundsCheckBox_toggled(bool)
{
    const bool specified = specifyXBoundsCheckBox->isChecked();
    xMinLineEdit->setEnabled(specified);
    xMaxLineEdit->setEnabled(specified);
    // Unticking drops what the user typed and shows the opening bounds again.
    if (!specified)
        ShowOpeningBounds(true);
}

// The vertical counterpart of the slot above; the axes are independent of each other.
void Histogram2DPropertiesDlg::on_specifyYBoundsCheckBox_toggled(bool)
{
    const bool specified = specifyYBoundsCheckBox->isChecked();
    yMinLineEdit->setEnabled(specified);
    yMaxLineEdit->setEnabled(specified);
    if (!specified)
        ShowOpeningBounds(false);
}

// Bounds can be specified only for equal intervals. Either change of rule unticks both boxes, so
// earlier bounds typed by the user do not carry over.
void Histogram2DPropertiesDlg::on_equalIntervalsRadioButton_toggled(bool on)
{
    specifyXBoundsCheckBox->setEnabled(on);
    specifyYBoundsCheckBox->setEnabled(on);
    // Unticking a ticked box runs its slot at once, and that slot writes the opening bounds into
    // the fields. The clearing for quantiles therefore has to come after these two lines.
    specifyXBoundsCheckBox->setChecked(false);
    specifyYBoundsCheckBox->setChecked(false);
    for (QLineEdit* field : { xMinLineEdit, xMaxLineEdit, yMinLineEdit, yMaxLineEdit })
        field->setEnabled(false);
    if (on) {
        ShowOpeningBounds(true);
        ShowOpeningBounds(false);
    } else {
        for (QLineEdit* field : { xMinLineEdit, xMaxLineEdit, yMinLineEdit, yMaxLineEdit })
            field->clear();
    }
}

void Histogram2DPropertiesDlg::on_axisFontButton_clicked()
{
    bool ok = false;
    // The choice stays in the dialog, shown in the two axis fields, until Preview or OK hands it
    // to the graph.
    const QFont chosen = QFontDialog::getFont(&ok, mAxisFont, this, QString());
    if (ok)
        mAxisFont = chosen;
    axisFontLineEdit->setText(mAxisFont.family());
    xAxisLineEdit->setFont(mAxisFont);
    yAxisLineEdit->setFont(mAxisFont);
}

void Histogram2DPropertiesDlg::ChooseColour(MColorBarWidget* swatch)
{
    const QColor chosen = QColorDialog::getColor(SwatchColour(swatch), swatch->window(), QString());
    // A cancelled colour dialog returns an invalid colour, and the swatch then keeps the one it
    // has.
    if (chosen.isValid())
        ShowColour(swatch, chosen);
}

void Histogram2DPropertiesDlg::on_sigLowColorWidget_doubleClicked() { ChooseColour(sigLowColorWidget); }

void Histogram2DPropertiesDlg::on_sigHighColorWidget_doubleClicked() { ChooseColour(sigHighColorWidget); }

void Histogram2DPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/2D_Histogram/2D_Histogram_Properties.htm", this);
}

// Checks one axis and tells the user when it fails. A range from 5 to 3 is always refused; one
// from 4 to 4 only if the user specified it. Cleared quantile fields read as 0 and 0 and so pass.
bool Histogram2DPropertiesDlg::BoundsSound(QLineEdit* lower, QLineEdit* upper, bool specified, const QString& message)
{
    const double low = NumberOf(lower), high = NumberOf(upper);
    // Equal bounds of the user's would leave the bins without width.
    if (high < low || (specified && high == low)) {
        QMessageBox box(QMessageBox::Warning, tr("Invalid parameters"), message, QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    return true;
}

// Applies the controls to the graph. True means that the histogram was recalculated, and accept
// closes the dialog only then.
bool Histogram2DPropertiesDlg::on_applyButton_clicked()
{
    // Qt does not support exceptions that leave a slot, so they are caught and reported here.
    try {
        // Both axes are checked before the graph is touched. The vertical one is looked at only if
        // the horizontal one passes, so at most one message appears.
        if (!BoundsSound(xMinLineEdit, xMaxLineEdit, specifyXBoundsCheckBox->isChecked(),
                         tr("The lower horizontal bound must be less than the upper bound."))
            || !BoundsSound(yMinLineEdit, yMaxLineEdit, specifyYBoundsCheckBox->isChecked(),
                            tr("The lower vertical bound must be less than the upper bound.")))
            return false;
        MHistogramLayer* layer = CheckedLayer("mHWidget->GetLayerCanvas()->GetLayers().size() == 1");
        // Every field of the value is set below, because Write copies all of them to the graph
        // without knowing which ones changed.
        Settings s;
        s.title = mTitleLineEdit->text();
        s.equalIntervals = equalIntervalsRadioButton->isChecked();
        s.xBins = hBinsSpinBox->value();
        s.yBins = vBinsSpinBox->value();
        s.labelBins = mLabelBinsCheckBox->isChecked();
        s.xTitle = xAxisLineEdit->text();
        s.specifyX = specifyXBoundsCheckBox->isChecked();
        s.xMin = NumberOf(xMinLineEdit);
        s.xMax = NumberOf(xMaxLineEdit);
        s.yTitle = yAxisLineEdit->text();
        s.specifyY = specifyYBoundsCheckBox->isChecked();
        s.yMin = NumberOf(yMinLineEdit);
        s.yMax = NumberOf(yMaxLineEdit);
        s.font = mAxisFont;
        s.proportion = proportionRadioButton->isChecked();
        // With no numeric dataset on offer the combo box is empty, and a default id is stored.
        s.cellData = cellDatasetCombo->count() > 0 ? DataId(cellDatasetCombo->currentData().toInt()) : DataId();
        s.equalIntervalColourClasses = intervalTypeCombo->currentIndex() == 0;
        // An index outside the list, such as -1 for no selection, falls back to the palette the
        // graph had at opening.
        s.palette = mPalettes.value(colorPaletteCombo->currentIndex(), mOpening.palette);
        // The test's box keeps its tick while proportions are shown, so the tick counts only
        // together with the mean.
        s.assess = meanRadioButton->isChecked() && assessSignificanceCheckBox->isChecked();
        s.randomizations = randomizationsSpinBox->value();
        s.alpha = NumberOf(alphaLineEdit);
        s.correction = multipleTestCombo->currentIndex();
        s.low = SwatchColour(sigLowColorWidget);
        s.high = SwatchColour(sigHighColorWidget);
        Write(s);
        // The new settings are already on the graph when this fails. The dialog then stays open,
        // and Cancel can still put the opening settings back.
        if (!mHWidget->CalculateHistogram(layer))
            return false;
        mHWidget->update();
        return true;
    } catch (...) {
        // The current exception can be fetched only inside the handler. After the report, control
        // falls through to the false result below.
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(
                                                             QStringLiteral("in the histogram properties dialog")));
    }
    return false;
}

// The reverse of Capture, used both for the user's settings and for restoring the old ones. It
// only stores values; the bins do not follow until the caller runs CalculateHistogram.
void Histogram2DPropertiesDlg::Write(const Settings& s)
{
    M2DHistogramWidget& g = *mHWidget;
    if (g.parentWidget())
        g.parentWidget()->setWindowTitle(s.title);
    g.mEqualIntervals = s.equalIntervals;
    g.mXBinCount = s.xBins;
    g.mYBinCount = s.yBins;
    g.SetLabelBins(s.labelBins);
    g.SetXAxisTitle(s.xTitle);
    g.mSpecifyXBounds = s.specifyX;
    g.mXMin = s.xMin;
    g.mXMax = s.xMax;
    g.SetYAxisTitle(s.yTitle);
    g.mSpecifyYBounds = s.specifyY;
    g.mYMin = s.yMin;
    g.mYMax = s.yMax;
    g.SetTitleFont(s.font);
    g.mProportion = s.proportion;
    g.mCellDataId = s.cellData;
    g.mEqualIntervalColorClasses = s.equalIntervalColourClasses;
    g.mPalette = s.palette;
    g.mAssessSignificance = s.assess;
    g.mRandomizations = s.randomizations;
    g.mAlpha = s.alpha;
    g.mCorrection = s.correction;
    g.mSigLowColor = s.low;
    g.mSigHighColor = s.high;
}

void Histogram2DPropertiesDlg::accept()
{
    // Refused bounds, a failed calculation or a reported error keep the dialog open with the
    // user's entries.
    if (on_applyButton_clicked())
        QDialog::accept();
}

// Restores the opening settings whether or not anything was previewed, then recalculates so that
// the bins match them again. The result of the calculation is ignored, so the dialog closes either
// way.
void Histogram2DPropertiesDlg::reject()
{
    MHistogramLayer* layer = CheckedLayer("layers.size() == 1");
    Write(mOpening);
    mHWidget->CalculateHistogram(layer);
    QDialog::reject();
}
