/*
 * Asks for the name and type of a dataset to be converted, offering the two types that differ from
 * its present one. SetDataType must come first: it stores the source type, from which the button
 * texts, the result of GetNewDataType and the use of the decimal places all follow. The caller
 * reads the entries through the getters after the dialog closes; nothing is converted here.
 */
#include "dialogs/ConvertDataSetDlg.h"

#include "base/HelpPages.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// The two choices for each source type: their texts and the types they stand for.
struct Choices
{
    int source;
    const char* first;
    int firstType;
    const char* second;
    int secondType;
};

// The codes used here are 1 for decimal, 2 for integer and 4 for string. Each row leaves out its
// own source type, so a conversion changes the type.
constexpr Choices choiceTable[] = {
    { 1, "Integer", 2, "String", 4 },
    { 2, "Decimal", 1, "String", 4 },
    { 4, "Decimal", 1, "Integer", 2 },
};

// Null for a type without a row, such as 3; the callers have to test for it.
const Choices* ChoicesFor(int type)
{
    for (const Choices& choices : choiceTable)
        if (choices.source == type)
            return &choices;
    return nullptr;
}
} // namespace

ConvertDataSetDlg::ConvertDataSetDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mNameEdit(new QLineEdit), mFirstChoice(new QRadioButton(QStringLiteral("type 1"))),
      mSecondChoice(new QRadioButton(QStringLiteral("type2"))), mPlacesLabel(new QLabel(tr("Decimal places:"))),
      mPlacesSpin(new QSpinBox)
{
    setObjectName(QStringLiteral("ConvertDataSetBase"));
    setWindowTitle(tr("Convert data type"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(311, 201);
    mNameEdit->setObjectName(QStringLiteral("mNameEdit"));
    mFirstChoice->setObjectName(QStringLiteral("datasettype1"));
    // Checked before the slots are connected, so on_datasettype1_toggled doesn't run during
    // construction.
    mFirstChoice->setChecked(true);
    mSecondChoice->setObjectName(QStringLiteral("datasettype2"));
    mPlacesLabel->setObjectName(QStringLiteral("textLabel2"));
    mPlacesSpin->setObjectName(QStringLiteral("significantDigitsSpin"));
    mPlacesSpin->setMinimum(0);
    mPlacesSpin->setValue(6);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(tr("New dataset name:"));
    nameLabel->setObjectName(QStringLiteral("textLabel1"));
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(mNameEdit);
    layout->addLayout(nameRow);
    auto* group = new QGroupBox(tr("New dataset type"));
    group->setObjectName(QStringLiteral("groupBox"));
    group->setMinimumSize(16, 80);
    group->setMaximumHeight(80);
    auto* choices = new QVBoxLayout(group);
    choices->setSpacing(6);
    choices->setContentsMargins(8, 8, 8, 8);
    // Both buttons get the group box as parent, which makes them exclude each other; the toggled
    // signal of the first therefore tells of both.
    choices->addWidget(mFirstChoice);
    choices->addWidget(mSecondChoice);
    layout->addWidget(group);
    auto* placesRow = new QHBoxLayout;
    placesRow->addWidget(mPlacesLabel);
    placesRow->addStretch();
    placesRow->addWidget(mPlacesSpin);
    layout->addLayout(placesRow);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    auto* help = new QPushButton(tr("Help"));
    help->setObjectName(QStringLiteral("helpButton"));
    auto* ok = new QPushButton(tr("&OK"));
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    ok->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* cancel = new QPushButton(tr("&Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &ConvertDataSetDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ConvertDataSetDlg::reject);
    // Connects the toggled and help slots by object name, so it must follow the naming and the
    // layouts that make the widgets children of the dialog. Renaming datasettype1 or helpButton
    // would cut its slot off.
    QMetaObject::connectSlotsByName(this);
}

// For a type without choices the buttons keep the texts from the constructor, and GetNewDataType
// returns 0.
void ConvertDataSetDlg::SetDataType(int type)
{
    mDataType = type;
    if (const Choices* choices = ChoicesFor(type)) {
        mFirstChoice->setText(tr(choices->first));
        mSecondChoice->setText(tr(choices->second));
    }
    // Matches the first choice, checked at the start, which is never text.
    mPlacesLabel->setEnabled(false);
    mPlacesSpin->setEnabled(false);
}

// The text as typed: it may be empty and is not checked here.
QString ConvertDataSetDlg::GetNewDatasetName() const { return mNameEdit->text(); }

// Returns the number even while the field is disabled, so it has meaning only for decimal to
// string.
int ConvertDataSetDlg::GetDecimalPlaces() const { return mPlacesSpin->value(); }

int ConvertDataSetDlg::GetNewDataType() const
{
    const Choices* choices = ChoicesFor(mDataType);
    if (!choices)
        return 0;
    // Example: for source type 2 the first button gives 1, decimal, and the second gives 4,
    // string.
    return mFirstChoice->isChecked() ? choices->firstType : choices->secondType;
}

void ConvertDataSetDlg::on_datasettype1_toggled(bool checked)
{
    // Decimal places matter only while a decimal dataset is to become text.
    const bool places = !checked && mDataType == 1;
    mPlacesLabel->setEnabled(places);
    mPlacesSpin->setEnabled(places);
}

void ConvertDataSetDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("interface/dataview/Convert_data_type.htm", this);
}
