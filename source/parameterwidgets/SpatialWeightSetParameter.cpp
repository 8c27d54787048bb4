/*
 * Offers the weight sets of one geography in a combo box, beside a button that asks for a new set.
 * The geography comes from the first associated parameter, and the sets come from mWeightSets, a
 * cache keyed by geography id that setParameterList fills and the two change notifications keep
 * current. Whenever the geography, the cache or the ego requirement changes, updateWeightSetCombo
 * rebuilds the combo from that cache. Its result says whether the earlier choice was lost, and
 * most callers announce a change only then.
 */
#include "SpatialWeightSetParameter.h"

#include "DefinitionDialogs.h"
#include "GeographyParameter.h"
#include "ParameterList.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>
#include <QPushButton>

SpatialWeightSetParameter::SpatialWeightSetParameter(QWidget* parent)
    : DefinedChoiceParameter(parent, 10, QStringLiteral("Spatial weight set"), QStringLiteral("*invalid*"))
{
    mDefineButton->setObjectName(QStringLiteral("DefineButton"));
    applyDefineRule(false);
    // activated fires on a user's choice only, so rebuilding the combo or setting its index from
    // code does not reach the slot; such code emits its own signals.
    connect(mCombo, QOverload<int>::of(&QComboBox::activated), this, &SpatialWeightSetParameter::weightSetChangedSlot);
    connect(mDefineButton, &QPushButton::clicked, this, &SpatialWeightSetParameter::showSpatialWeightsView);
}

void SpatialWeightSetParameter::setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                                 const QMap<int, QMap<int, DatasetProps>>& datasets,
                                                 const QMap<int, VariogramModelProps>& variogramModels)
{
    CustomMethodParameter::setParameterList(list, geographies, datasets, variogramModels);
    // The unique connection keeps a second call with the same list from doubling the request for a
    // new set.
    connect(this, &SpatialWeightSetParameter::defineNewSpatialWeightSet, list,
            &ParameterList::defineNewSpatialWeightSet, Qt::UniqueConnection);
    mWeightSets.clear();
    for (const GeoProps& geography : geographies)
        mWeightSets.insert(geography.id, geography.weightSets);
}

// Null when nothing is associated or when the first associated parameter is not a geography, so
// callers check before use.
GeographyParameter* SpatialWeightSetParameter::geographyPartner() const
{
    return associatedParameters().isEmpty() ? nullptr
                                            : qobject_cast<GeographyParameter*>(associatedParameters().first());
}

// The button needs all of these at once: the weight set dialog is available, the caller allows it,
// and the partner has a chosen geography that is neither of lines nor marked as a dummy.
void SpatialWeightSetParameter::applyDefineRule(bool enabled)
{
    const GeographyParameter* partner = geographyPartner();
    const GeoProps geography = partner ? partner->getCurrentGeoProps() : GeoProps();
    mDefineButton->setEnabled(DefinitionDialogs::IsAvailable(DefinitionDialogs::WeightSet) && enabled
                              && geography.id >= 0 && geography.geoType != GeoProps::Lines
                              && geography.metaData.value(QStringLiteral("Usage")).toString()
                                     != QLatin1String("Dummy"));
}

// Returns true only if the combo was refilled and the earlier id is no longer listed. With 7
// chosen, a new list of 7 and 9 keeps 7 and returns false; a list of just 9 selects 9 and returns
// true. A missing partner or an uncached geography returns false, the latter with an emptied
// combo.
bool SpatialWeightSetParameter::updateWeightSetCombo()
{
    GeographyParameter* partner = geographyPartner();
    if (!partner)
        return false;
    const int geography = partner->getGeographyId();
    applyDefineRule(isParameterEnabled());
    if (!mWeightSets.contains(geography)) {
        mCombo->clear();
        return false;
    }
    // The chosen id has to be read before clear() drops it; an empty combo counts as -1.
    const int previous = mCombo->count() == 0 ? -1 : mCombo->currentData().toInt();
    mCombo->clear();
    mCombo->hide();
    mCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    // The ego flag must match exactly: sets that include the ego are left out when it is not
    // required, just as the others are when it is.
    for (const SpatialWeightSetProps& set : mWeightSets[geography])
        if (!set.isClusterSet && set.includeEgo == requiresEgo)
            mCombo->addItem(set.name, set.id);
    mCombo->setVisible(isActive());
    const int index = mCombo->findData(previous);
    mCombo->setCurrentIndex(index >= 0 ? index : 0);
    return index < 0;
}

void SpatialWeightSetParameter::setRequiresEgo(bool required)
{
    requiresEgo = required;
    if (updateWeightSetCombo()) {
        emit parameterChanged(this);
        emit weightSetChanged(this);
    }
}

void SpatialWeightSetParameter::setWeightSetId(int id)
{
    const int index = mCombo->findData(id);
    if (index < 0)
        return;
    mCombo->setCurrentIndex(index);
    if (isParameterEnabled())
        emit parameterChanged(this);
}

void SpatialWeightSetParameter::applyPreset(const MethodParameter& preset) { setWeightSetId(int(preset.integer)); }

void SpatialWeightSetParameter::weightSetChangedSlot(int)
{
    emit parameterChanged(this);
    emit weightSetChanged(this);
}

void SpatialWeightSetParameter::showSpatialWeightsView()
{
    VELT_ASSERT_MSG(!associatedParameters().isEmpty(), "associatedPars.size()");
    GeographyParameter* geopar = geographyPartner();
    VELT_ASSERT(geopar);
    // Counted before the signal, so that an entry added while the signal is handled can be
    // recognised and chosen.
    const int before = mCombo->count();
    emit defineNewSpatialWeightSet(geopar->getCurrentGeoProps().id, requiresEgo, false);
    if (chooseAddedEntry(before))
        weightSetChangedSlot(mCombo->currentIndex());
}

void SpatialWeightSetParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    if (!associatedParameters().contains(other) || (other->type() != 5 && other->type() != 6))
        return;
    // updateWeightSetCombo returns early without a partner, so the button is brought up to date
    // here first.
    applyDefineRule(isParameterEnabled());
    if (updateWeightSetCombo())
        emit parameterChanged(this);
}

void SpatialWeightSetParameter::geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>&,
                                                   int changeKind)
{
    // Notifications arrive inside signals: what this widget cannot place is left alone.
    GeographyParameter* partner = geographyPartner();
    if (geography.id < 0)
        return;
    // Kind 0 stores the geography's sets and kind 1 forgets them; other kinds change nothing. For
    // the partner's geography, kind 0 announces a change even if the choice survived.
    if (changeKind == 0) {
        mWeightSets.insert(geography.id, geography.weightSets);
        if (partner && partner->getGeographyId() == geography.id) {
            updateWeightSetCombo();
            emit parameterChanged(this);
        }
    } else if (changeKind == 1) {
        mWeightSets.remove(geography.id);
        if (partner && (partner->getGeographyId() < 0 || partner->getGeographyId() == geography.id))
            mCombo->clear();
    }
}

void SpatialWeightSetParameter::weightSetsChanged(const GeoProps& geography)
{
    // The cache is updated first because updateWeightSetCombo reads the sets from it.
    mWeightSets.insert(geography.id, geography.weightSets);
    GeographyParameter* partner = geographyPartner();
    if (partner && partner->getGeographyId() == geography.id && updateWeightSetCombo())
        emit parameterChanged(this);
}

void SpatialWeightSetParameter::saveValue(QDomElement& element)
{
    // An empty combo is saved as 0, whereas getMethodParameter passes -1 as its fallback.
    element.setAttribute(QStringLiteral("weightset_id"), mCombo->count() == 0 ? 0 : mCombo->currentData().toInt());
}

bool SpatialWeightSetParameter::restoreValue(const QDomElement& element)
{
    return restoreChoice(mCombo->findData(element.attribute(QStringLiteral("weightset_id")).toInt()));
}

MethodParameter SpatialWeightSetParameter::getMethodParameter() { return integerValue(currentChoice(-1)); }

void SpatialWeightSetParameter::setParameterVisible(bool visible)
{
    // The base class goes first, so that the define rule has the last word on the button.
    DefinedChoiceParameter::setParameterVisible(visible);
    if (!associatedParameters().isEmpty())
        applyDefineRule(visible);
}
