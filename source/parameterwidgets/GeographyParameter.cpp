/*
 * Lets the user choose a geography from a combo box filtered by geography type, and keeps that
 * choice consistent with partner parameters that must have the same or a different geography. The
 * known geographies live in a map by id, from which updateGeographyCombo rebuilds the combo.
 * Besides real ids the combo holds -1 for "<select>" and, where allowed, -2 for a new geography.
 * Changes of the type, the geographies or a partner can move the choice, which is then announced
 * through parameterChanged and geographyChanged.
 */
#include "GeographyParameter.h"

#include "ParameterList.h"
#include "ParameterText.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>

namespace {

// partnerChoice's answer when this parameter keeps its geography.
const int stay = -3;

} // namespace

GeographyParameter::GeographyParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 5;
    createRow();
    auto* gap = new QWidget(this);
    gap->setMinimumWidth(30);
    mRowLayout->addWidget(gap);
    mGeoCombo = new QComboBox(this);
    mGeoCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mRowLayout->addWidget(mGeoCombo, 1);
    setParName(QStringLiteral("Geography"));
    // activated fires only for a choice by the user, not for setCurrentIndex, so code that moves
    // the choice has to emit the signals itself.
    connect(mGeoCombo, QOverload<int>::of(&QComboBox::activated), this, &GeographyParameter::geographyChangedSlot);
    setFocusControl(mGeoCombo);
}

void GeographyParameter::setParameterList(ParameterList* list, const QList<GeoProps>& geographies,
                                          const QMap<int, QMap<int, DatasetProps>>& datasets,
                                          const QMap<int, VariogramModelProps>& variogramModels)
{
    CustomMethodParameter::setParameterList(list, geographies, datasets, variogramModels);
    mGeographies.clear();
    for (const GeoProps& geography : geographies)
        mGeographies.insert(geography.id, geography);
    // Emptying the combo first makes the previous choice -1, so the refill ends on "<select>" and
    // announces nothing.
    mGeoCombo->clear();
    updateGeographyCombo();
}

// -1 stands for an empty combo as well as for "<select>".
int GeographyParameter::currentGeoId() const { return mGeoCombo->count() == 0 ? -1 : mGeoCombo->currentData().toInt(); }

int GeographyParameter::getGeographyId() { return currentGeoId(); }

// Returns false and keeps the current choice when the id is not listed. Emits none of this class's
// signals.
bool GeographyParameter::selectGeography(int id)
{
    const int index = mGeoCombo->findData(id);
    if (index >= 0)
        mGeoCombo->setCurrentIndex(index);
    return index >= 0;
}

void GeographyParameter::setGeographyId(int id) { selectGeography(id); }

void GeographyParameter::applyPreset(const MethodParameter& preset) { setGeographyId(int(preset.integer)); }

// The entries -1 and -2 have no geography behind them and give default properties.
GeoProps GeographyParameter::getCurrentGeoProps() const
{
    const int id = currentGeoId();
    return id >= 0 ? mGeographies.value(id) : GeoProps();
}

// Rebuilds the entries from the map and tries to keep the choice. Returns true when the earlier
// choice is no longer listed and the combo fell back to "<select>"; the caller then has to
// announce the change. If geography 7 was chosen and the new type filter excludes it, the result
// is true; if 7 is still listed, it is false.
bool GeographyParameter::updateGeographyCombo()
{
    // Must be read before clear, which discards the choice.
    const int previous = currentGeoId();
    mGeoCombo->clear();
    mGeoCombo->hide();
    mGeoCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    mGeoCombo->addItem(QStringLiteral("<select>"), -1);
    // Types are bit masks, and one shared bit is enough. A geoType of -1 has all bits set and
    // admits every geography with a nonzero type.
    for (const GeoProps& geography : qAsConst(mGeographies))
        if (geography.geoType & geoType)
            mGeoCombo->addItem(geography.name, geography.id);
    if (canChooseNewGeo)
        mGeoCombo->addItem(newGeoLabel, -2);
    mGeoCombo->setVisible(isActive() && showsGeographyCombo());
    if (selectGeography(previous))
        return false;
    mGeoCombo->setCurrentIndex(0);
    return true;
}

// Chooses the geography when exactly one real one is listed and nothing is chosen yet. Entries
// with ids -1, 12 and -2 lead to 12; with -1, 12 and 15 the user has to decide. A parameter that
// must differ from a partner is never filled in this way.
bool GeographyParameter::chooseSoleGeography()
{
    if (!isActive() || !showsGeographyCombo() || !mDifferentIds.isEmpty() || currentGeoId() != -1)
        return false;
    int sole = -1;
    for (int index = 0; index < mGeoCombo->count(); ++index) {
        if (mGeoCombo->itemData(index).toInt() < 0)
            continue;
        if (sole >= 0)
            return false;
        sole = index;
    }
    if (sole < 0)
        return false;
    mGeoCombo->setCurrentIndex(sole);
    // setCurrentIndex does not fire activated, so the slot is called directly to emit both
    // signals.
    geographyChangedSlot(sole);
    return true;
}

void GeographyParameter::setGeoType(int type)
{
    geoType = type;
    if (updateGeographyCombo()) {
        geographyChoiceMoved();
        emit parameterChanged(this);
        emit geographyChanged(this);
    }
    setToolTip(getInfo() + QLatin1Char('\n') + getValidTypesText());
}

QString GeographyParameter::getValidTypesText()
{
    QString text = QStringLiteral("Valid geography types: ");
    // Tested first, because -1 has every bit set and would otherwise list all the kinds.
    if (geoType == -1)
        return text + QStringLiteral("any");
    QStringList kinds;
    const std::pair<int, const char*> names[] = { { GeoType_Point, "point" },
                                                  { GeoType_Line, "line" },
                                                  { GeoType_Polygon, "polygon" },
                                                  { GeoType_Raster, "raster" } };
    for (const auto& name : names)
        if (geoType & name.first)
            kinds.append(QLatin1String(name.second));
    return text + kinds.join(QStringLiteral(", "));
}

void GeographyParameter::geographyChangedSlot(int)
{
    emit parameterChanged(this);
    emit geographyChanged(this);
}

// Does nothing here. It is called before the signals when a new type, a geography notification or
// a partner has moved the choice.
void GeographyParameter::geographyChoiceMoved() {}

// Does nothing here. It is called for kinds 0 and 1, after the map has changed and before the
// combo follows.
void GeographyParameter::geographyDataChanged(const GeoProps&, const QMap<int, DatasetProps>&, int) {}

// Reads comma-separated ids and skips parts that are not numbers: "3,x,5" gives 3 and 5. An empty
// text keeps the old set, so it cannot be used to clear one.
QSet<int> GeographyParameter::ReadIds(const QString& text, const QSet<int>& old)
{
    if (text.isEmpty())
        return old;
    QSet<int> ids;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.toInt(&ok);
        if (ok)
            ids.insert(id);
    }
    return ids;
}

void GeographyParameter::setSameGeoParsList(const QString& text)
{
    sameGeoParsList = text;
    mSameIds = ReadIds(text, mSameIds);
}

void GeographyParameter::setDiffGeoParsList(const QString& text)
{
    diffGeoParsList = text;
    mDifferentIds = ReadIds(text, mDifferentIds);
}

// Returns the changed parameter as a geography if the follower is associated with it, otherwise
// null. Types 5 and 6 must belong to GeographyParameter objects, which the assertion enforces.
GeographyParameter* GeographyParameter::FollowedGeography(const CustomMethodParameter* follower,
                                                          CustomMethodParameter* changed)
{
    if (!follower->associatedParameters().contains(changed) || (changed->type() != 5 && changed->type() != 6))
        return nullptr;
    auto* geoPar = qobject_cast<GeographyParameter*>(changed);
    VELT_ASSERT(geoPar);
    return geoPar;
}

// Equal formats match, and a date matches a date with time in either order.
bool GeographyParameter::areTimeFormatsCompatible(int a, int b)
{
    return a == b || (a == DateOnly && b == DateAndTime) || (a == DateAndTime && b == DateOnly);
}

// Kind 0 adds or replaces a geography, 1 removes it and 2 renames it; other kinds are ignored.
// Signals go out only when the current choice was lost.
void GeographyParameter::geographiesChanged(const GeoProps& geography, const QMap<int, DatasetProps>& datasets,
                                            int changeKind)
{
    // A notification this widget cannot place is left alone: it arrives inside a signal.
    if (geography.id < 0)
        return;
    switch (changeKind) {
    case 0:
        mGeographies.insert(geography.id, geography);
        geographyDataChanged(geography, datasets, changeKind);
        if (updateGeographyCombo()) {
            geographyChoiceMoved();
            emit parameterChanged(this);
            emit geographyChanged(this);
        }
        break;
    case 1: {
        // Has to be read before the entry is removed, since the combo then moves to another entry.
        const bool chosen = currentGeoId() == geography.id;
        mGeographies.remove(geography.id);
        geographyDataChanged(geography, datasets, changeKind);
        const int index = mGeoCombo->findData(geography.id);
        if (index >= 0)
            mGeoCombo->removeItem(index);
        if (chosen) {
            mGeoCombo->setCurrentIndex(0);
            geographyChoiceMoved();
            emit parameterChanged(this);
            emit geographyChanged(this);
        }
        break;
    }
    case 2:
        if (mGeographies.contains(geography.id)) {
            // Only the name is taken over. The id and the choice stay the same, so nothing is
            // announced.
            mGeographies[geography.id].name = geography.name;
            const int index = mGeoCombo->findData(geography.id);
            if (index >= 0)
                mGeoCombo->setItemText(index, geography.name);
        }
        break;
    default: break;
    }
}

// Gives null when there is no list, the id is unknown or not a geography, or the partner is
// inactive; callers then ignore that link.
GeographyParameter* GeographyParameter::activePartner(int id) const
{
    auto* partner = parameterList() ? qobject_cast<GeographyParameter*>(parameterList()->findParameter(id)) : nullptr;
    return partner && partner->isActive() ? partner : nullptr;
}

// Works out where a partner's change should move this choice: an id to select, -1 for "<select>",
// or stay. A partner that must be the same passes on its id if it is listed here, and its empty
// choice too. A partner that must differ resets this choice on a clash: 4 against 4 gives -1,
// while 4 against 9 with compatible time formats gives stay.
int GeographyParameter::partnerChoice(GeographyParameter* partner)
{
    const int theirs = partner->getGeographyId();
    if (mSameIds.contains(partner->parId)) {
        if (theirs < 0)
            return -1;
        return mGeoCombo->findData(theirs) < 0 || theirs == currentGeoId() ? stay : theirs;
    }
    if (mDifferentIds.contains(partner->parId)) {
        const int mine = currentGeoId();
        if (mine < 0 || theirs < 0)
            return stay;
        if (mine != theirs
            && areTimeFormatsCompatible(mGeographies.value(mine).timeFormat,
                                        partner->mGeographies.value(theirs).timeFormat))
            return stay;
        return mGeoCombo->currentIndex() == 0 ? stay : -1;
    }
    return stay;
}

void GeographyParameter::otherParameterChanged(CustomMethodParameter* other)
{
    // Ends the loop between linked parameters. A same-geography partner without a choice yields -1
    // even when this one already shows "<select>", so two of them could otherwise keep answering
    // each other.
    if (mAnnouncing)
        return;
    CustomMethodParameter::otherParameterChanged(other);
    auto* partner = qobject_cast<GeographyParameter*>(other);
    if (mGeoCombo->count() == 0 || !partner || !other->isGeographyType())
        return;
    // A partner whose combo has not been filled yet says nothing about a choice, unless
    // followsEmptyPartner asks for it to count.
    if (!followsEmptyPartner() && partner->mGeoCombo->count() == 0)
        return;
    const int target = partnerChoice(partner);
    if (target == stay)
        return;
    selectGeography(target);
    geographyChoiceMoved();
    mAnnouncing = true;
    emit parameterChanged(this);
    emit geographyChanged(this);
    mAnnouncing = false;
}

// Needs a choice that agrees with all active partners. Partners without a real geography do not
// block it: 4 is valid beside a same-geography partner at -1, but not beside one at 9. A new
// geography (-2) is accepted without looking at the partners.
bool GeographyParameter::isValid()
{
    const int mine = currentGeoId();
    if (mine == -1)
        return false;
    if ((mine == -2 && canChooseNewGeo) || (mSameIds.isEmpty() && mDifferentIds.isEmpty()))
        return true;
    for (int id : qAsConst(mSameIds)) {
        GeographyParameter* partner = activePartner(id);
        const int theirs = partner ? partner->getGeographyId() : -1;
        if (theirs >= 0 && theirs != mine)
            return false;
    }
    for (int id : qAsConst(mDifferentIds)) {
        GeographyParameter* partner = activePartner(id);
        if (!partner || partner->mGeoCombo->currentIndex() < 0)
            continue;
        const int theirs = partner->getGeographyId();
        if (theirs < 0)
            continue;
        // Having different ids is not enough; the time formats must be compatible too.
        if (theirs == mine
            || !areTimeFormatsCompatible(mGeographies.value(mine).timeFormat,
                                         partner->mGeographies.value(theirs).timeFormat))
            return false;
    }
    return true;
}

QString GeographyParameter::getValueString()
{
    const int id = currentGeoId();
    if (id == -1)
        return ParameterText::Unspecified();
    if (id == -2 && canChooseNewGeo)
        return newGeoLabel;
    return mGeoCombo->currentText();
}

MethodParameter GeographyParameter::getMethodParameter() { return integerValue(getGeographyId()); }

void GeographyParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("geography_id"), currentGeoId());
}

// The id is selected even when the parameter is disabled, but then the result is true whether or
// not it was listed. When enabled, an unlisted id fails and keeps the current choice.
bool GeographyParameter::restoreValue(const QDomElement& element)
{
    const bool listed = selectGeography(element.attribute(QStringLiteral("geography_id")).toInt());
    if (!isParameterEnabled())
        return true;
    if (!listed)
        return false;
    emit parameterChanged(this);
    return true;
}

void GeographyParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    // Visibility alone does not bring up the combo; showsGeographyCombo must agree, as in
    // updateGeographyCombo.
    mGeoCombo->setVisible(visible && showsGeographyCombo());
}
