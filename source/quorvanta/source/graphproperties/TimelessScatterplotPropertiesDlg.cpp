/*
 * Edits a scatterplot whose points share one fill colour, size and symbol, together with its
 * titles, bounds, ticks and axis lines. The constructor stores the opening state in two parts,
 * mSaved for the plot and separate mSaved fields for the look of the points, and Fill copies both
 * to the widgets, mFont and mFillColor. on_applyButton_clicked checks the fields and writes them
 * to the plot, ending in GiveLook; accept does the same and closes, while reject sends the stored
 * state back, also through GiveLook. Throughout, an invalid QColor stands for points without fill.
 */
#include "graphproperties/TimelessScatterplotPropertiesDlg.h"

#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "graphproperties/PlotBoundText.h"
#include "graphproperties/PlotDialogForm.h"
#include "layers/MGeoLayer.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/MScatterPlotWidget.h"
#include "plots/ScatterPointLayer.h"
#include "plots/ScatterPointSchemes.h"
#include "schemes/MLayerSymbolScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "schemes/PointSymbols.h"

#include "ApplicationNames.h"
#include "DataTypeCode.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

using namespace PlotDialogForm;

namespace {

// A 40 by 40 swatch: white, then the brush of the colour; no brush leaves it white.
QPixmap Swatch(const QColor& color, int brushStyle)
{
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::white);
    if (brushStyle != Qt::NoBrush) {
        QPainter painter(&pixmap);
        painter.fillRect(pixmap.rect(), QBrush(color, Qt::BrushStyle(brushStyle)));
    }
    return pixmap;
}

// Whether the dataset holds decimals, by its data source, whatever its geography's kind.
bool IsDecimal(MScatterPlotWidget* plot, const DataId& id)
{
    // The dataset's own geography is asked first; without a program, a geography or a data source
    // there, the first layer's data source stands in. If neither exists, or the type cannot be
    // read, the answer is false.
    ProgramServices* program = ProgramServices::Instance();
    MGeoData* geography = program ? program->GetGeography(id.GeoId()) : nullptr;
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source) {
        const QList<MGeoLayer*> layers = plot->GetLayerCanvas()->GetGeoLayers();
        source =
            layers.isEmpty() || !layers.first()->GetGeoData() ? nullptr : layers.first()->GetGeoData()->GetDataSource();
    }
    int type = 0;
    return source && source->GetDataType(int(id), type)
           && (type == DataTypeCode::Decimal || type == DataTypeCode::RasterDecimal);
}

} // namespace

TimelessScatterplotPropertiesDlg::TimelessScatterplotPropertiesDlg(MScatterPlotWidget* plot, QWidget* parent)
    : QDialog(parent, kFlags), mPlot(plot)
{
    BuildForm();
    VELT_ASSERT_MSG(mPlot->GetLayerCanvas()->GetGeoLayers().size() == 1, "geoLayers.size() == 1");
    MGeoLayer* layer = Layer();
    // The points' one look: the scatterplot's layer keeps it of its own, other layers in their schemes.
    auto* points = qobject_cast<ScatterPointLayer*>(layer);
    const MLayerSizeScheme sizes = layer->GetPointSizeScheme();
    const MLayerColorScheme colors = layer->GetFillColorScheme();
    const MLayerSymbolScheme symbols = layer->GetSymbolScheme();
    // Each cast gives null both for a missing scheme and for one of another kind. That is why the
    // symbol check in the first branch tests the scheme too: absent is accepted, another kind is
    // not.
    auto* singleSize = dynamic_cast<MSingleSizeScheme*>(sizes.GetScheme());
    auto* singleColor = dynamic_cast<MSingleColorScheme*>(colors.GetScheme());
    auto* singleSymbol = dynamic_cast<MSingleSymbolScheme*>(symbols.GetScheme());
    // A ScatterPointLayer passes when no scheme drives its look by data: size without a data id,
    // no valid colour scheme, and a symbol scheme that is absent or single. Its size and fill then
    // come from the layer itself.
    if (points) {
        VELT_ASSERT_MSG(!sizes.GetDataId().isValid(), "sizeScheme");
        VELT_ASSERT_MSG(!colors.IsValid(), "fillColorScheme");
        VELT_ASSERT_MSG(!symbols.GetScheme() || singleSymbol, "symbolScheme");
        mSavedPointSize = points->GetPointSize();
        mSavedFillColor = points->GetPointFill();
    } else {
        VELT_ASSERT_MSG(singleSize, "sizeScheme");
        VELT_ASSERT_MSG(singleSymbol, "symbolScheme");
        VELT_ASSERT_MSG(singleColor, "fillColorScheme");
        mSavedPointSize = singleSize->GetSize();
        int brush = 0, pen = 0;
        singleColor->GetSingleColor(&mSavedFillColor, &brush, &pen);
    }
    // A fully transparent colour is still valid to Qt, so it is turned into the invalid QColor
    // that the dialog reads as no fill; otherwise the None box would open unticked.
    if (mSavedFillColor.alpha() == 0)
        mSavedFillColor = QColor();
    // Symbol 0 stands in when a ScatterPointLayer has no symbol scheme.
    mSavedSymbol = singleSymbol ? singleSymbol->GetSymbol() : 0;
    mSavedSelectedPointSize = layer->GetSelectedPointSize();
    mSaved = ScatterAxesState::Read(*mPlot);
    // Fill comes before the connections, so its changes to the check boxes call no slot. It
    // therefore sees to the enabled state of the origin fields and the colour button itself.
    Fill();

    connect(OKButton, &QPushButton::clicked, this, &TimelessScatterplotPropertiesDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &TimelessScatterplotPropertiesDlg::reject);
    connect(applyButton, &QPushButton::clicked, this, &TimelessScatterplotPropertiesDlg::on_applyButton_clicked);
    connect(helpButton, &QPushButton::clicked, this, &TimelessScatterplotPropertiesDlg::on_helpButton_clicked);
    connect(mFontButton, &QPushButton::clicked, this, &TimelessScatterplotPropertiesDlg::on_mFontButton_clicked);
    connect(mShowAxesCheckBox, &QCheckBox::toggled, this,
            &TimelessScatterplotPropertiesDlg::on_mShowAxesCheckBox_toggled);
    connect(mFillColorButton, &QPushButton::clicked, this,
            &TimelessScatterplotPropertiesDlg::on_mFillColorButton_clicked);
    connect(mNoFillColorCheckBox, &QCheckBox::toggled, this,
            &TimelessScatterplotPropertiesDlg::on_mNoFillColorCheckBox_toggled);
}

void TimelessScatterplotPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("TimelessScatterplotPropertiesDlgBase"));
    setWindowTitle(QStringLiteral("Scatterplot properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(462, 524);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    const auto row = [layout](const QString& text, QWidget* field) {
        auto* line = new QHBoxLayout;
        auto* label = new QLabel(text);
        label->setBuddy(field);
        line->addWidget(label);
        line->addWidget(field, 1);
        layout->addLayout(line);
    };
    mTitleLineEdit = Named(new QLineEdit, "mTitleLineEdit");
    row(QStringLiteral("Title:"), mTitleLineEdit);
    mSymbolComboBox = Named(new QComboBox, "mSymbolComboBox");
    row(QStringLiteral("Point symbol:"), mSymbolComboBox);
    mPointSizeSpinBox = SpinBox("mPointSizeSpinBox", 1, 2);
    row(QStringLiteral("Size:"), mPointSizeSpinBox);
    mSelectedSizeSpinBox = SpinBox("mSelectedSizeSpinBox", 1, 2);
    row(QStringLiteral("Selected size:"), mSelectedSizeSpinBox);

    auto* fillRow = new QHBoxLayout;
    auto* fillText = new QLabel(QStringLiteral("<font size=\"2\">Point fill color:</font>"));
    fillText->setTextFormat(Qt::RichText);
    mFillLabel = Named(new QLabel, "mFillLabel");
    // The same 40 by 40 as the pixmap that Swatch draws; scaling is off, so a change of size on
    // one side needs the same on the other.
    mFillLabel->setFixedSize(40, 40);
    mFillLabel->setFrameShape(QFrame::Panel);
    mFillLabel->setScaledContents(false);
    mFillLabel->setPixmap(QPixmap(QStringLiteral(":/dialog images/layerPropsPixmap.PNG")));
    mFillColorButton = Button(QStringLiteral("Set color"), "mFillColorButton", nullptr);
    mNoFillColorCheckBox = Named(new QCheckBox(QStringLiteral("None")), "mNoFillColorCheckBox");
    fillRow->addWidget(fillText);
    fillRow->addWidget(mFillLabel);
    fillRow->addWidget(mFillColorButton);
    fillRow->addWidget(mNoFillColorCheckBox);
    fillRow->addStretch();
    layout->addLayout(fillRow);

    auto* labels = new QGroupBox(QStringLiteral("Labels"));
    labels->setFixedHeight(100);
    auto* labelGrid = new QGridLayout(labels);
    mXLabelLineEdit = Named(new QLineEdit, "mXLabelLineEdit");
    mYLabelLineEdit = Named(new QLineEdit, "mYLabelLineEdit");
    mFontButton = Button(QStringLiteral("Choose font"), "mFontButton", nullptr);
    labelGrid->addWidget(new QLabel(QStringLiteral("Horizontal label:")), 0, 0);
    labelGrid->addWidget(mXLabelLineEdit, 0, 1);
    labelGrid->addWidget(new QLabel(QStringLiteral("Vertical label:")), 1, 0);
    labelGrid->addWidget(mYLabelLineEdit, 1, 1);
    labelGrid->addWidget(mFontButton, 0, 2, 2, 1);
    layout->addWidget(labels);

    auto* bounds = new QGroupBox(QStringLiteral("Bounds"));
    auto* boundGrid = new QGridLayout(bounds);
    mXMinLineEdit = NumberEdit("mXMinLineEdit");
    mXMaxLineEdit = NumberEdit("mXMaxLineEdit");
    mYMinLineEdit = NumberEdit("mYMinLineEdit");
    mYMaxLineEdit = NumberEdit("mYMaxLineEdit");
    const auto boundRow = [boundGrid](int at, const QString& text, QLineEdit* minimum, QLineEdit* maximum) {
        boundGrid->addWidget(new QLabel(text), at, 0);
        boundGrid->addWidget(new QLabel(QStringLiteral("Minimum:")), at, 1);
        boundGrid->addWidget(minimum, at, 2);
        boundGrid->addWidget(new QLabel(QStringLiteral("Maximum:")), at, 3);
        boundGrid->addWidget(maximum, at, 4);
    };
    boundRow(0, QStringLiteral("Horizontal:"), mXMinLineEdit, mXMaxLineEdit);
    boundRow(1, QStringLiteral("Vertical:"), mYMinLineEdit, mYMaxLineEdit);
    mXTicksSpinBox = SpinBox("mXTicksSpinBox", 2, 1);
    mYTicksSpinBox = SpinBox("mYTicksSpinBox", 2, 1);
    boundGrid->addWidget(new QLabel(QStringLiteral("Horizontal tick marks:")), 2, 0, 1, 2);
    boundGrid->addWidget(mXTicksSpinBox, 2, 2);
    boundGrid->addWidget(new QLabel(QStringLiteral("Vertical tick marks:")), 3, 0, 1, 2);
    boundGrid->addWidget(mYTicksSpinBox, 3, 2);
    layout->addWidget(bounds);

    auto* axes = new QGroupBox(QStringLiteral("Axes"));
    auto* axisGrid = new QGridLayout(axes);
    mShowAxesCheckBox = Named(new QCheckBox(QStringLiteral("show Axes")), "mShowAxesCheckBox");
    mXOriginLineEdit = NumberEdit("mXOriginLineEdit");
    mYOriginLineEdit = NumberEdit("mYOriginLineEdit");
    mDrawAxisLabelsCheckBox = Named(new QCheckBox(QStringLiteral("Draw axis labels")), "mDrawAxisLabelsCheckBox");
    // This stays in force when the plot shows no axis lines at opening, because Fill sets the box
    // only when they are shown.
    mDrawAxisLabelsCheckBox->setChecked(true);
    axisGrid->addWidget(mShowAxesCheckBox, 0, 0, 1, 2);
    axisGrid->addWidget(new QLabel(QStringLiteral("Origin x:")), 1, 0);
    axisGrid->addWidget(mXOriginLineEdit, 1, 1);
    axisGrid->addWidget(new QLabel(QStringLiteral("Origin y:")), 2, 0);
    axisGrid->addWidget(mYOriginLineEdit, 2, 1);
    axisGrid->addWidget(mDrawAxisLabelsCheckBox, 3, 0, 1, 2);
    layout->addWidget(axes);

    const PlotDialogForm::Buttons buttons = PlotDialogForm::AddButtonRow(layout, true);
    helpButton = buttons.help;
    applyButton = buttons.apply;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
}

// Decimals get up to six significant digits, so 0.123456789 gives 0.123457 and 2.50 gives 2.5.
QString TimelessScatterplotPropertiesDlg::BoundText(double value, bool decimal)
{
    return decimal ? QString::number(value, 'g', 6) : QString::number(qint64(value + 0.5));
}

void TimelessScatterplotPropertiesDlg::Fill()
{
    mTitleLineEdit->setText(mSaved.windowTitle);
    mFont = mSaved.titleFont;
    mXLabelLineEdit->setFont(mFont);
    mYLabelLineEdit->setFont(mFont);
    mXLabelLineEdit->setText(mSaved.xAxisTitle);
    mYLabelLineEdit->setText(mSaved.yAxisTitle);
    const bool xDecimal = IsDecimal(mPlot, mPlot->GetXVariable());
    const bool yDecimal = IsDecimal(mPlot, mPlot->GetYVariable());
    const QRectF& world = mSaved.worldRect;
    mXMinLineEdit->setText(BoundText(world.x(), xDecimal));
    mXMaxLineEdit->setText(BoundText(world.x() + world.width(), xDecimal));
    mYMinLineEdit->setText(BoundText(world.y(), yDecimal));
    mYMaxLineEdit->setText(BoundText(world.y() + world.height(), yDecimal));
    mXTicksSpinBox->setValue(mSaved.xTickCount);
    mYTicksSpinBox->setValue(mSaved.yTickCount);
    mShowAxesCheckBox->setChecked(mSaved.showAxes);
    // Called directly, since setChecked sends no signal for an unchanged state and nothing is
    // connected yet.
    on_mShowAxesCheckBox_toggled(mSaved.showAxes);
    // With the axis lines hidden, the origin fields start at 0 and 0 instead of the saved point,
    // ready for the user to tick the box.
    if (mSaved.showAxes) {
        mXOriginLineEdit->setText(QString::number(mSaved.axesOrigin.x(), 'g', 6));
        mYOriginLineEdit->setText(QString::number(mSaved.axesOrigin.y(), 'g', 6));
        mDrawAxisLabelsCheckBox->setChecked(mSaved.drawAxisLabels);
    } else {
        mXOriginLineEdit->setText(QStringLiteral("0"));
        mYOriginLineEdit->setText(QStringLiteral("0"));
    }
    mPointSizeSpinBox->setValue(mSavedPointSize);
    mSelectedSizeSpinBox->setValue(mSavedSelectedPointSize);
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    // The three lists are matched by index, and value gives an empty icon or name where a list is
    // shorter than ids. The symbol id travels as item data, so the position in the box carries no
    // meaning.
    for (int i = 0; i < ids.size(); ++i)
        mSymbolComboBox->addItem(QIcon(pixmaps.value(i)), names.value(i), ids[i]);
    // The lookup goes by id. An id that is not listed gives -1, which leaves nothing selected;
    // currentData then converts to 0 when the form is applied.
    mSymbolComboBox->setCurrentIndex(mSymbolComboBox->findData(mSavedSymbol));
    mFillColor = mSavedFillColor;
    mRememberedFillColor = mSavedFillColor;
    ShowSwatch();
    // Does by hand what ticking None would do. With mRememberedFillColor invalid as well,
    // unticking the box later enables the colour button but leaves the points without fill until a
    // colour is chosen.
    if (!mFillColor.isValid()) {
        mFillColorButton->setEnabled(false);
        mNoFillColorCheckBox->setChecked(true);
    }
}

// Has to follow every change of mFillColor, since the label keeps its last pixmap. An invalid
// colour is drawn with no brush and shows white.
void TimelessScatterplotPropertiesDlg::ShowSwatch()
{
    mFillLabel->setPixmap(Swatch(mFillColor, mFillColor.isValid() ? Qt::SolidPattern : Qt::NoBrush));
}

MGeoLayer* TimelessScatterplotPropertiesDlg::Layer() const
{
    const QList<MGeoLayer*> layers = mPlot->GetLayerCanvas()->GetGeoLayers();
    return layers.isEmpty() ? nullptr : layers.first();
}

QWidget* TimelessScatterplotPropertiesDlg::PlotWindow() const { return mPlot->parentWidget(); }

// Gives all points one look, for both apply and reject, so that the two cannot differ in what they
// set. The repaint is requested once, after all schemes are in place.
void TimelessScatterplotPropertiesDlg::GiveLook(const QColor& fill, int size, int symbol, int selectedSize)
{
    MGeoLayer* layer = Layer();
    layer->SetSelectedPointSize(selectedSize);
    auto* symbols = new MSingleSymbolScheme(symbol);
    symbols->SetLabel(QStringLiteral("Single size"));
    layer->SetSymbolScheme(MLayerSymbolScheme(DataId(), symbols, false));
    const MLayerColorScheme colors = ScatterPointSchemes::SingleColor(fill);
    const MLayerSizeScheme sizes = ScatterPointSchemes::SingleSize(size);
    // A ScatterPointLayer takes colours and sizes in one call; other layers take them through the
    // two general setters.
    if (auto* points = qobject_cast<ScatterPointLayer*>(layer)) {
        points->SetPointSchemes(colors, sizes);
    } else {
        layer->SetPointSizeScheme(sizes);
        layer->SetFillColorScheme(colors);
    }
    layer->RefreshItems();
    mPlot->GetLayerCanvas()->viewport()->update();
    mPlot->update();
}

bool TimelessScatterplotPropertiesDlg::BoundsAreAscending() const
{
    return PlotBoundText::ScatterFieldsAreSound(mXMinLineEdit, mXMaxLineEdit, mYMinLineEdit, mYMaxLineEdit,
                                                mShowAxesCheckBox->isChecked(), mXOriginLineEdit, mYOriginLineEdit);
}

// Returns without touching the plot when the fields do not pass. It reports nothing to its caller,
// which is why accept makes the same check first.
void TimelessScatterplotPropertiesDlg::on_applyButton_clicked()
{
    if (!BoundsAreAscending())
        return;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    PlotBoundText::ReadAscending(mXMinLineEdit, mXMaxLineEdit, xMin, xMax);
    PlotBoundText::ReadAscending(mYMinLineEdit, mYMaxLineEdit, yMin, yMax);
    // Width and height, not far edges: x from 2 to 10 and y from -1 to 3 become QRectF(2, -1, 8,
    // 4).
    mPlot->SetWorldRect(QRectF(xMin, yMin, xMax - xMin, yMax - yMin));
    if (QWidget* window = PlotWindow())
        window->setWindowTitle(mTitleLineEdit->text());
    mPlot->SetXAxisTitle(mXLabelLineEdit->text());
    mPlot->SetYAxisTitle(mYLabelLineEdit->text());
    mPlot->SetTitleFont(mFont);
    mPlot->SetXTickCount(mXTicksSpinBox->value());
    mPlot->SetYTickCount(mYTicksSpinBox->value());
    // With the box unticked, this method leaves the plot's reference point and label setting as
    // they are, and only the lines are hidden below.
    if (mShowAxesCheckBox->isChecked()) {
        double x = 0, y = 0;
        PlotBoundText::Read(mXOriginLineEdit, x);
        PlotBoundText::Read(mYOriginLineEdit, y);
        mPlot->SetReferencePoint(QPointF(x, y));
        mPlot->SetMarkReferenceValues(mDrawAxisLabelsCheckBox->isChecked());
    }
    mPlot->SetReferenceLinesVisible(mShowAxesCheckBox->isChecked());
    GiveLook(mFillColor, mPointSizeSpinBox->value(), mSymbolComboBox->currentData().toInt(),
             mSelectedSizeSpinBox->value());
}

// The check comes first because on_applyButton_clicked also refuses by a plain return, which looks
// the same as success from here; the dialog could then close with nothing applied.
void TimelessScatterplotPropertiesDlg::accept()
{
    if (!BoundsAreAscending())
        return;
    if (ErrorReporting::RunCommand(QStringLiteral("in the scatterplot properties dialog"),
                                   [this] { on_applyButton_clicked(); }))
        QDialog::accept();
}

// Also reached by Escape and by closing the window. It writes back unconditionally, so it works
// the same after no apply, one or several; GiveBack covers the plot's own settings and GiveLook
// the points.
void TimelessScatterplotPropertiesDlg::reject()
{
    mSaved.GiveBack(*mPlot);
    GiveLook(mSavedFillColor, mSavedPointSize, mSavedSymbol, mSavedSelectedPointSize);
    QDialog::reject();
}

void TimelessScatterplotPropertiesDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/Views/Scatter_Plot_Properties_-_Timeless_Plots.htm", this);
}

void TimelessScatterplotPropertiesDlg::on_mFontButton_clicked()
{
    // The font dialog returns mFont unchanged when cancelled. A chosen font shows on both label
    // fields now and goes to the plot on apply.
    mFont = QFontDialog::getFont(nullptr, mFont, this, QString());
    mXLabelLineEdit->setFont(mFont);
    mYLabelLineEdit->setFont(mFont);
}

// Takes the state from the box instead of the argument. The fields are only disabled, so their
// texts survive unticking and can be used again when the box is ticked.
void TimelessScatterplotPropertiesDlg::on_mShowAxesCheckBox_toggled(bool)
{
    const bool shown = mShowAxesCheckBox->isChecked();
    mXOriginLineEdit->setEnabled(shown);
    mYOriginLineEdit->setEnabled(shown);
    mDrawAxisLabelsCheckBox->setEnabled(shown);
}

void TimelessScatterplotPropertiesDlg::on_mFillColorButton_clicked()
{
    const QColor color = QColorDialog::getColor(mFillColor, this, QString());
    // A cancelled colour dialog returns an invalid colour. Storing it would mean no fill, so it is
    // dropped and the present fill stays.
    if (!color.isValid())
        return;
    mFillColor = color;
    ShowSwatch();
}

// Ticking None parks the colour and makes the working one invalid; unticking brings it back. Red,
// ticked, gives a white swatch and a disabled button, and unticked gives red again. The plot
// itself changes only on apply.
void TimelessScatterplotPropertiesDlg::on_mNoFillColorCheckBox_toggled(bool checked)
{
    if (checked) {
        mRememberedFillColor = mFillColor;
        mFillColor = QColor();
    } else {
        mFillColor = mRememberedFillColor;
    }
    ShowSwatch();
    mFillColorButton->setEnabled(!checked);
}
