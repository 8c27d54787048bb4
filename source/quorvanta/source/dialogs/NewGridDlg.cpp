/*
 * Collects the settings for a new grid and hands them to GridGeographyBuilder, which does the
 * building. The base class MatchingGridDlg supplies the name and size fields; the constructor adds
 * a mask row to them and then calls Start(). ApplySizeRules replaces the base rules when the
 * parent is a raster, and Create packs the state of the widgets into one Choice.
 */
#include "dialogs/NewGridDlg.h"

#include "MGeoData.h"
#include "geography/GridGeographyBuilder.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const MatchingGridDlg::Texts kTexts {
    "Create new grid geography",
    "NewGridDlgBase",
    "Grid geography name:",
    "Grid geography",
    "Grid columns:",
    "Grid cell width:",
    "Grid cell width (unit: %1):",
    " grid",
    "Data_Preparation/new/Create_New_Grid.htm",
    "in the create-grid dialog",
    "There is insufficient memory to create a grid of this size",
};

bool IsRaster(const MGeoData* geography) { return geography->GetProperties().geoType == GeoProps::Raster; }

} // namespace

NewGridDlg::NewGridDlg(const QMap<int, MGeoData*>& geographies, int preselectedId)
    : MatchingGridDlg(kTexts, geographies.values(), preselectedId), mGeographies(geographies)
{
    maskCheckBox = new QCheckBox(tr("Mask with polygon geography"));
    maskCheckBox->setObjectName(QStringLiteral("maskCheckBox"));
    maskLabel = new QLabel(tr("Mask geography:"));
    maskLabel->setObjectName(QStringLiteral("textLabel1_2"));
    maskLabel->setEnabled(false);
    maskGeoCombo = new QComboBox;
    maskGeoCombo->setObjectName(QStringLiteral("maskGeoCombo"));
    maskGeoCombo->setEnabled(false);
    auto* maskRow = new QHBoxLayout;
    maskRow->addSpacing(20);
    maskRow->addWidget(maskLabel);
    maskRow->addWidget(maskGeoCombo, 1);
    ExtraRows()->addWidget(maskCheckBox);
    ExtraRows()->addLayout(maskRow);
    connect(maskCheckBox, &QCheckBox::toggled, maskLabel, &QWidget::setEnabled);
    connect(maskCheckBox, &QCheckBox::toggled, maskGeoCombo, &QWidget::setEnabled);

    // Each entry carries its geography's id as item data, and Create looks the mask up by that id,
    // so two geographies of the same name stay distinct.
    for (MGeoData* geography : geographies)
        if (geography && geography->GetProperties().geoType == GeoProps::Polygons)
            maskGeoCombo->addItem(geography->GetName(), geography->GetId());
    // With no polygon geography the box is locked unchecked, so Create leaves the mask unset.
    if (maskGeoCombo->count() == 0) {
        maskCheckBox->setChecked(false);
        maskCheckBox->setEnabled(false);
    }
    // A virtual call made inside the base constructor would not reach the overrides of this class,
    // so Start() is called from this body, once the mask widgets exist.
    Start();
}

void NewGridDlg::ApplySizeRules(MGeoData* parent, bool constructing)
{
    if (!IsRaster(parent)) {
        MatchingGridDlg::ApplySizeRules(parent, constructing);
        return;
    }
    const GeoProps props = parent->GetProperties();
    SetColumns(props.columns);
    SetWidthText(QString::number(props.pixelWidth, 'g', 6));
    // Create derives byWidth from this button, so the exact column count is what gets chosen; the
    // width text is rounded to six significant digits, as in 0.123456789 shown as 0.123457.
    columnRadioButton->setChecked(true);
    columnsSpinBox->setEnabled(false);
    widthLineEdit->setEnabled(false);
    columnRadioButton->setEnabled(false);
    widthRadioButton->setEnabled(false);
}

bool NewGridDlg::Create()
{
    GridGeographyBuilder::Choice choice;
    choice.parent = CurrentParent();
    if (!choice.parent)
        return false;
    // An id that is not in the map yields null, and so does a geography that is not an
    // MGeoVectorData.
    if (maskCheckBox->isChecked())
        choice.mask = qobject_cast<MGeoVectorData*>(mGeographies.value(maskGeoCombo->currentData().toInt()));
    choice.name = nameLineEdit->text();
    choice.byWidth = !columnRadioButton->isChecked();
    choice.columns = columnsSpinBox->value();
    choice.width = widthLineEdit->text().toDouble();
    // The builder's result counts as success from 0 upwards; a negative one is reported as
    // failure.
    return GridGeographyBuilder::Create(choice) >= 0;
}
