/*
 * Gathers the settings of a neutral model and, on OK, makes a stack of simulated realizations on
 * the destination geography. The check boxes drive the form: their slots refill the model list
 * where its filter changes and call UpdateEnabled, which ends in UpdateOkButton. The enabled state
 * of a widget is more than looks, since the creation code reads it to decide whether a choice
 * counts. accept() runs CreateRealizations, which either makes uncorrelated values directly or
 * finds or fits a variogram model and simulates with it. The dialog closes only when a stack was
 * made; its id is then in mMade.
 */
#include "dialogs/CreateNeutralModelDlg.h"

#include "ApplicationNames.h"
#include "DataTypeCode.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "VELT_Progress.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "base/ProgramServices.h"
#include "dialogs/AutocorrelatedRealizations.h"
#include "dialogs/DerivedGeographyForm.h"
#include "dialogs/NeutralModelRealizations.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The two default dataset names. on_autoCorrCheckBox_toggled swaps one for the other as long as
// the user has not typed a name.
const char* const kCsrName = "CSR values";
const char* const kSimulatedName = "Simulated values";

// The object name is what connectSlotsByName matches: a combo named "vmGeoCombo" gets its
// activated signal tied to on_vmGeoCombo_activated. Renaming one without the other silently drops
// the connection. The widget starts without a parent and gets one when its layout is installed.
QComboBox* NewCombo(const char* name)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

QLabel* NewLabel(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QCheckBox* NewCheckBox(const QString& text, const char* name)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The dataset in the high half (-1 for a non-conditional model), the model id in the low one.
qint64 ModelKey(int dataset, int model) { return qint64((quint64(quint32(dataset)) << 32) | quint32(model)); }

} // namespace

// mEntries is a unique_ptr, and deleting through it needs KrigingEntries to be a complete type, as
// it is in this source file.
CreateNeutralModelDlg::~CreateNeutralModelDlg() = default;

CreateNeutralModelDlg::CreateNeutralModelDlg(const DataId& dataset, const QMap<int, MGeoData*>& geographies,
                                             int destinationId, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mGeographies(geographies)
{
    BuildForm();
    // Each row carries the geography's map key as its data, and Geography() uses it to look the
    // pointer up again. Null entries get no row, so row numbers and map positions may differ.
    for (auto it = mGeographies.constBegin(); it != mGeographies.constEnd(); ++it) {
        if (!it.value())
            continue;
        vmGeoCombo->addItem(it.value()->GetName(), it.key());
        destGeoCombo->addItem(it.value()->GetName(), it.key());
    }
    // findData gives -1 for a geography that is not listed, and max turns that into the first row.
    // On an empty combo the index simply stays at -1.
    vmGeoCombo->setCurrentIndex(std::max(0, vmGeoCombo->findData(dataset.GeoId())));
    destGeoCombo->setCurrentIndex(std::max(0, destGeoCombo->findData(destinationId)));
    // The destination is fixed by the caller; the combo only shows it.
    destGeoCombo->setEnabled(false);
    FillModelCombo();
    // The autocorrelated schemes simulate through the geostatistics plug-in: without its
    // simulation only complete spatial randomness can be made.
    ProgramServices* services = ProgramServices::Instance();
    mEntries =
        std::make_unique<KrigingEntries>(KrigingEntries::Resolve(services ? services->GetMethodsInterface() : nullptr));
    if (!mEntries->Available()) {
        autoCorrCheckBox->setChecked(false);
        autoCorrCheckBox->setEnabled(false);
    }
    FillDatasetCombos(dataset);
    // Comes after the dataset lists are filled, because SelectSourceDataset may have moved
    // vmGeoCombo to another geography, and that decides whether the estimator row is offered.
    UpdateEnabled();
    // The field still holds the default name, so switching autocorrelation on may replace it.
    mNameEdited = false;
}

// Builds the widgets and ties up the slots. It has to run before anything else in the constructor,
// as the filling methods read the check boxes and combos made here.
void CreateNeutralModelDlg::BuildForm()
{
    setObjectName(QStringLiteral("CreateNeutralModelDlgBase"));
    setWindowTitle(tr("Randomization scheme"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    destGeoCombo = NewCombo("destGeoCombo");
    maskCombo = NewCombo("maskCombo");
    nameLineEdit = new QLineEdit(QString::fromLatin1(kCsrName));
    nameLineEdit->setObjectName(QStringLiteral("nameLineEdit"));
    top->setColumnMinimumWidth(0, 20);
    top->addWidget(NewLabel(tr("Destination geography:"), "label_6"), 0, 0, 1, 2);
    top->addWidget(destGeoCombo, 0, 2);
    top->addWidget(NewLabel(tr("Mask dataset:"), "label_5"), 1, 1);
    top->addWidget(maskCombo, 1, 2);
    top->addWidget(NewLabel(tr("New randomization dataset name:"), "label_4"), 2, 0, 1, 2);
    top->addWidget(nameLineEdit, 2, 2);
    layout->addLayout(top);

    auto* group = new QGroupBox(tr("Neutral model assumptions"));
    group->setObjectName(QStringLiteral("groupBox"));
    auto* rows = new QGridLayout(group);
    // The two narrow columns are indents: options that depend on autocorrelation start in column
    // 1, and the rows that belong to one of those options start in column 2.
    rows->setColumnMinimumWidth(0, 20);
    rows->setColumnMinimumWidth(1, 20);
    autoCorrCheckBox = NewCheckBox(tr("Spatial autocorrelation"), "autoCorrCheckBox");
    useModelCheckBox = NewCheckBox(tr("Use existing variogram model:"), "useModelCheckBox");
    vmModelCombo = NewCombo("vmModelCombo");
    modelDatasetLabel = NewLabel(tr("Variogram model dataset:"), "modelDatasetLabel");
    vmGeoCombo = NewCombo("vmGeoCombo");
    vmDatasetCombo = NewCombo("vmDatasetCombo");
    estimatorDsLabel = NewLabel(tr("Local means dataset for residuals estimator:"), "estimatorDsLabel");
    estimatorDsCombo = NewCombo("estimatorDsCombo");
    nonUniformMeanCheckBox = NewCheckBox(tr("Spatially varying mean"), "nonUniformMeanCheckBox");
    localMeanDsLabel = NewLabel(tr("Local means dataset:"), "localMeanDsLabel");
    localMeanDsCombo = NewCombo("localMeanDsCombo");
    nonUniformPopCheckBox = NewCheckBox(tr("Spatially varying population size"), "nonUniformPopCheckBox");
    localPopDsLabel = NewLabel(tr("Local population dataset:"), "localPopDsLabel");
    localPopDsCombo = NewCombo("localPopDsCombo");
    popDenomLabel = NewLabel(tr("Population denominator:"), "popDenomLabel");
    popDenomEdit = new QLineEdit(QStringLiteral("100000"));
    popDenomEdit->setObjectName(QStringLiteral("popDenomEdit"));
    // A denominator is a whole number of people: a typo would silently make it 0.
    popDenomEdit->setValidator(new QIntValidator(1, INT_MAX, popDenomEdit));
    doDeconvolutionCheckBox =
        NewCheckBox(tr("Use deconvolution variogram for polygon geographies"), "doDeconvolutionCheckBox");
    // The increment sits on the last widget of each grid row, so the widgets before it share that
    // row. A widget added to a row must go before the one that carries row++.
    int row = 0;
    rows->addWidget(autoCorrCheckBox, row++, 0, 1, 4);
    rows->addWidget(useModelCheckBox, row, 1, 1, 2);
    rows->addWidget(vmModelCombo, row++, 3);
    rows->addWidget(modelDatasetLabel, row, 1, 1, 2);
    auto* modelDataset = new QHBoxLayout;
    modelDataset->addWidget(vmGeoCombo);
    modelDataset->addWidget(vmDatasetCombo);
    rows->addLayout(modelDataset, row++, 3);
    rows->addWidget(estimatorDsLabel, row, 2);
    rows->addWidget(estimatorDsCombo, row++, 3);
    rows->addWidget(nonUniformMeanCheckBox, row++, 1, 1, 3);
    rows->addWidget(localMeanDsLabel, row, 2);
    rows->addWidget(localMeanDsCombo, row++, 3);
    rows->addWidget(nonUniformPopCheckBox, row++, 1, 1, 3);
    rows->addWidget(localPopDsLabel, row, 2);
    rows->addWidget(localPopDsCombo, row++, 3);
    rows->addWidget(popDenomLabel, row, 2);
    rows->addWidget(popDenomEdit, row++, 3);
    rows->addWidget(doDeconvolutionCheckBox, row++, 1, 1, 3);
    layout->addWidget(group);

    auto* count = new QHBoxLayout;
    count->addWidget(NewLabel(tr("Number of realizations:"), "label"));
    realizationsSpinBox = new QSpinBox;
    realizationsSpinBox->setObjectName(QStringLiteral("realizationsSpinBox"));
    realizationsSpinBox->setRange(9, 9999);
    realizationsSpinBox->setValue(999);
    count->addWidget(realizationsSpinBox);
    count->addStretch();
    layout->addLayout(count);

    const DialogButtonRow buttons = DerivedGeographyForm::AcceptRejectRow(this, layout);
    helpButton = buttons.help;
    OKButton = buttons.ok;
    cancelButton = buttons.cancel;
    // Needs the named widgets to be descendants of the dialog already, so it follows the last
    // layout. The default name was set before this point and therefore did not pass through
    // on_nameLineEdit_textChanged.
    QMetaObject::connectSlotsByName(this);
}

// With no current row the data is invalid and reads as 0. The geography combos are empty only if
// the map holds no non-null geography, so the result is null in that case too.
MGeoData* CreateNeutralModelDlg::Geography(QComboBox* combo) const
{
    return mGeographies.value(combo->currentData().toInt(), nullptr);
}

void CreateNeutralModelDlg::FillDatasets(QComboBox* combo, MGeoData* geography, bool withNone, bool every) const
{
    combo->clear();
    if (withNone)
        combo->addItem(tr("<none>"), -1);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return;
    const bool vector = source->GetType() == MDataSource::VectorSource;
    for (const DataId& id : source->GetDatasetIds()) {
        const MDataset* dataset = source->GetDataset(id);
        if (!dataset || (!every && dataset->GetRealizationCount() > 1))
            continue;
        if (!every && vector && dataset->GetDataType() == DataTypeCode::Text)
            continue;
        combo->addItem(source->GetDisplayName(id), int(id));
    }
}

void CreateNeutralModelDlg::FillDatasetCombos(const DataId& selected)
{
    MGeoData* destination = Geography(destGeoCombo);
    const bool raster = destination && destination->GetDataSource()
                        && destination->GetDataSource()->GetType() == MDataSource::RasterSource;
    FillDatasets(maskCombo, raster ? destination : nullptr, true);
    FillDatasets(localMeanDsCombo, destination, false);
    MGeoData* model = Geography(vmGeoCombo);
    // The model dataset, the estimator's local means and the local populations all come from the
    // model's geography, so the three lists have the same rows. The local means above come from
    // the destination instead.
    for (QComboBox* combo : { vmDatasetCombo, estimatorDsCombo, localPopDsCombo }) {
        FillDatasets(combo, model, false);
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    // A realization stack is not among the rows, so a dialog opened on one finds no index here and
    // goes on to look for the dataset the stack was made from.
    const int index = vmDatasetCombo->findData(int(selected));
    if (index >= 0)
        vmDatasetCombo->setCurrentIndex(index);
    else if (selected.isValid())
        SelectSourceDataset(selected);
    UpdateOkButton();
}

void CreateNeutralModelDlg::SelectSourceDataset(const DataId& derived)
{
    // A stack made from a dataset names it: the model is of that dataset, on its geography.
    MGeoData* geography = Geography(vmGeoCombo);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    const MDataset* dataset = source ? source->GetDataset(derived) : nullptr;
    const QVariant tag = dataset ? dataset->GetMetaData(QStringLiteral("Source dataset")) : QVariant();
    bool isInt = false;
    // A missing or non-numeric tag leaves isInt false, and the check below then returns before the
    // form is changed.
    const DataId original(tag.toInt(&isInt));
    const int geographyItem = vmGeoCombo->findData(original.GeoId());
    if (!isInt || !original.isValid() || geographyItem < 0)
        return;
    // Setting the index from code does not emit activated, so on_vmGeoCombo_activated does not run
    // and the lists must be refilled here.
    vmGeoCombo->setCurrentIndex(geographyItem);
    MGeoData* origin = Geography(vmGeoCombo);
    // Here every is set, so the original is listed even if it is itself a stack or holds text.
    for (QComboBox* combo : { vmDatasetCombo, estimatorDsCombo, localPopDsCombo })
        FillDatasets(combo, origin, false, true);
    const int d = vmDatasetCombo->findData(int(original));
    if (d < 0)
        return;
    vmDatasetCombo->setCurrentIndex(d);
    // Proposes the row after the model dataset for the other two combos, wrapping at the end: with
    // 3 rows, d = 1 gives 2 and d = 2 gives 0. With a single row all three show the same dataset.
    // The count cannot be 0, because the same list has just yielded d.
    for (QComboBox* combo : { estimatorDsCombo, localPopDsCombo })
        combo->setCurrentIndex((d + 1) % combo->count());
}

// Lists the variogram models that fit the checked assumptions. It must run again whenever the mean
// or the population box changes, and it drops the current selection each time.
void CreateNeutralModelDlg::FillModelCombo()
{
    vmModelCombo->clear();
    const bool population = nonUniformPopCheckBox->isChecked();
    const bool mean = nonUniformMeanCheckBox->isChecked();
    // Population takes precedence over the mean: with both checked, only Poisson models are
    // listed, matching the estimator that CreateVariogramModel picks. With neither, both special
    // estimators are left out.
    auto listed = [&](int estimator) {
        if (population)
            return estimator == VariogramModel::Poisson;
        if (mean)
            return estimator == VariogramModel::Residuals;
        return estimator != VariogramModel::Poisson && estimator != VariogramModel::Residuals;
    };
    for (MGeoData* geography : mGeographies) {
        MDataSource* source = geography ? geography->GetDataSource() : nullptr;
        for (const DataId& id : source ? source->GetDatasetIds() : QList<DataId>()) {
            const MDataset* dataset = source->GetDataset(id);
            for (int modelId : dataset ? dataset->GetVariogramModelIds() : QList<int>()) {
                VariogramModel model;
                if (dataset->GetVariogramModel(modelId, model) && listed(model.estimator))
                    vmModelCombo->addItem(model.name, ModelKey(int(id), modelId));
            }
        }
    }
    // Non-conditional models belong to no dataset and are listed whatever estimator the boxes call
    // for; -1 in the high half of the key marks them for ChosenModel.
    if (ProgramServices* services = ProgramServices::Instance())
        for (int modelId : services->GetNonConVariogramModelIds()) {
            VariogramModel model;
            if (services->GetNonConVariogramModel(modelId, model))
                vmModelCombo->addItem(model.name, ModelKey(-1, modelId));
        }
}

// Derives the enabled state of the whole form from the check boxes and the two geographies.
// Because CreateAutocorrelatedRealizations reads vmDatasetCombo's state and CreateRealizations
// that of maskCombo, changing a condition here also changes what is simulated.
void CreateNeutralModelDlg::UpdateEnabled()
{
    const bool a = autoCorrCheckBox->isChecked();
    const bool u = useModelCheckBox->isChecked();
    const bool m = nonUniformMeanCheckBox->isChecked();
    const bool p = nonUniformPopCheckBox->isChecked();
    const bool g = vmGeoCombo->currentData() != destGeoCombo->currentData();
    MGeoData* destination = Geography(destGeoCombo);
    maskCombo->setEnabled(destination && destination->GetDataSource()
                          && destination->GetDataSource()->GetType() == MDataSource::RasterSource);
    for (QWidget* widget :
         { static_cast<QWidget*>(nonUniformMeanCheckBox), static_cast<QWidget*>(nonUniformPopCheckBox),
           static_cast<QWidget*>(useModelCheckBox), static_cast<QWidget*>(doDeconvolutionCheckBox) })
        widget->setEnabled(a);
    localMeanDsLabel->setEnabled(a && m);
    localMeanDsCombo->setEnabled(a && m);
    for (QWidget* widget : { static_cast<QWidget*>(localPopDsLabel), static_cast<QWidget*>(localPopDsCombo),
                             static_cast<QWidget*>(popDenomLabel), static_cast<QWidget*>(popDenomEdit) })
        widget->setEnabled(a && p);
    // An existing model makes its dataset row unnecessary, except with a varying population, where
    // the same row supplies the rates to be krigged.
    for (QWidget* widget : { static_cast<QWidget*>(modelDatasetLabel), static_cast<QWidget*>(vmGeoCombo),
                             static_cast<QWidget*>(vmDatasetCombo) })
        widget->setEnabled(a && (p || !u));
    vmModelCombo->setEnabled(a && u);
    // The residuals estimator needs local means only when the model is fitted on another geography.
    const bool estimator = a && g && (p || !u) && !p && m;
    estimatorDsLabel->setEnabled(estimator);
    estimatorDsCombo->setEnabled(estimator);
    modelDatasetLabel->setText(p ? tr("Poisson kriging dataset:") : tr("Variogram model dataset:"));
    // Comes last, since the OK rule looks at the enabled states just set.
    UpdateOkButton();
}

void CreateNeutralModelDlg::UpdateOkButton()
{
    bool ok = destGeoCombo->count() > 0 && !nameLineEdit->text().isEmpty();
    // A disabled combo is not part of the chosen scheme and may be empty. With autocorrelation
    // off, all four are disabled and none of them can hold OK back.
    for (const QComboBox* combo : { vmDatasetCombo, estimatorDsCombo, localMeanDsCombo, localPopDsCombo })
        ok = ok && (!combo->isEnabled() || combo->count() > 0);
    ok = ok && (!useModelCheckBox->isEnabled() || !useModelCheckBox->isChecked() || vmModelCombo->count() > 0);
    // The validator accepts whole numbers from 1 to INT_MAX, so an empty field or a 0 keeps OK
    // disabled.
    ok = ok && popDenomEdit->hasAcceptableInput();
    OKButton->setEnabled(ok);
}

// setText emits textChanged, whose slot marks the name as edited. The flag is cleared after it, so
// a name set by the program can still be replaced later.
void CreateNeutralModelDlg::SetNameField(const QString& name)
{
    nameLineEdit->setText(name);
    mNameEdited = false;
}

// Writes the settings into the text stored with the stack. It reads the live form, label texts
// included, so it must be called before the form changes. Without autocorrelation modelName is
// ignored: 999 realizations give the heading, "No spatial autocorrelation" and "Number of
// realizations: 999".
QString CreateNeutralModelDlg::BuildDescription(const QString& modelName) const
{
    QString text = QStringLiteral("Realization stack created by the Neutral model dialog\nSettings:\n");
    if (autoCorrCheckBox->isChecked()) {
        text += QStringLiteral("Variogram model: ") + modelName + QLatin1Char('\n');
        if (estimatorDsLabel->isEnabled())
            text += estimatorDsLabel->text() + QLatin1Char(' ') + estimatorDsCombo->currentText() + QLatin1Char('\n');
        if (nonUniformMeanCheckBox->isChecked())
            text += QStringLiteral("Spatially varying mean assumed.\n") + localMeanDsLabel->text() + QLatin1Char(' ')
                    + localMeanDsCombo->currentText() + QLatin1Char('\n');
        else
            text += QStringLiteral("No spatially varying mean.\n");
        if (nonUniformPopCheckBox->isChecked())
            text += QStringLiteral("Spatially varying population size assumed.\n") + localPopDsLabel->text()
                    + QLatin1Char(' ') + localPopDsCombo->currentText() + QLatin1Char('\n') + popDenomLabel->text()
                    + QLatin1Char(' ') + popDenomEdit->text() + QLatin1Char('\n');
        else
            text += QStringLiteral("No spatially varying population size.\n");
        if (doDeconvolutionCheckBox->isChecked())
            text += QStringLiteral("Use deconvolution variogram model\n");
    } else {
        text += QStringLiteral("No spatial autocorrelation\n");
    }
    return text + QStringLiteral("Number of realizations: ") + QString::number(realizationsSpinBox->value());
}

// Returns true only once a stack exists, has its description and is recorded in mMade. On false
// accept() leaves the dialog open with its settings.
bool CreateNeutralModelDlg::CreateRealizations()
{
    const QString name = nameLineEdit->text();
    if (name.isEmpty()) {
        ProgramServices::warningBox(applicationName,
                                    QStringLiteral("You must specify a name for the randomization dataset."));
        return false;
    }
    MGeoData* destination = Geography(destGeoCombo);
    if (!destination)
        return false;
    const DataId mask(maskCombo->isEnabled() ? maskCombo->currentData().toInt() : -1);
    if (autoCorrCheckBox->isChecked())
        return CreateAutocorrelatedRealizations(*destination, mask, name);
    const int id =
        NeutralModelRealizations::GenerateUncorrelated(*destination, mask, realizationsSpinBox->value(), name);
    if (id < 0)
        return false;
    MDataset* stack = destination->GetDataSource()->GetDataset(DataId(id));
    VELT_ASSERT_MSG(stack, "csrDs");
    stack->SetLongDescription(BuildDescription(QString()));
    mMade = DataId(id);
    return true;
}

// Fits a new model to the dataset, with the estimator following from the check boxes. Every
// failure returns the default-built properties, and the caller recognises these by an id below 0.
// For schemes without population the caller may pass a temporary normal-score dataset instead of
// the one shown in the combo.
VariogramModelProps CreateNeutralModelDlg::CreateVariogramModel(const DataId& datasetId) const
{
    VariogramModelProps none;
    MGeoData* geography = mGeographies.value(datasetId.GeoId(), nullptr);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    const MDataset* dataset = source ? source->GetDataset(datasetId) : nullptr;
    // The fit covers the dataset's whole time range, so a dataset without time bounds cannot be
    // modelled.
    TimeStamp bounds;
    if (!dataset || !dataset->GetTimeBounds(bounds))
        return none;
    const bool population = nonUniformPopCheckBox->isChecked();
    const bool mean = nonUniformMeanCheckBox->isChecked();
    const auto estimator = population ? VariogramModel::Poisson
                           : mean     ? VariogramModel::Residuals
                                      : VariogramModel::Traditional;
    // The residuals estimator takes the local means of the model's geography: the estimator row's
    // while it is offered, else the local means of the destination, which is then that geography.
    DataId estimatorDataset;
    if (population)
        estimatorDataset = DataId(localPopDsCombo->currentData().toInt());
    else if (mean)
        estimatorDataset =
            DataId((estimatorDsCombo->isEnabled() ? estimatorDsCombo : localMeanDsCombo)->currentData().toInt());
    // Only the Poisson estimator gets a denominator; for the others it is 0.
    const int denominator = population ? popDenomEdit->text().toInt() : 0;
    const bool deconvolution = doDeconvolutionCheckBox->isChecked();
    VELT_Progress progress("Variogram model", "Creating variogram model...", "Cancel");
    VariogramModel model { datasetId };
    ProgramServices* services = ProgramServices::Instance();
    // The deconvolution choice goes in twice, inverted before the 0.0 and as it is after it. The
    // two arguments must stay opposites.
    if (!services
        || !services->GenerateVariogramModel(model, datasetId, bounds.toInterval(), estimator, estimatorDataset,
                                             denominator, !deconvolution, 0.0, deconvolution))
        return none;
    return model.GetProperties(geography);
}

VariogramModelProps CreateNeutralModelDlg::ChosenModel() const
{
    VariogramModelProps none;
    // Undoes ModelKey. For model 5 of no dataset the key is 0xFFFFFFFF00000005: the signed shift
    // gives -1 and the low half gives 5. An empty list would read as key 0, but UpdateOkButton
    // keeps OK disabled while an existing model is wanted and none is listed.
    const qint64 key = vmModelCombo->currentData().toLongLong();
    const int datasetId = int(key >> 32);
    const int modelId = int(quint32(key & 0xFFFFFFFF));
    VariogramModel model;
    if (datasetId == -1) {
        ProgramServices* services = ProgramServices::Instance();
        return services && services->GetNonConVariogramModel(modelId, model) ? model.GetProperties(nullptr) : none;
    }
    MGeoData* geography = mGeographies.value(DataId(datasetId).GeoId(), nullptr);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    const MDataset* dataset = source ? source->GetDataset(DataId(datasetId)) : nullptr;
    return dataset && dataset->GetVariogramModel(modelId, model) ? model.GetProperties(geography) : none;
}

// Fills an AutocorrelatedScheme from the form and runs the simulation. The order matters: the
// model dataset is settled first, then the model is chosen or fitted, then the folder and time
// interval follow from whichever of the two is at hand, and the population fields come after that
// because they may rescale the model.
bool CreateNeutralModelDlg::CreateAutocorrelatedRealizations(MGeoData& destination, const DataId& mask,
                                                             const QString& name)
{
    const GeoProps props = destination.GetProperties();
    const bool population = nonUniformPopCheckBox->isChecked();
    const bool mean = nonUniformMeanCheckBox->isChecked();
    const bool useModel = useModelCheckBox->isChecked();
    // The combo is disabled when an existing model is used without population, and the id is then
    // -1. A dataset left selected in the greyed row therefore has no effect.
    const DataId modelDatasetId(vmDatasetCombo->isEnabled() ? vmDatasetCombo->currentData().toInt() : -1);
    MGeoData* modelGeography = mGeographies.value(modelDatasetId.GeoId(), nullptr);
    MDataSource* modelSource = modelDatasetId.isValid() && modelGeography ? modelGeography->GetDataSource() : nullptr;
    MDataset* modelDataset = modelSource ? modelSource->GetDataset(modelDatasetId) : nullptr;
    // Rates are krigged from the model dataset: without one there is no population scheme.
    if ((modelDatasetId.isValid() || population) && !modelDataset)
        return false;

    // A normal-score dataset made here is a step of the run: it goes at the end, whatever the end.
    DataId scores = modelDatasetId;
    // The destructor removes the temporary dataset on every way out, after the simulation as well
    // as after an early return. It looks the id up first, so a dataset that is already gone is
    // left alone. It does nothing while source is null, which is the case when no scores were
    // made.
    struct ScoresMade
    {
        MDataSource* source = nullptr;
        DataId id;
        ~ScoresMade()
        {
            if (source && id.isValid() && source->GetDataset(id))
                source->RemoveDataset(id);
        }
    } scoresMade;
    AutocorrelatedScheme scheme;
    if (useModel) {
        scheme.model = ChosenModel();
    } else {
        if (!modelDataset)
            return false;
        // Rates of a population scheme are used as they stand; other data are turned into normal
        // scores before fitting unless they already are. If dataset 12 yields scores 40, the model
        // is fitted to 40 and the folder below ends in <40>; with population both stay with 12.
        if (!population && !NeutralModelRealizations::HoldsNormalScores(*modelDataset)) {
            const int made = NeutralModelRealizations::CreateNormalScoreDataset(*modelGeography, modelDatasetId);
            if (made < 0)
                return false;
            scores = DataId(made);
            scoresMade.source = modelSource;
            scoresMade.id = scores;
        }
        scheme.model = CreateVariogramModel(population ? modelDatasetId : scores);
    }
    if (scheme.model.id < 0)
        return false;
    // Taken before any rescaling for population, so the description names the model as it was
    // chosen or fitted.
    mModelName = scheme.model.name;

    // At this point a model dataset means either that the model was just fitted or that this is a
    // population scheme.
    if (modelDataset) {
        // asprintf reads %s as UTF-8, hence toUtf8(). The temporary byte array lives until the end
        // of the statement, long enough for constData().
        scheme.folder = QString::asprintf("%s/<%d>", modelDataset->GetHierarchyPathAsString().toUtf8().constData(),
                                          int(population ? modelDatasetId : scores));
        TimeStamp bounds;
        if (!modelDataset->GetTimeBounds(bounds))
            return false;
        scheme.interval = bounds.toInterval();
    } else {
        // A chosen model without a dataset in use: its dataset's folder, or the top level for a
        // non-conditional model; its entries' times from the first start to the last end.
        MGeoData* owner = mGeographies.value(scheme.model.datasetId.GeoId(), nullptr);
        const MDataset* dataset = scheme.model.datasetId.isValid() && owner && owner->GetDataSource()
                                      ? owner->GetDataSource()->GetDataset(scheme.model.datasetId)
                                      : nullptr;
        if (dataset)
            scheme.folder = QString::asprintf("%s/<%d>", dataset->GetHierarchyPathAsString().toUtf8().constData(),
                                              int(scheme.model.datasetId));
        // Must precede the interval: firstKey() and lastKey() may not be called on an empty map.
        if (scheme.model.models.isEmpty())
            return false;
        scheme.interval = { scheme.model.models.firstKey().startTime, scheme.model.models.lastKey().endTime, true,
                            true };
    }
    if (population) {
        scheme.rates = int(modelDatasetId);
        scheme.populations = localPopDsCombo->currentData().toInt();
        scheme.denominator = popDenomEdit->text().toInt();
        // A model of no dataset knows nothing of the rates: it is scaled to their variance.
        if (int(scheme.model.datasetId) < 0) {
            // modelGeography is not null here, because a population scheme without a model dataset
            // has already returned at the top.
            scheme.model = NeutralModelRealizations::RescaleModelForPopulation(
                scheme.model, *modelGeography, modelDatasetId, DataId(scheme.populations));
            if (scheme.model.models.isEmpty())
                return false;
        }
    }
    if (mean)
        scheme.localMeans = localMeanDsCombo->currentData().toInt();
    scheme.destination = props.id;
    scheme.mask = int(mask);
    scheme.name = name;
    scheme.realizations = realizationsSpinBox->value();
    // Only polygon destinations with deconvolution checked get 3. The box may stay checked for a
    // raster or point destination, where it makes no difference to the support.
    scheme.support = props.geoType == GeoProps::Polygons && doDeconvolutionCheckBox->isChecked() ? 3 : 1;
    // Half the diagonal of the destination's bounds: 600 by 800 has a diagonal of 1000 and gives a
    // radius of 500.
    scheme.radius =
        0.5 * std::sqrt(props.bounds.width() * props.bounds.width() + props.bounds.height() * props.bounds.height());
    // The seed is the clock in whole seconds, so two runs started within the same second get the
    // same one.
    scheme.seed = int(quint32(QDateTime::currentSecsSinceEpoch() & 0xFFFFFFFF));

    // The constructor disables the autocorrelation box, unchecked, when the entries are not
    // available, so this call is reached only with a working simulation.
    const int id = AutocorrelatedRealizations::Generate(*mEntries, scheme);
    if (id < 0)
        return false;
    MDataset* stack = destination.GetDataSource()->GetDataset(DataId(id));
    VELT_ASSERT_MSG(stack, population ? "poissonDs" : "newDs");
    stack->SetLongDescription(BuildDescription(mModelName));
    mMade = DataId(id);
    return true;
}

void CreateNeutralModelDlg::accept()
{
    // Both results count: RunCommand must report success and the lambda must have made a stack. A
    // refusal such as an empty name ends normally with created still false, and the dialog stays
    // open.
    bool created = false;
    if (ErrorReporting::RunCommand(QStringLiteral("in the neutral model dialog"),
                                   [&] { created = CreateRealizations(); })
        && created)
        QDialog::accept();
}

void CreateNeutralModelDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/new/Neutral_model.htm", this);
}

void CreateNeutralModelDlg::on_autoCorrCheckBox_toggled(bool checked)
{
    // Unchecking the two boxes runs their own slots, which refill the model list. useModelCheckBox
    // keeps its mark and is merely disabled, so it comes back as it was.
    if (!checked) {
        nonUniformMeanCheckBox->setChecked(false);
        nonUniformPopCheckBox->setChecked(false);
    }
    if (!mNameEdited)
        SetNameField(QString::fromLatin1(checked ? kSimulatedName : kCsrName));
    UpdateEnabled();
}

// The model list does not depend on this box, so only the enabled states are renewed.
void CreateNeutralModelDlg::on_useModelCheckBox_toggled(bool) { UpdateEnabled(); }

void CreateNeutralModelDlg::on_nonUniformMeanCheckBox_toggled(bool)
{
    FillModelCombo();
    UpdateEnabled();
}

void CreateNeutralModelDlg::on_nonUniformPopCheckBox_toggled(bool)
{
    FillModelCombo();
    UpdateEnabled();
}

void CreateNeutralModelDlg::on_vmGeoCombo_activated(int)
{
    // No dataset is asked for, so the first one of the new geography is shown. The mask and local
    // means lists are refilled as well and return to their first rows.
    FillDatasetCombos(DataId());
    UpdateEnabled();
}

void CreateNeutralModelDlg::on_destGeoCombo_activated(int) { UpdateEnabled(); }

void CreateNeutralModelDlg::on_nameLineEdit_textChanged(const QString&)
{
    // Also runs when SetNameField changes the text, which is why that method clears the flag after
    // setText.
    mNameEdited = true;
    UpdateOkButton();
}

void CreateNeutralModelDlg::on_popDenomEdit_textChanged(const QString&) { UpdateOkButton(); }
