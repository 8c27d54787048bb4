/*
 * Edits one scatterplot through two working sets: the form's fields, which are read at apply, and
 * mProperties, a copy of the layer's properties that the selection controls change and that the
 * fill, size and symbol pages receive by pointer. Apply checks the fields first, then writes the
 * titles, ticks and axes to the plot, the properties to the layer, and last the rectangle and
 * zoom. Reject writes back the copies taken at opening, whatever was previewed since. The canvas
 * must hold exactly one layer throughout.
 */
#include "graphproperties/ScatterplotPropertiesDlg.h"

#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "frames/MCanvasWindow.h"
#include "graphproperties/PlotBoundText.h"
#include "graphproperties/PlotDialogForm.h"
#include "layerproperties/FillAttributesTab.h"
#include "layerproperties/SizeSymbolTab.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MScatterPlotWidget.h"
#include "schemes/MColorBarWidget.h"

#include "ApplicationNames.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace PlotDialogForm;

namespace {

// A bound as the edits show it: negative numbers get one more place for their sign.
QString BoundText(double value) { return FormatNumberToWidth(value, value < 0 ? 10 : 9); }

// The colour bar in its 42 by 42 sunken panel.
QFrame* ColorPanel(const char* name, MColorBarWidget* bar)
{
    auto* frame = Named(new QFrame, name);
    frame->setFixedSize(42, 42);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setLineWidth(0);
    bar->setParent(frame);
    bar->setGeometry(1, 1, 40, 40);
    return frame;
}

} // namespace

ScatterplotPropertiesDlg::ScatterplotPropertiesDlg(MScatterPlotWidget* plot, QWidget* parent)
    : QDialog(parent, kFlags), mSPWidget(plot)
{
    // The order matters: the widgets must exist before they are filled, the plot's state must be
    // saved before the fields are filled from it, and the signals are connected last so that
    // filling the fields does not run the slots.
    BuildForm();
    // Checked before the first use of Layer(), which returns null for an empty canvas and is
    // dereferenced on the next line.
    VELT_ASSERT_MSG(mSPWidget->GetLayerCanvas()->GetGeoLayers().size() == 1, "layers.size() == 1");
    mSavedProperties = MLayerProperties(*Layer());
    // Two separate copies: the controls and pages work on mProperties, while mSavedProperties
    // stays untouched for reject.
    mProperties = mSavedProperties;
    mSaved = ScatterAxesState::Read(*mSPWidget);
    // The zoom is saved apart from mSaved, which holds the plot's rectangle but not the part of it
    // in view. Reject uses the flag to choose between fitting the view again and returning to this
    // rectangle.
    mSavedVisibleRect = mSPWidget->GetLayerCanvas()->GetVisibleRect();
    mSavedZoomedToFit = mSPWidget->GetLayerCanvas()->IsZoomedToFit();
    // Keeps the full precision of the range whose shortened texts go into the bound fields;
    // BoundsOfFields falls back on it for each field left unchanged.
    mShownBounds = mSPWidget->ShownRange();
    FillLayerPages();
    Fill();
    Connect();
}

void ScatterplotPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("ScatterplotPropertiesDlgBase"));
    setWindowTitle(QStringLiteral("Scatterplot properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(700, 430);
    setMinimumHeight(430);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = Named(new QLabel(QStringLiteral("Title:")), "textLabel1");
    mTitleLineEdit = Named(new QLineEdit, "mTitleLineEdit");
    titleLabel->setBuddy(mTitleLineEdit);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(mTitleLineEdit);
    layout->addLayout(titleRow);

    tabWidget = Named(new QTabWidget, "tabWidget");
    mGeneralTab = Named(new QWidget, "mGeneralTab");
    // General is added before the layer pages so that it has index 0, the page selected below.
    tabWidget->addTab(mGeneralTab, QStringLiteral("General"));
    layout->addWidget(tabWidget);
    BuildLayerPages();
    tabWidget->setCurrentIndex(0);
    auto* page = new QGridLayout(mGeneralTab);

    auto* selected = Named(new QGroupBox(QStringLiteral("Selected point attributes")), "groupBox_4");
    auto* selectedGrid = new QGridLayout(selected);
    mSelectedPointFillColorButton = Button(QStringLiteral("Fill color"), "mSelectedPointFillColorButton", nullptr);
    mNoSelectedPointFillColorCheckBox =
        Named(new QCheckBox(QStringLiteral("None")), "mNoSelectedPointFillColorCheckBox");
    mSelectedPointFillColorBar = Named(new MColorBarWidget, "mSelectedPointFillColorBar");
    mSelectedPointOutlineColorButton =
        Button(QStringLiteral("Outline color"), "mSelectedPointOutlineColorButton", nullptr);
    mNoSelectedPointOutlineColorCheckBox =
        Named(new QCheckBox(QStringLiteral("None")), "mNoSelectedPointOutlineColorCheckBox");
    mSelectedPointOutlineColorBar = Named(new MColorBarWidget, "mSelectedPointOutlineColorBar");
    selectedGrid->addWidget(mSelectedPointFillColorButton, 0, 0);
    selectedGrid->addWidget(ColorPanel("frame_4", mSelectedPointFillColorBar), 0, 1);
    selectedGrid->addWidget(mNoSelectedPointFillColorCheckBox, 0, 2);
    selectedGrid->addWidget(mSelectedPointOutlineColorButton, 1, 0);
    selectedGrid->addWidget(ColorPanel("frame_5", mSelectedPointOutlineColorBar), 1, 1);
    selectedGrid->addWidget(mNoSelectedPointOutlineColorCheckBox, 1, 2);
    auto* sizeLabel = Named(new QLabel(QStringLiteral("Selected point size:")), "label667");
    mSelectedPointSizeSBox = Named(new QSpinBox, "mSelectedPointSizeSBox");
    // The minimum, 0, is displayed as "No change", and apply turns it into drawSelectedPointSize =
    // false. Values from 1 to 30 are actual sizes.
    mSelectedPointSizeSBox->setRange(0, 30);
    mSelectedPointSizeSBox->setMinimumWidth(80);
    mSelectedPointSizeSBox->setSpecialValueText(QStringLiteral("No change"));
    sizeLabel->setBuddy(mSelectedPointSizeSBox);
    selectedGrid->addWidget(sizeLabel, 2, 0);
    selectedGrid->addWidget(mSelectedPointSizeSBox, 2, 1, 1, 2);
    page->addWidget(selected, 0, 0);

    auto* labels = Named(new QGroupBox(QStringLiteral("Labels")), "groupBox");
    auto* labelGrid = new QGridLayout(labels);
    mXLabelLineEdit = Named(new QLineEdit, "mXLabelLineEdit");
    mYLabelLineEdit = Named(new QLineEdit, "mYLabelLineEdit");
    auto* xLabel = Named(new QLabel(QStringLiteral("Horizontal label:")), "textLabel1_2");
    auto* yLabel = Named(new QLabel(QStringLiteral("Vertical label:")), "textLabel1_2_2");
    xLabel->setBuddy(mXLabelLineEdit);
    yLabel->setBuddy(mYLabelLineEdit);
    mFontButton = Button(QStringLiteral("Choose font"), "mFontButton", nullptr);
    labelGrid->addWidget(xLabel, 0, 0);
    labelGrid->addWidget(mXLabelLineEdit, 0, 1);
    labelGrid->addWidget(yLabel, 1, 0);
    labelGrid->addWidget(mYLabelLineEdit, 1, 1);
    labelGrid->addWidget(mFontButton, 2, 1, Qt::AlignRight);
    page->addWidget(labels, 0, 1);

    auto* bounds = Named(new QGroupBox(QStringLiteral("Bounds")), "groupBox_2");
    auto* boundGrid = new QGridLayout(bounds);
    mXMinLineEdit = NumberEdit("mXMinLineEdit");
    mXMaxLineEdit = NumberEdit("mXMaxLineEdit");
    mYMinLineEdit = NumberEdit("mYMinLineEdit");
    mYMaxLineEdit = NumberEdit("mYMaxLineEdit");
    horizontalBoundsWarningLabel = Named(new QLabel, "horizontalBoundsWarningLabel");
    verticalBoundsWarningLabel = Named(new QLabel, "verticalBoundsWarningLabel");
    for (QLabel* warning : { horizontalBoundsWarningLabel, verticalBoundsWarningLabel }) {
        // Rich text is needed because the warning carries its red colour as markup.
        warning->setTextFormat(Qt::RichText);
        warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Each call fills two grid rows, the fields in the first and the warning across all five
    // columns in the second. That is why the calls below use rows 0 and 2 and the tick counts
    // start at row 4.
    const auto boundRow = [&](int row, const QString& text, QLineEdit* minimum, QLineEdit* maximum, QLabel* warning) {
        boundGrid->addWidget(new QLabel(text), row, 0);
        boundGrid->addWidget(new QLabel(QStringLiteral("Min:")), row, 1);
        boundGrid->addWidget(minimum, row, 2);
        boundGrid->addWidget(new QLabel(QStringLiteral("Max:")), row, 3);
        boundGrid->addWidget(maximum, row, 4);
        boundGrid->addWidget(warning, row + 1, 0, 1, 5);
    };
    boundRow(0, QStringLiteral("Horizontal:"), mXMinLineEdit, mXMaxLineEdit, horizontalBoundsWarningLabel);
    boundRow(2, QStringLiteral("Vertical:"), mYMinLineEdit, mYMaxLineEdit, verticalBoundsWarningLabel);
    mXTicksSpinBox = SpinBox("mXTicksSpinBox", 2);
    mYTicksSpinBox = SpinBox("mYTicksSpinBox", 2);
    boundGrid->addWidget(new QLabel(QStringLiteral("Horizontal tick marks:")), 4, 0, 1, 2);
    boundGrid->addWidget(mXTicksSpinBox, 4, 2);
    boundGrid->addWidget(new QLabel(QStringLiteral("Vertical tick marks:")), 5, 0, 1, 2);
    boundGrid->addWidget(mYTicksSpinBox, 5, 2);
    page->addWidget(bounds, 1, 0);

    auto* axes = Named(new QGroupBox(QStringLiteral("Axes")), "groupBox_3");
    auto* axisGrid = new QGridLayout(axes);
    mShowAxesCheckBox = Named(new QCheckBox(QStringLiteral("show Axes")), "mShowAxesCheckBox");
    mXOriginLineEdit = NumberEdit("mXOriginLineEdit");
    mYOriginLineEdit = NumberEdit("mYOriginLineEdit");
    mDrawAxisLabelsCheckBox = Named(new QCheckBox(QStringLiteral("Draw axis labels")), "mDrawAxisLabelsCheckBox");
    mDrawAxisLabelsCheckBox->setChecked(true);
    axisGrid->addWidget(mShowAxesCheckBox, 0, 0, 1, 2);
    axisGrid->addWidget(new QLabel(QStringLiteral("Origin x:")), 1, 0);
    axisGrid->addWidget(mXOriginLineEdit, 1, 1);
    axisGrid->addWidget(new QLabel(QStringLiteral("Origin y:")), 2, 0);
    axisGrid->addWidget(mYOriginLineEdit, 2, 1);
    axisGrid->addWidget(mDrawAxisLabelsCheckBox, 3, 0, 1, 2);
    page->addWidget(axes, 1, 1);

    const PlotDialogForm::Buttons buttons = PlotDialogForm::AddButtonRow(layout, true);
    helpButton = buttons.help;
    applyButton = buttons.apply;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
}

void ScatterplotPropertiesDlg::BuildLayerPages()
{
    // Wraps a tab in a named page of its own. The tab is created without a parent and becomes a
    // child of the page, which deletes it along with the dialog.
    const auto addPage = [this](const char* name, const QString& title, QWidget* tab) {
        auto* page = Named(new QWidget, name);
        tabWidget->addTab(page, title);
        auto* pageLayout = new QVBoxLayout(page);
        tab->setParent(page);
        pageLayout->addWidget(tab);
        return page;
    };
    mFillAttributesTab = new FillAttributesTab;
    mSizeAttributesTab = new SizeTab;
    mSymbolAttributesTab = new SymbolTab;
    mFillTab = addPage("mFillTab", QStringLiteral("Point fill properties"), mFillAttributesTab);
    mSizeTab = addPage("mSizeTab", QStringLiteral("Point size properties"), mSizeAttributesTab);
    mSymbolTab = addPage("mSymbolTab", QStringLiteral("Point symbol properties"), mSymbolAttributesTab);
    mSizeAttributesTab->SetObjectType(0);
}

void ScatterplotPropertiesDlg::FillLayerPages()
{
    MGeoData* geography = Layer()->GetGeoData();
    // A layer without geographic data leaves the source null, and the three pages are then set up
    // with that null.
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // The three pages get the address of the same mProperties, not copies of it, so they share one
    // object with the selection controls, and that object is what apply hands to the layer.
    // Replacing it with a separate object would cut the pages off from apply.
    mFillAttributesTab->SetFillSettings(source, &mProperties, mPalettes.continuousPalettes,
                                        mPalettes.ClassPalettePointers(),
                                        BuiltInPalettes::Pointers(mPalettes.pointColorPalettes));
    mSizeAttributesTab->SetProperties(source, &mProperties);
    mSymbolAttributesTab->SetProperties(source, &mProperties);
}

void ScatterplotPropertiesDlg::Connect()
{
    connect(OKButton, &QPushButton::clicked, this, &ScatterplotPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ScatterplotPropertiesDlg::reject);
    connect(applyButton, &QPushButton::clicked, this, &ScatterplotPropertiesDlg::on_applyButton_clicked);
    connect(helpButton, &QPushButton::clicked, this, &ScatterplotPropertiesDlg::on_helpButton_clicked);
    connect(mFontButton, &QPushButton::clicked, this, &ScatterplotPropertiesDlg::on_mFontButton_clicked);
    connect(mShowAxesCheckBox, &QCheckBox::toggled, this, &ScatterplotPropertiesDlg::on_mShowAxesCheckBox_toggled);
    connect(mSelectedPointFillColorButton, &QPushButton::clicked, this,
            &ScatterplotPropertiesDlg::on_mSelectedPointFillColorButton_clicked);
    connect(mSelectedPointOutlineColorButton, &QPushButton::clicked, this,
            &ScatterplotPropertiesDlg::on_mSelectedPointOutlineColorButton_clicked);
    connect(mNoSelectedPointFillColorCheckBox, &QCheckBox::toggled, this,
            &ScatterplotPropertiesDlg::on_mNoSelectedPointFillColorCheckBox_toggled);
    connect(mNoSelectedPointOutlineColorCheckBox, &QCheckBox::toggled, this,
            &ScatterplotPropertiesDlg::on_mNoSelectedPointOutlineColorCheckBox_toggled);
    connect(mSelectedPointSizeSBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &ScatterplotPropertiesDlg::on_mSelectedPointSizeSBox_valueChanged);
    // The signal editingFinished comes when Enter is pressed or the focus leaves, not at each
    // keystroke, so a half-typed number brings up no warning. An entry that the validator does not
    // accept may not emit it at all, so apply checks the fields again by itself.
    connect(mXMinLineEdit, &QLineEdit::editingFinished, this,
            &ScatterplotPropertiesDlg::on_mXMinLineEdit_editingFinished);
    connect(mXMaxLineEdit, &QLineEdit::editingFinished, this,
            &ScatterplotPropertiesDlg::on_mXMaxLineEdit_editingFinished);
    connect(mYMinLineEdit, &QLineEdit::editingFinished, this,
            &ScatterplotPropertiesDlg::on_mYMinLineEdit_editingFinished);
    connect(mYMaxLineEdit, &QLineEdit::editingFinished, this,
            &ScatterplotPropertiesDlg::on_mYMaxLineEdit_editingFinished);
}

void ScatterplotPropertiesDlg::Fill()
{
    mTitleLineEdit->setText(mSaved.windowTitle);
    mAxisTitleFont = mSPWidget->GetTitleFont();
    mXLabelLineEdit->setFont(mAxisTitleFont);
    mYLabelLineEdit->setFont(mAxisTitleFont);
    mXLabelLineEdit->setText(mSaved.xAxisTitle);
    mYLabelLineEdit->setText(mSaved.yAxisTitle);
    const QRectF& shown = mShownBounds;
    // In this rectangle top() is the smaller y and bottom() the larger, so they go to the minimum
    // and maximum fields. BoundsOfFields uses the same order of four, and the two must stay in
    // step.
    const double bounds[4] = { shown.left(), shown.right(), shown.top(), shown.bottom() };
    QLineEdit* const edits[4] = { mXMinLineEdit, mXMaxLineEdit, mYMinLineEdit, mYMaxLineEdit };
    for (int i = 0; i < 4; ++i) {
        // The text is kept exactly as displayed so that BoundsOfFields can tell an edited field
        // from one left alone.
        mShownBoundTexts[i] = BoundText(bounds[i]);
        edits[i]->setText(mShownBoundTexts[i]);
    }
    mXTicksSpinBox->setValue(mSaved.xTickCount);
    mYTicksSpinBox->setValue(mSaved.yTickCount);
    mShowAxesCheckBox->setChecked(mSaved.showAxes);
    // Called directly because the signal is not connected yet, and because setChecked emits
    // nothing when the box already has that state.
    on_mShowAxesCheckBox_toggled(mSaved.showAxes);
    // With the axes hidden, the form offers the origin 0, 0 and leaves the label box checked as
    // BuildForm set it. The plot's own label flag would say little here, since apply switches it
    // off together with the axes.
    if (mSaved.showAxes) {
        mXOriginLineEdit->setText(QString::number(mSaved.axesOrigin.x(), 'g', 6));
        mYOriginLineEdit->setText(QString::number(mSaved.axesOrigin.y(), 'g', 6));
        mDrawAxisLabelsCheckBox->setChecked(mSaved.drawAxisLabels);
    } else {
        mXOriginLineEdit->setText(QStringLiteral("0"));
        mYOriginLineEdit->setText(QStringLiteral("0"));
    }
    mSelectedPointSizeSBox->setValue(mProperties.selectedPointSize);
    mSelectedPointSizeSBox->setSingleStep(2);
    // The None boxes show the opposite of the draw flags. The buttons are enabled by hand here
    // because the toggled slots, which do it later, are not connected yet.
    mNoSelectedPointFillColorCheckBox->setChecked(!mProperties.drawSelectedFill);
    mSelectedPointFillColorButton->setEnabled(mProperties.drawSelectedFill);
    mNoSelectedPointOutlineColorCheckBox->setChecked(!mProperties.drawSelectedLine);
    mSelectedPointOutlineColorButton->setEnabled(mProperties.drawSelectedLine);
    ShowColor(mSelectedPointFillColorBar, mProperties.selectedFillColor, mProperties.drawSelectedFill);
    ShowColor(mSelectedPointOutlineColorBar, mProperties.selectedLineColor, mProperties.drawSelectedLine);
    // The fill page shows the single colour in its own swatch.
    mSymbolAttributesTab->SelectSymbol(mProperties.GetCurrentSymbolSettings().singleSymbol);
    mSizeAttributesTab->mSingleSizeSpinBox->setValue(mProperties.GetCurrentSizeSettings().singleSize);
}

// Looks the layer up on the canvas at each call instead of keeping a pointer, and gives null when
// there is none. The constructor, apply and reject therefore assert the layer count before they
// use the result.
MGeoLayer* ScatterplotPropertiesDlg::Layer() const
{
    const QList<MGeoLayer*> layers = mSPWidget->GetLayerCanvas()->GetGeoLayers();
    return layers.isEmpty() ? nullptr : layers.first();
}

// The window that shows the plot; its frame in the workspace takes the window's title.
QWidget* ScatterplotPropertiesDlg::GraphWindow() const { return mSPWidget->parentWidget(); }

// Changes the swatch only. The colour itself stays in mProperties even while None is checked, so a
// red fill that is switched off and on again comes back red.
void ScatterplotPropertiesDlg::ShowColor(MColorBarWidget* bar, const QColor& color, bool shown)
{
    bar->mMode = shown ? MColorBarWidget::SingleColor : MColorBarWidget::Nothing;
    bar->mColors = { color };
    bar->mPattern = Qt::SolidPattern;
    bar->update();
}

void ScatterplotPropertiesDlg::on_mFontButton_clicked()
{
    // Cancelling the font dialog returns the font passed in. The two label fields show the choice
    // at once, but the plot gets it only at apply.
    mAxisTitleFont = QFontDialog::getFont(nullptr, mAxisTitleFont, this, QString());
    mXLabelLineEdit->setFont(mAxisTitleFont);
    mYLabelLineEdit->setFont(mAxisTitleFont);
}

void ScatterplotPropertiesDlg::on_mShowAxesCheckBox_toggled(bool)
{
    // Reads the box instead of the argument. The same state decides in BoundsAreAscending whether
    // the origin is checked, so the fields disabled here cannot hold up an apply.
    const bool shown = mShowAxesCheckBox->isChecked();
    mXOriginLineEdit->setEnabled(shown);
    mYOriginLineEdit->setEnabled(shown);
    mDrawAxisLabelsCheckBox->setEnabled(shown);
}

void ScatterplotPropertiesDlg::ChooseColor(QColor& color, MColorBarWidget* bar)
{
    const QColor chosen = QColorDialog::getColor(color, bar ? bar->window() : nullptr, QString());
    // An invalid colour means that the picker was cancelled; the old colour and swatch then stay.
    if (!chosen.isValid())
        return;
    // The reference points into mProperties, so the choice waits there for the next apply and the
    // plot does not change yet.
    color = chosen;
    // The swatch can be shown without a test, because the colour button is enabled only while its
    // None box is unchecked.
    ShowColor(bar, chosen, true);
}

void ScatterplotPropertiesDlg::on_mSelectedPointFillColorButton_clicked()
{
    ChooseColor(mProperties.selectedFillColor, mSelectedPointFillColorBar);
}

void ScatterplotPropertiesDlg::on_mSelectedPointOutlineColorButton_clicked()
{
    ChooseColor(mProperties.selectedLineColor, mSelectedPointOutlineColorBar);
}

void ScatterplotPropertiesDlg::on_mNoSelectedPointFillColorCheckBox_toggled(bool checked)
{
    mProperties.drawSelectedFill = !checked;
    mSelectedPointFillColorButton->setEnabled(!checked);
    ShowColor(mSelectedPointFillColorBar, mProperties.selectedFillColor, !checked);
}

void ScatterplotPropertiesDlg::on_mNoSelectedPointOutlineColorCheckBox_toggled(bool checked)
{
    mProperties.drawSelectedLine = !checked;
    mSelectedPointOutlineColorButton->setEnabled(!checked);
    ShowColor(mSelectedPointOutlineColorBar, mProperties.selectedLineColor, !checked);
}

void ScatterplotPropertiesDlg::on_mSelectedPointSizeSBox_valueChanged(int value)
{
    // Only the size follows the spin box here; whether it is used at all, drawSelectedPointSize,
    // is decided at apply.
    mProperties.selectedPointSize = value;
}

// Advises without blocking: it only sets or clears the label. Both fields of a pair lead here,
// since editing either one can break or mend the order. With a minimum of 5 and a maximum of 3 the
// warning appears, and changing the maximum to 8 clears it. An unreadable number gives the same
// warning as a wrong order.
void ScatterplotPropertiesDlg::WarnUnlessAscending(const QLineEdit* minimum, const QLineEdit* maximum, QLabel* warning)
{
    double low = 0, high = 0;
    const bool ascending = PlotBoundText::ReadAscending(minimum, maximum, low, high);
    warning->setText(ascending ? QString()
                               : QStringLiteral("<font color=red>The minimum value must be less than the maximum"));
}

void ScatterplotPropertiesDlg::on_mXMinLineEdit_editingFinished()
{
    WarnUnlessAscending(mXMinLineEdit, mXMaxLineEdit, horizontalBoundsWarningLabel);
}

void ScatterplotPropertiesDlg::on_mXMaxLineEdit_editingFinished()
{
    WarnUnlessAscending(mXMinLineEdit, mXMaxLineEdit, horizontalBoundsWarningLabel);
}

void ScatterplotPropertiesDlg::on_mYMinLineEdit_editingFinished()
{
    WarnUnlessAscending(mYMinLineEdit, mYMaxLineEdit, verticalBoundsWarningLabel);
}

void ScatterplotPropertiesDlg::on_mYMaxLineEdit_editingFinished()
{
    WarnUnlessAscending(mYMinLineEdit, mYMaxLineEdit, verticalBoundsWarningLabel);
}

void ScatterplotPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Scatter_plot_Properties.htm", this);
}

bool ScatterplotPropertiesDlg::BoundsAreAscending() const
{
    // Covers more than the order of the bounds: while the axes are shown, the origin must also be
    // two numbers. A refusal brings up a message box, so this is not a silent query.
    return PlotBoundText::ScatterFieldsAreSound(mXMinLineEdit, mXMaxLineEdit, mYMinLineEdit, mYMaxLineEdit,
                                                mShowAxesCheckBox->isChecked(), mXOriginLineEdit, mYOriginLineEdit);
}

QRectF ScatterplotPropertiesDlg::BoundsOfFields() const
{
    const QLineEdit* const edits[4] = { mXMinLineEdit, mXMaxLineEdit, mYMinLineEdit, mYMaxLineEdit };
    // Starts from the range shown at opening and replaces only the bounds whose text has changed
    // since then. If the x fields opened with 0 and 10 and the maximum now reads 20, the result
    // runs from the exact opening minimum to 20. The comparison is with the opening texts, not the
    // last preview, so a second Preview still reads the 20, and typing the 10 back restores the
    // exact opening bound.
    double bounds[4] = { mShownBounds.left(), mShownBounds.right(), mShownBounds.top(), mShownBounds.bottom() };
    // The fields show fewer digits than a bound may have: only a changed one is read.
    for (int i = 0; i < 4; ++i)
        if (edits[i]->text() != mShownBoundTexts[i])
            PlotBoundText::Read(edits[i], bounds[i]);
    // Built from the corners (x min, y min) and (x max, y max): bounds of 0, 10, 2 and 6 give a
    // rectangle at (0, 2) that is 10 wide and 4 high.
    return QRectF(QPointF(bounds[0], bounds[2]), QPointF(bounds[1], bounds[3]));
}

void ScatterplotPropertiesDlg::on_applyButton_clicked()
{
    VELT_ASSERT_MSG(mSPWidget->GetLayerCanvas()->GetLayers().size() == 1,
                    "mSPWidget->GetLayerCanvas()->GetLayers().size() == 1");
    MGeoLayer* layer = Layer();
    // Nothing has been written to the plot so far, so a refused field leaves it entirely as it
    // was.
    if (!BoundsAreAscending())
        return;
    const QRectF bounds = BoundsOfFields();
    if (QWidget* window = GraphWindow())
        window->setWindowTitle(mTitleLineEdit->text());
    mSPWidget->SetXAxisTitle(mXLabelLineEdit->text());
    mSPWidget->SetYAxisTitle(mYLabelLineEdit->text());
    mSPWidget->SetTitleFont(mAxisTitleFont);
    mSPWidget->SetXTickCount(mXTicksSpinBox->value());
    mSPWidget->SetYTickCount(mYTicksSpinBox->value());
    const bool showAxes = mShowAxesCheckBox->isChecked();
    if (showAxes) {
        double x = 0, y = 0;
        // These reads succeed because BoundsAreAscending has already tested both origin fields
        // while the axes are shown.
        PlotBoundText::Read(mXOriginLineEdit, x);
        PlotBoundText::Read(mYOriginLineEdit, y);
        mSPWidget->SetReferencePoint(QPointF(x, y));
        mSPWidget->SetMarkReferenceValues(mDrawAxisLabelsCheckBox->isChecked());
    } else {
        // Hiding the axes switches their labels off but leaves the plot's reference point as it
        // was; the origin fields are not read.
        mSPWidget->SetMarkReferenceValues(false);
    }
    mSPWidget->SetReferenceLinesVisible(showAxes);
    mProperties.drawSelectedPointSize = mSelectedPointSizeSBox->value() > 0;
    mProperties.selectedPointSize = mSelectedPointSizeSBox->value();
    mProperties.drawSelectedFill = !mNoSelectedPointFillColorCheckBox->isChecked();
    mProperties.drawSelectedLine = !mNoSelectedPointOutlineColorCheckBox->isChecked();
    // The schemes are rebuilt after the last change to mProperties and before the layer receives
    // it. Any setting added to this method that affects the properties belongs above this call.
    mProperties.BuildSchemes();
    layer->SetProperties(mProperties);
    // The cast gives null when the plot has no parent or one of another type, and the count update
    // is then skipped.
    if (auto* window = qobject_cast<MCanvasWindow*>(GraphWindow()))
        window->UpdateRealizationCount();
    // The rectangle must be set before ZoomToFit, which would otherwise fit the view to the old
    // one. Each apply thus gives up any zoom the user had; reject brings back the one from
    // opening.
    mSPWidget->SetWorldRect(bounds);
    mSPWidget->GetLayerCanvas()->ZoomToFit();
    layer->RefreshItems();
    mSPWidget->update();
}

void ScatterplotPropertiesDlg::accept()
{
    // Tested here as well because on_applyButton_clicked simply returns when a field is refused,
    // which RunCommand cannot tell from a finished apply, and the dialog could then close with
    // nothing applied. When this test passes, the one inside apply sees the same fields and passes
    // too, so the user gets no second message.
    if (!BoundsAreAscending())
        return;
    if (ErrorReporting::RunCommand(QStringLiteral("in the scatterplot properties dialog"),
                                   [this] { on_applyButton_clicked(); }))
        QDialog::accept();
}

void ScatterplotPropertiesDlg::reject()
{
    // The plot's own rectangle, not the one it showed: a fitted view shows a margin round its
    // rectangle, and taking that as the rectangle would grow the plot at every Cancel.
    mSaved.GiveBack(*mSPWidget);
    VELT_ASSERT_MSG(mSPWidget->GetLayerCanvas()->GetLayers().size() == 1,
                    "mSPWidget->GetLayerCanvas()->GetLayers().size() == 1");
    MGeoLayer* layer = Layer();
    // This copy was taken before the pages and controls received mProperties, so no edit made in
    // the dialog has reached it.
    layer->SetProperties(mSavedProperties);
    // Comes after GiveBack, since fitting depends on the restored rectangle. A view that was
    // fitted at opening is fitted anew, and one that was zoomed in goes back to the part it showed
    // then.
    if (mSavedZoomedToFit)
        mSPWidget->GetLayerCanvas()->ZoomToFit();
    else
        mSPWidget->GetLayerCanvas()->ZoomToRect(mSavedVisibleRect);
    layer->RefreshItems();
    mSPWidget->update();
    QDialog::reject();
}
