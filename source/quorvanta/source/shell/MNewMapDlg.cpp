/*
 * Builds the dialog in code, fills its combos and keeps the two name fields in step with the
 * choices. The geography decides what the dataset combo holds, and the dataset in turn proposes a
 * layer name. Qt emits activated for the user's choices and not for setCurrentIndex, so
 * FillDatasets calls the dataset slot itself. Ids travel as item data in the combos, and the
 * getters read them back after the dialog is accepted.
 */
#include "shell/MNewMapDlg.h"

#include "DialogButtonRow.h"
#include "base/HelpPages.h"
#include "MDataSource.h"
#include "frames/MFrameWindow.h"
#include "MGeoData.h"
#include "GeoProps.h"
#include "velt_error.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString mapPrefix = QStringLiteral("Map: ");

bool IsRaster(const MGeoData* geography) { return geography->GetProperties().geoType == GeoProps::Raster; }

// Geographies made only to hold imported datasets, and rasters without a dataset, show nothing.
bool Offered(MGeoData* geography)
{
    if (geography->GetMetaData()[QStringLiteral("Usage")].toString() == QLatin1String("Dummy"))
        return false;
    return !IsRaster(geography)
           || (geography->GetDataSource() && !geography->GetDataSource()->GetDatasetIds().isEmpty());
}

// Made without a parent: adding the filled grid to the dialog's layout makes the dialog the owner
// of the field, as it does for the combos and labels.
QLineEdit* LineEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QComboBox* ComboBox(const char* name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

} // namespace

MNewMapDlg::MNewMapDlg(int preselectedDataset, const QMap<int, MGeoData*>& geographies,
                       const QMap<int, QWidget*>& views, MGeoData* preselectedGeography, QWidget* parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mGeographies(geographies)
{
    setObjectName(QStringLiteral("NewMapDlgBase"));
    setWindowTitle(tr("Create new map"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(400, 185);
    setMinimumSize(400, 0);
    setMaximumWidth(500);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto* grid = new QGridLayout;
    mapNameLineEdit = LineEdit("mapNameLineEdit");
    mGeographyCombo = ComboBox("mGeographyCombo");
    datasetLabel = new QLabel(tr("Fill color dataset:"));
    datasetLabel->setObjectName(QStringLiteral("datasetLabel"));
    mDatasetComboBox = ComboBox("mDatasetComboBox");
    mLayerNameEdit = LineEdit("mLayerNameEdit");
    mMapCombo = ComboBox("mMapCombo");
    const QList<QPair<QWidget*, QWidget*>> rows { { new QLabel(tr("Map name:")), mapNameLineEdit },
                                                  { new QLabel(tr("Geography:")), mGeographyCombo },
                                                  { datasetLabel, mDatasetComboBox },
                                                  { new QLabel(tr("Layer name:")), mLayerNameEdit },
                                                  { new QLabel(tr("Add to map:")), mMapCombo } };
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    layout->addLayout(grid);
    const DialogButtonRow buttons(layout);

    // The item data is the geography's id, which CurrentGeography uses as a key into mGeographies,
    // so the map passed in must be keyed by geography id.
    for (MGeoData* geography : mGeographies)
        if (Offered(geography))
            mGeographyCombo->addItem(geography->GetName(), geography->GetId());
    if (mGeographyCombo->count() > 0) {
        // findData gives -1 for a geography that Offered left out, and qMax turns that, like no
        // preselection, into entry 0.
        const int preselected = preselectedGeography ? mGeographyCombo->findData(preselectedGeography->GetId()) : -1;
        mGeographyCombo->setCurrentIndex(qMax(preselected, 0));
        mapNameLineEdit->setText(CurrentGeography()->GetName());
    }
    FillDatasets();
    const int dataset = mDatasetComboBox->findData(preselectedDataset);
    // The test for a negative id is needed because findData(-1) finds the "none" entry of a vector
    // geography, whose data is -1; the display name of dataset -1 would then be asked for.
    if (preselectedDataset >= 0 && dataset >= 0) {
        mDatasetComboBox->setCurrentIndex(dataset);
        MGeoData* gd = CurrentGeography();
        VELT_ASSERT(gd);
        mLayerNameEdit->setText(gd->GetDataSource()->GetDisplayName(preselectedDataset));
    }
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        auto* view = qobject_cast<MFrameWindow*>(it.value());
        if (!view || view->GetSerialId() != MSerial::Tag("mapw"))
            continue;
        QString title = view->parentWidget() ? view->parentWidget()->windowTitle() : QString();
        // "Map: Counties" is listed as "Counties"; SetMapTitle puts the prefix back when the name
        // is handed on.
        if (title.startsWith(mapPrefix))
            title.remove(0, mapPrefix.size());
        mMapCombo->addItem(title, it.key());
    }
    // The new map must stay the last entry: on_mMapCombo_activated recognises it by its position,
    // count() - 1.
    mMapCombo->addItem(tr("New map"), -1);
    mMapCombo->setCurrentIndex(mMapCombo->count() - 1);

    // Connected after the fields are filled, so that the names set above do not count as typed.
    // The slots bear names in Qt's automatic pattern but are wired by hand; connectSlotsByName on
    // top of this would run them twice.
    connect(buttons.help, &QPushButton::clicked, this, &MNewMapDlg::on_helpButton_clicked);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(mGeographyCombo, qOverload<int>(&QComboBox::activated), this, &MNewMapDlg::on_mGeographyCombo_activated);
    connect(mDatasetComboBox, qOverload<int>(&QComboBox::activated), this, &MNewMapDlg::on_mDatasetComboBox_activated);
    connect(mMapCombo, qOverload<int>(&QComboBox::activated), this, &MNewMapDlg::on_mMapCombo_activated);
    connect(mLayerNameEdit, &QLineEdit::textChanged, this, &MNewMapDlg::on_mLayerNameEdit_textChanged);
    connect(mapNameLineEdit, &QLineEdit::textChanged, this, &MNewMapDlg::on_mapNameLineEdit_textChanged);
    mLayerNameEdited = false;
    mMapNameEdited = false;
}

MGeoData* MNewMapDlg::CurrentGeography() const
{
    // An empty combo yields id 0, and an id that is not a key yields null, so FillDatasets and the
    // slots test the result.
    return mGeographies.value(mGeographyCombo->currentData().toInt(), nullptr);
}

void MNewMapDlg::FillDatasets()
{
    mDatasetComboBox->clear();
    MGeoData* geography = CurrentGeography();
    if (!geography)
        return;
    // NewMapWindow needs a dataset for a raster, so a raster gets no "none" entry and starts at
    // its first dataset; other geographies start at "none".
    if (!IsRaster(geography))
        mDatasetComboBox->addItem(tr("<none>"), -1);
    const MDataSource* source = geography->GetDataSource();
    for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>())
        mDatasetComboBox->addItem(source->GetDisplayName(id), int(id));
    if (mDatasetComboBox->count() > 0) {
        mDatasetComboBox->setCurrentIndex(0);
        on_mDatasetComboBox_activated(0);
    }
}

void MNewMapDlg::Propose(QLineEdit* field, const QString& text, bool& edited)
{
    // setText emits textChanged at once, and the connected slot raises the very flag that edited
    // refers to. Clearing it afterwards keeps a proposal from counting as typing; in the other
    // order the first proposal would block later ones.
    field->setText(text);
    edited = false;
}

void MNewMapDlg::on_helpButton_clicked() { HelpPages::OpenHelpPage("interface/map/Create_a_map.htm", this); }

void MNewMapDlg::on_mGeographyCombo_activated(int)
{
    FillDatasets();
    MGeoData* geography = CurrentGeography();
    if (!geography)
        return;
    const int kind = geography->GetProperties().geoType;
    datasetLabel->setText(kind == GeoProps::Lines    ? tr("Line color dataset:")
                          : kind == GeoProps::Raster ? tr("Raster dataset:")
                                                     : tr("Fill color dataset:"));
    // A map that is being joined keeps its name in the field; the geography's name is proposed for
    // a new map.
    if (!mMapNameEdited && mMapCombo->currentText() == tr("New map"))
        Propose(mapNameLineEdit, geography->GetName(), mMapNameEdited);
}

void MNewMapDlg::on_mLayerNameEdit_textChanged() { mLayerNameEdited = true; }

void MNewMapDlg::on_mapNameLineEdit_textChanged() { mMapNameEdited = true; }

void MNewMapDlg::on_mDatasetComboBox_activated(int index)
{
    const int id = mDatasetComboBox->itemData(index).toInt();
    if (id == -1) {
        // ShowNewMapDialog replaces an empty layer name with the geography's name.
        Propose(mLayerNameEdit, QString(), mLayerNameEdited);
        return;
    }
    MGeoData* geography = CurrentGeography();
    if (!mLayerNameEdited && geography && geography->GetDataSource())
        Propose(mLayerNameEdit, geography->GetDataSource()->GetDisplayName(id), mLayerNameEdited);
}

void MNewMapDlg::on_mMapCombo_activated(int index)
{
    // With two open maps the entries are 0, 1 and the new map at 2, so 0 and 1 propose the map's
    // present name and 2 leaves the field alone.
    if (!mMapNameEdited && index != mMapCombo->count() - 1)
        Propose(mapNameLineEdit, mMapCombo->itemText(index), mMapNameEdited);
}

int MNewMapDlg::GetGeographyId() const { return mGeographyCombo->currentData().toInt(); }

int MNewMapDlg::GetDatasetId() const
{
    // An empty combo has no current data and would read as 0, which is not the -1 that stands for
    // no dataset.
    return mDatasetComboBox->count() > 0 ? mDatasetComboBox->currentData().toInt() : -1;
}

QString MNewMapDlg::GetLayerName() const { return mLayerNameEdit->text(); }

QString MNewMapDlg::GetMapName() const { return mapNameLineEdit->text(); }

int MNewMapDlg::GetMapViewId() const { return mMapCombo->currentData().toInt(); }
