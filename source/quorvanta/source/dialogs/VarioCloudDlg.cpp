/*
 * Lets the user pick a geography, one of its numeric datasets and the pair settings for a
 * variogram cloud, and offers them through getters. The constructor lists the usable geographies
 * and then calls the geography handler itself, which fills every field that depends on the
 * geography. Choosing another geography runs the same handler and so resets the dataset and the
 * range. mGeography and mDataset hold the current choice, with -1 for no dataset, and
 * UpdateOKButton has to follow each change to them. The number of objects is tested only in
 * accept.
 */
#include "dialogs/VarioCloudDlg.h"

#include "ApplicationNames.h"
#include "Kestrels.h"
#include "MDataSource.h"
#include "MVectorDataSource.h"
#include "DialogButtonRow.h"
#include "base/DirectionWindowFields.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Geographies above this many objects would pair beyond what the cloud's indices hold.
constexpr unsigned kObjectLimit = 65536;

// Serves the bandwidth as well as the two angles. The minimum is 0 in each case, which the
// bandwidth's special text depends on.
QDoubleSpinBox* AngleBox(double maximum, double step)
{
    auto* box = new QDoubleSpinBox;
    box->setRange(0, maximum);
    box->setSingleStep(step);
    box->setDecimals(2);
    return box;
}

} // namespace

VarioCloudDlg::VarioCloudDlg(const QMap<int, MGeoVectorData*>& geographies, DataId dataset)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mDataset(int(dataset))
{
    setObjectName(QStringLiteral("VarioCloudDlgBase"));
    setWindowTitle(tr("Variogram cloud parameters"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(400, 289);
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    mGeoComboBox = new QComboBox;
    mGeoComboBox->setObjectName(QStringLiteral("mGeoComboBox"));
    form->addRow(tr("Geography:"), mGeoComboBox);
    mDatasetComboBox = new QComboBox;
    mDatasetComboBox->setObjectName(QStringLiteral("mDatasetComboBox"));
    form->addRow(tr("Dataset:"), mDatasetComboBox);
    rangeLabel = new QLabel(tr("Range:"));
    rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    mRangeLineEdit = new QLineEdit;
    mRangeLineEdit->setObjectName(QStringLiteral("mRangeLineEdit"));
    form->addRow(rangeLabel, mRangeLineEdit);
    layout->addLayout(form);
    mAnisotropicCheckBox = new QCheckBox(tr("Anisotropic"));
    mAnisotropicCheckBox->setObjectName(QStringLiteral("mAnisotropicCheckBox"));
    layout->addWidget(mAnisotropicCheckBox);
    auto* group = new QGroupBox;
    group->setObjectName(QStringLiteral("groupBox"));
    auto* directions = new QFormLayout(group);
    directions->setContentsMargins(20, 6, 6, 6);
    mAngleSpinBox = AngleBox(180, 10);
    mAngleSpinBox->setObjectName(QStringLiteral("mAngleSpinBox"));
    directions->addRow(tr("Angle (degrees CCW from X axis):"), mAngleSpinBox);
    mToleranceSpinBox = AngleBox(90, 5);
    mToleranceSpinBox->setObjectName(QStringLiteral("mToleranceSpinBox"));
    directions->addRow(tr("Angle tolerance (degrees):"), mToleranceSpinBox);
    mBandwidthLabel = new QLabel(tr("Bandwidth (units):"));
    mBandwidthLabel->setObjectName(QStringLiteral("mBandwidthLabel"));
    mBandwidthSpinBox = AngleBox(1000000000, 1000);
    mBandwidthSpinBox->setObjectName(QStringLiteral("mBandwidthSpinBox"));
    // Qt shows this text in place of the number when the box is at its minimum, so 0 reads as no
    // maximum while GetBandwidth still returns 0.
    mBandwidthSpinBox->setSpecialValueText(tr("no maximum"));
    directions->addRow(mBandwidthLabel, mBandwidthSpinBox);
    layout->addWidget(group);
    layout->addStretch();
    const DialogButtonRow buttons(layout, tr("OK"), tr("Cancel"));
    OKButton = buttons.ok;
    OKButton->setObjectName(QStringLiteral("OKButton"));
    buttons.cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons.help->setObjectName(QStringLiteral("helpButton"));

    // mDataset still holds the caller's dataset here. The geography handler called below
    // overwrites it, so the lookup has to come first.
    MGeoVectorData* initial = nullptr;
    if (mDataset != -1)
        initial = geographies.value(dataset.GeoId(), nullptr);
    int position = 0;
    // mGeographies and the combo box grow together, so an index in one is valid in the other.
    // position is taken before the append: with two geographies already listed, the initial one
    // gets index 2. Null entries, those without Kestrels and those of other types are skipped; if
    // the initial one is among them, position stays 0.
    for (MGeoVectorData* geography : geographies) {
        const Kestrels* store = geography ? geography->GetKestrels() : nullptr;
        if (!store || (store->GetGeographyType() != GeoPoints && store->GetGeographyType() != GeoPolygons))
            continue;
        if (geography == initial)
            position = mGeographies.size();
        mGeographies.append(geography);
        mGeoComboBox->addItem(geography->GetName());
    }
    // The activated signal comes only from a choice by the user, so the handler is called directly
    // to fill the form.
    if (!mGeographies.isEmpty())
        on_mGeoComboBox_activated(position);
    // The handler has just chosen the first numeric dataset, so the one asked for is put back
    // here. If it is not in the list, for instance because it is not numeric, the first one stays.
    const int found = mDatasetComboBox->findData(int(dataset));
    if (mDataset != -1 && found >= 0) {
        mDatasetComboBox->setCurrentIndex(found);
        mDataset = int(dataset);
    }
    // A tolerance of 90 to either side of the angle spans 180 degrees, enough for a line of any
    // direction.
    mAngleSpinBox->setValue(0);
    mToleranceSpinBox->setValue(90);
    mBandwidthSpinBox->setValue(0);
    // The slot ignores its argument and reads the check box, which is still unchecked. The call
    // brings the three direction boxes into line with that state.
    on_mAnisotropicCheckBox_toggled(false);
    UpdateOKButton();

    connect(mGeoComboBox, qOverload<int>(&QComboBox::activated), this, &VarioCloudDlg::on_mGeoComboBox_activated);
    connect(mDatasetComboBox, qOverload<int>(&QComboBox::activated), this,
            &VarioCloudDlg::on_mDatasetComboBox_activated);
    connect(mAnisotropicCheckBox, &QCheckBox::toggled, this, &VarioCloudDlg::on_mAnisotropicCheckBox_toggled);
    connect(OKButton, &QPushButton::clicked, this, &VarioCloudDlg::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons.help, &QPushButton::clicked, this, &VarioCloudDlg::on_helpButton_clicked);
}

// Solves pi * r * r * objects / (width * height) = 300 for r. A 1000 by 1000 area with 1200
// objects gives about 282. With 100 objects the radius would be about 977, so half the diagonal,
// about 707, is returned. Zero objects are handled first because they would divide by zero.
double VarioCloudDlg::DefaultRange(double width, double height, unsigned objects)
{
    const double diagonal = std::sqrt(width * width + height * height);
    if (objects == 0)
        return diagonal / 2;
    return std::min(std::sqrt(300.0 * width * height / (objects * 3.141592653589793)), diagonal / 2);
}

// Points on one horizontal or vertical line have a height or width of 0 and fail. Without a
// geography the answer is false too.
bool VarioCloudDlg::HasExtent() const
{
    if (!mGeography)
        return false;
    const QRectF bounds = mGeography->GetProperties().bounds;
    return bounds.width() != 0 && bounds.height() != 0;
}

// mGeography has to be set before HasExtent, which reads it. A geography without extent still
// fills the form after the warning, and only the OK button stays disabled. An index outside the
// list changes nothing.
void VarioCloudDlg::on_mGeoComboBox_activated(int index)
{
    if (index < 0 || index >= mGeographies.size())
        return;
    mGeoComboBox->setCurrentIndex(index);
    MGeoVectorData* geography = mGeographies.at(index);
    mGeography = geography;
    if (!HasExtent() && ProgramServices::warningBox)
        ProgramServices::warningBox(applicationName, tr("This geography has zero-width or zero-height bounds.  A "
                                                        "variogram cloud cannot be generated from it"));
    mDatasetComboBox->clear();
    const MDataSource* source = geography->GetDataSource();
    // Without a source the loop runs over an empty list, so source is used only when it exists.
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>())
        if (geography->IsNumeric(id))
            mDatasetComboBox->addItem(source->GetDisplayName(id), int(id));
    // The placeholder carries -1, which UpdateOKButton takes as no dataset, and it makes sure that
    // item 0 exists for the line below.
    if (mDatasetComboBox->count() == 0)
        mDatasetComboBox->addItem(tr("(no numeric datasets available)"), -1);
    mDataset = mDatasetComboBox->itemData(0).toInt();
    QString unit;
    if (geography->GetDistanceUnit(unit) && !unit.isEmpty())
        mBandwidthLabel->setText(tr("Bandwidth (Units: %1):").arg(unit));
    else
        mBandwidthLabel->setText(tr("Bandwidth:"));
    const QRectF bounds = geography->GetProperties().bounds;
    const double diagonal = std::sqrt(bounds.width() * bounds.width() + bounds.height() * bounds.height());
    auto* validator = new QDoubleValidator(0, diagonal, 15, mRangeLineEdit);
    // The C locale expects a decimal point whatever the user's language, which matches the text
    // QString::number writes into the field below.
    validator->setLocale(QLocale::c());
    // A line edit does not own its validator, so the old ones would pile up as children with each
    // change of geography. On the first call the pointer is null and the delete does nothing.
    delete mRangeLineEdit->validator();
    mRangeLineEdit->setValidator(validator);
    rangeLabel->setText(tr("Range (max: %1):").arg(QString::asprintf("%f", diagonal)));
    const double range = DefaultRange(bounds.width(), bounds.height(), geography->GetObjectCount());
    mRangeLineEdit->setText(QString::number(range, 'g', 6));
    UpdateOKButton();
}

void VarioCloudDlg::on_mDatasetComboBox_activated(int index)
{
    mDataset = mDatasetComboBox->itemData(index).toInt();
    UpdateOKButton();
}

void VarioCloudDlg::on_helpButton_clicked() { HelpPages::OpenHelpPage("interface/Views/Variogram_Cloud.htm", this); }

void VarioCloudDlg::on_mAnisotropicCheckBox_toggled(bool)
{
    DirectionWindowFields::Apply(mAnisotropicCheckBox->isChecked(), mAngleSpinBox, mToleranceSpinBox,
                                 mBandwidthSpinBox);
}

void VarioCloudDlg::UpdateOKButton()
{
    OKButton->setEnabled(mGeography && HasExtent() && !mGeographies.isEmpty() && mDataset != -1);
}

// A geography with too many objects leaves OK enabled and is refused only when it is pressed, with
// the dialog kept open. One without a vector data source is refused in the same way. If no
// warningBox is set, the refusal is silent.
void VarioCloudDlg::accept()
{
    auto* vector = qobject_cast<MGeoVectorData*>(mGeography);
    const MVectorDataSource* source = vector ? vector->GetVectorDataSource() : nullptr;
    if (source && source->GetObjectCount() < kObjectLimit) {
        QDialog::accept();
        return;
    }
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(applicationName, tr("Sorry, the geography can't contain more than 65536 points"));
}

QString VarioCloudDlg::GetRange() const { return mRangeLineEdit->text(); }
double VarioCloudDlg::GetAngle() const { return mAngleSpinBox->value(); }
double VarioCloudDlg::GetTolerance() const { return mToleranceSpinBox->value(); }
double VarioCloudDlg::GetBandwidth() const { return mBandwidthSpinBox->value(); }
