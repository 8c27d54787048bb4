#include "layerproperties/SetClassAttributesDlg.h"

#include "layerproperties/LayerPropertiesHelpers.h"
#include "schemes/PointSymbols.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SetClassAttributesDlg::SetClassAttributesDlg(const QColor& color, int pattern, QWidget* parent)
    : QDialog(parent), mForm(Fill), mColor(color)
{
    VELT_ASSERT_MSG(pattern >= 0 && pattern <= 14, "Invalid brush pattern");
    setObjectName(QStringLiteral("SetClassAttributesDlg"));
    setWindowTitle(tr("Class attributes"));
    auto* layout = new QVBoxLayout(this);
    AddColorRow(layout);
    mNoFillColorCheckBox = new QCheckBox(tr("None"), this);
    mNoFillColorCheckBox->setObjectName(QStringLiteral("mNoFillColorCheckBox"));
    mNoFillColorCheckBox->setChecked(!color.isValid());
    layout->addWidget(mNoFillColorCheckBox);
    mStyleCombo = new QComboBox(this);
    mStyleCombo->setObjectName(QStringLiteral("mPatternCombo"));
    mStyleCombo->setIconSize(QSize(100, 16));
    mStyleCombo->addItem(tr("Transparent"));
    for (int p = 1; p <= 14; ++p)
        mStyleCombo->addItem(MakePatternIcon(p), QString());
    mStyleCombo->setCurrentIndex(pattern);
    layout->addWidget(mStyleCombo);
    BuildButtons(layout);
}

SetClassAttributesDlg::SetClassAttributesDlg(const QColor& color, int lineStyle, QWidget* parent, Form)
    : QDialog(parent), mForm(Line), mColor(color)
{
    VELT_ASSERT_MSG(lineStyle >= 0 && lineStyle <= 5, "Invalid line style");
    setObjectName(QStringLiteral("SetClassAttributesDlg"));
    setWindowTitle(tr("Class attributes"));
    auto* layout = new QVBoxLayout(this);
    AddColorRow(layout);
    mStyleCombo = new QComboBox(this);
    mStyleCombo->setObjectName(QStringLiteral("mLineStyleCombo"));
    mStyleCombo->setIconSize(QSize(100, 16));
    mStyleCombo->addItem(tr("Transparent"));
    for (int s = 1; s <= 5; ++s)
        mStyleCombo->addItem(MakeLineStyleIcon(s), QString());
    mStyleCombo->setCurrentIndex(lineStyle);
    layout->addWidget(mStyleCombo);
    BuildButtons(layout);
}

SetClassAttributesDlg::SetClassAttributesDlg(int symbol, QWidget* parent) : QDialog(parent), mForm(Symbol)
{
    setObjectName(QStringLiteral("SetClassAttributesDlg"));
    setWindowTitle(tr("Class attributes"));
    auto* layout = new QVBoxLayout(this);
    mStyleCombo = new QComboBox(this);
    mStyleCombo->setObjectName(QStringLiteral("mSymbolCombo"));
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    for (int i = 0; i < ids.size(); ++i)
        mStyleCombo->addItem(QIcon(pixmaps.value(i)), names.value(i), ids[i]);
    mStyleCombo->setCurrentIndex(std::max(0, ids.indexOf(symbol)));
    layout->addWidget(mStyleCombo);
    BuildButtons(layout);
}

void SetClassAttributesDlg::AddColorRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Color:"), this));
    mColorButton = new QPushButton(this);
    mColorButton->setObjectName(QStringLiteral("mColorButton"));
    mColorButton->setIconSize(QSize(40, 20));
    connect(mColorButton, &QPushButton::clicked, this, &SetClassAttributesDlg::PickColor);
    row->addWidget(mColorButton);
    layout->addLayout(row);
    ShowColor();
}

void SetClassAttributesDlg::BuildButtons(QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void SetClassAttributesDlg::ShowColor()
{
    QPixmap swatch(40, 20);
    swatch.fill(mColor.isValid() ? mColor : QColor(Qt::white));
    mColorButton->setIcon(QIcon(swatch));
}

void SetClassAttributesDlg::PickColor()
{
    const QColor picked = QColorDialog::getColor(mColor.isValid() ? mColor : QColor(Qt::white), this);
    if (!picked.isValid())
        return;
    mColor = picked;
    if (mNoFillColorCheckBox)
        mNoFillColorCheckBox->setChecked(false);
    ShowColor();
}

int SetClassAttributesDlg::GetPattern() const { return mForm == Fill ? mStyleCombo->currentIndex() : 1; }

int SetClassAttributesDlg::GetLineStyle() const { return mForm == Line ? mStyleCombo->currentIndex() : 1; }

bool SetClassAttributesDlg::IsTransparent() const
{
    if (mForm == Fill)
        return mNoFillColorCheckBox->isChecked() || !mColor.isValid();
    return mForm == Line && mStyleCombo->currentIndex() == 0;
}

int SetClassAttributesDlg::GetSymbol() const
{
    return mForm == Symbol ? mStyleCombo->currentData(Qt::UserRole).toInt() : 0;
}
