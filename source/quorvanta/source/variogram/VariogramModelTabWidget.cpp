/*
 * Translates between one VariogramBasicModel and the fields of a tab. SetBasicModel fills the
 * fields and GetBasicModel reads them back, with the angle in radians on the model's side and in
 * degrees on the screen. A user's edit runs a slot that corrects the field where needed and ends
 * in Changed, which passes the tab's index to the owner; the owner then calls GetBasicModel.
 * Filling the fields from code uses calls that do not set off these slots, so it stays silent.
 */
#include "variogram/VariogramModelTabWidget.h"

#include "MDatum.h"
#include "variogram/TextWidth.h"
#include "variogram/VariogramModelParametersWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Text that is no number reads as 0.
double Value(const QLineEdit* field) { return field->text().trimmed().toDouble(); }

QLineEdit* ZeroField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(QStringLiteral("0.0"), parent);
    field->setObjectName(QLatin1String(name));
    // The numbers are written to at most ten characters.
    TextWidth::AtLeast(field, QStringLiteral("-8.8888E-8"));
    return field;
}

} // namespace

// The tab starts without an owner; until mParametersWidget is set, Changed does nothing. The types
// are filled in before the labels, which depend on the selected type.
VariogramModelTabWidget::VariogramModelTabWidget(int tabIndex, bool powerAllowed)
    : QWidget(nullptr), mTabIndex(tabIndex), mPowerModelAllowed(powerAllowed)
{
    resize(255, 240);
    mModelTypeLabel = new QLabel(tr("Type:"), this);
    mModelTypeCombo = new QComboBox(this);
    mModelTypeCombo->setObjectName(QStringLiteral("mModelTypeCombo"));
    mSillOrSlopeLabel = new QLabel(tr("Sill:"), this);
    mSillOrSlopeLineEdit = ZeroField(this, "mSillOrSlopeLineEdit");
    mEllipseGroupBox = new QGroupBox(tr("Ellipse parameters"), this);
    mAngleLabel = new QLabel(tr("Angle:"), mEllipseGroupBox);
    mAngleLineEdit = ZeroField(mEllipseGroupBox, "mAngleLineEdit");
    mMinRangeOrExponentLabel = new QLabel(tr("Min range:"), mEllipseGroupBox);
    mMinRangeOrExponentLineEdit = ZeroField(mEllipseGroupBox, "mMinRangeOrExponentLineEdit");
    mMaxRangeOrExponentLabel = new QLabel(tr("Max range:"), mEllipseGroupBox);
    mMaxRangeOrExponentLineEdit = ZeroField(mEllipseGroupBox, "mMaxRangeOrExponentLineEdit");

    auto* rows = new QGridLayout(this);
    rows->addWidget(mModelTypeLabel, 0, 0);
    rows->addWidget(mModelTypeCombo, 0, 1);
    rows->addWidget(mSillOrSlopeLabel, 1, 0);
    rows->addWidget(mSillOrSlopeLineEdit, 1, 1);
    rows->addWidget(mEllipseGroupBox, 2, 0, 1, 2);
    auto* ellipse = new QGridLayout(mEllipseGroupBox);
    ellipse->addWidget(mAngleLabel, 0, 0);
    ellipse->addWidget(mAngleLineEdit, 0, 1);
    ellipse->addWidget(mMinRangeOrExponentLabel, 1, 0);
    ellipse->addWidget(mMinRangeOrExponentLineEdit, 1, 1);
    ellipse->addWidget(mMaxRangeOrExponentLabel, 2, 0);
    ellipse->addWidget(mMaxRangeOrExponentLineEdit, 2, 1);
    rows->setRowStretch(3, 1);

    FillTypes();
    mModelTypeCombo->setCurrentIndex(0);
    SetLabels(SelectedType());

    // activated comes from a user's choice only, unlike currentIndexChanged, so SetBasicModel and
    // SetPowerAllowed can move the selection without running the slot.
    connect(mModelTypeCombo, QOverload<int>::of(&QComboBox::activated), this,
            &VariogramModelTabWidget::on_mModelTypeCombo_activated);
    connect(mSillOrSlopeLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelTabWidget::on_mSillOrSlopeLineEdit_editingFinished);
    connect(mAngleLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelTabWidget::on_mAngleLineEdit_editingFinished);
    connect(mMinRangeOrExponentLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelTabWidget::on_mMinRangeOrExponentLineEdit_editingFinished);
    connect(mMaxRangeOrExponentLineEdit, &QLineEdit::editingFinished, this,
            &VariogramModelTabWidget::on_mMaxRangeOrExponentLineEdit_editingFinished);
}

// A field losing its focus while the widget goes would report an edit to a half-destroyed widget.
VariogramModelTabWidget::~VariogramModelTabWidget()
{
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// The type code travels as the item's data, so the order of the list need not follow the enum.
// Power comes last: the four types before it keep their positions whether it is offered or not,
// which SetPowerAllowed relies on.
void VariogramModelTabWidget::FillTypes()
{
    mModelTypeCombo->clear();
    mModelTypeCombo->addItem(tr("Spherical"), int(VariogramBasicModel::Spherical));
    mModelTypeCombo->addItem(tr("Exponential"), int(VariogramBasicModel::Exponential));
    mModelTypeCombo->addItem(tr("Gaussian"), int(VariogramBasicModel::Gaussian));
    mModelTypeCombo->addItem(tr("Cubic"), int(VariogramBasicModel::Cubic));
    if (mPowerModelAllowed)
        mModelTypeCombo->addItem(tr("Power"), int(VariogramBasicModel::Power));
}

int VariogramModelTabWidget::SelectedType() const { return mModelTypeCombo->currentData().toInt(); }

// The same fields serve all types; for a power structure only the captions change.
void VariogramModelTabWidget::SetLabels(int type)
{
    const bool power = type == VariogramBasicModel::Power;
    mSillOrSlopeLabel->setText(power ? tr("Power:") : tr("Sill:"));
    mMinRangeOrExponentLabel->setText(power ? tr("Min slope:") : tr("Min range:"));
    mMaxRangeOrExponentLabel->setText(power ? tr("Max slope:") : tr("Max range:"));
}

// The fields are read as they stand, also when the user has not finished editing one, so the
// limits are applied here as well as in the slots. An angle of 90 becomes 1.5708 radians; for a
// power structure a minimum of -0.5 becomes 0 and a maximum of 3 becomes 2.
VariogramBasicModel VariogramModelTabWidget::GetBasicModel() const
{
    VariogramBasicModel model;
    model.type = VariogramBasicModel::ModelType(SelectedType());
    model.contribution = std::max(Value(mSillOrSlopeLineEdit), 0.0);
    model.azimuth = Value(mAngleLineEdit) * M_PI / 180.0;
    model.minimumRange = Value(mMinRangeOrExponentLineEdit);
    model.maximumRange = Value(mMaxRangeOrExponentLineEdit);
    if (model.type == VariogramBasicModel::Power) {
        model.minimumRange = std::max(model.minimumRange, 0.0);
        model.maximumRange = std::min(model.maximumRange, 2.0);
    }
    return model;
}

void VariogramModelTabWidget::SetBasicModel(const VariogramBasicModel& model)
{
    // findData gives -1 for a type the list lacks, such as power when it is not allowed; the first
    // type is then selected.
    const int position = mModelTypeCombo->findData(int(model.type));
    mModelTypeCombo->setCurrentIndex(position >= 0 ? position : 0);
    SetLabels(model.type);
    mSillOrSlopeLineEdit->setText(FormatNumberToWidth(model.contribution, 10));
    mAngleLineEdit->setText(FormatNumberToWidth(model.azimuth * 180.0 / M_PI, 10));
    mMinRangeOrExponentLineEdit->setText(FormatNumberToWidth(model.minimumRange, 10));
    mMaxRangeOrExponentLineEdit->setText(FormatNumberToWidth(model.maximumRange, 10));
}

// The position has to be read before FillTypes clears the list. Power stands at position 4: once
// it is gone the list has 4 entries, 4 < 4 fails, and the tab goes to the first type. Cubic at
// position 3 stays selected and the owner hears nothing.
void VariogramModelTabWidget::SetPowerAllowed(bool allowed)
{
    mPowerModelAllowed = allowed;
    const int position = mModelTypeCombo->currentIndex();
    FillTypes();
    if (position >= 0 && position < mModelTypeCombo->count()) {
        mModelTypeCombo->setCurrentIndex(position);
        SetLabels(SelectedType());
        return;
    }
    mModelTypeCombo->setCurrentIndex(0);
    SetLabels(SelectedType());
    Changed();
}

void VariogramModelTabWidget::Changed()
{
    if (mParametersWidget)
        mParametersWidget->BasicModelChanged(mTabIndex);
}

void VariogramModelTabWidget::on_mModelTypeCombo_activated(int index)
{
    SetLabels(mModelTypeCombo->itemData(index).toInt());
    Changed();
}

void VariogramModelTabWidget::on_mSillOrSlopeLineEdit_editingFinished()
{
    // GetBasicModel would raise a negative value to 0 anyway; the field is rewritten so that it
    // shows the number the model gets.
    if (Value(mSillOrSlopeLineEdit) < 0.0)
        mSillOrSlopeLineEdit->setText(QStringLiteral("0.0"));
    Changed();
}

void VariogramModelTabWidget::on_mAngleLineEdit_editingFinished() { Changed(); }

void VariogramModelTabWidget::on_mMinRangeOrExponentLineEdit_editingFinished()
{
    if (SelectedType() == VariogramBasicModel::Power && Value(mMinRangeOrExponentLineEdit) < 0.0)
        mMinRangeOrExponentLineEdit->setText(QStringLiteral("0.0"));
    Changed();
}

void VariogramModelTabWidget::on_mMaxRangeOrExponentLineEdit_editingFinished()
{
    // A typed 2.5 is shown as 2.0 for a power structure; a range of another type may be larger
    // than 2.
    if (SelectedType() == VariogramBasicModel::Power && Value(mMaxRangeOrExponentLineEdit) > 2.0)
        mMaxRangeOrExponentLineEdit->setText(QStringLiteral("2.0"));
    Changed();
}
