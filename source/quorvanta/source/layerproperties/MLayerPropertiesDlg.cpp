/*
 * Edits the display properties of a map's layers through one working record,
 * mCurrentLayerAttributes, which the tab pages receive by pointer. Choosing another layer stores
 * that record in mEditedProperties, loads the chosen layer's record and rebuilds the tabs for its
 * kind. Preview and OK both go through ApplyProperties, which hands the edited records to the
 * layers and sets mApplied, so that reject knows whether mOpeningProperties must be put back.
 * Filling a name field from code fires the same slot as typing, so the code that does it restores
 * the set-by-user flag afterwards. The on_ slots are bound by object name.
 */
#include "layerproperties/MLayerPropertiesDlg.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "WaitCursor.h"
#include "layerproperties/FillAttributesTab.h"
#include "layerproperties/LayerGeneralPages.h"
#include "layerproperties/LayerPropertiesHelpers.h"
#include "layerproperties/LayerPropertiesHost.h"
#include "layerproperties/LineAttributesTab.h"
#include "layerproperties/RasterTab.h"
#include "layerproperties/SizeSymbolTab.h"
#include "layers/MGeoLayer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTask = QStringLiteral("in the map properties dialog");

// The layout is installed here because BuildForm later reaches it through page->layout(). The
// object name serves as the key that HelpTopic compares, so it must stay equal to the names in
// that table.
QWidget* EmptyPage(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    new QVBoxLayout(page);
    return page;
}

QList<MPalette*> CategoryPointers(QList<MPalette>& palettes) { return BuiltInPalettes::Pointers(palettes); }

} // namespace

// The signal connections come before UpdatePages, so dataset changes that the tabs report while
// they are first filled already reach FillColorDatasetChanged.
MLayerPropertiesDlg::MLayerPropertiesDlg(LayerPropertiesHost& map, MGeoLayer* layer)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint),
      mMap(map)
{
    const WaitCursor waiting;
    BuildForm();
    connect(mFillAttributesTab, &FillAttributesTab::FillColorDatasetChanged, this,
            &MLayerPropertiesDlg::FillColorDatasetChanged);
    connect(mRasterAttributesTab, &RasterTab::FillColorDatasetChanged, this,
            &MLayerPropertiesDlg::FillColorDatasetChanged);

    const QList<MGeoLayer*> layers = mMap.GetGeoLayers();
    mCurrentLayerCombo->clear();
    // A given layer that is null or hidden is ignored, and the loop then keeps overwriting
    // preselected, so the last visible layer wins. With layers visible, visible, hidden the result
    // is 1; with none visible it stays -1 and std::max turns it into 0.
    const bool givenVisible = layer && layer->IsVisible();
    int preselected = -1;
    for (int i = 0; i < layers.size(); ++i) {
        MGeoLayer* each = layers[i];
        mCurrentLayerCombo->addItem(each->GetName());
        // Two separate copies per layer: the opening one is not changed after this and serves
        // reject, while the edited one collects the user's changes.
        mOpeningProperties.insert(each, each->GetProperties());
        mEditedProperties.insert(each, MLayerProperties(*each));
        // Page 1 is the second tab, so a layer first opens on its colour or line page rather than
        // on General. A raster has one tab only, and UpdatePages then leaves that one current.
        mPageIndexes.insert(each, 1);
        if (givenVisible ? each == layer : each->IsVisible())
            preselected = i;
    }
    if (!layers.isEmpty()) {
        // Setting the index from code does not emit activated, so the layer has to be loaded by
        // the explicit call that follows.
        mCurrentLayerCombo->setCurrentIndex(std::max(0, preselected));
        SetCurrentLayer(std::max(0, preselected));
    }
    UpdatePages();
    // The title is read and shown after UpdatePages because filling the tabs can write a
    // dataset-derived name into the edit. Showing the saved title replaces it.
    mSavedMapTitle = mMap.GetMapTitle();
    mMapNameEdit->setText(mSavedMapTitle);
    // This must follow setText, whose textChanged slot sets the flag to true; the map's own answer
    // then overwrites it.
    mMapNameSetByUser = mMap.IsMapNameSetByUser();
}

MLayerPropertiesDlg::~MLayerPropertiesDlg() = default;

void MLayerPropertiesDlg::BuildForm()
{
    setObjectName(QStringLiteral("MLayerPropertiesDlgBase"));
    setWindowTitle(tr("Map Properties"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(778, 581);
    setMinimumSize(590, 360);
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    mCurrentLayerCombo = new QComboBox(this);
    mCurrentLayerCombo->setObjectName(QStringLiteral("mCurrentLayerCombo"));
    mLayerNameEdit = new QLineEdit(this);
    mLayerNameEdit->setObjectName(QStringLiteral("mLayerNameEdit"));
    mMapNameLabel = new QLabel(tr("Map name:"), this);
    mMapNameLabel->setObjectName(QStringLiteral("mMapNameLabel"));
    mMapNameEdit = new QLineEdit(this);
    mMapNameEdit->setObjectName(QStringLiteral("mMapNameEdit"));
    mDataSourceButton = new QPushButton(tr("Geography properties"), this);
    mDataSourceButton->setObjectName(QStringLiteral("mDataSourceButton"));
    top->addWidget(new QLabel(tr("Layer:"), this), 0, 0);
    top->addWidget(mCurrentLayerCombo, 0, 1);
    top->addWidget(new QLabel(tr("Layer name:"), this), 1, 0);
    top->addWidget(mLayerNameEdit, 1, 1);
    top->addWidget(mMapNameLabel, 2, 0);
    top->addWidget(mMapNameEdit, 2, 1);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addStretch();
    sourceRow->addWidget(mDataSourceButton);
    sourceRow->addStretch();
    top->addLayout(sourceRow, 0, 2, 3, 1);
    layout->addLayout(top);

    mMainTab = new QTabWidget(this);
    mMainTab->setObjectName(QStringLiteral("mMainTab"));
    layout->addWidget(mMainTab, 1);
    mGeneralPages = new LayerGeneralPages(this);
    // The binding holds the address of the working record. That stays valid for the dialog's whole
    // life because switching layers assigns into the member instead of replacing it.
    mGeneralPages->Bind(&mCurrentLayerAttributes);
    mFillTab = EmptyPage("mFillTab");
    mLineTab = EmptyPage("mLineTab");
    mSizeTab = EmptyPage("mSizeTab");
    mSymbolTab = EmptyPage("mSymbolTab");
    mRasterTab = EmptyPage("mRasterTab");
    // The pages start as hidden children of the dialog, so those that the current kind of layer
    // does not use are still owned and do not appear over the form.
    for (QWidget* page : { mFillTab, mLineTab, mSizeTab, mSymbolTab, mRasterTab }) {
        page->setParent(this);
        page->hide();
    }
    mFillAttributesTab = new FillAttributesTab(mFillTab);
    mFillTab->layout()->addWidget(mFillAttributesTab);
    mLineAttributesTab = new LineAttributesTab(mLineTab);
    mLineTab->layout()->addWidget(mLineAttributesTab);
    mSizeAttributesTab = new SizeTab(mSizeTab);
    mSizeTab->layout()->addWidget(mSizeAttributesTab);
    mSymbolAttributesTab = new SymbolTab(mSymbolTab);
    mSymbolTab->layout()->addWidget(mSymbolAttributesTab);
    mRasterAttributesTab = new RasterTab(mRasterTab);
    mRasterTab->layout()->addWidget(mRasterAttributesTab);

    auto* buttons = new QHBoxLayout;
    buttonHelp = new QPushButton(tr("&Help"), this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setShortcut(QKeySequence(tr("Alt+H")));
    buttonApply = new QPushButton(tr("Preview"), this);
    buttonApply->setObjectName(QStringLiteral("buttonApply"));
    buttonOk = new QPushButton(tr("&OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(tr("&Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    for (QPushButton* button : { buttonHelp, buttonApply, buttonOk, buttonCancel })
        button->setAutoDefault(true);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttons->addWidget(buttonApply);
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);
    // accept and reject do not follow the on_ naming pattern, so these two buttons are connected
    // by hand.
    connect(buttonOk, &QPushButton::clicked, this, &MLayerPropertiesDlg::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &MLayerPropertiesDlg::reject);
    // Must run after the widgets exist and have their object names. A widget whose name no longer
    // matches its on_ slot would leave that slot unconnected, and this shows up only at run time.
    QMetaObject::connectSlotsByName(this);
}

// Loads the layer's edited record into the working record and overwrites what was there, so a
// caller that wants to keep earlier edits must call StoreGeneralSettings first. The pages are not
// touched; UpdatePages has to follow.
void MLayerPropertiesDlg::SetCurrentLayer(int index)
{
    const QList<MGeoLayer*> layers = mMap.GetGeoLayers();
    // value() gives null for an index outside the list, for instance when the map has no layers,
    // and UpdatePages then does nothing.
    mCurrentLayer = layers.value(index);
    if (!mCurrentLayer)
        return;
    mCurrentLayerAttributes = mEditedProperties.value(mCurrentLayer);
    MGeoData* geography = mCurrentLayer->GetGeoData();
    mDataSource = geography ? geography->GetDataSource() : nullptr;
}

// Works in a fixed sequence: show the name, take all tabs out, fill the tab widgets that suit the
// kind, add their pages back, then restore the remembered page and the missing-value displays.
void MLayerPropertiesDlg::UpdatePages()
{
    if (!mCurrentLayer)
        return;
    MLayerProperties& record = mCurrentLayerAttributes;
    // setText fires on_mLayerNameEdit_textChanged, which marks the name as chosen by the user. The
    // flag is saved before and put back after, otherwise merely showing a layer would stop its
    // name from following the dataset.
    const bool nameSetByUser = record.nameSetByUser;
    mLayerNameEdit->setText(record.name);
    record.nameSetByUser = nameSetByUser;

    // removeTab does not delete the page, so the same page widgets can be added again for the next
    // layer. Index 0 is taken each time because the remaining tabs move down.
    while (mMainTab->count() > 0) {
        QWidget* page = mMainTab->widget(0);
        mMainTab->removeTab(0);
        page->hide();
    }
    const int kind = record.kind;
    const QList<MClassPalette*> classPalettes = mPalettes.ClassPalettePointers();
    // Points and polygons share the fill tab but differ in their category palettes, so the kind
    // picks the list. In the same way lines and polygon borders share the line tab below.
    if (kind == MLayerProperties::Points || kind == MLayerProperties::Polygons)
        mFillAttributesTab->SetFillSettings(mDataSource, &record, mPalettes.continuousPalettes, classPalettes,
                                            CategoryPointers(kind == MLayerProperties::Points
                                                                 ? mPalettes.pointColorPalettes
                                                                 : mPalettes.polygonFillPalettes));
    if (kind == MLayerProperties::Lines || kind == MLayerProperties::Polygons)
        mLineAttributesTab->SetLineSettings(mDataSource, &record, mPalettes.continuousPalettes, classPalettes,
                                            CategoryPointers(mPalettes.linePalettes));
    if (kind != MLayerProperties::Raster)
        mSizeAttributesTab->SetProperties(mDataSource, &record);
    if (kind == MLayerProperties::Points)
        mSymbolAttributesTab->SetProperties(mDataSource, &record);
    if (kind == MLayerProperties::Raster)
        mRasterAttributesTab->SetProperties(mDataSource, &record, mPalettes.continuousPalettes, classPalettes,
                                            CategoryPointers(mPalettes.rasterPalettes));

    struct Page
    {
        QWidget* page;
        QString title;
    };
    QList<Page> pages;
    // A kind outside these four leaves the list empty and the dialog without tabs.
    switch (kind) {
    case MLayerProperties::Points:
        pages = { { mGeneralPages->mGeneralPointTab, tr("General") },
                  { mFillTab, tr("Point color") },
                  { mSizeTab, tr("Point size") },
                  { mSymbolTab, tr("Point symbols") } };
        break;
    case MLayerProperties::Lines:
        pages = { { mGeneralPages->mGeneralLineTab, tr("General") },
                  { mLineTab, tr("Line attributes") },
                  { mSizeTab, tr("Line width") } };
        break;
    case MLayerProperties::Polygons:
        pages = { { mGeneralPages->mGeneralPolygonTab, tr("General") },
                  { mFillTab, tr("Polygon fill attributes") },
                  { mLineTab, tr("Polygon border attributes") },
                  { mSizeTab, tr("Polygon border width") } };
        break;
    case MLayerProperties::Raster: pages = { { mRasterTab, tr("Raster colors") } }; break;
    default: break;
    }
    for (const Page& page : pages)
        mMainTab->addTab(page.page, page.title);
    if (kind != MLayerProperties::Raster)
        mSizeAttributesTab->SetObjectType(kind == MLayerProperties::Points ? 0 : 1);
    mGeneralPages->LoadValues(kind);

    // The tab count depends on the kind, so the remembered index is checked first. A raster's
    // initial 1 is not below its count of 1 and is skipped, which leaves tab 0 current.
    const int remembered = mPageIndexes.value(mCurrentLayer, 1);
    if (remembered >= 0 && remembered < mMainTab->count())
        mMainTab->setCurrentIndex(remembered);
    mGeneralPages->LoadColors(kind);
    ShowMissingValues();
}

// Fills the controls for missing values from the working record. Points read missingPointSize,
// lines and polygons missingLineWidth, and symbols are handled for points only. Rasters leave
// early, since none of the later controls belong to their tab.
void MLayerPropertiesDlg::ShowMissingValues()
{
    MLayerProperties& record = mCurrentLayerAttributes;
    if (record.kind == MLayerProperties::Raster) {
        // Cells take their own colour: a raster is never interpolated.
        record.GetCurrentRasterSettings().interpolate = false;
        mRasterAttributesTab->ShowMissingColor(record.rasterMissingColor);
        return;
    }
    {
        // The box shows the kind's own value; its slot would write it into both.
        const QSignalBlocker quiet(mSizeAttributesTab->mMissingSizeSpinBox);
        mSizeAttributesTab->mMissingSizeSpinBox->setValue(
            record.kind == MLayerProperties::Points ? record.missingPointSize : record.missingLineWidth);
    }
    if (record.kind == MLayerProperties::Points)
        mSymbolAttributesTab->SelectSymbol(record.missingSymbol);
    mSizeAttributesTab->mInterpolateCheckBox->setChecked(record.GetCurrentSizeSettings().interpolate);
    if (record.kind == MLayerProperties::Points)
        mSymbolAttributesTab->mInterpolateCheckBox->setChecked(record.GetCurrentSymbolSettings().interpolate);
    if (record.kind == MLayerProperties::Points || record.kind == MLayerProperties::Polygons)
        if (auto* label = mFillAttributesTab->findChild<QLabel*>(QStringLiteral("mMissingFillLabel")))
            label->setPixmap(MakeSwatchPixmap(record.missingFillPattern, record.missingFillColor));
    if (record.kind == MLayerProperties::Lines || record.kind == MLayerProperties::Polygons)
        if (auto* label = mLineAttributesTab->findChild<QLabel*>(QStringLiteral("mMissingLineLabel")))
            label->setPixmap(MakeLineSwatchPixmap(record.missingLineStyle, record.missingLineColor));
}

// Both steps are needed before anything reads mEditedProperties: the fields go into the working
// record, and the record is then copied into the map under the current layer. Without the copy,
// the layer on screen would be applied with its older values.
void MLayerPropertiesDlg::StoreGeneralSettings()
{
    mCurrentLayerAttributes.name = mLayerNameEdit->text();
    mGeneralPages->Store(mCurrentLayerAttributes.kind);
    if (mCurrentLayer)
        mEditedProperties[mCurrentLayer] = mCurrentLayerAttributes;
}

void MLayerPropertiesDlg::on_mCurrentLayerCombo_activated(int index)
{
    // The combo has already moved to the new index, but mCurrentLayer still names the old layer,
    // so the store and the page index go to the right entry. Calling SetCurrentLayer first would
    // lose the old layer's edits.
    StoreGeneralSettings();
    if (mCurrentLayer)
        mPageIndexes[mCurrentLayer] = mMainTab->currentIndex();
    SetCurrentLayer(index);
    UpdatePages();
}

// Covers every layer of the map, not just the one on screen. The current layer is stored first so
// that its latest edits take part.
void MLayerPropertiesDlg::ApplyProperties()
{
    const WaitCursor waiting;
    StoreGeneralSettings();
    mMap.SetMapTitle(mMapNameEdit->text());
    // Set before the first layer changes: Cancel then restores every layer, also when a later one fails.
    mApplied = true;
    for (MGeoLayer* layer : mMap.GetGeoLayers()) {
        // A reference, so BuildSchemes works on the stored record itself and accept can afterwards
        // write out the schemes built here. They are rebuilt on every run because
        // StoreGeneralSettings may have replaced the record.
        MLayerProperties& record = mEditedProperties[layer];
        record.BuildSchemes();
        layer->SetProperties(record);
    }
    mMap.UpdateRealizationCount();
}

void MLayerPropertiesDlg::on_buttonApply_clicked()
{
    ErrorReporting::RunCommand(kTask, [this] { ApplyProperties(); });
}

// Schemes that follow no dataset or several are left unstored, as there is no single dataset to
// attach them to.
void MLayerPropertiesDlg::StoreColorScheme(const MLayerColorScheme& scheme)
{
    const QList<DataId> ids = scheme.GetDataIds();
    if (ids.size() != 1)
        return;
    const DataId id = ids.first();
    // The dataset's geography is looked up by id among the map's layers first, and among the
    // controller's geographies only when no layer uses it. Without a geography or data source
    // nothing is written.
    MGeoData* geography = nullptr;
    for (MGeoLayer* layer : mMap.GetGeoLayers())
        if (layer->GetGeoData() && layer->GetGeoData()->GetId() == id.GeoId())
            geography = layer->GetGeoData();
    if (!geography)
        if (ControllerBase* controller = InstalledController())
            geography = controller->GetGeoData().value(id.GeoId());
    if (geography && geography->GetDataSource())
        geography->GetDataSource()->SetMetaData(id, QStringLiteral("Color scheme"), scheme.WriteXml());
}

void MLayerPropertiesDlg::accept()
{
    // The dialog closes only when RunCommand returns true. Otherwise it stays open, and because
    // mApplied is set early in ApplyProperties, Cancel can still put the layers back.
    const bool done = ErrorReporting::RunCommand(kTask, [this] {
        ApplyProperties();
        for (MGeoLayer* layer : mMap.GetGeoLayers()) {
            const MLayerProperties& record = mEditedProperties[layer];
            MGeoData* geography = layer->GetGeoData();
            // The cast picks the scheme that belongs to the kind of data: the fill scheme for
            // vector data, the raster scheme for raster data. A layer without geography fails both
            // casts and is skipped.
            if (dynamic_cast<MVectorData*>(geography))
                StoreColorScheme(record.fillColorScheme);
            else if (dynamic_cast<MRasterData*>(geography))
                StoreColorScheme(record.rasterColorScheme);
        }
        mMap.SetMapNameSetByUser(mMapNameSetByUser);
        if (ControllerBase* controller = InstalledController())
            controller->MarkProjectDirty();
    });
    if (done)
        QDialog::accept();
}

// Also runs for Escape and the window's close button, which QDialog routes here. Without an
// earlier apply the layers were not changed by this dialog, so they are not set again; the title
// is put back in either case.
void MLayerPropertiesDlg::reject()
{
    if (mApplied)
        for (MGeoLayer* layer : mMap.GetGeoLayers())
            if (mOpeningProperties.contains(layer))
                layer->SetProperties(mOpeningProperties.value(layer));
    mMap.SetMapTitle(mSavedMapTitle);
    QDialog::reject();
}

// Keeps automatic names in step with the colouring dataset as long as the user has not typed one.
// The map name follows only when the map has a single layer; the layer name follows only when the
// user picked the dataset.
void MLayerPropertiesDlg::FillColorDatasetChanged(const DataId& id, bool userChangedDataset)
{
    const QList<MGeoLayer*> layers = mMap.GetGeoLayers();
    if (layers.size() == 1 && !mMapNameSetByUser) {
        MGeoData* geography = layers.first()->GetGeoData();
        MDataSource* source = geography ? geography->GetDataSource() : nullptr;
        // A valid dataset gives its display name, otherwise the geography's name is used, and
        // without a geography the part after the prefix is empty. A dataset shown as Population
        // gives "Map: Population".
        const QString shown = source && source->IsDatasetIdValid(id) ? source->GetDisplayName(id)
                              : geography                            ? geography->GetName()
                                                                     : QString();
        mMapNameEdit->setText(tr("Map: ") + shown);
        // The setText above has just set this flag through the textChanged slot. Clearing it lets
        // the name follow the next dataset too; the layer name below needs the same step.
        mMapNameSetByUser = false;
    }
    if (userChangedDataset && !mCurrentLayerAttributes.nameSetByUser && mDataSource
        && mDataSource->IsDatasetIdValid(id)) {
        mLayerNameEdit->setText(mDataSource->GetDisplayName(id));
        mCurrentLayerAttributes.nameSetByUser = false;
    }
}

// Runs for typed text and for setText alike and keeps the combo entry in step with the field.
// UpdatePages and FillColorDatasetChanged correct the flag afterwards when the text came from
// code.
void MLayerPropertiesDlg::on_mLayerNameEdit_textChanged(const QString& text)
{
    mCurrentLayerCombo->setItemText(mCurrentLayerCombo->currentIndex(), text);
    mCurrentLayerAttributes.name = text;
    mCurrentLayerAttributes.nameSetByUser = true;
}

void MLayerPropertiesDlg::on_mMapNameEdit_textChanged(const QString&) { mMapNameSetByUser = true; }

void MLayerPropertiesDlg::on_mDataSourceButton_clicked()
{
    if (ProgramServices* services = ProgramServices::Instance())
        services->ShowGeographyProperties(mDataSource, this);
}

const char* MLayerPropertiesDlg::HelpTopic(const QString& page, int kind)
{
    struct Row
    {
        const char* page;
        int kind; // -1: any
        const char* topic;
    };
    static const Row rows[] = {
        { "mGeneralPolygonTab", -1, "interface/map/prop/Map_Properties-General.htm" },
        { "mGeneralPointTab", -1, "interface/map/prop/Map_properties_points_general.htm" },
        { "mGeneralLineTab", -1, "interface/map/prop/Properties-Line_General.htm" },
        { "mFillTab", MLayerProperties::Points, "interface/map/prop/Properties_Map_point_color.htm" },
        { "mFillTab", MLayerProperties::Polygons, "interface/map/prop/Map_Properties-Fill.htm" },
        { "mLineTab", MLayerProperties::Lines, "interface/map/prop/Properties-Line_Color.htm" },
        { "mLineTab", MLayerProperties::Polygons, "interface/map/prop/Map_Properties-Border.htm" },
        { "mSizeTab", MLayerProperties::Points, "interface/map/prop/Map_Properties_point_size.htm" },
        { "mSizeTab", MLayerProperties::Lines, "interface/map/prop/Map_Properties-line_width.htm" },
        { "mSizeTab", MLayerProperties::Polygons, "interface/map/prop/Map_Properties_border_width.htm" },
        { "mSymbolTab", -1, "interface/map/prop/Properties-Point_Symbol.htm" },
        { "mRasterTab", -1, "interface/map/prop/Properties-Raster.htm" },
    };
    // The first row whose page and kind both fit wins. For mLineTab with Polygons the Lines row is
    // passed over and the border topic is returned; mFillTab with Lines fits no row and gets the
    // general topic.
    for (const Row& row : rows)
        if (page == QLatin1String(row.page) && (row.kind < 0 || row.kind == kind))
            return row.topic;
    return "interface/map/prop/Map_Properties-General.htm";
}

void MLayerPropertiesDlg::on_buttonHelp_clicked()
{
    // There is no current page when the dialog shows no tabs; no row matches then and the general
    // topic opens.
    QWidget* page = mMainTab->currentWidget();
    HelpPages::OpenHelpPage(HelpTopic(page ? page->objectName() : QString(), mCurrentLayerAttributes.kind), this);
}
