#include "dialogs/CreateCentroidGeographyDlg.h"

#include "Kestrels.h"
#include "base/DialogButtonRow.h"
#include "base/HelpPages.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int pointKind = 1;
constexpr int polygonKind = 2;

} // namespace

CreateCentroidGeographyDlg::CreateCentroidGeographyDlg(const QMap<int, MGeoVectorData*>& geographies,
                                                       int preselectedId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint)
{
    BuildForm();
    int remembered = -1;
    // QMap walks its keys in ascending order, which is the order the rows are listed in.
    for (auto it = geographies.constBegin(); it != geographies.constEnd(); ++it) {
        MGeoVectorData* geography = it.value();
        const Kestrels* store = geography ? geography->GetKestrels() : nullptr;
        if (!store)
            continue;
        const int kind = store->GetGeographyType();
        if (kind == pointKind) {
            mPointGeographyNames.insert(geography->GetName());
        } else if (kind == polygonKind) {
            if (geography->GetId() == preselectedId)
                remembered = mGeographies.size();
            geoComboBox->addItem(geography->GetName());
            mGeographies.append(geography);
        }
    }
    if (remembered < 0 && !mGeographies.isEmpty())
        remembered = 0;
    if (remembered >= 0) {
        geoComboBox->setCurrentIndex(remembered);
        FillName(ProposedName(mGeographies.at(remembered)));
    }
    mNameEdited = false;
    OKButton->setEnabled(geoComboBox->count() > 0);
    geoNameLineEdit->selectAll();
    geoNameLineEdit->setFocus();
}

void CreateCentroidGeographyDlg::BuildForm()
{
    setObjectName(QStringLiteral("CreateCentroidGeographyBase"));
    setWindowTitle(tr("Create centroid geography"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto* label1 = new QLabel(tr("Parent geography:"));
    label1->setObjectName(QStringLiteral("textLabel1"));
    geoComboBox = new QComboBox;
    geoComboBox->setObjectName(QStringLiteral("geoComboBox"));
    auto* label2 = new QLabel(tr("New geography name:"));
    label2->setObjectName(QStringLiteral("textLabel2"));
    geoNameLineEdit = new QLineEdit;
    geoNameLineEdit->setObjectName(QStringLiteral("geoNameLineEdit"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(geoComboBox, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(geoNameLineEdit, 1, 1);
    layout->addLayout(grid);

    includeDatasetsCheckBox = new QCheckBox(tr("Include parent geography's data sets"));
    includeDatasetsCheckBox->setObjectName(QStringLiteral("includeDatasetsCheckBox"));
    includeDatasetsCheckBox->setChecked(true);
    layout->addWidget(includeDatasetsCheckBox);

    const DialogButtonRow buttons(layout, tr("OK"));
    helpButton = buttons.help;
    OKButton = buttons.ok;
    // The form names its accept button "OKButton".
    OKButton->setObjectName(QStringLiteral("OKButton"));
    cancelButton = buttons.cancel;

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

QString CreateCentroidGeographyDlg::ProposedName(const MGeoVectorData* geography) const
{
    const QString parentName = geography->GetName();
    QString candidate = parentName + QStringLiteral(" centroids");
    for (int counter = 2; mPointGeographyNames.contains(candidate); ++counter)
        candidate = QStringLiteral("%1 centroids %2").arg(parentName).arg(counter);
    return candidate;
}

void CreateCentroidGeographyDlg::FillName(const QString& name)
{
    // The dialog's own filling is not the user's edit.
    const bool edited = mNameEdited;
    geoNameLineEdit->setText(name);
    mNameEdited = edited;
}

MGeoVectorData* CreateCentroidGeographyDlg::ParentGeography() const
{
    const int row = geoComboBox->currentIndex();
    return row >= 0 && row < mGeographies.size() ? mGeographies.at(row) : nullptr;
}

QString CreateCentroidGeographyDlg::GeographyName() const
{
    return geoNameLineEdit->text();
}

bool CreateCentroidGeographyDlg::IncludeDatasets() const
{
    return includeDatasetsCheckBox->isChecked();
}

void CreateCentroidGeographyDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/new/Generate_centroid_geography.htm");
}

void CreateCentroidGeographyDlg::on_geoComboBox_activated(int row)
{
    if (mNameEdited || row < 0 || row >= mGeographies.size())
        return;
    FillName(ProposedName(mGeographies.at(row)));
}

void CreateCentroidGeographyDlg::on_geoNameLineEdit_textChanged(const QString&)
{
    mNameEdited = true;
}
