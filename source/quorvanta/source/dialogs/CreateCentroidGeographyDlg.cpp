/*
 * Lets the user pick a polygon geography and a name for the centroid geography to be made from it.
 * The constructor sorts the geographies it is given: polygon ones become combo rows, while point
 * ones leave just their names, which ProposedName avoids. One row number serves both the combo and
 * mGeographies, so the two must grow together. Choosing another row renews the proposed name until
 * the user types one.
 */
#include "dialogs/CreateCentroidGeographyDlg.h"

#include "Kestrels.h"
#include "base/HelpPages.h"
#include "dialogs/DerivedGeographyForm.h"
#include "geography/MGeoVectorData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int pointKind = 1;
constexpr int polygonKind = 2;

} // namespace

CreateCentroidGeographyDlg::CreateCentroidGeographyDlg(const QMap<int, MGeoVectorData*>& geographies, int preselectedId,
                                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mForm(this, "CreateCentroidGeographyBase", tr("Create centroid geography"))
{
    mForm.parentLabel->setObjectName(QStringLiteral("textLabel1"));
    QMetaObject::connectSlotsByName(this);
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
            // The size before the append is the row this geography is about to get: with two rows
            // listed, it is 2.
            if (geography->GetId() == preselectedId)
                remembered = mGeographies.size();
            mForm.geoComboBox->addItem(geography->GetName());
            mGeographies.append(geography);
        }
    }
    // An id that matches no listed polygon geography falls back to the first row; with no rows, no
    // name is proposed and OK is disabled.
    if (remembered < 0 && !mGeographies.isEmpty())
        remembered = 0;
    if (remembered >= 0) {
        mForm.geoComboBox->setCurrentIndex(remembered);
        mForm.FillName(ProposedName(mGeographies.at(remembered)));
    }
    // The slots are already connected, so filling the name can reach
    // on_geoNameLineEdit_textChanged; clearing the flag afterwards keeps the proposal from
    // counting as typed text.
    mForm.nameEdited = false;
    mForm.OKButton->setEnabled(mForm.geoComboBox->count() > 0);
    mForm.geoNameLineEdit->selectAll();
    mForm.geoNameLineEdit->setFocus();
}

QString CreateCentroidGeographyDlg::ProposedName(const MGeoVectorData* geography) const
{
    const QString parentName = geography->GetName();
    QString candidate = parentName + QStringLiteral(" centroids");
    for (int counter = 2; mPointGeographyNames.contains(candidate); ++counter)
        candidate = QStringLiteral("%1 centroids %2").arg(parentName).arg(counter);
    return candidate;
}

MGeoVectorData* CreateCentroidGeographyDlg::ParentGeography() const
{
    const int row = mForm.geoComboBox->currentIndex();
    return row >= 0 && row < mGeographies.size() ? mGeographies.at(row) : nullptr;
}

QString CreateCentroidGeographyDlg::GeographyName() const { return mForm.GeographyName(); }

bool CreateCentroidGeographyDlg::IncludeDatasets() const { return mForm.IncludeDatasets(); }

void CreateCentroidGeographyDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/new/Generate_centroid_geography.htm", this);
}

void CreateCentroidGeographyDlg::on_geoComboBox_activated(int row)
{
    // activated follows a choice by the user, not setCurrentIndex, so the constructor has to fill
    // the first name itself.
    if (mForm.nameEdited || row < 0 || row >= mGeographies.size())
        return;
    mForm.FillName(ProposedName(mGeographies.at(row)));
}

void CreateCentroidGeographyDlg::on_geoNameLineEdit_textChanged(const QString&) { mForm.nameEdited = true; }
