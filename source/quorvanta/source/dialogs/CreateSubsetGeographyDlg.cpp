/*
 * Asks for a name, a dataset option and, for map layers, the layer to use, then hands the answers
 * to ProgramServices, which builds the subset. The two static Run functions are the entry points:
 * each shows a modal dialog and acts only after acceptance. Both public constructors delegate to
 * the private one, which sets up the shared form and its signal connections. The form's nameEdited
 * flag decides whether choosing another layer may replace the name.
 */
#include "dialogs/CreateSubsetGeographyDlg.h"

#include "MGeoData.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/DerivedGeographyForm.h"
#include "geography/MGeoVectorData.h"
#include "layers/MGeoLayer.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

CreateSubsetGeographyDlg::CreateSubsetGeographyDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mForm(this, "CreateSubsetGeographyBase", tr("Create subset geography"))
{
    mForm.parentLabel->setObjectName(QStringLiteral("parentGeographyLabel"));
    // Matches the on_ slots to child widgets by object name, so it has to run after mForm has
    // created them.
    QMetaObject::connectSlotsByName(this);
}

CreateSubsetGeographyDlg::CreateSubsetGeographyDlg(const QList<MLayer*>& layers, QWidget* parent)
    : CreateSubsetGeographyDlg(parent)
{
    mForm.parentLabel->setText(QStringLiteral("Map layer:"));
    for (MLayer* layer : layers) {
        auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
        VELT_ASSERT_MSG(geoLayer, "geolayer");
        // A layer without selected objects would give an empty subset, so it is not offered.
        if (!geoLayer->GetSelectedObjectIds().ids.isEmpty())
            mForm.geoComboBox->addItem(geoLayer->GetName(), QVariant::fromValue(geoLayer));
    }
    if (mForm.geoComboBox->count() > 0) {
        mForm.geoComboBox->setCurrentIndex(0);
        // Setting the index in code does not emit activated, so the slot is called directly to
        // propose a name for the first layer.
        on_geoComboBox_activated(0);
    }
    mForm.OKButton->setEnabled(mForm.geoComboBox->count() > 0);
    // Text set by the program also emits textChanged, whose slot marks the name as edited.
    // Clearing the flag last lets the user's next choice of layer still bring a new proposal.
    mForm.nameEdited = false;
}

// The combo box stays empty and hidden here, so GetLayer returns null for a dialog built this way.
// A null geography leaves the name without a proposal.
CreateSubsetGeographyDlg::CreateSubsetGeographyDlg(QWidget* parent, MGeoData* geography)
    : CreateSubsetGeographyDlg(parent)
{
    mForm.parentLabel->setText(QStringLiteral("Parent geography:"));
    mForm.parentLabel->hide();
    mForm.geoComboBox->hide();
    if (geography)
        mForm.FillName(ProposedName(geography));
    mForm.geoNameLineEdit->selectAll();
    mForm.geoNameLineEdit->setFocus();
}

void CreateSubsetGeographyDlg::RunForLayers(const QList<MLayer*>& layers, QWidget* parent)
{
    CreateSubsetGeographyDlg dialog(layers, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.GetLayer())
        return;
    MGeoLayer* layer = dialog.GetLayer();
    auto* vd = qobject_cast<MGeoVectorData*>(layer->GetGeoData());
    VELT_ASSERT_MSG(vd, "vd");
    // The selection is read after the dialog closes and converted from unsigned ids to the int set
    // that the service takes.
    QSet<int> indexes;
    for (uint id : layer->GetSelectedObjectIds().ids)
        indexes.insert(int(id));
    ProgramServices::Required().CreateSubsetGeography(vd, dialog.GeographyName(), dialog.IncludeDatasets(), indexes);
}

void CreateSubsetGeographyDlg::RunForTable(QWidget* parent, MGeoData* geography, const QSet<int>& objectIndexes)
{
    auto* vd = qobject_cast<MGeoVectorData*>(geography);
    // Checked before the dialog opens, so the user is not asked for a name when the geography is
    // not a vector one.
    VELT_ASSERT_MSG(vd, "vd");
    CreateSubsetGeographyDlg dialog(parent, geography);
    if (dialog.exec() == QDialog::Accepted)
        ProgramServices::Required().CreateSubsetGeography(vd, dialog.GeographyName(), dialog.IncludeDatasets(),
                                                          objectIndexes);
}

// The geography must not be null. Without program services no names are known and the plain form
// is returned. If "Roads subset" and "Roads subset 2" exist, the counter starts at 2, finds that
// taken and returns "Roads subset 3".
QString CreateSubsetGeographyDlg::ProposedName(const MGeoData* geography)
{
    QSet<QString> names;
    if (ProgramServices* services = ProgramServices::Instance())
        for (const MGeoData* other : services->GetGeoData())
            if (other)
                names.insert(other->GetName());
    const QString base = geography->GetName() + QStringLiteral(" subset");
    QString candidate = base;
    for (int counter = 2; names.contains(candidate); ++counter)
        candidate = QStringLiteral("%1 %2").arg(base).arg(counter);
    return candidate;
}

MGeoLayer* CreateSubsetGeographyDlg::GetLayer() const { return mForm.geoComboBox->currentData().value<MGeoLayer*>(); }

QString CreateSubsetGeographyDlg::GeographyName() const { return mForm.GeographyName(); }

bool CreateSubsetGeographyDlg::IncludeDatasets() const { return mForm.IncludeDatasets(); }

void CreateSubsetGeographyDlg::on_geoComboBox_activated(int row)
{
    // A name the user has typed survives a change of layer.
    if (mForm.nameEdited)
        return;
    const MGeoLayer* layer = mForm.geoComboBox->itemData(row).value<MGeoLayer*>();
    if (!layer || !layer->GetGeoData())
        return;
    mForm.FillName(ProposedName(layer->GetGeoData()));
    mForm.geoNameLineEdit->selectAll();
    mForm.geoNameLineEdit->setFocus();
}

void CreateSubsetGeographyDlg::on_geoNameLineEdit_textChanged(const QString&) { mForm.nameEdited = true; }

void CreateSubsetGeographyDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/new/Subset_geography.htm", this);
}
