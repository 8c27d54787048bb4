/*
 * Builds and runs the page that edits how sizes or point symbols follow a dataset, with one base
 * class for the shared work and two subclasses that add the single-value and missing-value
 * controls. SetProperties() binds the record and lists the datasets, then UpdateControls() offers
 * the modes that suit the current one. User actions arrive as signals, and the handlers write
 * through Settings(), whose members refer straight into the record. The mode numbers used there
 * are 1 for a single value, 3 for classes and 4 for categories. mUpdating marks changes made by
 * code, so that handlers do not take them for user input.
 */
#include "layerproperties/SizeSymbolTab.h"

#include "MDataSource.h"
#include "MDataset.h"
#include "base/ErrorReporting.h"
#include "layerproperties/FlagScope.h"
#include "layerproperties/MCategoryTable.h"
#include "layerproperties/MClassificationTable.h"
#include "layers/MLayerProperties.h"
#include "schemes/PointSymbols.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

const QString kTask = QStringLiteral("in the map properties");

// Runs a step whose failure is reported and then left behind.
void Guarded(const std::function<void()>& step)
{
    try {
        step();
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(kTask));
    }
}

QLabel* NamedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Each entry carries its symbol id as item data, and the record stores that id, not the row. The
// ids set the number of entries; value(i) gives an empty name or icon where another list is
// shorter.
void FillWithSymbols(QComboBox* combo)
{
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    PointSymbols::GetSymbolList(ids, names, pixmaps);
    for (int i = 0; i < ids.size(); ++i)
        combo->addItem(QIcon(pixmaps.value(i)), names.value(i), ids[i]);
}

} // namespace

// BuildForm() must run first, since it creates the tables that are configured and connected here.
// This constructor cannot call SingleModeText() or ShowSingleValue(): they are still pure virtual
// at this point and the subclass has not created its controls. The page is first filled by
// SetProperties().
SizeSymbolTab::SizeSymbolTab(Target target, QWidget* parent) : QWidget(parent), mTarget(target)
{
    BuildForm();
    Guarded([this] {
        const TableType type = mTarget == Size ? SizeTable : SymbolTable;
        mClassificationTable->SetTableType(type);
        mCategoryTable->SetTableType(type);
    });
    connect(mClassificationTable, &MClassificationTable::SwitchToCustomClassMethod, this,
            &SizeSymbolTab::SwitchToCustomClassMethod);
    if (mTarget == Size) {
        connect(mClassificationTable, &MClassificationTable::SizeClassesChanged, this,
                [this](const QList<AttributeClass>& classes) { Settings().classes = classes; });
        connect(mCategoryTable, &MCategoryTable::SizeCategoriesChanged, this,
                [this](const QList<AttributeCategory>& categories) { Settings().categories = categories; });
    } else {
        connect(mClassificationTable, &MClassificationTable::SymbolClassesChanged, this,
                [this](const QList<AttributeClass>& classes) { Settings().classes = classes; });
        connect(mCategoryTable, &MCategoryTable::SymbolCategoriesChanged, this,
                [this](const QList<AttributeCategory>& categories) { Settings().categories = categories; });
    }
}

QString SizeSymbolTab::Name(const char* pattern) const
{
    return QString::fromLatin1(pattern).arg(mTarget == Size ? QStringLiteral("Size") : QStringLiteral("Symbol"));
}

void SizeSymbolTab::BuildForm()
{
    const bool size = mTarget == Size;
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(NamedLabel(tr("Datasets:"), size ? "mFillDataSetLabel_3" : "mFillDataSetLabel_3_2", this));
    mDataList = new QListWidget(this);
    mDataList->setObjectName(Name("m%1DataList"));
    left->addWidget(mDataList, 1);
    mInterpolateCheckBox = new QCheckBox(tr("Interpolate values"), this);
    mInterpolateCheckBox->setObjectName(Name("mInterpolate%1CheckBox"));
    left->addWidget(mInterpolateCheckBox);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* modeRow = new QHBoxLayout;
    mModeLabel = NamedLabel(size ? tr("Size mode:") : tr("Symbol mode:"),
                            size ? "mSizeModeTextLabel" : "textLabel3_3_3_2", this);
    modeRow->addWidget(mModeLabel);
    mModeCombo = new QComboBox(this);
    mModeCombo->setObjectName(Name("m%1ModeCombo"));
    mModeCombo->addItems({ size ? tr("Single width") : tr("Single symbol"), tr("Qualitative"), tr("Classified") });
    modeRow->addWidget(mModeCombo, 1);
    right->addLayout(modeRow);
    mModeStack = new QStackedWidget(this);
    mModeStack->setObjectName(Name("m%1ModeStack"));

    mSinglePage = new QWidget;
    mSinglePage->setObjectName(size ? QStringLiteral("single_size") : QStringLiteral("single_symbol"));
    mSingleLayout = new QVBoxLayout(mSinglePage);
    auto* singleRow = new QHBoxLayout;
    mSingleLabel = new QLabel(size ? tr("Width:") : tr("Symbol:"), mSinglePage);
    if (size)
        mSingleLabel->setObjectName(QStringLiteral("mSingleSizeModeLabel"));
    singleRow->addWidget(mSingleLabel);
    mSingleLayout->addLayout(singleRow);
    mSingleLayout->addStretch();

    mCategoricalPage = new QWidget;
    mCategoricalPage->setObjectName(size ? QStringLiteral("categorical_size") : QStringLiteral("categorical_symbol"));
    auto* categorical = new QVBoxLayout(mCategoricalPage);
    mCategoryTable = new MCategoryTable(mCategoricalPage);
    mCategoryTable->setObjectName(Name("m%1CategoryTable"));
    categorical->addWidget(mCategoryTable, 1);
    auto* groupRow = new QHBoxLayout;
    auto* group = new QPushButton(tr("Group"), mCategoricalPage);
    group->setObjectName(Name("mCategorical%1GroupButton"));
    auto* split = new QPushButton(tr("Split"), mCategoricalPage);
    split->setObjectName(Name("mCategorical%1SplitButton"));
    groupRow->addWidget(group);
    groupRow->addWidget(split);
    groupRow->addStretch();
    categorical->addLayout(groupRow);

    mClassifiedPage = new QWidget;
    mClassifiedPage->setObjectName(size ? QStringLiteral("classified_size") : QStringLiteral("classified_symbol"));
    auto* classified = new QVBoxLayout(mClassifiedPage);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(
        NamedLabel(tr("Number of Classes:"), size ? "textLabel8_3_3" : "textLabel8_3_3_2", mClassifiedPage));
    mClassCountSpin = new QSpinBox(mClassifiedPage);
    mClassCountSpin->setObjectName(Name("m%1ClassificationClassCountSpin"));
    mClassCountSpin->setRange(2, 10000);
    countRow->addWidget(mClassCountSpin);
    countRow->addWidget(
        NamedLabel(tr("Classification Method:"), size ? "textLabel7_3_3" : "textLabel7_3_3_2", mClassifiedPage));
    mClassMethodCombo = new QComboBox(mClassifiedPage);
    mClassMethodCombo->setObjectName(Name("m%1ClassificationMethodCombo"));
    // The row number is what is stored as classificationMethod, and RegenerateClasses() casts it
    // to MDataset::ClassificationType. Reordering these entries would change what stored settings
    // mean; row 3, Custom, is treated separately by number in the handlers.
    mClassMethodCombo->addItems(
        { tr("Equal intervals"), tr("Quantiles (unique values)"), tr("Jenks' natural breaks"), tr("Custom") });
    countRow->addWidget(mClassMethodCombo);
    classified->addLayout(countRow);
    mClassificationTable = new MClassificationTable(mClassifiedPage);
    mClassificationTable->setObjectName(Name("m%1ClassificationTable"));
    classified->addWidget(mClassificationTable, 1);

    for (QWidget* page : { mSinglePage, mCategoricalPage, mClassifiedPage })
        mModeStack->addWidget(page);
    mModeStack->setCurrentIndex(0);
    right->addWidget(mModeStack, 1);
    mMissingRow = new QHBoxLayout;
    mMissingLabel = NamedLabel(size ? tr("Missing-value line width:") : tr("Missing-value symbol:"),
                               size ? "mMissingValueSizeTextLabel" : "textLabel1_2_3_2", this);
    mMissingRow->addWidget(mMissingLabel);
    right->addLayout(mMissingRow);
    body->addLayout(right, 1);
    layout->addLayout(body);

    // The stack changes page before the page's mode is stored.
    connect(mModeCombo, qOverload<int>(&QComboBox::activated), mModeStack, &QStackedWidget::setCurrentIndex);
    // The activated signal fires only when the user picks an entry, so refilling the list in
    // UpdateControls() stores no mode.
    connect(mModeCombo, qOverload<int>(&QComboBox::activated), this, &SizeSymbolTab::OnModeActivated);
    connect(mDataList, &QListWidget::itemClicked, this, &SizeSymbolTab::OnDatasetClicked);
    connect(mInterpolateCheckBox, &QCheckBox::toggled, this, [this](bool on) {
        if (mCurrentLayerAttributes)
            Settings().interpolate = on;
    });
    // Unlike activated, valueChanged also fires when code sets the number, which is why the class
    // count is set under mUpdating.
    connect(mClassCountSpin, qOverload<int>(&QSpinBox::valueChanged), this, &SizeSymbolTab::OnClassCountChanged);
    connect(mClassMethodCombo, qOverload<int>(&QComboBox::activated), this, &SizeSymbolTab::OnClassMethodActivated);
    connect(group, &QPushButton::clicked, this, [this] { Guarded([this] { mCategoryTable->GroupSelected(); }); });
    connect(split, &QPushButton::clicked, this, [this] { Guarded([this] { mCategoryTable->SplitSelected(); }); });
}

// Returns a reference into the record, so assigning to the result switches the current dataset of
// this target. The record must be set.
DataId& SizeSymbolTab::CurrentId()
{
    return mTarget == Size ? mCurrentLayerAttributes->currentSizeDataId : mCurrentLayerAttributes->currentSymbolDataId;
}

// Gives references into the record's settings for the current dataset, so writing a field changes
// the record at once. An entry is inserted first when the map has none for the id, which means
// that even a read can add one. The record must not be null. The references stay with the dataset
// that was current at the call, so call this again after CurrentId() changes.
SizeSymbolTab::Fields SizeSymbolTab::Settings()
{
    MLayerProperties& record = *mCurrentLayerAttributes;
    const DataId id = CurrentId();
    if (mTarget == Size) {
        if (!record.sizeSettingsMap.contains(id))
            record.sizeSettingsMap.insert(id, id.isValid() ? SizeSettings(id) : SizeSettings());
        SizeSettings& s = record.GetCurrentSizeSettings();
        // The order must follow the members of Fields: mode, value, method and count are all int
        // references, so two swapped ones would still compile.
        return { s.type, s.interpolate, s.singleSize, s.classType, s.classCount, s.classes, s.categories };
    }
    if (!record.symbolSettingsMap.contains(id))
        record.symbolSettingsMap.insert(id, id.isValid() ? SymbolSettings(id) : SymbolSettings());
    SymbolSettings& s = record.GetCurrentSymbolSettings();
    return { s.type, s.interpolate, s.singleSymbol, s.classType, s.classCount, s.classes, s.categories };
}

// A null data source leaves the list empty and disabled. When there are datasets the record must
// be set, since CurrentId() reads it for the comparison below.
void SizeSymbolTab::SetProperties(MDataSource* dataSource, MLayerProperties* properties)
{
    mDataSource = dataSource;
    mCurrentLayerAttributes = properties;
    mDataList->clear();
    if (mDataSource)
        for (const DataId& id : mDataSource->GetDatasetIds()) {
            auto* item = new QListWidgetItem(mDataSource->GetDisplayName(id), mDataList);
            item->setData(Qt::UserRole, int(id));
            if (id == CurrentId()) {
                FlagScope updating(mUpdating);
                item->setSelected(true);
                mDataList->setCurrentItem(item);
            }
        }
    mDataList->setEnabled(mDataList->count() > 0);
    UpdateControls();
}

QList<AttributeClass> SizeSymbolTab::BuildClasses(const DataId& id, int count) const
{
    return mTarget == Size ? MClassificationTable::BuildSizeClasses(id, count, MDataset::Quantiles)
                           : MClassificationTable::BuildSymbolClasses(id, count, MDataset::Quantiles);
}

QList<AttributeCategory> SizeSymbolTab::BuildCategories(const DataId& id) const
{
    return mTarget == Size ? MCategoryTable::CreateSizeCategories(id) : MCategoryTable::CreateSymbolCategories(id);
}

// The list refers into the record, so categories built here are stored as well as shown. Existing
// ones are kept, which preserves the user's edits.
void SizeSymbolTab::ShowCategories(const DataId& id)
{
    Fields settings = Settings();
    if (settings.categories.isEmpty())
        settings.categories = BuildCategories(id);
    mCategoryTable->SetCategories(id, settings.categories);
}

// Works out which modes the current dataset allows, rebuilds the mode list and the page stack to
// match, and fills the table of every mode on offer, not only of the current one.
// OnModeActivated() relies on this when it switches to the classified page without building
// classes.
void SizeSymbolTab::UpdateControls()
{
    if (!mCurrentLayerAttributes)
        return;
    const DataId id = CurrentId();
    const MDataset* dataset = id.isValid() && mDataSource ? mDataSource->GetDataset(id) : nullptr;
    const bool empty = !mDataSource || mDataSource->IsEmpty();
    const bool known = dataset && !empty;
    const bool numeric = known && mDataSource->IsNumeric(id);
    const bool integer = known && dataset->IsInteger();
    const int distinct = known ? mDataSource->GetUniqueValueCount(id) : 0;
    // Integers can be treated as categories however many distinct values they have, other numbers
    // only up to 100. With 100 different decimals the Qualitative mode is offered, with 101 it is
    // not. A single distinct value leaves nothing to divide, so only the single-value mode
    // remains.
    const bool qualitativeNumbers = numeric && distinct > 1 && (integer || distinct <= 100);
    Fields settings = Settings();

    mModeCombo->clear();
    // removeWidget() neither deletes a page nor takes its parent away, so a page that is left out
    // has to be hidden or it could stay visible.
    for (QWidget* page : { mCategoricalPage, mClassifiedPage }) {
        mModeStack->removeWidget(page);
        page->hide();
    }
    mModeCombo->addItem(SingleModeText());
    // This list runs parallel to the combo entries and the stack pages: position i holds the
    // stored mode number of row i. Non-numeric data gives {1, 4}, decimals with 250 distinct
    // values give {1, 3}, and integers with 5 give {1, 3, 4}.
    QList<int> modes { 1 };
    if (known && !numeric) {
        if (settings.mode == 3)
            settings.mode = 1;
        mModeCombo->addItem(tr("Qualitative"));
        mModeStack->insertWidget(1, mCategoricalPage);
        modes << 4;
    } else if (numeric) {
        if (distinct < 2)
            settings.mode = 1;
        if (distinct > 1) {
            mModeCombo->addItem(tr("Classified"));
            mModeStack->insertWidget(1, mClassifiedPage);
            modes << 3;
        }
        if (qualitativeNumbers) {
            mModeCombo->addItem(tr("Qualitative"));
            mModeStack->insertWidget(2, mCategoricalPage);
            modes << 4;
        }
    }
    // A mode that is not on offer falls back to 1, in the record too, as settings holds
    // references. For integers with 5 distinct values a stored 4 gives row 2; for decimals with
    // 250 it becomes 1 and gives row 0.
    if (!modes.contains(settings.mode))
        settings.mode = 1;
    const int entry = modes.indexOf(settings.mode);
    mModeCombo->setCurrentIndex(entry);
    mModeStack->setCurrentIndex(entry);
    ShowSingleValue(settings.value);

    // Guarded on its own, so that after a reported failure with the classes the categories below
    // are still filled.
    if (numeric && distinct > 1)
        Guarded([&] {
            Fields fields = Settings();
            {
                // Setting the maximum or the value can emit valueChanged; without mUpdating,
                // OnClassCountChanged() would rebuild the classes and overwrite the stored ones.
                FlagScope updating(mUpdating);
                mClassCountSpin->setMaximum(mDataSource->GetUniqueValueCount(id));
                mClassCountSpin->setValue(fields.classCount);
                mClassMethodCombo->setCurrentIndex(std::clamp(fields.classificationMethod, 0, 3));
            }
            if (fields.classes.isEmpty()) {
                fields.classificationMethod = 1;
                // The count is held between 2 and the number of distinct values: a stored 8 with 5
                // distinct values becomes 5, and a stored 1 becomes 2. The limits cannot cross,
                // because this branch needs distinct > 1.
                fields.classCount = std::max(2, std::min(fields.classCount, distinct));
                fields.classes = BuildClasses(id, fields.classCount);
                if (fields.classes.isEmpty())
                    VELT_FAIL(mTarget == Size ? "mCurrentLayerAttributes->UniSizeSettings().classes.size()"
                                              : "mCurrentLayerAttributes->UniSymbolSettings().classes.size()");
                FlagScope updating(mUpdating);
                mClassCountSpin->setValue(fields.classCount);
                mClassMethodCombo->setCurrentIndex(1);
            }
            mClassificationTable->SetClasses(id, fields.classes);
        });
    if (qualitativeNumbers || (known && !numeric))
        Guarded([&] { ShowCategories(id); });
    mInterpolateCheckBox->setEnabled(Settings().mode != 1);
}

void SizeSymbolTab::OnDatasetClicked(QListWidgetItem* item)
{
    if (!item || mUpdating || !mCurrentLayerAttributes)
        return;
    CurrentId() = DataId(item->data(Qt::UserRole).toInt());
    UpdateControls();
}

// The page is looked up as a widget, because row 1 is the categorical page for non-numeric data
// and the classified page for numbers. The current id is taken from the list selection, or
// DataId(-1) without one, before Settings() is called, so that the mode lands in that dataset's
// settings.
void SizeSymbolTab::OnModeActivated(int index)
{
    if (!mCurrentLayerAttributes)
        return;
    QWidget* page = mModeStack->widget(index);
    const QList<QListWidgetItem*> selected = mDataList->selectedItems();
    CurrentId() = selected.isEmpty() ? DataId(-1) : DataId(selected.first()->data(Qt::UserRole).toInt());
    if (page == mSinglePage) {
        Settings().mode = 1;
        ShowSingleValue(Settings().value);
    } else if (page == mCategoricalPage) {
        Guarded([this] { ShowCategories(CurrentId()); });
        Settings().mode = 4;
    } else if (page == mClassifiedPage) {
        Settings().mode = 3;
    }
    mInterpolateCheckBox->setEnabled(Settings().mode != 1);
}

// Lets the classification table compute the classes and copies them into the record only on
// success. Lack of memory gets its own message, other exceptions the general report; the callers
// see false either way and put their control back to the stored value.
bool SizeSymbolTab::RegenerateClasses(int method, int count)
{
    bool ok = false;
    try {
        const auto type = MDataset::ClassificationType(method);
        ok = mTarget == Size ? mClassificationTable->CreateSizeClasses(CurrentId(), type, count)
                             : mClassificationTable->CreateSymbolClasses(CurrentId(), type, count);
    } catch (const std::bad_alloc&) {
        QMessageBox::warning(this, tr("Insufficient memory"),
                             mTarget == Size
                                 ? tr("Sorry, there isn't sufficient memory to generate the size breaks")
                                 : tr("Sorry, there isn't sufficient memory to generate the symbol breaks"));
        return false;
    } catch (...) {
        ErrorReporting::Report(std::current_exception(), ErrorReporting::CommandFailureText(kTask));
        return false;
    }
    if (ok)
        Settings().classes = mClassificationTable->GetClasses();
    return ok;
}

// Custom only records the method and leaves the present bounds alone. Another choice is stored
// only once the classes were rebuilt with the stored count. If the stored method is 1 and a switch
// to 2 fails, the list goes back to 1 and the record still says 1.
void SizeSymbolTab::OnClassMethodActivated(int index)
{
    if (mUpdating || !mCurrentLayerAttributes)
        return;
    if (index == 3) {
        Settings().classificationMethod = 3;
        return;
    }
    if (RegenerateClasses(index, Settings().classCount)) {
        Settings().classificationMethod = index;
        return;
    }
    FlagScope updating(mUpdating);
    mClassMethodCombo->setCurrentIndex(std::clamp(Settings().classificationMethod, 0, 3));
}

// The count is stored only after the rebuild succeeded. With 5 stored, a failed step to 6 puts the
// box back to 5.
void SizeSymbolTab::OnClassCountChanged(int count)
{
    if (mUpdating || !mCurrentLayerAttributes)
        return;
    const int stored = Settings().classificationMethod;
    // Bounds edited by hand cannot be rebuilt for another count: quantiles serve, and the method stays.
    if (RegenerateClasses(stored == 3 ? 1 : stored, count)) {
        Settings().classCount = count;
        return;
    }
    // Without mUpdating the setValue() below would emit valueChanged and start another rebuild,
    // this time for the old count.
    FlagScope updating(mUpdating);
    mClassCountSpin->setValue(Settings().classCount);
}

void SizeSymbolTab::SwitchToCustomClassMethod()
{
    {
        FlagScope updating(mUpdating);
        mClassMethodCombo->setCurrentIndex(3);
    }
    Settings().classificationMethod = 3;
}

SizeTab::SizeTab(QWidget* parent) : SizeSymbolTab(Size, parent)
{
    setObjectName(QStringLiteral("sizetabbase"));
    mSingleSizeSpinBox = new QSpinBox(mSinglePage);
    mSingleSizeSpinBox->setObjectName(QStringLiteral("mSingleSizeSpinBox"));
    mSingleSizeSpinBox->setRange(1, 30);
    // Item 0 of mSingleLayout is the row with the label that BuildForm() added first; putting
    // something ahead of it would break this lookup.
    mSingleLayout->itemAt(0)->layout()->addWidget(mSingleSizeSpinBox);
    mMissingSizeSpinBox = new QSpinBox(this);
    mMissingSizeSpinBox->setObjectName(QStringLiteral("mMissingSizeSpinBox"));
    mMissingSizeSpinBox->setRange(1, 30);
    mMissingRow->addWidget(mMissingSizeSpinBox);
    mMissingRow->addStretch();
    connect(mSingleSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (mCurrentLayerAttributes)
            Settings().value = value;
    });
    // One number serves both kinds of object: it is stored as line width and as point size,
    // whatever mObjectType is.
    connect(mMissingSizeSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int value) {
        if (!mCurrentLayerAttributes)
            return;
        mCurrentLayerAttributes->missingLineWidth = value;
        mCurrentLayerAttributes->missingPointSize = value;
    });
}

QString SizeTab::SingleModeText() const { return mObjectType != 0 ? tr("Single width/No width") : tr("Single size"); }

// The box limits the number to 1 to 30, so a stored 40 shows as 30. If the shown number changes,
// the handler connected in the constructor stores it for the current dataset.
void SizeTab::ShowSingleValue(int value) { mSingleSizeSpinBox->setValue(value); }

void SizeTab::SetObjectType(int type)
{
    mObjectType = type;
    const bool points = type == 0;
    mModeLabel->setText(points ? tr("Point size mode") : tr("Line width mode"));
    mMissingLabel->setText(points ? tr("Missing-value point size") : tr("Missing-value line width"));
    mSingleLabel->setText(points ? tr("Point size:") : tr("Line width:"));
    if (mModeCombo->count() > 0)
        mModeCombo->setItemText(0, points ? tr("Single size") : tr("Single width"));
}

SymbolTab::SymbolTab(QWidget* parent) : SizeSymbolTab(Symbol, parent)
{
    setObjectName(QStringLiteral("symboltabbase"));
    mSingleSymbolComboBox = new QComboBox(mSinglePage);
    mSingleSymbolComboBox->setObjectName(QStringLiteral("mSingleSymbolComboBox"));
    FillWithSymbols(mSingleSymbolComboBox);
    mSingleLayout->itemAt(0)->layout()->addWidget(mSingleSymbolComboBox);
    mMissingSymbolCombo = new QComboBox(this);
    mMissingSymbolCombo->setObjectName(QStringLiteral("mMissingSymbolCombo"));
    FillWithSymbols(mMissingSymbolCombo);
    mMissingRow->addWidget(mMissingSymbolCombo);
    mMissingRow->addStretch();
    connect(mSingleSymbolComboBox, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (mCurrentLayerAttributes)
            Settings().value = mSingleSymbolComboBox->itemData(index, Qt::UserRole).toInt();
    });
    connect(mMissingSymbolCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        if (mCurrentLayerAttributes)
            mCurrentLayerAttributes->missingSymbol = mMissingSymbolCombo->itemData(index, Qt::UserRole).toInt();
    });
}

// An id that is not in the list makes findData() return -1, which clears the selection.
// setCurrentIndex() does not emit activated, so showing a symbol here does not write to the
// record.
void SymbolTab::ShowSingleValue(int value)
{
    mSingleSymbolComboBox->setCurrentIndex(mSingleSymbolComboBox->findData(value, Qt::UserRole, Qt::MatchExactly));
}

void SymbolTab::SelectSymbol(int symbol)
{
    mMissingSymbolCombo->setCurrentIndex(mMissingSymbolCombo->findData(symbol, Qt::UserRole, Qt::MatchExactly));
}
