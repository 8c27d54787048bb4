/*
 * Common base of the parameter widgets: it lays out the name label and row, decides from enabling
 * and dependencies whether the parameter is shown, and supplies default handlers for changes
 * elsewhere. A subclass calls createRow first, then adds its control and registers it with
 * setFocusControl. setParameterList connects the widget to its list, through which the ids of
 * other parameters are resolved. Dependencies are rechecked when another parameter changes or this
 * one is enabled or disabled.
 */
#include "CustomMethodParameter.h"

#include "ParameterFont.h"
#include "ParameterList.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QLabel>
#include <QSpacerItem>

CustomMethodParameter::CustomMethodParameter(QWidget* parent) : QWidget(parent) { setFont(ParameterFont::Make(false)); }

void CustomMethodParameter::setParameterList(ParameterList* list, const QList<GeoProps>&,
                                             const QMap<int, QMap<int, DatasetProps>>&,
                                             const QMap<int, VariogramModelProps>&)
{
    // The unique connection lets this method run again without the list handling each change
    // twice.
    connect(this, &CustomMethodParameter::parameterChanged, list, &ParameterList::processChangedParameter,
            Qt::UniqueConnection);
    mParameterList = list;
    if (mAssociatedIds.isEmpty())
        return;
    mAssociatedParameters.clear();
    for (int id : qAsConst(mAssociatedIds)) {
        // The associated parameters must already be in the list, or the assertion below fails.
        CustomMethodParameter* asspar = list->findParameter(id);
        VELT_ASSERT(asspar);
        mAssociatedParameters.append(asspar);
    }
}

// Puts the name label at position 0. Subclasses add a stretch right after it, and setParName looks
// for that spacer at position 1.
ParameterRowLayout* CustomMethodParameter::createRow()
{
    auto* row = new ParameterRowLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    mNameLabel = new QLabel(this);
    row->addWidget(mNameLabel);
    mRowLayout = row;
    return row;
}

void CustomMethodParameter::setFocusControl(QWidget* control)
{
    mFocusControl = control;
    // Focus is passed to the control only while the parameter is shown; setParameterVisible
    // switches this along with visibility.
    setFocusProxy(mShown ? control : nullptr);
}

MethodParameter CustomMethodParameter::integerValue(qint64 value)
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Integer;
    parameter.integer = value;
    return parameter;
}

MethodParameter CustomMethodParameter::textValue(const QString& text)
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Text;
    parameter.text = text;
    return parameter;
}

void CustomMethodParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("value"), getValueString());
}

void CustomMethodParameter::otherParameterChanged(CustomMethodParameter*)
{
    checkDependencies();
    setParameterVisible(isActive());
}

// These handlers do nothing here, so a subclass overrides only those it needs, as DatasetParameter
// does with datasetsChanged.
void CustomMethodParameter::geographiesChanged(const GeoProps&, const QMap<int, DatasetProps>&, int) {}
void CustomMethodParameter::datasetsChanged(int, const QList<DatasetProps>&, int) {}
void CustomMethodParameter::weightSetsChanged(const GeoProps&) {}
void CustomMethodParameter::variogramModelsChanged(const DatasetProps&) {}
void CustomMethodParameter::applyPreset(const MethodParameter&) {}

// Subclasses call this and then show or hide their own controls, which are unknown here.
void CustomMethodParameter::setParameterVisible(bool visible)
{
    mShown = visible;
    setFocusProxy(visible ? mFocusControl : nullptr);
    if (mNameLabel)
        mNameLabel->setVisible(visible);
    setToolTip(visible ? info : QString());
}

void CustomMethodParameter::setParName(const QString& name)
{
    parName = name;
    QSpacerItem* spacer = mRowLayout && mRowLayout->count() > 1 ? mRowLayout->itemAt(1)->spacerItem() : nullptr;
    if (mNameLabel) {
        mNameLabel->setVisible(!name.isEmpty());
        if (!name.isEmpty())
            mNameLabel->setText(name + QLatin1Char(':'));
    }
    if (spacer) {
        // With a name, the expanding spacer pushes the control away from the label; without one it
        // shrinks to zero width. The layout must be invalidated afterwards to notice the new size.
        spacer->changeSize(0, 16, name.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Minimum);
        mRowLayout->invalidate();
    }
}

void CustomMethodParameter::setInfo(const QString& text)
{
    info = text;
    setToolTip(text);
}

// Each parameter depended on must be enabled and have an accepted value. Plain values are
// alternatives; a value starting with "!" is forbidden and lets others pass. With "A" and "!B",
// the value C passes through "!B", while B fails at once. Ids that cannot be found are skipped.
void CustomMethodParameter::checkDependencies()
{
    mDependenciesMet = true;
    for (auto it = mDependencies.cbegin(); it != mDependencies.cend(); ++it) {
        CustomMethodParameter* other = mParameterList ? mParameterList->findParameter(it.key()) : nullptr;
        if (!other)
            continue;
        if (!other->isParameterEnabled()) {
            mDependenciesMet = false;
            return;
        }
        // With no values listed, it is enough that the other parameter is enabled.
        if (it.value().isEmpty())
            continue;
        const QString value = other->getValueString();
        bool satisfied = false;
        for (const QString& accepted : it.value()) {
            if (accepted.startsWith(QLatin1Char('!'))) {
                if (accepted.mid(1) == value) {
                    mDependenciesMet = false;
                    return;
                }
                satisfied = true;
            } else if (accepted == value) {
                satisfied = true;
            }
        }
        if (!satisfied) {
            mDependenciesMet = false;
            return;
        }
    }
}

void CustomMethodParameter::setParameterEnabled(bool enabled)
{
    mEnabled = enabled;
    checkDependencies();
    setParameterVisible(isActive());
}

// Reads pairs of parameter id and accepted value, adding them to those already held.
// "3,Yes,3,No,5,!None" means parameter 3 must be Yes or No and parameter 5 anything but None. Text
// with an odd number of parts, the empty text included, adds nothing.
void CustomMethodParameter::setDepParValuesList(const QString& text)
{
    depParValuesList = text;
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() % 2 != 0)
        return;
    for (int i = 0; i < parts.size(); i += 2)
        mDependencies[parts[i].toInt()].insert(parts[i + 1]);
}

// Stores only ids; setParameterList later turns them into widgets, and isAssociatedParameter finds
// nothing until then. Parts that are not numbers are dropped, so "4,x,7" keeps 4 and 7.
void CustomMethodParameter::setAssParIdsList(const QString& text)
{
    assParIdsList = text;
    if (text.isEmpty())
        return;
    mAssociatedIds.clear();
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int id = part.toInt(&ok);
        if (ok)
            mAssociatedIds.append(id);
    }
}

bool CustomMethodParameter::isAssociatedParameter(int id) const
{
    for (const CustomMethodParameter* parameter : mAssociatedParameters)
        if (parameter->parId == id)
            return true;
    return false;
}
