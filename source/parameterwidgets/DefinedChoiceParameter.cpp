/*
 * Offers a choice among defined entries in a combo box, next to a button for creating a new one.
 * The value counts only while the parameter has associated parameters and the combo has entries.
 * The helpers for restoring, reading and extending the choice work on the combo's index and leave
 * filling it to their callers.
 */
#include "DefinedChoiceParameter.h"

#include "ParameterText.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

DefinedChoiceParameter::DefinedChoiceParameter(QWidget* parent, int typeCode, const QString& name,
                                               const QString& invalidText)
    : CustomMethodParameter(parent), mInvalidText(invalidText)
{
    mType = typeCode;
    createRow();
    setParName(name);
    auto* gap = new QWidget(this);
    gap->setMinimumWidth(30);
    mRowLayout->addWidget(gap);
    mCombo = new QComboBox(this);
    mCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mRowLayout->addWidget(mCombo, 1);
    mRowLayout->addSpacing(10);
    mDefineButton = new QPushButton(QStringLiteral("Create new"), this);
    mRowLayout->addWidget(mDefineButton);
    setFocusControl(mCombo);
}

QString DefinedChoiceParameter::getValueString()
{
    // The missing association is reported first, even when the combo still has entries.
    if (associatedParameters().isEmpty())
        return ParameterText::Red(mInvalidText);
    return mCombo->count() > 0 ? mCombo->currentText() : ParameterText::Unspecified();
}

bool DefinedChoiceParameter::isValid() { return !associatedParameters().isEmpty() && mCombo->count() > 0; }

void DefinedChoiceParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mCombo->setVisible(visible);
    mDefineButton->setVisible(visible);
}

// The index is applied before the enabled check, so a disabled parameter still takes a known
// choice but reports success without a signal. A negative index fails only when the parameter is
// enabled.
bool DefinedChoiceParameter::restoreChoice(int index)
{
    if (index >= 0)
        mCombo->setCurrentIndex(index);
    if (!isParameterEnabled())
        return true;
    if (index < 0)
        return false;
    emit parameterChanged(this);
    return true;
}

qint64 DefinedChoiceParameter::currentChoice(qint64 fallback) const
{
    return mCombo->currentIndex() < 0 ? fallback : mCombo->currentData().toLongLong();
}

// Relies on new entries being appended: with 3 entries before and 4 now, index 3 is chosen. An
// unchanged count means that nothing was added, and the choice stays.
bool DefinedChoiceParameter::chooseAddedEntry(int countBefore)
{
    if (mCombo->count() <= countBefore)
        return false;
    mCombo->setCurrentIndex(mCombo->count() - 1);
    return true;
}
