/*
 * Builds a settings page each for polygons, points and lines, covering selected objects and
 * missing values, and ties the controls to the layer record behind mProperties. A user's change
 * goes from the control's slot straight into the record and on to the preview or colour bar it
 * affects. LoadValues and LoadColors move the record into the controls, and Store reads control
 * states back. Loading uses setters that fire the same slots, so these write to the record during
 * a load too. The slots do nothing while mProperties is null, but the load and store methods use
 * it unchecked and need a record first.
 */
#include "layerproperties/LayerGeneralPages.h"

#include "layers/MLayerProperties.h"
#include "schemes/MColorBarWidget.h"
#include "schemes/MDrawingWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The preview size of selected points while the point size is left unchanged.
constexpr int kUnchangedPointSize = 5;

// The page is hidden explicitly, so showing the parent doesn't show it too; whoever displays a
// page has to show it. The parent owns the page.
QWidget* NewPage(QWidget* parent, const char* name)
{
    auto* page = new QWidget(parent);
    page->setObjectName(QString::fromLatin1(name));
    page->setWindowTitle(LayerGeneralPages::tr("General"));
    page->hide();
    return page;
}

// A sunken panel of the given inner size around the widget.
QFrame* Panel(QWidget* parent, QWidget* inside, int size)
{
    auto* panel = new QFrame(parent);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // Leaves one pixel on each side for the frame: a 40 pixel bar gets a 42 pixel panel, and the
    // margins below keep the bar off the line.
    panel->setFixedSize(size + 2, size + 2);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    // Previews and colour bars are created without a parent and get their owner here.
    inside->setParent(panel);
    layout->addWidget(inside);
    return panel;
}

// A blank bar still holds the colour in mColors; only its mode becomes Nothing.
void ShowOneColor(MColorBarWidget* bar, const QColor& color, bool blank)
{
    bar->mColors = { color };
    bar->mMode = MColorBarWidget::SingleColor;
    bar->mPattern = Qt::SolidPattern;
    if (blank)
        bar->mMode = MColorBarWidget::Nothing;
    bar->update();
}

} // namespace

// The pages belong to pageParent, as does this object. They have to exist before the Build methods
// run, which put their controls on them.
LayerGeneralPages::LayerGeneralPages(QWidget* pageParent)
    : QObject(pageParent), mGeneralPolygonTab(NewPage(pageParent, "mGeneralPolygonTab")),
      mGeneralPointTab(NewPage(pageParent, "mGeneralPointTab")), mGeneralLineTab(NewPage(pageParent, "mGeneralLineTab"))
{
    BuildPolygonPage();
    BuildPointPage();
    BuildLinePage();
}

LayerGeneralPages::~LayerGeneralPages() = default;

// Gives null for a kind other than these three, so the result needs a check.
QWidget* LayerGeneralPages::Page(int kind) const
{
    switch (kind) {
    case MLayerProperties::Points: return mGeneralPointTab;
    case MLayerProperties::Lines: return mGeneralLineTab;
    case MLayerProperties::Polygons: return mGeneralPolygonTab;
    default: return nullptr;
    }
}

// Adds the preview as a new column at the end of layout, so it stands to the right of what the
// caller added before. The returned widget belongs to its panel.
MDrawingWidget* LayerGeneralPages::AddPreview(QWidget* page, QHBoxLayout* layout, const QString& name, bool polygons)
{
    auto* column = new QVBoxLayout;
    auto* title = new QLabel(tr("<p align=\"center\">Preview map</p>"), page);
    title->setTextFormat(Qt::RichText);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto* preview = new MDrawingWidget;
    preview->setObjectName(name);
    preview->setFixedSize(200, 200);
    preview->setFocusPolicy(Qt::NoFocus);
    preview->mPolygonMode = polygons;
    column->addWidget(Panel(page, preview, 200));
    column->addStretch();
    layout->addLayout(column);
    return preview;
}

// Only creates the widgets; the caller connects them. The name becomes part of the object names:
// PolygonFill gives mSelectedPolygonFillColorButton and mNoSelectedPolygonFillColorCheckBox. The
// fill flag later decides which record fields and which preview colour the row works on.
LayerGeneralPages::ColorRow LayerGeneralPages::AddColorRow(QWidget* page, QGridLayout* grid, int row,
                                                           const QString& buttonText, const QString& name,
                                                           MDrawingWidget* preview, bool fill)
{
    ColorRow colors;
    colors.fill = fill;
    colors.preview = preview;
    colors.button = new QPushButton(buttonText, page);
    colors.button->setObjectName(QStringLiteral("mSelected%1ColorButton").arg(name));
    colors.none = new QCheckBox(tr("None"), page);
    colors.none->setObjectName(QStringLiteral("mNoSelected%1ColorCheckBox").arg(name));
    colors.bar = new MColorBarWidget;
    colors.bar->setObjectName(QStringLiteral("mSelected%1ColorBar").arg(name));
    grid->addWidget(colors.button, row, 0);
    grid->addWidget(colors.none, row, 1);
    grid->addWidget(Panel(page, colors.bar, 40), row, 2);
    return colors;
}

QSpinBox* LayerGeneralPages::AddSizeBox(QWidget* page, QGridLayout* grid, int row, const QString& label,
                                        const QString& name)
{
    grid->addWidget(new QLabel(label, page), row, 0, 1, 2);
    auto* box = new QSpinBox(page);
    box->setObjectName(name);
    box->setRange(0, 30);
    // Shown in place of the minimum, so a box at 0 reads as No change.
    box->setSpecialValueText(tr("No change"));
    grid->addWidget(box, row, 2);
    return box;
}

// The hide box depends on the link box: it is indented below it and enabled only while objects are
// linked.
LayerGeneralPages::MissingBoxes LayerGeneralPages::AddMissingBoxes(QWidget* page, QBoxLayout* layout,
                                                                   const QString& kindName)
{
    MissingBoxes boxes;
    boxes.link = new QCheckBox(tr("Link missing-value attributes"), page);
    boxes.link->setObjectName(QStringLiteral("mLinkMissing%1AttributesCheckBox").arg(kindName));
    boxes.hide = new QCheckBox(tr("Hide objects with missing values"), page);
    boxes.hide->setObjectName(QStringLiteral("mHideMissing%1CheckBox").arg(kindName));
    layout->addWidget(boxes.link);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(boxes.hide);
    layout->addLayout(indented);
    // The struct holds just widget pointers, so the lambda keeps a copy that outlives this
    // function's local.
    connect(boxes.link, &QCheckBox::toggled, this, [this, boxes](bool linked) { LinkToggled(boxes, linked); });
    connect(boxes.hide, &QCheckBox::toggled, this, [this](bool hide) {
        if (mProperties)
            mProperties->hideMissingObjects = hide;
    });
    return boxes;
}

void LayerGeneralPages::BuildPolygonPage()
{
    QWidget* page = mGeneralPolygonTab;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* selected = new QGroupBox(tr("Selected polygon attributes"), page);
    auto* grid = new QGridLayout(selected);
    // Added before the preview so that the controls stand on the left.
    layout->addLayout(left);
    // Has to exist before the colour rows, which store its pointer.
    mGeneralPolygonDrawing = AddPreview(page, layout, QStringLiteral("mGeneralPolygonDrawing"), true);
    mPolygonFill =
        AddColorRow(selected, grid, 0, tr("Fill color"), QStringLiteral("PolygonFill"), mGeneralPolygonDrawing, true);
    mPolygonOutline = AddColorRow(selected, grid, 1, tr("Outline color"), QStringLiteral("PolygonOutline"),
                                  mGeneralPolygonDrawing, false);
    mSelectedPolygonOutlineSizeSBox =
        AddSizeBox(selected, grid, 2, tr("Polygon border width:"), QStringLiteral("mSelectedPolygonOutlineSizeSBox"));
    left->addWidget(selected);
    auto* rule = new QGroupBox(tr("Polygon rectangle selection"), page);
    auto* ruleLayout = new QVBoxLayout(rule);
    mCentroidSelectionButton = new QRadioButton(tr("Center containment (fastest)"), rule);
    mCentroidSelectionButton->setObjectName(QStringLiteral("mCentroidSelectionButton"));
    // Checked before the slots are connected, so this default doesn't reach the record.
    mCentroidSelectionButton->setChecked(true);
    mMBRSelectionButton = new QRadioButton(tr("Min. bounding rect overlap"), rule);
    mMBRSelectionButton->setObjectName(QStringLiteral("mMBRSelectionButton"));
    mOverlapSelectionButton = new QRadioButton(tr("Object overlap (slowest)"), rule);
    mOverlapSelectionButton->setObjectName(QStringLiteral("mOverlapSelectionButton"));
    // A button's place in the list is the number kept in selectionMode: 0 for centre, 1 for
    // bounding rectangle, 2 for overlap. LoadValues and Store rely on the same numbers.
    int ruleNumber = 0;
    for (QRadioButton* button : { mCentroidSelectionButton, mMBRSelectionButton, mOverlapSelectionButton }) {
        ruleLayout->addWidget(button);
        connect(button, &QRadioButton::toggled, this,
                [this, ruleNumber](bool on) { SelectionRuleToggled(ruleNumber, on); });
        ++ruleNumber;
    }
    left->addWidget(rule);
    mPolygonMissing = AddMissingBoxes(page, left, QStringLiteral("Polygon"));
    left->addStretch();
    // The width goes into record and preview as it is, 0 included; drawSelectedLineWidth is left
    // to Store.
    connect(mSelectedPolygonOutlineSizeSBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int width) {
        if (!mProperties)
            return;
        mProperties->selectedLineWidth = width;
        mGeneralPolygonDrawing->mSize = width;
        mGeneralPolygonDrawing->update();
    });
    for (const ColorRow* row : { &mPolygonFill, &mPolygonOutline }) {
        // The lambdas capture this copy of the row, since the loop's locals end with each pass.
        const ColorRow colors = *row;
        connect(colors.button, &QPushButton::clicked, this, [this, colors] { PickColor(colors); });
        connect(colors.none, &QCheckBox::toggled, this, [this, colors](bool checked) { NoneToggled(colors, checked); });
    }
}

void LayerGeneralPages::BuildPointPage()
{
    QWidget* page = mGeneralPointTab;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    auto* selected = new QGroupBox(tr("Selected point attributes"), page);
    auto* grid = new QGridLayout(selected);
    layout->addLayout(left);
    mGeneralPointDrawing = AddPreview(page, layout, QStringLiteral("mGeneralPointDrawing"), false);
    mPointFill =
        AddColorRow(selected, grid, 0, tr("Fill color"), QStringLiteral("PointFill"), mGeneralPointDrawing, true);
    mPointOutline = AddColorRow(selected, grid, 1, tr("Outline color"), QStringLiteral("PointOutline"),
                                mGeneralPointDrawing, false);
    mSelectedPointSizeSBox =
        AddSizeBox(selected, grid, 2, tr("Selected point size:"), QStringLiteral("mSelectedPointSizeSBox"));
    left->addWidget(selected);
    mPointMissing = AddMissingBoxes(page, left, QStringLiteral("Point"));
    left->addStretch();
    // Points have a slot of their own because the preview needs a substitute size when the box is
    // at 0.
    connect(mSelectedPointSizeSBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &LayerGeneralPages::PointSizeChanged);
    for (const ColorRow* row : { &mPointFill, &mPointOutline }) {
        const ColorRow colors = *row;
        connect(colors.button, &QPushButton::clicked, this, [this, colors] { PickColor(colors); });
        connect(colors.none, &QCheckBox::toggled, this, [this, colors](bool checked) { NoneToggled(colors, checked); });
    }
}

// This page has neither a preview nor a None box, so it handles its colour itself instead of using
// a ColorRow, whose slots draw on a preview.
void LayerGeneralPages::BuildLinePage()
{
    QWidget* page = mGeneralLineTab;
    auto* layout = new QVBoxLayout(page);
    auto* selected = new QGroupBox(tr("Selected line attributes"), page);
    auto* grid = new QGridLayout(selected);
    mSelectedLineColorButton = new QPushButton(tr("Color"), selected);
    mSelectedLineColorButton->setObjectName(QStringLiteral("mSelectedLineColorButton"));
    mSelectedLineColorBar = new MColorBarWidget;
    mSelectedLineColorBar->setObjectName(QStringLiteral("mSelectedLineColorBar"));
    grid->addWidget(mSelectedLineColorButton, 0, 0);
    // Column 1 stays empty, which puts the bar above the size box in column 2.
    grid->addWidget(Panel(selected, mSelectedLineColorBar, 40), 0, 2);
    mSelectedLineSizeSBox = AddSizeBox(selected, grid, 1, tr("Line width:"), QStringLiteral("mSelectedLineSizeSBox"));
    layout->addWidget(selected);
    mLineMissing = AddMissingBoxes(page, layout, QStringLiteral("Line"));
    layout->addStretch();
    connect(mSelectedLineColorButton, &QPushButton::clicked, this, [this] {
        if (!mProperties)
            return;
        const QColor picked =
            QColorDialog::getColor(mProperties->selectedLineColor, QApplication::activeWindow(), QString());
        // An invalid colour means the dialog was cancelled; record and bar stay as they were.
        if (!picked.isValid())
            return;
        mProperties->selectedLineColor = picked;
        ShowOneColor(mSelectedLineColorBar, picked, false);
    });
    connect(mSelectedLineSizeSBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int width) {
        if (mProperties)
            mProperties->selectedLineWidth = width;
    });
}

// Returns a reference into the record, so assigning to it changes the layer's setting. mProperties
// must not be null.
QColor& LayerGeneralPages::Field(const ColorRow& row) const
{
    return row.fill ? mProperties->selectedFillColor : mProperties->selectedLineColor;
}

// The flag says whether to draw and is thus the opposite of the None box; callers negate one to
// get the other.
bool& LayerGeneralPages::UseFlag(const ColorRow& row) const
{
    return row.fill ? mProperties->drawSelectedFill : mProperties->drawSelectedLine;
}

// Keeps record, preview and bar in step. The button is disabled while None is checked, so the bar
// can be shown filled without looking at the flag.
void LayerGeneralPages::PickColor(const ColorRow& row)
{
    if (!mProperties)
        return;
    const QColor picked = QColorDialog::getColor(Field(row), QApplication::activeWindow(), QString());
    if (!picked.isValid())
        return;
    Field(row) = picked;
    (row.fill ? row.preview->mFillColor : row.preview->mOutlineColor) = picked;
    row.preview->update();
    ShowOneColor(row.bar, picked, false);
}

// None hides the colour without losing it: the preview gets an invalid QColor while the record
// keeps its own, and unchecking brings it back from there.
void LayerGeneralPages::NoneToggled(const ColorRow& row, bool checked)
{
    if (!mProperties)
        return;
    UseFlag(row) = !checked;
    row.button->setEnabled(!checked);
    (row.fill ? row.preview->mFillColor : row.preview->mOutlineColor) = checked ? QColor() : Field(row);
    row.preview->update();
    ShowOneColor(row.bar, Field(row), checked);
}

// Sets the preview's colour without repainting; LoadValues also changes the size and then updates
// once for all of it.
void LayerGeneralPages::LoadRowValue(const ColorRow& row)
{
    (row.fill ? row.preview->mFillColor : row.preview->mOutlineColor) = UseFlag(row) ? Field(row) : QColor();
}

void LayerGeneralPages::LoadRowColors(const ColorRow& row)
{
    // The box is set first, so its own slot writes what the record already says.
    row.none->setChecked(!UseFlag(row));
    // The box sends no toggled signal if it already had this state, so button and bar are set here
    // as well.
    row.button->setEnabled(UseFlag(row));
    ShowOneColor(row.bar, Field(row), !UseFlag(row));
}

// Unlinking also unchecks the hide box, whose own slot then writes false to hideMissingObjects.
// Linking again enables the box but doesn't bring the earlier choice back.
void LayerGeneralPages::LinkToggled(const MissingBoxes& boxes, bool linked)
{
    if (!mProperties)
        return;
    mProperties->linkMissingAttributes = linked;
    boxes.hide->setEnabled(linked);
    if (!linked)
        boxes.hide->setChecked(false);
}

void LayerGeneralPages::LoadMissing(const MissingBoxes& boxes)
{
    // Read before the link box is touched: unchecking that box runs LinkToggled, which can clear
    // the hide box and with it the value in the record.
    const bool hide = mProperties->hideMissingObjects;
    boxes.link->setChecked(mProperties->linkMissingAttributes);
    boxes.hide->setEnabled(mProperties->linkMissingAttributes);
    boxes.hide->setChecked(hide);
}

void LayerGeneralPages::SelectionRuleToggled(int rule, bool on)
{
    // Switching from rule 0 to rule 2 sends toggled twice, off for one button and on for the
    // other; only the second carries the new rule.
    if (!on || !mProperties)
        return;
    mProperties->selectionMode = rule;
    mGeneralPolygonDrawing->mRule = rule;
    mGeneralPolygonDrawing->update();
}

// Size 7 sets the flag, stores 7 and draws the preview at 7. Size 0 clears the flag, leaves the
// stored size alone and draws the preview at kUnchangedPointSize.
void LayerGeneralPages::PointSizeChanged(int size)
{
    if (!mProperties)
        return;
    mProperties->drawSelectedPointSize = size > 0;
    if (size > 0)
        mProperties->selectedPointSize = size;
    mGeneralPointDrawing->mSize = size > 0 ? size : kUnchangedPointSize;
    mGeneralPointDrawing->update();
}

// Loads sizes, selection rule, preview and missing-value boxes for one kind; the None boxes and
// colour bars are left to LoadColors. A kind other than the three changes nothing.
void LayerGeneralPages::LoadValues(int kind)
{
    MLayerProperties& record = *mProperties;
    if (kind == MLayerProperties::Points) {
        // The arrows move point sizes by 2, as in 0, 2, 4, while line widths move by 1.
        mSelectedPointSizeSBox->setSingleStep(2);
        mSelectedPointSizeSBox->setValue(record.drawSelectedPointSize ? record.selectedPointSize : 0);
        LoadRowValue(mPointFill);
        LoadRowValue(mPointOutline);
        // Set directly as well, because setValue sends no signal when the box already shows that
        // number.
        mGeneralPointDrawing->mSize = record.drawSelectedPointSize ? record.selectedPointSize : kUnchangedPointSize;
        mGeneralPointDrawing->update();
        LoadMissing(mPointMissing);
    } else if (kind == MLayerProperties::Lines) {
        mSelectedLineSizeSBox->setSingleStep(1);
        mSelectedLineSizeSBox->setValue(record.selectedLineWidth);
        LoadMissing(mLineMissing);
    } else if (kind == MLayerProperties::Polygons) {
        // Indexed by selectionMode, so the order must match the numbers given out in
        // BuildPolygonPage. A number outside 0 to 2 leaves the buttons as they are.
        QRadioButton* rules[] = { mCentroidSelectionButton, mMBRSelectionButton, mOverlapSelectionButton };
        if (record.selectionMode >= 0 && record.selectionMode <= 2)
            rules[record.selectionMode]->setChecked(true);
        mSelectedPolygonOutlineSizeSBox->setSingleStep(1);
        mSelectedPolygonOutlineSizeSBox->setValue(record.selectedLineWidth);
        mGeneralPolygonDrawing->mRule = record.selectionMode;
        LoadRowValue(mPolygonFill);
        LoadRowValue(mPolygonOutline);
        mGeneralPolygonDrawing->mSize = record.selectedLineWidth;
        mGeneralPolygonDrawing->update();
        LoadMissing(mPolygonMissing);
    }
}

// Brings the None boxes, colour buttons and bars in line with the record.
void LayerGeneralPages::LoadColors(int kind)
{
    if (kind == MLayerProperties::Points) {
        LoadRowColors(mPointFill);
        LoadRowColors(mPointOutline);
    } else if (kind == MLayerProperties::Polygons) {
        LoadRowColors(mPolygonFill);
        LoadRowColors(mPolygonOutline);
    } else if (kind == MLayerProperties::Lines) {
        // Never blank, as the line page has no None box.
        ShowOneColor(mSelectedLineColorBar, mProperties->selectedLineColor, false);
    }
}

// Reads sizes, None boxes and the selection rule back into the record. Colours are absent because
// the picking slots have already written them.
void LayerGeneralPages::Store(int kind)
{
    MLayerProperties& record = *mProperties;
    if (kind == MLayerProperties::Points) {
        // A box at 0 clears the flag and stores a size of 0.
        record.drawSelectedPointSize = mSelectedPointSizeSBox->value() > 0;
        record.selectedPointSize = mSelectedPointSizeSBox->value();
        record.drawSelectedFill = !mPointFill.none->isChecked();
        record.drawSelectedLine = !mPointOutline.none->isChecked();
    } else if (kind == MLayerProperties::Lines) {
        // The width slot doesn't touch this flag, so it follows the box only once Store has run.
        record.drawSelectedLineWidth = mSelectedLineSizeSBox->value() > 0;
        record.selectedLineWidth = mSelectedLineSizeSBox->value();
        // The line page offers no None choice, so both flags are simply set.
        record.drawSelectedFill = true;
        record.drawSelectedLine = true;
    } else if (kind == MLayerProperties::Polygons) {
        record.drawSelectedLineWidth = mSelectedPolygonOutlineSizeSBox->value() > 0;
        record.selectedLineWidth = mSelectedPolygonOutlineSizeSBox->value();
        record.drawSelectedFill = !mPolygonFill.none->isChecked();
        record.drawSelectedLine = !mPolygonOutline.none->isChecked();
        // Overlap is tested first, then the bounding rectangle; otherwise the rule is 0, centre
        // containment.
        record.selectionMode = mOverlapSelectionButton->isChecked() ? 2 : mMBRSelectionButton->isChecked() ? 1 : 0;
    }
}
