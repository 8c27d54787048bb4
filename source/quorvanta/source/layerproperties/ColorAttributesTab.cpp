/*
 * Lets the user choose how a map layer is coloured, with one widget class serving fills, lines and
 * rasters. SetSettings takes the layer's record and copies of the palettes, and UpdateControls
 * then works out which colour modes the current dataset allows and fills the pages for them. The
 * handlers write each choice straight into the record through Settings(), which finds or creates
 * the entry of the current dataset. While code sets the controls, mIgnoreChanges is raised so that
 * handlers which test it do not take this for user input. SetSettings must run before handlers
 * that use the record.
 */
#include "layerproperties/ColorAttributesTab.h"

#include "MDataSource.h"
#include "base/ErrorReporting.h"
#include "layerproperties/ContinuousColorDlg.h"
#include "layerproperties/FlagScope.h"
#include "layerproperties/LayerPropertiesHelpers.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/MClassificationTable.h"
#include "layerproperties/SetClassAttributesDlg.h"
#include "layers/MLayerProperties.h"
#include "schemes/MColorBarWidget.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include "DataTypeCode.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kTask = QStringLiteral("in the map properties");

// Runs a step whose failure is reported and then left behind; false when it failed.
bool Guarded(const std::function<void()>& step)
{
    // Qt does not support exceptions that leave a slot, so a step started by a signal has to end
    // here whatever it throws.
    try {
        step();
        return true;
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(kTask));
    }
    return false;
}

QLabel* Label(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

} // namespace

// BuildForm comes first, because the table types, the connections and the style list all need the
// widgets it creates. The tables know only fills and lines here, so a raster tab uses the fill
// type. mKind is set before the form is built, as the object names are made from it.
ColorAttributesTab::ColorAttributesTab(Target target, QWidget* parent)
    : QWidget(parent), mTarget(target), mKind(target == Fill   ? QStringLiteral("Fill")
                                              : target == Line ? QStringLiteral("Line")
                                                               : QStringLiteral("Raster"))
{
    setWindowTitle(tr("Form"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    BuildForm();
    Guarded([this] {
        const TableType type = mTarget == Line ? LineTable : FillTable;
        mClassificationTable->SetTableType(type);
        mCategoryTable->SetTableType(type);
    });
    connect(mClassificationTable, &MClassificationTable::SwitchToCustomClassPalette, this,
            &ColorAttributesTab::SwitchToCustomClassPalette);
    connect(mClassificationTable, &MClassificationTable::SwitchToCustomClassMethod, this,
            &ColorAttributesTab::SwitchToCustomClassMethod);
    connect(mClassificationTable, &MClassificationTable::ColorClassesChanged, this,
            &ColorAttributesTab::ColorClassesChanged);
    connect(mCategoryTable, &MCategoryTable::CategoryPaletteColorChanged, this,
            &ColorAttributesTab::CategoryPaletteColorChanged);
    connect(mCategoryTable, &MCategoryTable::ColorCategoriesChanged, this, &ColorAttributesTab::ColorCategoriesChanged);
    // The style list's position is the brush or pen style's number.
    if (mTarget == Raster)
        return;
    // Entry 0 is Transparent and each later entry is added at the position equal to its style
    // number, shown as an icon without text. The list starts at 1, the solid style.
    mStyleCombo->addItem(tr("Transparent"));
    for (int style = 1; style < StyleCount(); ++style)
        mStyleCombo->addItem(mTarget == Fill ? MakePatternIcon(style) : MakeLineStyleIcon(style), QString());
    mStyleCombo->setCurrentIndex(1);
}

// Puts the kind into a pattern, %1 as written and %2 in lower case. For a fill, "m%1DataList"
// becomes mFillDataList and "single_%2_color" becomes single_fill_color.
QString ColorAttributesTab::Name(const char* pattern) const
{
    QString name = QString::fromLatin1(pattern);
    return name.replace(QLatin1String("%1"), mKind).replace(QLatin1String("%2"), mKind.toLower());
}

// Creates the controls and connects them, but reads nothing from a layer record, since none has
// been given yet. The pages are made without a parent and pass to the stack when they are added to
// it.
void ColorAttributesTab::BuildForm()
{
    auto named = [this](QWidget* widget, const char* pattern) {
        widget->setObjectName(Name(pattern));
        return widget;
    };
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* datasetsLabel = Label(tr("Datasets:"), this);
    datasetsLabel->setObjectName(mTarget == Fill ? QStringLiteral("mFillDataSetLabel_4") : Name("m%1DataSetLabel"));
    datasetsLabel->setMinimumWidth(50);
    top->addWidget(datasetsLabel);
    top->addStretch();
    top->addWidget(Label(tr("Color mode:"), this));
    mColorModeCombo = new QComboBox(this);
    named(mColorModeCombo, "m%1ColorModeCombo");
    top->addWidget(mColorModeCombo);
    layout->addLayout(top);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    mDataList = new QListWidget(this);
    named(mDataList, "m%1DataList");
    left->addWidget(mDataList);
    mInterpolateCheckBox = new QCheckBox(tr("Interpolate values"), this);
    named(mInterpolateCheckBox, "mInterpolate%1CheckBox");
    left->addWidget(mInterpolateCheckBox);
    // Raster cells are never interpolated.
    mInterpolateCheckBox->setVisible(mTarget != Raster);
    middle->addLayout(left);
    auto* right = new QVBoxLayout;
    mColorModeStack = new QStackedWidget(this);
    named(mColorModeStack, "m%1ColorModeStack");

    mSinglePage = mTarget == Raster ? named(new QWidget, "singlecolor") : named(new QWidget, "single_%2_color");
    auto* single = new QHBoxLayout(mSinglePage);
    mSingleButton = new QPushButton(tr("Fill color"), mSinglePage);
    named(mSingleButton, "mSingle%1Button");
    mNoColorCheckBox = new QCheckBox(tr("None"), mSinglePage);
    named(mNoColorCheckBox, "mNo%1ColorCheckBox");
    mSingleColorBar = new MColorBarWidget(mSinglePage);
    named(mSingleColorBar, "mSingle%1ColorBar");
    mSingleColorBar->setFixedSize(62, 62);
    single->addWidget(mSingleButton);
    single->addWidget(mNoColorCheckBox);
    single->addWidget(mSingleColorBar);
    single->addStretch();
    if (mTarget == Raster) {
        // The raster page's single colour keeps the names of a fill colour.
        mSingleButton->setObjectName(QStringLiteral("mSingleFillButton"));
        mNoColorCheckBox->setObjectName(QStringLiteral("mNoFillColorCheckBox"));
        mSingleColorBar->setObjectName(QStringLiteral("mSingleFillColorBar"));
    }
    // An image dataset's own colours need no controls.
    mTrueColorPage = mTarget == Raster ? named(new QWidget, "raw_%2_color") : nullptr;

    mQualitativePage = named(new QWidget, "categorical_%2_color");
    auto* qualitative = new QVBoxLayout(mQualitativePage);
    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(Label(tr("Color palette:"), mQualitativePage));
    mCategoryPaletteCombo = new QComboBox(mQualitativePage);
    named(mCategoryPaletteCombo, "m%1CategoryColorSchemePalette");
    mCategoryPaletteCombo->setIconSize(QSize(100, 16));
    categoryRow->addWidget(mCategoryPaletteCombo);
    mGroupButton = new QPushButton(tr("Group"), mQualitativePage);
    named(mGroupButton, "mCategorical%1GroupButton");
    mSplitButton = new QPushButton(tr("Split"), mQualitativePage);
    named(mSplitButton, "mCategorical%1SplitButton");
    categoryRow->addWidget(mGroupButton);
    categoryRow->addWidget(mSplitButton);
    qualitative->addLayout(categoryRow);
    mCategoryTable = new MCategoryTable(mQualitativePage);
    named(mCategoryTable, "m%1CategoryTable");
    qualitative->addWidget(mCategoryTable);

    mContinuousPage = named(new QWidget, "continuous_%2_color");
    auto* continuous = new QVBoxLayout(mContinuousPage);
    mContinuousColorBar = new MColorBarWidget(mContinuousPage);
    named(mContinuousColorBar, "mContinuous%1ColorBar");
    mContinuousColorBar->setMinimumHeight(30);
    mContinuousColorBar->setFixedHeight(32);
    continuous->addWidget(mContinuousColorBar);
    auto* continuousRow = new QHBoxLayout;
    mColorBreaksButton = new QPushButton(tr("Set color breaks"), mContinuousPage);
    named(mColorBreaksButton, "m%1ColorBreaksButton");
    mColorBreaksButton->setFixedHeight(25);
    continuousRow->addWidget(mColorBreaksButton);
    continuousRow->addWidget(Label(tr("Color palettes:"), mContinuousPage));
    mContinuousPaletteCombo = new QComboBox(mContinuousPage);
    named(mContinuousPaletteCombo, "m%1ContinuousColorPalette");
    mContinuousPaletteCombo->setMinimumWidth(150);
    mContinuousPaletteCombo->setIconSize(QSize(100, 16));
    continuousRow->addWidget(mContinuousPaletteCombo);
    continuous->addLayout(continuousRow);
    continuous->addStretch();

    mClassifiedPage = named(new QWidget, "classified_%2_color");
    auto* classified = new QVBoxLayout(mClassifiedPage);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(Label(tr("Number of Classes:"), mClassifiedPage));
    mClassCountSpin = new QSpinBox(mClassifiedPage);
    named(mClassCountSpin, "m%1ClassificationClassCountSpin");
    // A provisional range: ShowDefaultRamps lowers the maximum to the number of distinct values of
    // the dataset.
    mClassCountSpin->setRange(2, 10000);
    classRow->addWidget(mClassCountSpin);
    classRow->addWidget(Label(tr("Classification Method:"), mClassifiedPage));
    mClassMethodCombo = new QComboBox(mClassifiedPage);
    named(mClassMethodCombo, "m%1ClassificationMethodCombo");
    // The position in this list is what classType stores and what RegenerateClasses casts to
    // MDataset::ClassificationType, so the order matters. Entry 3, Custom, is kept from that cast
    // by the callers.
    mClassMethodCombo->addItems(
        { tr("Equal intervals"), tr("Quantiles (unique values)"), tr("Jenks' natural breaks"), tr("Custom") });
    classRow->addWidget(mClassMethodCombo);
    classified->addLayout(classRow);
    mClassificationTable = new MClassificationTable(mClassifiedPage);
    named(mClassificationTable, "m%1ClassificationTable");
    classified->addWidget(mClassificationTable);
    auto* classPaletteRow = new QHBoxLayout;
    classPaletteRow->addWidget(Label(tr("Color palettes:"), mClassifiedPage));
    mClassPaletteCombo = new QComboBox(mClassifiedPage);
    named(mClassPaletteCombo, "m%1ClassificationColorSchemePalette");
    mClassPaletteCombo->setMinimumWidth(150);
    mClassPaletteCombo->setIconSize(QSize(100, 16));
    classPaletteRow->addWidget(mClassPaletteCombo);
    classPaletteRow->addStretch();
    classified->addLayout(classPaletteRow);

    // Only a raster tab has a true colour page, hence the null test. The order here is temporary,
    // because UpdateControls rebuilds the stack for each dataset.
    for (QWidget* page : { mSinglePage, mQualitativePage, mContinuousPage, mClassifiedPage, mTrueColorPage })
        if (page)
            mColorModeStack->addWidget(page);
    right->addWidget(mColorModeStack);
    if (mTarget == Raster) {
        BuildRasterMissingRow(right);
        middle->addLayout(right);
        layout->addLayout(middle);
        // No style list: the map fills raster cells solidly.
        mStyleCombo = new QComboBox(this);
        // The combo exists even though it is never shown for rasters, because the connection below
        // needs it as a sender.
        mStyleCombo->hide();
    } else {
        auto* styleRow = new QHBoxLayout;
        styleRow->addWidget(Label(mTarget == Fill ? tr("Global fill pattern:") : tr("Global line style:"), this));
        mStyleCombo = new QComboBox(this);
        mStyleCombo->setObjectName(mTarget == Fill ? QStringLiteral("mFillPatternCombo")
                                                   : QStringLiteral("mLineStyleCombo"));
        mStyleCombo->setIconSize(QSize(100, 16));
        mStyleCombo->setMinimumWidth(50);
        styleRow->addWidget(mStyleCombo);
        styleRow->addStretch();
        auto* missing =
            new QGroupBox(mTarget == Fill ? tr("Missing-value color/pattern") : tr("Missing-value color/style"), this);
        auto* missingRow = new QHBoxLayout(missing);
        mMissingButton = new QPushButton(tr("Set"), missing);
        named(mMissingButton, "mMissing%1ColorButton");
        mMissingButton->setFixedHeight(26);
        mMissingLabel = new QLabel(missing);
        named(mMissingLabel, "mMissing%1Label");
        mMissingLabel->setFixedSize(42, 42);
        mMissingLabel->setScaledContents(true);
        mMissingLabel->setPixmap(QPixmap(QStringLiteral(":/dialog images/layerPropsPixmap.PNG")));
        missingRow->addWidget(mMissingButton);
        missingRow->addWidget(mMissingLabel);
        missingRow->addStretch();
        if (mTarget == Fill) {
            right->addLayout(styleRow);
            right->addWidget(missing);
            middle->addLayout(right);
            layout->addLayout(middle);
        } else {
            right->addWidget(missing);
            middle->addLayout(right);
            layout->addLayout(middle);
            layout->addLayout(styleRow);
        }
    }

    // The timer restarts with each change of the class count, so typing 1, 12, 120 rebuilds the
    // classes once, after the last change has stood for kClassCountDelay.
    mClassCountTimer = new QTimer(this);
    mClassCountTimer->setSingleShot(true);
    mClassCountTimer->setInterval(kClassCountDelay);
    connect(mClassCountTimer, &QTimer::timeout, this, &ColorAttributesTab::OnClassCountSettled);
    // An entry and its page share one index, which UpdateControls keeps true by adding both in the
    // same loop. The signal activated is sent for a user's choice only, so setting the combo from
    // code does not get here.
    connect(mColorModeCombo, qOverload<int>(&QComboBox::activated), mColorModeStack, &QStackedWidget::setCurrentIndex);
    connect(mColorModeCombo, qOverload<int>(&QComboBox::activated), this, &ColorAttributesTab::OnColorModeActivated);
    connect(mDataList, &QListWidget::itemClicked, this, &ColorAttributesTab::OnDatasetClicked);
    connect(mSingleButton, &QPushButton::clicked, this, &ColorAttributesTab::OnSingleColorClicked);
    connect(mNoColorCheckBox, &QCheckBox::toggled, this, &ColorAttributesTab::OnNoColorToggled);
    connect(mStyleCombo, qOverload<int>(&QComboBox::activated), this, &ColorAttributesTab::OnStyleActivated);
    // toggled is also sent when code changes the box, possibly before a record is set; Settings()
    // would then follow a null pointer.
    connect(mInterpolateCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (mCurrentLayerAttributes)
            Settings().interpolate = on;
    });
    connect(mColorBreaksButton, &QPushButton::clicked, this, &ColorAttributesTab::OnBreaksClicked);
    connect(mContinuousPaletteCombo, qOverload<int>(&QComboBox::activated), this,
            &ColorAttributesTab::OnContinuousPaletteActivated);
    connect(mClassMethodCombo, qOverload<int>(&QComboBox::activated), this,
            &ColorAttributesTab::OnClassMethodActivated);
    // valueChanged is sent for setValue and for a clamped maximum as well. Without the test,
    // showing another dataset would start a rebuild of its classes.
    connect(mClassCountSpin, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (!mIgnoreChanges)
            mClassCountTimer->start();
    });
    connect(mClassPaletteCombo, qOverload<int>(&QComboBox::activated), this,
            &ColorAttributesTab::OnClassPaletteActivated);
    connect(mCategoryPaletteCombo, qOverload<int>(&QComboBox::activated), this,
            &ColorAttributesTab::OnCategoryPaletteActivated);
    connect(mGroupButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { mCategoryTable->GroupSelected(); }); });
    connect(mSplitButton, &QPushButton::clicked, this,
            [this] { Guarded([this] { mCategoryTable->SplitSelected(); }); });
    connect(mMissingButton, &QPushButton::clicked, this, [this] { Guarded([this] { OnMissingClicked(); }); });
}

// A raster's missing-value colour is switched off by a check box of its own, where the fill and
// line tabs offer transparency in their dialog. The check box is created only here.
void ColorAttributesTab::BuildRasterMissingRow(QVBoxLayout* right)
{
    auto* missingRow = new QHBoxLayout;
    mMissingButton = new QPushButton(tr("Missing-value color"), this);
    mMissingButton->setObjectName(QStringLiteral("mMissingRasterColorButton"));
    mMissingLabel = new QLabel(this);
    mMissingLabel->setObjectName(QStringLiteral("mMissingRasterColorLabel"));
    mMissingLabel->setFixedSize(40, 40);
    mMissingLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    mMissingLabel->setScaledContents(true);
    mMissingLabel->setPixmap(QPixmap(QStringLiteral(":/dialog images/layerPropsPixmap.PNG")));
    mNoMissingColorCheckBox = new QCheckBox(tr("None"), this);
    mNoMissingColorCheckBox->setObjectName(QStringLiteral("mNoMissingColorCheckBox"));
    missingRow->addWidget(mMissingButton);
    missingRow->addWidget(mMissingLabel);
    missingRow->addWidget(mNoMissingColorCheckBox);
    missingRow->addStretch();
    right->addLayout(missingRow);
    connect(mNoMissingColorCheckBox, &QCheckBox::toggled, this,
            [this](bool checked) { Guarded([&] { OnNoMissingColorToggled(checked); }); });
}

// Returns a reference into the record, so assigning to it changes the layer's current dataset and
// with it what Settings() returns. The record must be set.
DataId& ColorAttributesTab::CurrentId()
{
    MLayerProperties& record = *mCurrentLayerAttributes;
    return mTarget == Fill   ? record.currentFillColorDataId
           : mTarget == Line ? record.currentLineColorDataId
                             : record.currentRasterDataId;
}

// Ensures that the current dataset has an entry and then leaves the choice of it to the record. An
// invalid id gets an entry too, with plain defaults; this is where the colours of a layer without
// a dataset are kept. A reference obtained earlier still means the former dataset once CurrentId()
// has changed, so callers fetch it again.
ColorSettings& ColorAttributesTab::Settings()
{
    MLayerProperties& record = *mCurrentLayerAttributes;
    QMap<DataId, ColorSettings>& map = mTarget == Fill   ? record.fillSettingsMap
                                       : mTarget == Line ? record.lineSettingsMap
                                                         : record.rasterSettingsMap;
    const DataId id = CurrentId();
    if (!map.contains(id))
        map.insert(id, id.isValid() ? ColorSettings(id) : ColorSettings());
    return mTarget == Fill   ? record.GetCurrentFillSettings()
           : mTarget == Line ? record.GetCurrentLineSettings()
                             : record.GetCurrentRasterSettings();
}

// Like the two searches below, gives the first palette of that name or -1. Callers add 1 to get
// the combo entry, as entry 0 is Custom.
int ColorAttributesTab::FindContinuousPalette(const QString& name) const
{
    for (int i = 0; i < mContinuousPalettes.size(); ++i)
        if (mContinuousPalettes[i].mName == name)
            return i;
    return -1;
}

int ColorAttributesTab::FindClassPalette(const QString& name) const
{
    for (size_t i = 0; i < mClassPalettes.size(); ++i)
        if (mClassPalettes[i].GetName() == name)
            return int(i);
    return -1;
}

int ColorAttributesTab::FindCategoryPalette(const QString& name) const
{
    for (size_t i = 0; i < mCategoryPalettes.size(); ++i)
        if (mCategoryPalettes[i]->GetName() == name)
            return int(i);
    return -1;
}

// Connects the tab to one layer. properties must not be null, because Settings() is used at once;
// without a data source the dataset list stays empty and disabled. Null palettes are skipped, so
// positions in the stored lists count only the palettes that are present.
void ColorAttributesTab::SetSettings(MDataSource* dataSource, MLayerProperties* properties,
                                     const QList<ContinuousPalette>& continuousPalettes,
                                     const QList<MClassPalette*>& classPalettes,
                                     const QList<MPalette*>& categoryPalettes)
{
    mDataSource = dataSource;
    mCurrentLayerAttributes = properties;
    // Copies: choosing a class count or drawing an icon must not change the host's palettes.
    mContinuousPalettes = continuousPalettes;
    mClassPalettes.clear();
    for (const MClassPalette* palette : classPalettes)
        if (palette)
            mClassPalettes.push_back(*palette);
    mCategoryPalettes.clear();
    for (const MPalette* palette : categoryPalettes)
        if (palette)
            mCategoryPalettes.push_back(std::make_unique<MPalette>(*palette));
    {
        // The flag covers only the filling of the lists. UpdateControls raises it again for its
        // own work.
        FlagScope ignoring(mIgnoreChanges);
        ColorSettings& settings = Settings();
        mContinuousPaletteCombo->clear();
        mContinuousPaletteCombo->addItem(tr("Custom"));
        for (const ContinuousPalette& palette : mContinuousPalettes)
            mContinuousPaletteCombo->addItem(QIcon(MakeGradientPixmap(palette.mColors)), palette.mName);
        mClassPaletteCombo->clear();
        mClassPaletteCombo->addItem(tr("Custom"));
        for (MClassPalette& palette : mClassPalettes) {
            // The icon is drawn with ten classes so that the entries look alike; the palette is
            // then set to the dataset's own class count, at least 2.
            palette.SetClassCount(10);
            const QIcon icon = MakePaletteIcon(palette);
            palette.SetClassCount(std::max(2, settings.uniSettings.classCount));
            mClassPaletteCombo->addItem(icon, palette.GetName());
        }
        mCategoryPaletteCombo->clear();
        mCategoryPaletteCombo->addItem(tr("Custom"));
        for (const auto& palette : mCategoryPalettes)
            mCategoryPaletteCombo->addItem(MakePaletteIcon(*palette), palette->GetName());
        SelectPaletteEntries();
        const int style = mTarget == Fill ? settings.uniSettings.brush : settings.uniSettings.pen;
        // A stored style outside the list is shown as entry 0, while the record keeps its number.
        // The raster combo has no entries and is left alone.
        if (mTarget != Raster)
            mStyleCombo->setCurrentIndex(style >= 0 && style < StyleCount() ? style : 0);
        mDataList->clear();
        if (mDataSource) {
            for (const DataId& id : mDataSource->GetDatasetIds()) {
                // The line tab leaves out datasets that are not valid; the fill and raster tabs
                // list them all.
                if (mTarget == Line && !mDataSource->IsValid(id))
                    continue;
                auto* item = new QListWidgetItem(mDataSource->GetDisplayName(id), mDataList);
                // The id travels with the item as an int, and OnDatasetClicked and
                // OnColorModeActivated turn it back into a DataId. Both ends must use the same
                // role.
                item->setData(Qt::UserRole, int(id));
                if (id == CurrentId())
                    item->setSelected(true);
            }
        }
        mDataList->setEnabled(mDataList->count() > 0);
    }
    UpdateControls(false);
}

// A palette found at position 2 selects entry 3. A name that is not found gives -1 + 1 = 0, so
// "Custom" and unknown names both end on the Custom entry.
void ColorAttributesTab::SelectPaletteEntries()
{
    const UniColorSettings& uni = Settings().uniSettings;
    mContinuousPaletteCombo->setCurrentIndex(FindContinuousPalette(uni.continuousPalette) + 1);
    mClassPaletteCombo->setCurrentIndex(FindClassPalette(uni.classifiedPalette) + 1);
    mCategoryPaletteCombo->setCurrentIndex(FindCategoryPalette(uni.categoricalPalette) + 1);
}

void ColorAttributesTab::ShowSingleColor()
{
    const UniColorSettings& uni = Settings().uniSettings;
    mSingleColorBar->mColors = { uni.color };
    mSingleColorBar->mPattern = Qt::SolidPattern;
    mSingleColorBar->mMode = uni.transparent ? MColorBarWidget::Nothing : MColorBarWidget::SingleColor;
    mSingleColorBar->update();
    // Without the blocker setChecked would run OnNoColorToggled, which does not test
    // mIgnoreChanges. It would reset the style to solid and call this method again.
    const QSignalBlocker blocker(mNoColorCheckBox);
    mNoColorCheckBox->setChecked(uni.transparent);
}

// Mode 1, a single colour, leaves nothing to interpolate. For fills the qualitative mode 4
// disables the box as well, while lines keep it there.
void ColorAttributesTab::UpdateInterpolateBox()
{
    const int mode = Settings().type;
    mInterpolateCheckBox->setEnabled(mTarget == Fill ? mode != 1 && mode != 4 : mode != 1);
}

// Gives a dataset its first categories, from the first palette, and leaves stored ones untouched.
// If none can be made the list stays empty, and the next visit tries again.
void ColorAttributesTab::DefaultCategories(const DataId& id)
{
    ColorSettings& settings = Settings();
    if (settings.uniSettings.categories.isEmpty() && !mCategoryPalettes.empty()) {
        settings.uniSettings.categoricalPalette = mCategoryPalettes.front()->GetName();
        // Entry 1 is the first palette, after Custom.
        mCategoryPaletteCombo->setCurrentIndex(1);
        settings.uniSettings.categories = MCategoryTable::CreateColorCategories(id, mCategoryPalettes.front().get());
    }
    // The table gets a copy, since a report through ColorCategoriesChanged during the call would
    // replace the stored list.
    const QList<AttributeCategory> categories = settings.uniSettings.categories;
    if (!categories.isEmpty())
        Guarded([&] { mCategoryTable->SetCategories(id, categories); });
}

// Page and text of a mode are chosen by two switches that must agree. A number without a case,
// like 1, falls to the single colour page in both.
QWidget* ColorAttributesTab::PageOfMode(int mode) const
{
    switch (mode) {
    case 2: return mContinuousPage;
    case 3: return mClassifiedPage;
    case 4: return mQualitativePage;
    case 6: return mTrueColorPage;
    default: return mSinglePage;
    }
}

QString ColorAttributesTab::ModeText(int mode)
{
    switch (mode) {
    case 2: return tr("Continuous");
    case 3: return tr("Classified");
    case 4: return tr("Qualitative");
    case 6: return tr("True color");
    default: return tr("Single color/Transparent");
    }
}

// The order of the list is the order of the combo entries. Fills and lines start with mode 1, so
// it can serve as their fallback. A decimal dataset with 100 distinct values is offered 1, 2, 3
// and 4, one with 101 loses the categories, and an integer dataset keeps them at any number above
// one. A numeric dataset with a single value has only mode 1.
QList<int> ColorAttributesTab::OfferedModes(const DatasetTraits& traits) const
{
    if (mTarget == Raster) {
        if (!traits.valid)
            return { 1 };
        return traits.image ? QList<int> { 6 } : QList<int> { 2, 4, 3 };
    }
    QList<int> modes { 1 };
    if (traits.valid && !traits.numeric)
        modes << 4;
    else if (traits.numeric && traits.unique > 1) {
        modes << 2 << 3;
        if (traits.integer || traits.unique <= 100)
            modes << 4;
    }
    return modes;
}

// Rebuilds the tab for the current dataset: first what the data allows, then the modes and their
// pages, then the contents of those pages. userChangedDataset is only passed on with the signal.
// Contents that are still empty get defaults, so merely showing a dataset can write to its record.
void ColorAttributesTab::UpdateControls(bool userChangedDataset)
{
    if (!mCurrentLayerAttributes)
        return;
    const DataId id = CurrentId();
    // An id of no dataset of the source counts as no dataset at all.
    const MDataset* dataset = id.isValid() && mDataSource ? mDataSource->GetDataset(id) : nullptr;
    DatasetTraits traits;
    traits.valid = dataset && dataset->IsValid();
    traits.numeric = traits.valid && mDataSource->IsNumeric(id);
    traits.integer = traits.valid && dataset->IsInteger();
    // An invalid dataset counts as having no distinct values, which keeps the ramps and classes
    // out of reach.
    traits.unique = traits.valid ? mDataSource->GetUniqueValueCount(id) : 0;
    int dataType = 0;
    traits.image = mTarget == Raster && traits.valid && mDataSource->GetDataType(id, dataType)
                   && dataType == DataTypeCode::RasterImage;
    ColorSettings& settings = Settings();
    // Raised until the method returns, because clearing and refilling the controls below sends
    // change signals.
    FlagScope ignoring(mIgnoreChanges);
    mColorModeCombo->clear();
    for (QWidget* page : { mSinglePage, mQualitativePage, mContinuousPage, mClassifiedPage, mTrueColorPage })
        if (page) {
            // removeWidget does not delete the page; the stack stays its parent, so it can be
            // inserted again. The explicit hide matters for pages that the new dataset is not
            // offered.
            mColorModeStack->removeWidget(page);
            page->hide();
        }
    const QList<int> modes = OfferedModes(traits);
    for (int i = 0; i < modes.size(); ++i) {
        mColorModeCombo->addItem(ModeText(modes[i]));
        mColorModeStack->insertWidget(i, PageOfMode(modes[i]));
    }
    // A stored mode the dataset is not offered (a category mode over too many decimals among them,
    // an image's ramp) becomes the first one offered, so that the page and the map agree.
    if (!modes.contains(settings.type))
        settings.type = mTarget == Raster ? modes.first() : 1;
    // The index is always found, as the mode was just replaced if it was not in the list.
    const int entry = modes.indexOf(settings.type);
    mColorModeCombo->setCurrentIndex(entry);
    mColorModeStack->setCurrentIndex(entry);
    // An image has only the empty true colour page, so there is nothing to fill in, but listeners
    // must still hear of the dataset.
    if (traits.image) {
        emit ColorDatasetChanged(id, userChangedDataset);
        return;
    }
    ShowSingleColor();
    // For a fill or line a ramp needs at least two different numbers; a raster only has to be
    // valid here.
    const bool ramps = mTarget == Raster ? traits.valid : traits.numeric && traits.unique > 1;
    if (ramps || traits.unique > 1)
        SelectPaletteEntries();
    if (ramps)
        ShowDefaultRamps(id, traits.unique);
    // Repeats the conditions under which OfferedModes offers mode 4. If one changes, the other has
    // to follow, or the category page would be shown without categories.
    if (mTarget == Raster ? traits.valid
                          : traits.valid && (!traits.numeric || (ramps && (traits.integer || traits.unique <= 100))))
        DefaultCategories(id);
    UpdateInterpolateBox();
    emit ColorDatasetChanged(id, userChangedDataset);
}

// Fills in a first ramp and first classes where the dataset has none, then shows whatever is
// stored. The ramp and the classes are tested separately, so one can be kept while the other is
// created.
void ColorAttributesTab::ShowDefaultRamps(const DataId& id, int unique)
{
    UniColorSettings& uni = Settings().uniSettings;
    if (uni.continuousColors.isEmpty()) {
        int k = FindContinuousPalette(uni.continuousPalette);
        // A stray name takes the first palette, as a new record's default would.
        if (k < 0 && !mContinuousPalettes.isEmpty()) {
            k = 0;
            uni.continuousPalette = mContinuousPalettes.first().mName;
        }
        if (k >= 0) {
            // Two colours go with the two values below, the ends of the data range. If the data
            // source gives no numeric minimum and maximum, the ramp runs from 0 to 1.
            uni.continuousColors = SpreadPaletteColors(mContinuousPalettes[k], 2);
            double minimum = 0, maximum = 1;
            MDatum low, high;
            if (mDataSource->GetGlobalMin(id, 0, low) && mDataSource->GetGlobalMax(id, 0, high) && low.IsNumeric()
                && high.IsNumeric()) {
                minimum = low.toDouble();
                maximum = high.toDouble();
            }
            uni.continuousValues = { minimum, maximum };
            mContinuousPaletteCombo->setCurrentIndex(k + 1);
        }
    }
    // Colours and values are matched by position, so the bar is drawn only when there are equally
    // many.
    if (uni.continuousColors.size() == uni.continuousValues.size())
        SetContinuousColors(mContinuousColorBar, uni.continuousColors, uni.continuousValues);
    // The maximum has to be set before the value, which the spin box would otherwise cut to the
    // limit of the former dataset. It never goes below the minimum of 2.
    mClassCountSpin->setMaximum(std::max(2, unique));
    mClassCountSpin->setValue(uni.classCount);
    mClassMethodCombo->setCurrentIndex(std::clamp(uni.classType, 0, 3));
    // The default uses the palette at position 5, so at least six are needed; its combo entry is 6
    // because of Custom. The method is quantiles, entry 1.
    if (uni.classes.isEmpty() && mClassPalettes.size() > 5) {
        uni.classType = 1;
        // The count is held between 2 and the number of distinct values. A stored 5 with three
        // distinct values becomes 3, and with a single one it becomes 2.
        uni.classCount = std::max(2, std::min(uni.classCount, unique));
        MClassPalette& palette = mClassPalettes[5];
        palette.SetClassCount(uni.classCount);
        uni.classes =
            MClassificationTable::BuildColorClasses(palette.GetPaletteItems(), uni.classCount, id, MDataset::Quantiles);
        mClassCountSpin->setValue(uni.classCount);
        mClassMethodCombo->setCurrentIndex(1);
        mClassPaletteCombo->setCurrentIndex(6);
        uni.classifiedPalette = palette.GetName();
    }
    const QList<AttributeClass> classes = uni.classes;
    if (!classes.isEmpty())
        Guarded([&] { mClassificationTable->SetClasses(id, classes); });
}

void ColorAttributesTab::OnDatasetClicked(QListWidgetItem* item)
{
    if (!item || mIgnoreChanges)
        return;
    CurrentId() = DataId(item->data(Qt::UserRole).toInt());
    UpdateControls(true);
    if (mTarget == Line)
        mInterpolateCheckBox->setEnabled(true);
}

void ColorAttributesTab::OnColorModeActivated(int index)
{
    QWidget* page = mColorModeStack->widget(index);
    if (mTarget != Raster) {
        // The current dataset is taken from the list again, because a single line colour clears
        // it: that colour is kept under the invalid id. Returning to another mode picks up the
        // dataset still selected in the list.
        const QList<QListWidgetItem*> selected = mDataList->selectedItems();
        const DataId chosen = selected.isEmpty() ? DataId() : DataId(selected.first()->data(Qt::UserRole).toInt());
        CurrentId() = mTarget == Line && page == mSinglePage ? DataId() : chosen;
    }
    // Fetched only after CurrentId() may have changed, so that the mode is written to the right
    // dataset.
    ColorSettings& settings = Settings();
    if (page == mTrueColorPage)
        settings.type = 6;
    else if (page != mSinglePage || mTarget != Raster)
        settings.type = page == mSinglePage ? 1 : page == mQualitativePage ? 4 : page == mContinuousPage ? 2 : 3;
    if (page == mSinglePage)
        ShowSingleColor();
    UpdateInterpolateBox();
    emit ColorDatasetChanged(CurrentId(), false);
}

// setCurrentIndex does not send activated, so OnStyleActivated is not run and the stored style has
// to be written here too. Style 0 is Transparent, which is why choosing a colour goes back to 1.
void ColorAttributesTab::ResetStyleToSolid()
{
    if (mTarget == Raster)
        return;
    mStyleCombo->setCurrentIndex(1);
    if (mTarget == Fill)
        Settings().uniSettings.brush = 1;
    else
        Settings().uniSettings.pen = 1;
}

void ColorAttributesTab::OnSingleColorClicked()
{
    const QColor picked = QColorDialog::getColor(Settings().uniSettings.color, this, QString());
    // The colour dialog returns an invalid colour when it is cancelled; nothing has been changed
    // by then.
    if (!picked.isValid())
        return;
    Settings().uniSettings.color = picked;
    Settings().uniSettings.transparent = false;
    ResetStyleToSolid();
    ShowSingleColor();
}

void ColorAttributesTab::OnNoColorToggled(bool checked)
{
    UniColorSettings& uni = Settings().uniSettings;
    uni.transparent = checked;
    if (!checked) {
        // A record without a valid colour gets opaque black, so that clearing the box leaves
        // something to draw with.
        if (!uni.color.isValid())
            uni.color = QColor(0, 0, 0, 255);
        ResetStyleToSolid();
    }
    ShowSingleColor();
}

void ColorAttributesTab::OnStyleActivated(int index)
{
    // Position 1 needs no test of its own, since everything not accepted here, -1 included,
    // becomes style 1 anyway.
    const bool known = index == 0 || (index >= 2 && index < StyleCount());
    const int style = known ? index : 1;
    ColorSettings& settings = Settings();
    if (mTarget == Fill)
        settings.uniSettings.brush = style;
    else
        settings.uniSettings.pen = style;
    // The style is already stored at this point, so it survives a failure in the tables. Only the
    // table of the active mode is changed: classes in mode 3, categories in mode 4.
    Guarded([&] {
        if (settings.type == 3)
            mTarget == Fill ? mClassificationTable->SetBrushPattern(style) : mClassificationTable->SetLineStyle(style);
        else if (settings.type == 4)
            mTarget == Fill ? mCategoryTable->SetBrushPattern(style) : mCategoryTable->SetLineStyle(style);
    });
}

void ColorAttributesTab::OnBreaksClicked()
{
    ColorSettings& settings = Settings();
    // The first id of the settings is preferred, and the current dataset stands in when there is
    // none.
    const DataId dataset = settings.ids.value(0, CurrentId());
    MDataSource* source = ProjectDatasets::DataSource(dataset);
    const int unique = source ? source->GetUniqueValueCount(dataset) : 0;
    const int entry = mContinuousPaletteCombo->currentIndex();
    // Entry 0, Custom, has no palette behind it, so the dialog gets an empty one. Other entries
    // are one ahead of their position in the list.
    const ContinuousPalette palette = entry > 0 ? mContinuousPalettes.value(entry - 1) : ContinuousPalette();
    UniColorSettings& uni = settings.uniSettings;
    ContinuousColorDlg dialog(palette, unique, uni.continuousColors, uni.continuousValues, uni.continuousClassType,
                              dataset, this);
    // The record is written only after the dialog is accepted, so cancelling leaves colours,
    // values and method as they were.
    if (dialog.exec() != QDialog::Accepted)
        return;
    uni.continuousColors = dialog.mBreakColors;
    uni.continuousValues = dialog.mBreakValues;
    uni.continuousClassType = dialog.mIntervalCombo->currentIndex();
    SetContinuousColors(mContinuousColorBar, uni.continuousColors, uni.continuousValues);
    // Edited colours no longer match the named palette. The stored name "Custom" leads back to
    // entry 0 when the dataset is shown again.
    if (dialog.mColorsEdited) {
        uni.continuousPalette = QStringLiteral("Custom");
        mContinuousPaletteCombo->setCurrentIndex(0);
    }
}

void ColorAttributesTab::OnContinuousPaletteActivated(int index)
{
    if (mIgnoreChanges)
        return;
    UniColorSettings& uni = Settings().uniSettings;
    if (index <= 0) {
        uni.continuousPalette = QStringLiteral("Custom");
        return;
    }
    const ContinuousPalette& palette = mContinuousPalettes[index - 1];
    // Works on copies until the breaks are known, so that giving up leaves the record unchanged.
    QList<double> values = uni.continuousValues;
    int method = uni.continuousClassType;
    // Existing breaks are kept if there are enough of them for the palette. Five colours over two
    // stored values lead to five new breaks, while three colours over seven values keep the seven
    // and are spread across them.
    if (values.size() < palette.mColors.size()) {
        // Method 3 is not passed to the data library; method 0 takes its place and is what gets
        // stored.
        if (method == 3)
            method = 0;
        values = mDataSource->GetIntervalBreaks(CurrentId(), 0, palette.mColors.size(),
                                                MDataset::ClassificationType(method), false);
        // No breaks (a cancelled computation): the ramp stays as it was.
        if (values.isEmpty())
            return;
    }
    uni.continuousClassType = method;
    uni.continuousValues = values;
    uni.continuousPalette = palette.mName;
    // As many colours as there are breaks, also when the data library gave fewer than asked.
    uni.continuousColors = SpreadPaletteColors(palette, values.size());
    SetContinuousColors(mContinuousColorBar, uni.continuousColors, uni.continuousValues);
}

// The pointer leads into mClassPalettes and is good only until SetSettings fills that list again.
// Custom gives null.
MClassPalette* ColorAttributesTab::SelectedClassPalette()
{
    const int entry = mClassPaletteCombo->currentIndex();
    return entry > 0 && entry <= int(mClassPalettes.size()) ? &mClassPalettes[size_t(entry - 1)] : nullptr;
}

// Computes new classes in the table and stores them only on success. The caller then records the
// method or count, or puts its control back when the result is false.
bool ColorAttributesTab::RegenerateClasses(int method, int count)
{
    bool ok = false;
    try {
        ok = mClassificationTable->CreateColorClasses(CurrentId(), MDataset::ClassificationType(method), count,
                                                      SelectedClassPalette());
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, tr("Insufficient memory"),
                             tr("Sorry, there isn't sufficient memory to generate the color breaks"));
        return false;
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(kTask));
        return false;
    }
    if (ok)
        Settings().uniSettings.classes = mClassificationTable->GetClasses();
    return ok;
}

void ColorAttributesTab::OnClassMethodActivated(int index)
{
    if (mIgnoreChanges)
        return;
    UniColorSettings& uni = Settings().uniSettings;
    // Choosing Custom computes nothing: the present classes stay and only the method is recorded.
    if (index == 3) {
        uni.classType = 3;
        return;
    }
    if (RegenerateClasses(index, uni.classCount))
        Settings().uniSettings.classType = index;
    else
        mClassMethodCombo->setCurrentIndex(std::clamp(Settings().uniSettings.classType, 0, 3));
}

void ColorAttributesTab::OnClassCountSettled()
{
    // Runs from the timer, so the state is tested again here and not only when the timer was
    // started.
    if (mIgnoreChanges || !mCurrentLayerAttributes)
        return;
    const int count = mClassCountSpin->value();
    const int stored = Settings().uniSettings.classType;
    // Custom bounds cannot be rebuilt for another count: quantiles serve, and the method stays.
    if (RegenerateClasses(stored == 3 ? 1 : stored, count)) {
        Settings().uniSettings.classCount = count;
        return;
    }
    // Without the flag, putting the old count back would start the timer and repeat the failed
    // attempt.
    FlagScope ignoring(mIgnoreChanges);
    mClassCountSpin->setValue(Settings().uniSettings.classCount);
}

void ColorAttributesTab::OnClassPaletteActivated(int index)
{
    if (mIgnoreChanges)
        return;
    if (index <= 0) {
        Settings().uniSettings.classifiedPalette = QStringLiteral("Custom");
        return;
    }
    // Not null here: the combo already stands on the chosen entry when activated is sent, and
    // Custom was handled above.
    MClassPalette* palette = SelectedClassPalette();
    Settings().uniSettings.classifiedPalette = palette->GetName();
    Guarded([&] { mClassificationTable->SetPalette(palette); });
}

// Answers the table's signal. From now on classType is 3, which makes a later change of the class
// count use quantiles.
void ColorAttributesTab::SwitchToCustomClassMethod()
{
    FlagScope ignoring(mIgnoreChanges);
    mClassMethodCombo->setCurrentIndex(3);
    Settings().uniSettings.classType = 3;
}

void ColorAttributesTab::SwitchToCustomClassPalette()
{
    if (mClassPaletteCombo->currentIndex() == 0)
        return;
    mClassPaletteCombo->setCurrentIndex(0);
    Settings().uniSettings.classifiedPalette = QStringLiteral("Custom");
}

// Stores what the table reports under the current dataset. No separate copy is kept in the tab, so
// the change is in the layer's record at once.
void ColorAttributesTab::ColorClassesChanged(const QList<AttributeClass>& classes)
{
    Settings().uniSettings.classes = classes;
}

void ColorAttributesTab::OnCategoryPaletteActivated(int index)
{
    if (mIgnoreChanges)
        return;
    UniColorSettings& uni = Settings().uniSettings;
    if (index <= 0) {
        uni.categoricalPalette = QStringLiteral("Custom");
        return;
    }
    MPalette& palette = *mCategoryPalettes[size_t(index - 1)];
    uni.categoricalPalette = palette.GetName();
    QList<PaletteItem> items;
    // Colours are given by row: three rows take the palette's items 0, 1 and 2.
    for (int row = 0; row < mCategoryTable->rowCount(); ++row)
        items << palette.GetPaletteItem(row);
    Guarded([&] { mCategoryTable->SetColors(items); });
}

// Which row changed does not matter here; a single changed colour makes the palette Custom. The
// new categories arrive separately through ColorCategoriesChanged.
void ColorAttributesTab::CategoryPaletteColorChanged(int, QColor&)
{
    if (mCategoryPaletteCombo->currentIndex() == 0)
        return;
    mCategoryPaletteCombo->setCurrentIndex(0);
    Settings().uniSettings.categoricalPalette = QStringLiteral("Custom");
}

void ColorAttributesTab::ColorCategoriesChanged(const QList<AttributeCategory>& categories)
{
    Settings().uniSettings.categories = categories;
}

// Each target has its own fields in the record, shared by all datasets of the layer. A raster
// needs just a colour, while fills and lines also choose a pattern or style in a dialog.
void ColorAttributesTab::OnMissingClicked()
{
    MLayerProperties& record = *mCurrentLayerAttributes;
    if (mTarget == Raster) {
        // "None" stays as it is: a colour picked while it is checked is kept for when it is cleared.
        const QColor picked = QColorDialog::getColor(record.rasterMissingColor, this, QString());
        if (!picked.isValid())
            return;
        record.rasterMissingColor = picked;
        mMissingLabel->setPixmap(MakeSwatchPixmap(Qt::SolidPattern, picked));
        return;
    }
    if (mTarget == Fill) {
        // The stored pattern is held within 0 to 14 for the dialog, and a line style below within
        // 0 to 5. The record itself changes only on acceptance.
        SetClassAttributesDlg dialog(record.missingFillColor, std::clamp(record.missingFillPattern, 0, 14), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Transparent is stored as an invalid colour together with pattern 0; the line branch does
        // the same with its style.
        record.missingFillColor = dialog.IsTransparent() ? QColor() : dialog.GetColor();
        record.missingFillPattern = dialog.IsTransparent() ? 0 : dialog.GetPattern();
        mMissingLabel->setPixmap(MakeSwatchPixmap(record.missingFillPattern, record.missingFillColor));
        return;
    }
    SetClassAttributesDlg dialog(record.missingLineColor, std::clamp(record.missingLineStyle, 0, 5), this,
                                 SetClassAttributesDlg::Line);
    if (dialog.exec() != QDialog::Accepted)
        return;
    record.missingLineColor = dialog.IsTransparent() ? QColor() : dialog.GetColor();
    record.missingLineStyle = dialog.IsTransparent() ? 0 : dialog.GetLineStyle();
    mMissingLabel->setPixmap(MakeLineSwatchPixmap(record.missingLineStyle, record.missingLineColor));
}

void ColorAttributesTab::OnNoMissingColorToggled(bool checked)
{
    if (!mCurrentLayerAttributes)
        return;
    MLayerProperties& record = *mCurrentLayerAttributes;
    if (checked) {
        // An invalid colour means that missing cells have none. The white swatch is for display
        // only and is not what the record holds.
        record.rasterMissingColor = QColor();
        mMissingLabel->setPixmap(MakeSwatchPixmap(Qt::SolidPattern, QColor(Qt::white)));
    } else {
        record.rasterMissingColor = QColor(255, 255, 255);
    }
}
