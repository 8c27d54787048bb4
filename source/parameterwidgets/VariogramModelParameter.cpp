/*
 * Offers the variogram models of a chosen dataset, or of all stored keys when nonConditioned is
 * set, in a combo box. mModels caches the models by dataset id, with key -1 for models handed over
 * outside the datasets, and the combo is a filtered view of it. Notifications and filter setters
 * change the cache or the filters and then call UpdateFromDatasetParameter, which rebuilds the
 * combo and tries to keep the choice. The combo's item data packs key and model id into one
 * number, which getCurrentModelProps splits again to find the model in mModels.
 */
#include "VariogramModelParameter.h"

#include "DatasetParameter.h"
#include "DefinitionDialogs.h"
#include "ParameterList.h"
#include "ParameterText.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>
#include <QPushButton>

#include <cmath>

namespace {

// A combo without a current entry holds this composite id.
const qint64 noModel = -1;

QString Line(int indent, const QString& text) { return QString(indent, QLatin1Char(' ')) + text + QLatin1Char('\n'); }

QString Number(double value) { return ParameterText::Number(value); }

} // namespace

VariogramModelParameter::VariogramModelParameter(QWidget* parent)
    : DefinedChoiceParameter(parent, 16, QStringLiteral("Variogram model"), QStringLiteral("[invalid]"))
{
    mDefineButton->setEnabled(DefinitionDialogs::IsAvailable(DefinitionDialogs::VariogramModel));
    connect(mCombo, QOverload<int>::of(&QComboBox::activated), this, &VariogramModelParameter::modelChangedSlot);
    connect(mDefineButton, &QPushButton::clicked, this, &VariogramModelParameter::showVariogramModelView);
}

// The key fills the upper 32 bits and the model id the lower ones: key 2 with model 5 gives
// 8589934597, and key -1 with model 3 gives -4294967293. Multiplying instead of shifting keeps a
// negative key well defined. Splitting the number again needs a non-negative model id, since a
// negative one would borrow from the key.
qint64 VariogramModelParameter::CompositeId(int key, int modelId) { return qint64(key) * (qint64(1) << 32) + modelId; }

void VariogramModelParameter::setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                               const QMap<int, QMap<int, DatasetProps>>& datasets,
                                               const QMap<int, VariogramModelProps>& variogramModels)
{
    CustomMethodParameter::setParameterList(list, geographies, datasets, variogramModels);
    // The unique connection keeps a repeated call from opening the definition view more than once
    // per click.
    connect(this, &VariogramModelParameter::defineNewVariogramModel, list, &ParameterList::defineNewVariogramModel,
            Qt::UniqueConnection);
    mModels.clear();
    mCombo->clear();
    for (const QMap<int, DatasetProps>& geography : datasets)
        for (const DatasetProps& dataset : geography)
            if (!dataset.variogramModels.isEmpty())
                mModels.insert(dataset.id, dataset.variogramModels);
    // Key -1 is stored even when its map is empty, while the loop above skips datasets without
    // models.
    mModels.insert(-1, variogramModels);
}

DatasetParameter* VariogramModelParameter::datasetPartner() const
{
    return associatedParameters().isEmpty() ? nullptr : qobject_cast<DatasetParameter*>(associatedParameters().first());
}

// Gives -1 when models of one dataset are not what is to be listed: in non-conditioned mode, or
// without a dataset partner.
int VariogramModelParameter::listedDataset() const
{
    const DatasetParameter* dspar = datasetPartner();
    return !nonConditioned && dspar ? dspar->getCurrentDatasetProps().id : -1;
}

// Without associated parameters a change in whichever geography matters; with a partner that is no
// DatasetParameter, none does.
bool VariogramModelParameter::concerns(int geographyId) const
{
    if (associatedParameters().isEmpty())
        return true;
    const DatasetParameter* dspar = datasetPartner();
    return dspar && dspar->getCurrentGeoProps().id == geographyId;
}

// Rebuilds the combo from mModels and the filters and reports whether the earlier choice was lost.
// It emits no parameter signal itself, so each caller decides what to announce.
bool VariogramModelParameter::UpdateFromDatasetParameter()
{
    const int dataset = listedDataset();
    mDefineButton->setEnabled(DefinitionDialogs::IsAvailable(DefinitionDialogs::VariogramModel)
                              && (nonConditioned || dataset >= 0));
    // The choice has to be read before the combo is cleared, because it is looked up again by its
    // composite id at the end.
    const qint64 previous = mCombo->count() == 0 ? noModel : mCombo->currentData().toLongLong();
    mCombo->clear();
    bool noneStored = false;
    if (nonConditioned) {
        noneStored = true;
        for (const auto& models : qAsConst(mModels))
            noneStored = noneStored && models.isEmpty();
    } else {
        noneStored = dataset != -1 && !mModels.contains(dataset);
    }
    // With nothing stored the combo stays empty, and that is a change only if something was chosen
    // before.
    if (noneStored)
        return previous != noModel;
    mCombo->hide();
    mCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    if (nonConditioned) {
        for (auto it = mModels.cbegin(); it != mModels.cend(); ++it)
            addDatasetModels(it.key());
    } else if (dataset != -1) {
        addDatasetModels(dataset);
    }
    // An inactive parameter must stay hidden after the refill.
    mCombo->setVisible(isActive());
    const int index = mCombo->findData(previous);
    // If the filters or the dataset dropped the earlier model, the first entry takes its place and
    // the caller hears true.
    mCombo->setCurrentIndex(index >= 0 ? index : 0);
    return index < 0;
}

void VariogramModelParameter::addDatasetModels(int key)
{
    // An unknown key yields an empty map and adds nothing. Several keys can be appended one after
    // another in non-conditioned mode, so this does not clear the combo.
    for (const VariogramModelProps& model : mModels.value(key)) {
        // Bit n of estimatorType admits estimator n: flags of 5 let 0 and 2 through and hold back
        // 1, 3 and 4. The range test comes first so that the shift is never made with a value
        // outside 0 to 4.
        const bool estimatorPasses =
            model.estimator >= 0 && model.estimator <= 4 && (estimatorType & (1 << model.estimator));
        if (estimatorPasses && (canUsePowerModels || !model.hasPowerModel))
            mCombo->addItem(model.name, CompositeId(key, model.id));
    }
}

// Listeners hear of a new filter only when it cost the current choice; a refill that keeps the
// model stays silent.
void VariogramModelParameter::filtersChanged()
{
    if (UpdateFromDatasetParameter()) {
        emit parameterChanged(this);
        emit modelChanged(this);
    }
}

void VariogramModelParameter::setEstimatorType(int flags)
{
    estimatorType = flags;
    filtersChanged();
}

void VariogramModelParameter::setCanUsePowerModels(bool can)
{
    canUsePowerModels = can;
    filtersChanged();
}

void VariogramModelParameter::setNonConditioned(bool flag)
{
    nonConditioned = flag;
    // The result is ignored because switching the mode is announced as a change even if the same
    // model stays chosen.
    UpdateFromDatasetParameter();
    emit parameterChanged(this);
}

// An id that is not listed leaves the choice as it is, and this method emits nothing in either
// case, so the combo must be filled before a preset is applied.
void VariogramModelParameter::setModelId(qint64 compositeId)
{
    const int index = mCombo->findData(compositeId);
    if (index >= 0)
        mCombo->setCurrentIndex(index);
}

void VariogramModelParameter::applyPreset(const MethodParameter& preset) { setModelId(preset.integer); }

void VariogramModelParameter::modelChangedSlot(int)
{
    emit parameterChanged(this);
    emit modelChanged(this);
}

void VariogramModelParameter::showVariogramModelView()
{
    int dataset = -1;
    if (!nonConditioned) {
        DatasetParameter* dspar = datasetPartner();
        // In conditioned mode a new model needs a dataset to belong to, so the partner must be set
        // by the time the button is used. Otherwise -1 is sent, the key of models without a
        // dataset.
        VELT_ASSERT(dspar);
        dataset = dspar->getCurrentDatasetProps().id;
    }
    // The count is taken before the signal because a directly connected receiver can add entries
    // before emit returns. chooseAddedEntry needs the old count to tell whether something was
    // added.
    const int before = mCombo->count();
    emit defineNewVariogramModel(dataset);
    if (chooseAddedEntry(before))
        modelChangedSlot(mCombo->currentIndex());
}

void VariogramModelParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    // The models depend on the dataset partner alone; signals from other parameters go no further
    // than the base class.
    if (associatedParameters().contains(other) && other->type() == 6) {
        UpdateFromDatasetParameter();
        emit parameterChanged(this);
    }
}

void VariogramModelParameter::geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                                 int changeKind)
{
    // Notifications arrive inside signals: what this widget cannot place is left alone.
    if (geography.id < 0)
        return;
    if (changeKind == 0) {
        // Each map is stored here even if empty, so models that a dataset has lost disappear from
        // the cache too.
        for (const DatasetProps& dataset : datasets)
            mModels.insert(dataset.id, dataset.variogramModels);
        if (concerns(geography.id)) {
            UpdateFromDatasetParameter();
            emit parameterChanged(this);
        }
    } else if (changeKind == 1) {
        // The notification of a dying geography may come without its datasets: every model
        // stored under one of its datasets leaves with it.
        for (auto it = mModels.begin(); it != mModels.end();)
            it = it.key() >= 0 && DataId(it.key()).GeoId() == geography.id ? mModels.erase(it) : std::next(it);
        // Datasets that did come along are also removed by their own ids.
        for (const DatasetProps& dataset : datasets)
            mModels.remove(dataset.id);
        // Removing models that were not chosen leaves the value as it was, so nothing is announced
        // then.
        if (UpdateFromDatasetParameter())
            emit parameterChanged(this);
    }
}

void VariogramModelParameter::datasetsChanged(int geographyId, const QList<DatasetProps>& datasets, int changeKind)
{
    // Kinds 0 and 1 store and remove; other kinds have no effect on the cache.
    if (datasets.isEmpty() || (changeKind != 0 && changeKind != 1))
        return;
    for (const DatasetProps& dataset : datasets) {
        if (changeKind == 1)
            mModels.remove(dataset.id);
        else if (!dataset.variogramModels.isEmpty())
            mModels.insert(dataset.id, dataset.variogramModels);
    }
    // The cache is updated whichever geography the datasets belong to, but the combo is rebuilt
    // only for the one this widget shows.
    if (concerns(geographyId)) {
        UpdateFromDatasetParameter();
        emit parameterChanged(this);
    }
}

void VariogramModelParameter::variogramModelsChanged(const DatasetProps& dataset)
{
    // The cache takes the new models before the test below, so they are there if the partner
    // switches to this dataset later.
    mModels.insert(dataset.id, dataset.variogramModels);
    if (!associatedParameters().isEmpty()) {
        const DatasetParameter* dspar = datasetPartner();
        if (!dspar || dspar->getCurrentDatasetProps().id != dataset.id)
            return;
    }
    if (UpdateFromDatasetParameter())
        emit parameterChanged(this);
}

void VariogramModelParameter::saveValue(QDomElement& element)
{
    // An empty combo is written as 0, not as the noModel value used elsewhere.
    element.setAttribute(QStringLiteral("composite_id"), mCombo->count() == 0 ? 0 : mCombo->currentData().toLongLong());
}

bool VariogramModelParameter::restoreValue(const QDomElement& element)
{
    int index = -1;
    // A model_id names only the lower half of the composite id, so the first entry with that model
    // wins, whichever dataset it belongs to. A composite_id finds the exact entry. In both cases
    // the combo must already be filled.
    if (element.hasAttribute(QStringLiteral("model_id"))) {
        const qint32 model = element.attribute(QStringLiteral("model_id")).toInt();
        for (int i = 0; i < mCombo->count() && index < 0; ++i)
            if (qint32(mCombo->itemData(i).toLongLong() & 0xffffffff) == model)
                index = i;
    } else {
        index = mCombo->findData(element.attribute(QStringLiteral("composite_id")).toLongLong());
    }
    return restoreChoice(index);
}

MethodParameter VariogramModelParameter::getMethodParameter()
{
    // A hidden parameter may have no model; its value is then none rather than an error.
    return integerValue(currentChoice(noModel));
}

VariogramModelProps VariogramModelParameter::getCurrentModelProps() const
{
    if (mCombo->count() == 0)
        return VariogramModelProps();
    // The right shift keeps the sign, so a composite id of -4294967293 splits into key -1 and
    // model 3.
    const qint64 composite = mCombo->currentData().toLongLong();
    const int key = qint32(composite >> 32);
    const int model = qint32(composite & 0xffffffff);
    if (!mModels.contains(key))
        return VariogramModelProps();
    // A listed model must still be in the cache. Code that removes models from mModels therefore
    // has to rebuild the combo before the current model is asked for.
    VELT_ASSERT_MSG(mModels[key].contains(model), "vmprops.contains(vmid)");
    return mModels[key][model];
}

// Builds a plain text report: the name, the estimator if a dataset is chosen, then the structures
// of each time interval. It is empty when there is no current model.
QString VariogramModelParameter::getModelDescription(IntervalFormatter formatter)
{
    const VariogramModelProps model = getCurrentModelProps();
    if (model.id == -1)
        return QString();
    QString text = Line(0, QStringLiteral("Variogram model name: ") + model.name);
    const DatasetParameter* dspar = datasetPartner();
    const DatasetProps dataset = dspar ? dspar->getCurrentDatasetProps() : DatasetProps();
    if (dataset.id >= 0) {
        // The auxiliary dataset of an estimator is looked up among the datasets of the partner's
        // current geography only.
        const QMap<int, DatasetProps> stored = dspar->storedDatasets().value(dspar->getCurrentGeoProps().id);
        const QString auxiliary = stored.value(model.estimatorDatasetId).name;
        const bool hasAuxiliary = stored.contains(model.estimatorDatasetId);
        switch (model.estimator) {
        case 0: text += Line(0, QStringLiteral("Estimator: Traditional")); break;
        case 1: text += Line(0, QStringLiteral("Estimator: Standardized")); break;
        // Estimators 2 to 4 rest on a second dataset. If it is not found, their lines are left out
        // altogether instead of showing an empty name.
        case 2:
            if (hasAuxiliary)
                text += Line(0, QStringLiteral("Estimator: Residuals"))
                        + Line(0, QStringLiteral("Mean dataset: ") + auxiliary);
            break;
        case 3:
            if (hasAuxiliary)
                text += Line(0, QStringLiteral("Estimator: Weighted"))
                        + Line(0, QStringLiteral("Weight dataset: ") + auxiliary);
            break;
        case 4:
            if (hasAuxiliary)
                text += Line(0, QStringLiteral("Estimator: Poisson"))
                        + Line(0, QStringLiteral("Population dataset: ") + auxiliary)
                        + Line(0, QStringLiteral("Population denominator: ")
                                      + QString::number(model.populationDenominator));
            break;
        default: break;
        }
        text += Line(0, QString());
    }
    static const char* const types[] = { "Nugget", "Spherical", "Exponential", "Gaussian", "Power", "Cubic" };
    for (auto it = model.models.cbegin(); it != model.models.cend(); ++it) {
        QString interval;
        // The formatter is optional; without it the interval heading is just a colon.
        if (formatter)
            formatter(TimeFormat(model.timeFormat), it.key().toInterval(), interval);
        text += Line(0, interval + QLatin1Char(':')) + Line(0, QStringLiteral("  Models:"));
        for (const VariogramBasicModelProps& structure : it.value().structures) {
            // A type outside 0 to 5 would read past the names, so it prints an empty name and then
            // takes the general sill and range form below.
            const bool known = structure.modelType >= 0 && structure.modelType <= 5;
            text += Line(4, QStringLiteral("Model type: ")
                                + (known ? QLatin1String(types[structure.modelType]) : QLatin1String("")));
            // Azimuths are kept in radians and shown in degrees: M_PI / 2 comes out as 90.
            const QString azimuth =
                QStringLiteral("Azimuth = ") + Number(structure.azimuth * 180.0 / M_PI) + QStringLiteral(" degrees");
            // A nugget has no range or direction, and its size is held in the sill field.
            if (structure.modelType == 0) {
                text += Line(8, QStringLiteral("Nugget = ") + Number(structure.sill));
            } else if (structure.modelType == 4) {
                // For the power model the two range fields hold powers, so they get different
                // labels here.
                text += Line(8, QStringLiteral("Slope = ") + Number(structure.slope))
                        + Line(8, QStringLiteral("Minimum power = ") + Number(structure.minRange))
                        + Line(8, QStringLiteral("Maximum power = ") + Number(structure.maxRange)) + Line(8, azimuth);
            } else {
                text += Line(8, QStringLiteral("Sill = ") + Number(structure.sill))
                        + Line(8, QStringLiteral("Minimum range = ") + Number(structure.minRange))
                        + Line(8, QStringLiteral("Maximum range = ") + Number(structure.maxRange)) + Line(8, azimuth);
            }
        }
        text += Line(0, QString());
    }
    return text;
}
