/*
 * Builds the spatial weight set form in code, loads an AdjacencySet into its widgets and writes
 * the user's choices back. A set travels from SetWeightSet into the stack page for its geography,
 * through the user's edits, and on OK through UpdateWeightSet into the matching Write method.
 * Slots on the spin boxes, text fields and neighbour buttons call UpdateDefaultName to propose a
 * name until mNameEdited is set. Most slots are connected by object name at the end of BuildForm,
 * so the widget names are part of the wiring. The form must exist before SetWeightSet runs, and
 * mWeightSet must be set before UpdateWeightSet writes to it.
 */
#include "dialogs/CreateAdjacencySetDlg.h"

#include "AdjacencySet.h"
#include "ApplicationNames.h"
#include "Kestrels.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "variogram/strictlyPositiveValidator.h"
#include "velt_error.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace {

// Gives a widget its object name and hands it back with its own type, so creation, naming and
// assignment fit in one expression. connectSlotsByName matches these names against slots such as
// on_ringsSpinBox_valueChanged; a name changed on one side alone still compiles but leaves the
// slot unconnected.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The parent decides which buttons exclude each other: Qt unchecks the sibling radio buttons under
// the same parent. The weight buttons are in no QButtonGroup and depend on this, so each set of
// choices needs a group box of its own.
QRadioButton* Radio(const QString& text, const char* name, QWidget* parent)
{
    return Named(new QRadioButton(text, parent), name);
}

QString NumberText(double value) { return QString::number(value, 'g', 6); }

// The formula of the inverse-distance weights, shown beside their button.
QLabel* InverseDistanceFormula(const char* name, QWidget* parent)
{
    // With the fields' starting values a = 1 and p = 1, a distance of 3 gives 1 / (1 + 3) = 0.25,
    // and a distance of 0 gives the full a. Rich text is needed for the superscript p.
    auto* label = Named(new QLabel(QStringLiteral("a / (1 + d<sup>p</sup>)"), parent), name);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Modal message under the application's name; control comes back after the user closes it, so
// callers can return false straight afterwards and keep the dialog open.
void Warn(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, applicationName, text, QMessageBox::Ok);
}

// The weighting of a point or raster set from its page's buttons, in code order (constant,
// standardised, inverse distance rank, inverse distance with a and p).
void WriteDistanceWeights(AdjacencySet& set, const std::array<const QRadioButton*, 4>& buttons, const QLineEdit& a,
                          const QLineEdit& p)
{
    // Runs parallel to the buttons array: entry i is the type that button i stands for. Reordering
    // either this list or the arrays passed by WritePointChoices and WriteRasterChoices would
    // store the wrong weighting.
    const spatialWeightType types[] = { ConstantWeights, StandardizedWeights, InverseDistanceRankWeights,
                                        InverseDistanceWeights };
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (!buttons[i]->isChecked())
            continue;
        // With the third button checked, i is 2 and InverseDistanceRankWeights is stored; a and p
        // are then not read, and the set keeps the terms it had. They are parsed just for the
        // fourth button.
        set.SetWeightType(types[i]);
        if (types[i] == InverseDistanceWeights)
            set.SetInverseDistance(a.text().toDouble(), p.text().toDouble());
        return;
    }
    // Reached when none of the four buttons is checked, which the exclusive buttons and their
    // preset default normally rule out.
    VELT_FAIL("Invalid weight type");
}

} // namespace

// Shared by the two public constructors. The unnamed int carries no value; it tells this overload
// apart from the public one that also takes a geography and a bool. The dialog has no parent and
// so is a top-level window.
CreateAdjacencySetDlg::CreateAdjacencySetDlg(MGeoData* geography, bool newSet, int)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mGeography(geography), mNewSet(newSet)
{
    BuildForm();
    // BuildForm has to run first, since the groups take the buttons it creates. A group reports a
    // click on any member through one signal; its parent box owns it and deletes it with the form.
    mPointGroup = new QButtonGroup(pointNeighborMethodGroupBox);
    mPointGroup->addButton(nearestNeighborRadioButton);
    mPointGroup->addButton(rangeRadioButton);
    mPolygonGroup = new QButtonGroup(queenRadioButton->parentWidget());
    mPolygonGroup->addButton(queenRadioButton);
    mPolygonGroup->addButton(rookRadioButton);
    mRasterGroup = new QButtonGroup(neighbor4RadioButton->parentWidget());
    mRasterGroup->addButton(neighbor4RadioButton);
    mRasterGroup->addButton(neighbor8RadioButton);
    mRasterGroup->addButton(rasterRangeRadioButton);
    // qOverload picks the signal variant that passes the button, as some Qt versions also have one
    // passing an id. These slots do not follow the on_name_signal pattern, and the groups have no
    // object names, so they are connected by hand.
    connect(mPointGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &CreateAdjacencySetDlg::pointGroupButtonClicked);
    connect(mPolygonGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &CreateAdjacencySetDlg::polygonGroupButtonClicked);
    connect(mRasterGroup, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this,
            &CreateAdjacencySetDlg::rasterGroupButtonClicked);
}

// New-set mode: the dialog owns the default set it creates until OK. reject deletes it; after
// accept it stays in mWeightSet for the caller.
CreateAdjacencySetDlg::CreateAdjacencySetDlg(MGeoData* geography, bool includeEgo)
    : CreateAdjacencySetDlg(geography, true, 0)
{
    SetWeightSet(MGeoData::CreateDefaultAdjacencySet(geography, includeEgo));
    AttachValidators();
}

// Edit mode works on the passed set itself, not on a copy. mNewSet is false, so Cancel does not
// delete the set, which must outlive the dialog.
CreateAdjacencySetDlg::CreateAdjacencySetDlg(MGeoData* geography, AdjacencySet* set)
    : CreateAdjacencySetDlg(geography, false, 0)
{
    SetWeightSet(set);
    AttachValidators();
}

// Creates the widgets with their defaults and wires them at the very end. No set is attached yet,
// so the values given here are the ones seen until SetWeightSet replaces them.
void CreateAdjacencySetDlg::BuildForm()
{
    setWindowTitle(tr("Spatial weight set"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    auto* layout = new QVBoxLayout(this);
    auto* header = new QGridLayout;
    header->addWidget(Named(new QLabel(tr("Geography:"), this), "textLabel1"), 0, 0);
    geographyLineEdit = Named(new QLineEdit(this), "geographyLineEdit");
    geographyLineEdit->setEnabled(false);
    geographyLineEdit->setReadOnly(true);
    header->addWidget(geographyLineEdit, 0, 1);
    header->addWidget(Named(new QLabel(tr("Spatial weight set name:"), this), "textLabel1_2"), 1, 0);
    nameLineEdit = Named(new QLineEdit(this), "nameLineEdit");
    header->addWidget(nameLineEdit, 1, 1);
    layout->addLayout(header);

    // The page order is fixed: SetWeightSet selects 0 for points, 1 for polygons and 2 for
    // rasters. The pages are built without a parent, and addWidget hands them to the stack, which
    // then owns them.
    adjacencyWidgetStack = Named(new QStackedWidget(this), "adjacencyWidgetStack");
    adjacencyWidgetStack->addWidget(BuildPointPage());
    adjacencyWidgetStack->addWidget(BuildPolygonPage());
    adjacencyWidgetStack->addWidget(BuildRasterPage());
    adjacencyWidgetStack->setCurrentIndex(0);
    layout->addWidget(adjacencyWidgetStack);

    auto* buttons = new QHBoxLayout;
    clearWeightsButton = Named(new QPushButton(tr("Clear stored spatial weights"), this), "clearWeightsButton");
    helpButton = Named(new QPushButton(tr("Help"), this), "helpButton");
    OKButton = Named(new QPushButton(tr("OK"), this), "OKButton");
    OKButton->setDefault(true);
    cancelButton = Named(new QPushButton(tr("Cancel"), this), "cancelButton");
    buttons->addWidget(clearWeightsButton);
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    // OK and Cancel are connected explicitly because there are no slots named after them; Help and
    // the clear button get theirs through connectSlotsByName below.
    connect(OKButton, &QPushButton::clicked, this, &CreateAdjacencySetDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &CreateAdjacencySetDlg::reject);

    // Qt sets a tab order between widgets of the same window, so this has to follow adding the
    // pages to the stack. The calls form a chain in which the second widget of one call is the
    // first of the next.
    QWidget::setTabOrder(geographyLineEdit, nearestNeighborRadioButton);
    QWidget::setTabOrder(nearestNeighborRadioButton, rangeRadioButton);
    QWidget::setTabOrder(rangeRadioButton, rangeLineEdit);
    QWidget::setTabOrder(rangeLineEdit, helpButton);
    QWidget::setTabOrder(helpButton, OKButton);
    QWidget::setTabOrder(OKButton, cancelButton);
    QWidget::setTabOrder(cancelButton, standPointWeightRadioButton);
    QWidget::setTabOrder(standPointWeightRadioButton, queenRadioButton);
    QWidget::setTabOrder(queenRadioButton, neighborCountPolyWeightRadioButton);
    // Finds children by object name, so it must come after the last named widget has joined the
    // dialog. Coming last also means that the defaults set while building do not run the slots.
    QMetaObject::connectSlotsByName(this);
}

// Page 0. The neighbour rule and the weighting sit in two separate group boxes, so choosing one
// does not uncheck the other.
QWidget* CreateAdjacencySetDlg::BuildPointPage()
{
    auto* page = Named(new QWidget, "page");
    auto* layout = new QVBoxLayout(page);
    pointNeighborMethodGroupBox =
        Named(new QGroupBox(tr("Point adjacency methods"), page), "pointNeighborMethodGroupBox");
    auto* methods = new QGridLayout(pointNeighborMethodGroupBox);
    nearestNeighborRadioButton =
        Radio(tr("Nearest neighbor"), "nearestNeighborRadioButton", pointNeighborMethodGroupBox);
    nearestNeighborRadioButton->setChecked(true);
    neighborCountLabel = Named(new QLabel(tr("Neighbor count:"), pointNeighborMethodGroupBox), "neighborCountLabel");
    neighborCountSpinBox = Named(new QSpinBox(pointNeighborMethodGroupBox), "neighborCountSpinBox");
    // setValue clamps to this range too. It is set before the value because a fresh QSpinBox stops
    // at 99.
    neighborCountSpinBox->setRange(1, 100000);
    neighborCountSpinBox->setValue(5);
    rangeRadioButton = Radio(tr("Range"), "rangeRadioButton", pointNeighborMethodGroupBox);
    distanceLabel = Named(new QLabel(tr("Distance:"), pointNeighborMethodGroupBox), "distanceLabel");
    rangeLineEdit = Named(new QLineEdit(QStringLiteral("100"), pointNeighborMethodGroupBox), "rangeLineEdit");
    // Matches the checked nearest-neighbour button. The toggled slot that keeps these fields in
    // step is not connected yet, so the starting state is set by hand.
    distanceLabel->setEnabled(false);
    rangeLineEdit->setEnabled(false);
    methods->addWidget(nearestNeighborRadioButton, 0, 0);
    methods->addWidget(neighborCountLabel, 0, 1);
    methods->addWidget(neighborCountSpinBox, 0, 2);
    methods->addWidget(rangeRadioButton, 1, 0);
    methods->addWidget(distanceLabel, 1, 1);
    methods->addWidget(rangeLineEdit, 1, 2);
    layout->addWidget(pointNeighborMethodGroupBox);
    mPointIncludeEgoCheckBox = Named(new QCheckBox(tr("Include ego as neighbor"), page), "mPointIncludeEgoCheckBox");
    layout->addWidget(mPointIncludeEgoCheckBox);

    auto* weights = Named(new QGroupBox(tr("Neighbor weight method"), page), "pointWeightMethodGroupBox");
    auto* grid = new QGridLayout(weights);
    constantPointWeightRadioButton = Radio(tr("Constant"), "constantPointWeightRadioButton", weights);
    standPointWeightRadioButton = Radio(tr("Standardized by neighbor count"), "standPointWeightRadioButton", weights);
    standPointWeightRadioButton->setChecked(true);
    inverseRankDistancePointWeightRadioButton =
        Radio(tr("Inverse distance rank"), "inverseRankDistancePointWeightRadioButton", weights);
    inverseDistancePointWeightRadioButton =
        Radio(tr("Inverse distance:"), "inverseDistancePointWeightRadioButton", weights);
    invDistALineEdit = Named(new QLineEdit(QStringLiteral("1.0"), weights), "invDistALineEdit");
    invDistPLineEdit = Named(new QLineEdit(QStringLiteral("1.0"), weights), "invDistPLineEdit");
    // The terms a and p apply to the inverse-distance choice alone, and the preset choice is
    // standardised weights.
    invDistALineEdit->setEnabled(false);
    invDistPLineEdit->setEnabled(false);
    // Five columns: the first three buttons span the whole row, while the inverse-distance button
    // leaves columns 1 to 4 for its formula and, one row below, for a and p with their labels.
    grid->addWidget(constantPointWeightRadioButton, 0, 0, 1, 5);
    grid->addWidget(standPointWeightRadioButton, 1, 0, 1, 5);
    grid->addWidget(inverseRankDistancePointWeightRadioButton, 2, 0, 1, 5);
    grid->addWidget(inverseDistancePointWeightRadioButton, 3, 0);
    grid->addWidget(InverseDistanceFormula("label", weights), 3, 1, 1, 4);
    grid->addWidget(Named(new QLabel(tr("a:"), weights), "textLabel2_3"), 4, 1);
    grid->addWidget(invDistALineEdit, 4, 2);
    grid->addWidget(Named(new QLabel(tr("p:"), weights), "textLabel3"), 4, 3);
    grid->addWidget(invDistPLineEdit, 4, 4);
    layout->addWidget(weights);
    return page;
}

// Page 1. It has no distance fields; instead it offers two weightings based on shared borders that
// the other two pages lack.
QWidget* CreateAdjacencySetDlg::BuildPolygonPage()
{
    auto* page = Named(new QWidget, "page1");
    auto* layout = new QVBoxLayout(page);
    auto* settings = Named(new QGroupBox(tr("Polygon adjacency settings"), page), "polygonNeighborMethodGroupBox");
    auto* settingsLayout = new QVBoxLayout(settings);
    auto* criterion = Named(new QGroupBox(tr("Neighbor criterion"), settings), "groupBox_5");
    auto* criterionLayout = new QHBoxLayout(criterion);
    // Queen and rook have the inner criterion box as parent, which is also why the constructor
    // reaches the owner of mPolygonGroup through parentWidget.
    queenRadioButton = Radio(tr("Queen"), "queenRadioButton", criterion);
    queenRadioButton->setChecked(true);
    rookRadioButton = Radio(tr("Rook"), "rookRadioButton", criterion);
    criterionLayout->addWidget(queenRadioButton);
    criterionLayout->addWidget(rookRadioButton);
    settingsLayout->addWidget(criterion);
    auto* rings = new QHBoxLayout;
    rings->addWidget(Named(new QLabel(tr("Neighbor rings:"), settings), "textLabel5"));
    ringsSpinBox = Named(new QSpinBox(settings), "ringsSpinBox");
    // One ring is the least, so the singular wording in UpdateDefaultName covers the lowest value
    // and the plural covers 2 to 20.
    ringsSpinBox->setRange(1, 20);
    ringsSpinBox->setValue(1);
    rings->addWidget(ringsSpinBox);
    settingsLayout->addLayout(rings);
    layout->addWidget(settings);
    mPolyIncludeEgoCheckBox = Named(new QCheckBox(tr("Include ego as neighbor"), page), "mPolyIncludeEgoCheckBox");
    layout->addWidget(mPolyIncludeEgoCheckBox);

    auto* weights = Named(new QGroupBox(tr("Neighbor weight method"), page), "groupBox_6");
    auto* weightsLayout = new QVBoxLayout(weights);
    constantPolyWeightRadioButton = Radio(tr("Constant"), "constantPolyWeightRadioButton", weights);
    neighborCountPolyWeightRadioButton =
        Radio(tr("Standardized by neighbor count"), "neighborCountPolyWeightRadioButton", weights);
    neighborCountPolyWeightRadioButton->setChecked(true);
    borderLengthPolyWeightRadioButton =
        Radio(tr("Length of shared border"), "borderLengthPolyWeightRadioButton", weights);
    standLengthPolyWeightRadioButton =
        Radio(tr("Standardized by length of shared border"), "standLengthPolyWeightRadioButton", weights);
    for (QRadioButton* button : { constantPolyWeightRadioButton, neighborCountPolyWeightRadioButton,
                                  borderLengthPolyWeightRadioButton, standLengthPolyWeightRadioButton })
        weightsLayout->addWidget(button);
    layout->addWidget(weights);
    return page;
}

// Page 2. It mirrors the point page's weighting box, with widgets and object names of its own so
// that connectSlotsByName can tell the two pages apart.
QWidget* CreateAdjacencySetDlg::BuildRasterPage()
{
    auto* page = Named(new QWidget, "page2");
    auto* layout = new QVBoxLayout(page);
    auto* methods = Named(new QGroupBox(tr("Raster adjacency methods"), page), "rasterNeighborMethodGroupBox");
    auto* methodsLayout = new QGridLayout(methods);
    neighbor4RadioButton = Radio(tr("Rook neighbors (4)"), "neighbor4RadioButton", methods);
    neighbor4RadioButton->setChecked(true);
    neighbor8RadioButton = Radio(tr("Queen neighbors (8)"), "neighbor8RadioButton", methods);
    rasterRangeRadioButton = Radio(tr("Range"), "rasterRangeRadioButton", methods);
    rasterRangeLineEdit = Named(new QLineEdit(QStringLiteral("100"), methods), "rasterRangeLineEdit");
    // Agrees with the preset rook button; on_rasterRangeRadioButton_toggled takes over once the
    // slots are connected.
    rasterRangeLineEdit->setEnabled(false);
    methodsLayout->addWidget(neighbor4RadioButton, 0, 0, 1, 3);
    methodsLayout->addWidget(neighbor8RadioButton, 1, 0, 1, 3);
    methodsLayout->addWidget(rasterRangeRadioButton, 2, 0);
    methodsLayout->addWidget(Named(new QLabel(tr("Distance:"), methods), "textLabel2_2_2"), 2, 1);
    methodsLayout->addWidget(rasterRangeLineEdit, 2, 2);
    layout->addWidget(methods);
    mRasterIncludeEgoCheckBox = Named(new QCheckBox(tr("Include ego as neighbor"), page), "mRasterIncludeEgoCheckBox");
    layout->addWidget(mRasterIncludeEgoCheckBox);

    auto* weights = Named(new QGroupBox(tr("Neighbor weight method"), page), "rasterWeightMethodGroupBox");
    auto* grid = new QGridLayout(weights);
    constantRasterWeightRadioButton = Radio(tr("Constant"), "constantRasterWeightRadioButton", weights);
    standRasterWeightRadioButton = Radio(tr("Standardized by neighbor count"), "standRasterWeightRadioButton", weights);
    standRasterWeightRadioButton->setChecked(true);
    inverseRankDistanceRasterWeightRadioButton =
        Radio(tr("Inverse distance rank"), "inverseRankDistanceRasterWeightRadioButton", weights);
    inverseDistanceRasterWeightRadioButton =
        Radio(tr("Inverse distance:"), "inverseDistanceRasterWeightRadioButton", weights);
    rasterInvDistALineEdit = Named(new QLineEdit(QStringLiteral("1.0"), weights), "rasterInvDistALineEdit");
    rasterInvDistPLineEdit = Named(new QLineEdit(QStringLiteral("1.0"), weights), "rasterInvDistPLineEdit");
    rasterInvDistALineEdit->setEnabled(false);
    rasterInvDistPLineEdit->setEnabled(false);
    grid->addWidget(constantRasterWeightRadioButton, 0, 0, 1, 5);
    grid->addWidget(standRasterWeightRadioButton, 1, 0, 1, 5);
    grid->addWidget(inverseRankDistanceRasterWeightRadioButton, 2, 0, 1, 5);
    grid->addWidget(inverseDistanceRasterWeightRadioButton, 3, 0);
    // The formula label has a different object name from the one on the point page, which keeps a
    // lookup by name unambiguous.
    grid->addWidget(InverseDistanceFormula("label_2", weights), 3, 1, 1, 4);
    grid->addWidget(Named(new QLabel(tr("a:"), weights), "textLabel1_3"), 4, 1);
    grid->addWidget(rasterInvDistALineEdit, 4, 2);
    grid->addWidget(Named(new QLabel(tr("p:"), weights), "textLabel4_2"), 4, 3);
    grid->addWidget(rasterInvDistPLineEdit, 4, 4);
    layout->addWidget(weights);
    return page;
}

void CreateAdjacencySetDlg::AttachValidators()
{
    // An edited set takes its inverse-distance terms from the same fields: text that is no number
    // would be read as 0 and give every neighbour a weight of 0.
    const QList<QLineEdit*> fields { rangeLineEdit,    rasterRangeLineEdit,    invDistALineEdit,
                                     invDistPLineEdit, rasterInvDistALineEdit, rasterInvDistPLineEdit };
    // QLineEdit does not take ownership of a validator, so the field is passed as its parent and
    // deletes it. A validator limits typing but can let unfinished text stand, such as an empty
    // field, so a passed validator does not replace the checks made on OK.
    for (QLineEdit* field : fields)
        field->setValidator(new strictlyPositiveValidator(0.0, HUGE_VAL, 15, field));
}

// Loads a set into the page for its geography kind and makes it the one that OK will write to. A
// null set just clears mWeightSet and leaves the form as it stands.
void CreateAdjacencySetDlg::SetWeightSet(AdjacencySet* set)
{
    // Stored before any widget is filled: changing a spin box runs UpdateDefaultName, which reads
    // the geography kind from mWeightSet.
    mWeightSet = set;
    if (!set)
        return;
    if (MGeoData* geography = set->GetGeoData())
        geographyLineEdit->setText(geography->GetName());
    switch (set->GeoType()) {
    case AdjacencySet::PointGeography:
        adjacencyWidgetStack->setCurrentIndex(0);
        invDistPLineEdit->setEnabled(set->WeightType() == InverseDistanceWeights);
        invDistALineEdit->setEnabled(set->WeightType() == InverseDistanceWeights);
        // Count and range are both loaded whichever rule is in use, so a user who switches rules
        // sees the set's stored number. setValue emits valueChanged if the number differs from the
        // one shown, while setText does not emit textEdited.
        neighborCountSpinBox->setValue(set->NeighborCount());
        rangeLineEdit->setText(NumberText(set->Range()));
        if (set->NeighborType() == NearestNeighbors)
            nearestNeighborRadioButton->setChecked(true);
        else if (set->NeighborType() == RangeNeighbors)
            rangeRadioButton->setChecked(true);
        else
            VELT_FAIL("Invalid neighbor method");
        // Checking a button that is already checked emits no toggled signal, so the slot is called
        // directly. A nearest-neighbour set loaded into a fresh form is such a case.
        on_rangeRadioButton_toggled(rangeRadioButton->isChecked());
        mPointIncludeEgoCheckBox->setChecked(set->IncludeEgo());
        switch (set->WeightType()) {
        case ConstantWeights: constantPointWeightRadioButton->setChecked(true); break;
        case StandardizedWeights: standPointWeightRadioButton->setChecked(true); break;
        case InverseDistanceRankWeights: inverseRankDistancePointWeightRadioButton->setChecked(true); break;
        case InverseDistanceWeights:
            inverseDistancePointWeightRadioButton->setChecked(true);
            invDistPLineEdit->setText(NumberText(set->InverseDistancePower()));
            invDistALineEdit->setText(NumberText(set->InverseDistanceNumerator()));
            break;
        default: VELT_FAIL("Invalid weight type");
        }
        // Called directly for the same reason as the range slot: the fields for a and p must match
        // the button even when loading did not toggle it.
        on_inverseDistancePointWeightRadioButton_toggled(inverseDistancePointWeightRadioButton->isChecked());
        break;
    case AdjacencySet::PolygonGeography:
        adjacencyWidgetStack->setCurrentIndex(1);
        mPolyIncludeEgoCheckBox->setChecked(set->IncludeEgo());
        // Contiguity is the one neighbour rule the polygon page can show, so a polygon set with
        // another rule is rejected rather than displayed as queen or rook.
        if (set->NeighborType() != PolygonContiguity)
            VELT_FAIL("Invalid geography type");
        (set->QueenNeighbor() ? queenRadioButton : rookRadioButton)->setChecked(true);
        ringsSpinBox->setValue(set->RingCount());
        switch (set->WeightType()) {
        case ConstantWeights: constantPolyWeightRadioButton->setChecked(true); break;
        case StandardizedWeights: neighborCountPolyWeightRadioButton->setChecked(true); break;
        case BorderLengthWeights: borderLengthPolyWeightRadioButton->setChecked(true); break;
        case StandardizedBorderLengthWeights: standLengthPolyWeightRadioButton->setChecked(true); break;
        default: VELT_FAIL("Invalid weight type");
        }
        break;
    case AdjacencySet::RasterGeography:
        adjacencyWidgetStack->setCurrentIndex(2);
        rasterInvDistALineEdit->setEnabled(set->WeightType() == InverseDistanceWeights);
        rasterInvDistPLineEdit->setEnabled(set->WeightType() == InverseDistanceWeights);
        // The distance is loaded for a range set alone; for pixel neighbours the field keeps its
        // present text, initially 100.
        if (set->NeighborType() == RangeNeighbors) {
            rasterRangeRadioButton->setChecked(true);
            rasterRangeLineEdit->setText(NumberText(set->Range()));
        } else if (set->NeighborType() == RookPixels) {
            neighbor4RadioButton->setChecked(true);
        } else if (set->NeighborType() == QueenPixels) {
            neighbor8RadioButton->setChecked(true);
        }
        rasterRangeLineEdit->setEnabled(rasterRangeRadioButton->isChecked());
        mRasterIncludeEgoCheckBox->setChecked(set->IncludeEgo());
        switch (set->WeightType()) {
        case ConstantWeights: constantRasterWeightRadioButton->setChecked(true); break;
        case StandardizedWeights: standRasterWeightRadioButton->setChecked(true); break;
        case InverseDistanceRankWeights: inverseRankDistanceRasterWeightRadioButton->setChecked(true); break;
        case InverseDistanceWeights:
            inverseDistanceRasterWeightRadioButton->setChecked(true);
            rasterInvDistPLineEdit->setText(NumberText(set->InverseDistancePower()));
            rasterInvDistALineEdit->setText(NumberText(set->InverseDistanceNumerator()));
            break;
        default: VELT_FAIL("Invalid weight type");
        }
        on_inverseDistanceRasterWeightRadioButton_toggled(inverseDistanceRasterWeightRadioButton->isChecked());
        break;
    }
    // Filling the spin boxes proposed names along the way; the set's own name wins.
    nameLineEdit->setText(set->GetName());
    // Puts the cursor in the name field, since a typed name is what stops the automatic proposals.
    nameLineEdit->setFocus();
}

// Words a range name with the geography's own distance unit where its metadata has one. A unit of
// "Foot" and the text 500 give "Range neighbors (within 500 feet)"; without a unit it becomes
// "within 500 units".
QString CreateAdjacencySetDlg::RangeName(const QLineEdit* field) const
{
    const MMetaData& metaData = mGeography->GetMetaData();
    const QString tag = QStringLiteral("Distance unit");
    const QString unit = metaData.tagExists(tag) ? metaData.getData(tag).toString() : QString();
    // Compares the number and not the text, so "1" and "1.0" both take the singular form, which
    // prints a plain 1.
    const bool one = field->text().toDouble() == 1.0;
    if (unit.isEmpty())
        return one ? tr("Range neighbors (within 1 unit)") : tr("Range neighbors (within %1 units)").arg(field->text());
    const QString singular = unit.toLower();
    if (one)
        return tr("Range neighbors (within 1 %1)").arg(singular);
    // The tag is expected in the singular: "Meter" is lowered to "meter" and gets an s. Foot is
    // the one irregular plural handled.
    const QString plural = singular == QLatin1String("foot") ? QStringLiteral("feet") : singular + QLatin1Char('s');
    return tr("Range neighbors (within %1 %2)").arg(field->text(), plural);
}

// Adds a number to the base name while too many of the geography's sets carry the candidate. A new
// set accepts no match; an edited one accepts a single match and moves on from the second.
QString CreateAdjacencySetDlg::UniqueName(const QString& base) const
{
    const QList<QString> names = mGeography->GetSpatialWeightsNames();
    const int allowed = mNewSet ? 0 : 1;
    QString candidate = base;
    // n starts at 1 and is raised before use, so the first suffix is 2. For a new set, if "Queen
    // neighbors" and "Queen neighbors 2" are taken, the result is "Queen neighbors 3". The number
    // is put after base, not after the last candidate, so suffixes do not pile up.
    for (int n = 1; names.count(candidate) > allowed;)
        candidate = QStringLiteral("%1 %2").arg(base).arg(++n);
    return candidate;
}

// Builds a name from the current choices and replaces the name field without looking at
// mNameEdited; the slots that call it test the flag first. Queen with 2 rings gives "Queen
// neighbors (2 rings)", or the same with " 2" added if a new set finds that taken.
void CreateAdjacencySetDlg::UpdateDefaultName()
{
    // Without a set there is no geography kind to choose the wording by.
    if (!mWeightSet)
        return;
    QString base;
    const auto rings = [this](const QString& kind) {
        const int r = ringsSpinBox->value();
        return r == 1 ? tr("%1 neighbors (1 ring)").arg(kind) : tr("%1 neighbors (%2 rings)").arg(kind).arg(r);
    };
    switch (mWeightSet->GeoType()) {
    case AdjacencySet::PointGeography:
        base = nearestNeighborRadioButton->isChecked() ? tr("Nearest %1 neighbors").arg(neighborCountSpinBox->value())
                                                       : RangeName(rangeLineEdit);
        break;
    case AdjacencySet::PolygonGeography:
        base = queenRadioButton->isChecked() ? rings(tr("Queen")) : rings(tr("Rook"));
        break;
    // Handles rasters. The pixel rules have fixed names, so just the range rule needs its field.
    default:
        base = rasterRangeRadioButton->isChecked() ? RangeName(rasterRangeLineEdit)
               : neighbor4RadioButton->isChecked() ? tr("Rook neighbors (E-W-N-S)")
                                                   : tr("Queen neighbors");
        break;
    }
    // setText emits no textEdited, so a proposal does not count as typing and later choices can
    // still replace it.
    nameLineEdit->setText(UniqueName(base));
}

// The refusals come before the first write, so a false return leaves the set as it was. mWeightSet
// must not be null here.
bool CreateAdjacencySetDlg::UpdateWeightSet()
{
    const QString name = nameLineEdit->text();
    if (name.isEmpty()) {
        Warn(this, tr("You must specify a name for the spatial weight set"));
        return false;
    }
    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives; empty text reads as 0. The point page's range button stays unchecked
    // when another page is in use, so this does not hinder polygon or raster sets.
    if (rangeRadioButton->isChecked() && !(rangeLineEdit->text().toDouble() > 0.0)) {
        Warn(this, tr("The distance range must be greater than zero"));
        return false;
    }
    // The question is put for typed names alone, as automatic ones have already been through
    // UniqueName. Sharing a name is allowed once the user confirms.
    if (mNameEdited) {
        const int count = mGeography->GetSpatialWeightsNames().count(name);
        // An edited set that keeps its name is itself in the list, so one hit is expected and two
        // are needed to ask. For a new set, or a changed name, a single hit is enough. The message
        // box opens only when that count is reached, and Cancel is its default button.
        const bool ownName = !mNewSet && name == mWeightSet->GetName();
        if (count >= (ownName ? 2 : 1)
            && QMessageBox::information(this, tr("Duplicate name"),
                                        tr("The chosen name is already used by an existing spatial weight set.  "
                                           "Use anyways?"),
                                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel)
                   == QMessageBox::Cancel)
            return false;
    }
    if (mWeightSet->GetName() != name)
        mWeightSet->SetName(name, false);

    // The geography object decides which page is read. A vector dataset without Kestrels counts as
    // GeoNone, and for kinds other than points and polygons no choices are written, though the
    // name is still stored.
    if (auto* vector = dynamic_cast<MVectorData*>(mGeography)) {
        const GeoTypes kind = vector->GetKestrels() ? vector->GetKestrels()->GetGeographyType() : GeoNone;
        if (kind == GeoPoints)
            WritePointChoices();
        else if (kind == GeoPolygons)
            WritePolygonChoices();
    } else if (dynamic_cast<MRasterData*>(mGeography)) {
        WriteRasterChoices();
    }
    // Stored weights belong to the previous rule, so they are dropped even if nothing was changed.
    // The geography is told last, when the set already holds the new choices and no old weights.
    mWeightSet->ClearSpatialWeights();
    mGeography->SpatialWeightSetChanged(mWeightSet);
    return true;
}

// Counterpart of the point case in SetWeightSet: the two must map the same buttons to the same
// values, or an edited set would change on a plain OK.
void CreateAdjacencySetDlg::WritePointChoices()
{
    mWeightSet->SetIncludeEgo(mPointIncludeEgoCheckBox->isChecked());
    WriteDistanceWeights(*mWeightSet,
                         { constantPointWeightRadioButton, standPointWeightRadioButton,
                           inverseRankDistancePointWeightRadioButton, inverseDistancePointWeightRadioButton },
                         *invDistALineEdit, *invDistPLineEdit);
    // Just the number of the chosen rule is written; the set's other number stays as it was.
    if (nearestNeighborRadioButton->isChecked()) {
        mWeightSet->SetNeighborType(NearestNeighbors);
        mWeightSet->SetNeighborCount(neighborCountSpinBox->value());
    } else if (rangeRadioButton->isChecked()) {
        mWeightSet->SetNeighborType(RangeNeighbors);
        mWeightSet->SetRange(rangeLineEdit->text().toDouble());
    } else
        VELT_FAIL("Invalid weight set type");
}

// The button order follows the polygon case in SetWeightSet. The two border-length types are
// written here and nowhere else in the dialog, so a polygon set does not go through
// WriteDistanceWeights.
void CreateAdjacencySetDlg::WritePolygonChoices()
{
    mWeightSet->SetNeighborType(PolygonContiguity);
    mWeightSet->SetQueenNeighbor(queenRadioButton->isChecked());
    mWeightSet->SetRingCount(ringsSpinBox->value());
    mWeightSet->SetIncludeEgo(mPolyIncludeEgoCheckBox->isChecked());
    if (constantPolyWeightRadioButton->isChecked())
        mWeightSet->SetWeightType(ConstantWeights);
    else if (neighborCountPolyWeightRadioButton->isChecked())
        mWeightSet->SetWeightType(StandardizedWeights);
    else if (borderLengthPolyWeightRadioButton->isChecked())
        mWeightSet->SetWeightType(BorderLengthWeights);
    else if (standLengthPolyWeightRadioButton->isChecked())
        mWeightSet->SetWeightType(StandardizedBorderLengthWeights);
    else
        VELT_FAIL("Invalid weight type");
}

// Shares WriteDistanceWeights with the point page but passes the raster page's buttons and fields.
// The distance is stored for the range rule alone, since the rook and queen rules need none.
void CreateAdjacencySetDlg::WriteRasterChoices()
{
    mWeightSet->SetIncludeEgo(mRasterIncludeEgoCheckBox->isChecked());
    WriteDistanceWeights(*mWeightSet,
                         { constantRasterWeightRadioButton, standRasterWeightRadioButton,
                           inverseRankDistanceRasterWeightRadioButton, inverseDistanceRasterWeightRadioButton },
                         *rasterInvDistALineEdit, *rasterInvDistPLineEdit);
    if (neighbor4RadioButton->isChecked())
        mWeightSet->SetNeighborType(RookPixels);
    else if (neighbor8RadioButton->isChecked())
        mWeightSet->SetNeighborType(QueenPixels);
    else if (rasterRangeRadioButton->isChecked()) {
        mWeightSet->SetNeighborType(RangeNeighbors);
        mWeightSet->SetRange(rasterRangeLineEdit->text().toDouble());
    } else
        VELT_FAIL("Invalid weight set type");
}

// Runs the update inside ErrorReporting::RunCommand, with a phrase that says where an error arose,
// and closes the dialog on success alone.
void CreateAdjacencySetDlg::accept()
{
    // Starts as false and is captured by reference, so it turns true only if UpdateWeightSet runs
    // to its end and accepts the input. A refusal leaves the dialog open for correction.
    bool done = false;
    ErrorReporting::RunCommand(tr("in the adjacency set dialog"), [&] { done = UpdateWeightSet(); });
    if (done)
        QDialog::accept();
}

// Escape and the window's close button also arrive here through QDialog, so a new set is released
// on those ways out as well.
void CreateAdjacencySetDlg::reject()
{
    if (mNewSet) {
        // The pointer is cleared so that a caller reading mWeightSet after Cancel finds null and
        // not a deleted set. An edited set belongs to the geography and is left alone.
        delete mWeightSet;
        mWeightSet = nullptr;
    }
    QDialog::reject();
}

// textEdited is sent for the user's typing and not for setText, so neither loading a set nor
// proposing a name sets the flag. No code here resets it: after one keystroke the name is the
// user's.
void CreateAdjacencySetDlg::on_nameLineEdit_textEdited(const QString&) { mNameEdited = true; }

// Unlike textEdited, valueChanged also follows setValue in code, so this can run while
// SetWeightSet is loading; that method writes the set's own name at the end.
void CreateAdjacencySetDlg::on_neighborCountSpinBox_valueChanged(int)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

// Like the neighbour count, this can fire during loading as well as from the user, and the ring
// count is part of the proposed polygon name.
void CreateAdjacencySetDlg::on_ringsSpinBox_valueChanged(int)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

// Runs at every keystroke, so the proposed name follows the distance as it is typed, unfinished
// numbers included.
void CreateAdjacencySetDlg::on_rangeLineEdit_textEdited(const QString&)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

void CreateAdjacencySetDlg::on_rasterRangeLineEdit_textEdited(const QString&)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

// Rasters share the point page of the help, and so does a dialog without a set; polygons have a
// page of their own.
void CreateAdjacencySetDlg::on_helpButton_clicked()
{
    const bool polygons = mWeightSet && mWeightSet->GeoType() == AdjacencySet::PolygonGeography;
    HelpPages::OpenHelpPage(
        polygons ? "Data_Preparation/adj/Polygon_Weights.htm" : "Data_Preparation/adj/Point_adjacencies.htm", this);
}

// Acts at once and does not wait for OK, so Cancel does not bring the weights back. The neighbour
// rule and weighting stay as they are.
void CreateAdjacencySetDlg::on_clearWeightsButton_clicked()
{
    if (mWeightSet)
        mWeightSet->ClearSpatialWeights();
    // Greyed out after one use, as there is nothing further to clear.
    clearWeightsButton->setEnabled(false);
}

// The slots of this kind read the button itself and ignore the signal's argument, so the enabled
// state depends on the button alone, whoever calls them.
void CreateAdjacencySetDlg::on_rasterRangeRadioButton_toggled(bool)
{
    rasterRangeLineEdit->setEnabled(rasterRangeRadioButton->isChecked());
}

void CreateAdjacencySetDlg::on_inverseDistanceRasterWeightRadioButton_toggled(bool)
{
    const bool inverse = inverseDistanceRasterWeightRadioButton->isChecked();
    rasterInvDistPLineEdit->setEnabled(inverse);
    rasterInvDistALineEdit->setEnabled(inverse);
}

// The two point rules exclude each other, so watching the range button covers both: count and
// label are enabled exactly when distance and label are not.
void CreateAdjacencySetDlg::on_rangeRadioButton_toggled(bool)
{
    const bool range = rangeRadioButton->isChecked();
    neighborCountSpinBox->setEnabled(!range);
    neighborCountLabel->setEnabled(!range);
    rangeLineEdit->setEnabled(range);
    distanceLabel->setEnabled(range);
}

// Also called from SetWeightSet, after the weighting buttons have been set. Disabled fields keep
// their text, so a and p return unchanged when the user switches back.
void CreateAdjacencySetDlg::on_inverseDistancePointWeightRadioButton_toggled(bool)
{
    const bool inverse = inverseDistancePointWeightRadioButton->isChecked();
    invDistPLineEdit->setEnabled(inverse);
    invDistALineEdit->setEnabled(inverse);
}

// buttonClicked comes from user clicks and not from setChecked, so loading a set proposes nothing
// here. The clicked button is already checked when the signal arrives, so UpdateDefaultName sees
// the new rule.
void CreateAdjacencySetDlg::pointGroupButtonClicked(QAbstractButton*)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

// Switching between queen and rook renames the proposal, for instance from "Queen neighbors (1
// ring)" to "Rook neighbors (1 ring)".
void CreateAdjacencySetDlg::polygonGroupButtonClicked(QAbstractButton*)
{
    if (!mNameEdited)
        UpdateDefaultName();
}

// Handles the name alone; enabling the distance field is left to
// on_rasterRangeRadioButton_toggled.
void CreateAdjacencySetDlg::rasterGroupButtonClicked(QAbstractButton*)
{
    if (!mNameEdited)
        UpdateDefaultName();
}
