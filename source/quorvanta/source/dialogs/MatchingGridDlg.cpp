#include "dialogs/MatchingGridDlg.h"

#include "MGeoData.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/DerivedGeographyForm.h"
#include "geography/GridLattice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <new>

MatchingGridDlg::MatchingGridDlg(const Texts& texts, const QList<MGeoData*>& geographies, int preselectedId)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mTexts(texts)
{
    BuildForm();
    int current = 0;
    for (MGeoData* geography : geographies) {
        if (!geography)
            continue;
        if (geography->GetId() == preselectedId)
            current = mGeographies.size();
        geoComboBox->addItem(geography->GetName(), geography->GetId());
        mGeographies.append(geography);
        mGeographyNames.insert(geography->GetName());
    }
    // Every geography of the program counts, also those the dialog does not offer.
    if (ProgramServices* services = ProgramServices::Instance())
        for (const MGeoData* geography : services->GetGeoData())
            if (geography)
                mGeographyNames.insert(geography->GetName());
    geoComboBox->setCurrentIndex(mGeographies.isEmpty() ? -1 : current);
    OKButton->setEnabled(!mGeographies.isEmpty());
}

void MatchingGridDlg::BuildForm()
{
    setObjectName(QString::fromLatin1(mTexts.formName));
    setWindowTitle(tr(mTexts.title));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* parentLabel = new QLabel(tr("Parent geography:"));
    parentLabel->setObjectName(QStringLiteral("textLabel1"));
    geoComboBox = new QComboBox;
    geoComboBox->setObjectName(QStringLiteral("geoComboBox"));
    auto* nameLabel = new QLabel(tr(mTexts.nameLabel));
    nameLabel->setObjectName(QStringLiteral("textLabel2"));
    nameLineEdit = new QLineEdit(tr(mTexts.formGeographyName));
    nameLineEdit->setObjectName(QStringLiteral("nameLineEdit"));
    top->addWidget(parentLabel, 0, 0);
    top->addWidget(geoComboBox, 0, 1);
    top->addWidget(nameLabel, 1, 0);
    top->addWidget(nameLineEdit, 1, 1);
    layout->addLayout(top);

    groupBox = new QGroupBox;
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* size = new QGridLayout(groupBox);
    columnRadioButton = new QRadioButton(tr("By column"));
    columnRadioButton->setObjectName(QStringLiteral("columnRadioButton"));
    columnRadioButton->setChecked(true);
    auto* columnsLabel = new QLabel(tr(mTexts.columnsLabel));
    columnsLabel->setObjectName(QStringLiteral("textLabel2_2"));
    columnsSpinBox = new QSpinBox;
    columnsSpinBox->setObjectName(QStringLiteral("columnsSpinBox"));
    columnsSpinBox->setRange(GridLattice::kFewestColumns, GridLattice::kMostColumns);
    columnsSpinBox->setSingleStep(10);
    columnsSpinBox->setValue(100);
    widthRadioButton = new QRadioButton(tr("By width"));
    widthRadioButton->setObjectName(QStringLiteral("widthRadioButton"));
    widthTextLabel = new QLabel(tr(mTexts.widthLabel));
    widthTextLabel->setObjectName(QStringLiteral("widthTextLabel"));
    widthLineEdit = new QLineEdit(QStringLiteral("1.0"));
    widthLineEdit->setObjectName(QStringLiteral("widthLineEdit"));
    widthLineEdit->setEnabled(false);
    size->addWidget(columnRadioButton, 0, 0, 1, 3);
    size->setColumnMinimumWidth(0, 20);
    size->addWidget(columnsLabel, 1, 1);
    size->addWidget(columnsSpinBox, 1, 2);
    size->addWidget(widthRadioButton, 2, 0, 1, 3);
    size->addWidget(widthTextLabel, 3, 1);
    size->addWidget(widthLineEdit, 3, 2);
    layout->addWidget(groupBox);

    mExtraRows = new QVBoxLayout;
    layout->addLayout(mExtraRows);

    const DialogButtonRow buttons = DerivedGeographyForm::AcceptRejectRow(this, layout);
    helpButton = buttons.help;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
    QMetaObject::connectSlotsByName(this);
}

void MatchingGridDlg::Start()
{
    MGeoData* parent = CurrentParent();
    if (!parent)
        return;
    SetNameField(ProposedName(parent));
    mNameEdited = false;
    ShowUnitOf(parent);
    ApplySizeRules(parent, true);
}

QString MatchingGridDlg::ProposedName(const MGeoData* geography) const
{
    const QString suffix = QString::fromLatin1(mTexts.nameSuffix);
    const QString name = geography->GetName();
    const QString base = name.endsWith(suffix) ? name : name + suffix;
    QString candidate = base;
    for (int counter = 2; mGeographyNames.contains(candidate); ++counter)
        candidate = QStringLiteral("%1 %2").arg(base).arg(counter);
    return candidate;
}

MGeoData* MatchingGridDlg::CurrentParent() const
{
    const int row = geoComboBox->currentIndex();
    return row >= 0 && row < mGeographies.size() ? mGeographies.at(row) : nullptr;
}

double MatchingGridDlg::ExtentWidth() const
{
    const MGeoData* parent = CurrentParent();
    if (!parent)
        return 0;
    const RectInT extent = parent->GetBoundingRect();
    return extent.xmax - extent.xmin;
}

void MatchingGridDlg::SetColumns(int columns)
{
    mUpdatingFields = true;
    columnsSpinBox->setValue(columns);
    mUpdatingFields = false;
}

void MatchingGridDlg::SetWidthText(const QString& text)
{
    mUpdatingFields = true;
    widthLineEdit->setText(text);
    mUpdatingFields = false;
}

void MatchingGridDlg::SetNameField(const QString& name)
{
    // The dialog's own filling is not the user's edit.
    const bool edited = mNameEdited;
    nameLineEdit->setText(name);
    mNameEdited = edited;
}

void MatchingGridDlg::ShowUnitOf(const MGeoData* geography)
{
    QString unit;
    if (geography->GetDistanceUnit(unit))
        widthTextLabel->setText(QString::fromLatin1(mTexts.widthUnitLabel).arg(unit));
}

void MatchingGridDlg::ApplySizeRules(MGeoData*, bool constructing)
{
    columnRadioButton->setEnabled(true);
    widthRadioButton->setEnabled(true);
    columnsSpinBox->setEnabled(columnRadioButton->isChecked());
    widthLineEdit->setEnabled(widthRadioButton->isChecked());
    if (constructing) {
        SetColumns(100);
        SetWidthText(GridLattice::WidthText(ExtentWidth(), 100));
    }
}

void MatchingGridDlg::accept()
{
    bool created = false;
    const bool ran = ErrorReporting::RunCommand(QString::fromLatin1(mTexts.taskPhrase), [&] {
        try {
            created = Create();
        } catch (const std::bad_alloc&) {
            if (!mTexts.memoryText)
                throw;
            ProgramServices::warningBox(QStringLiteral("Insufficient memory"), QString::fromLatin1(mTexts.memoryText));
        }
    });
    if (ran && created)
        QDialog::accept();
}

void MatchingGridDlg::on_helpButton_clicked() { HelpPages::OpenHelpPage(mTexts.helpTopic, this); }

void MatchingGridDlg::on_geoComboBox_activated(int row)
{
    if (row < 0 || row >= mGeographies.size())
        return;
    MGeoData* parent = mGeographies.at(row);
    if (!mNameEdited)
        SetNameField(ProposedName(parent));
    ShowUnitOf(parent);
    SetWidthText(GridLattice::WidthText(ExtentWidth(), columnsSpinBox->value()));
    ApplySizeRules(parent, false);
}

void MatchingGridDlg::on_nameLineEdit_textChanged(const QString&) { mNameEdited = true; }

void MatchingGridDlg::on_columnRadioButton_toggled(bool on) { columnsSpinBox->setEnabled(on); }

void MatchingGridDlg::on_widthRadioButton_toggled(bool on) { widthLineEdit->setEnabled(on); }

void MatchingGridDlg::on_columnsSpinBox_valueChanged(int cols)
{
    if (mUpdatingFields)
        return;
    SetWidthText(GridLattice::WidthText(ExtentWidth(), cols));
}

void MatchingGridDlg::on_widthLineEdit_textChanged(const QString& text)
{
    if (mUpdatingFields)
        return;
    SetColumns(GridLattice::ColumnsForWidth(ExtentWidth(), text));
}
