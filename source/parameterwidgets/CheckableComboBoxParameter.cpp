/*
 * Lets the user tick several entries of a list and passes them on as comma-separated text.
 * setValuesList fills the list from label and state pairs, checkedText produces the text for
 * saving and for the method, and setValue reads that same form back. Since the comma is the
 * separator, a label cannot contain one.
 */
#include "CheckableComboBoxParameter.h"

#include "CheckableComboBox.h"

#include <QBoxLayout>
#include <QDomElement>

CheckableComboBoxParameter::CheckableComboBoxParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 15;
    createRow()->addStretch(0);
    setParName(QStringLiteral("Parameter"));
    mCombo = new CheckableComboBox(this);
    mCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mRowLayout->addWidget(mCombo);
    setFocusControl(mCombo);
    setValuesList(QStringLiteral("item 1,on,item 2,off"));
    connect(mCombo, &CheckableComboBox::checkStateChanged, this, &CheckableComboBoxParameter::checkStateChanged);
}

// Labels and states alternate: "a,on,b,off" gives a checked and b unchecked. A last label without
// a state counts as off, so "a,on,b" has the same result. Empty parts are dropped before pairing.
void CheckableComboBoxParameter::setValuesList(const QString& text)
{
    valuesList = text;
    QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    mCombo->clearItems();
    if (parts.size() % 2 != 0)
        parts.append(QStringLiteral("off"));
    for (int i = 0; i < parts.size(); i += 2)
        mCombo->addCheckableItem(parts[i], parts[i + 1] == QLatin1String("on"), 0);
}

// Only adds checks: entries not named keep their state, and labels not in the list are ignored.
void CheckableComboBoxParameter::setValue(const QString& text)
{
    for (const QString& label : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int index = mCombo->findText(label, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            mCombo->setChecked(index, true);
    }
}

void CheckableComboBoxParameter::applyPreset(const MethodParameter& preset) { setValue(preset.text); }

void CheckableComboBoxParameter::checkStateChanged(int, bool) { emit parameterChanged(this); }

QString CheckableComboBoxParameter::checkedText() const { return mCombo->checkedItems().join(QLatin1Char(',')); }

void CheckableComboBoxParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("checked_items"), checkedText());
}

bool CheckableComboBoxParameter::restoreValue(const QDomElement& element)
{
    // setValue never unchecks, so earlier checks would otherwise mix with the restored ones.
    mCombo->uncheckAll();
    setValue(element.attribute(QStringLiteral("checked_items")));
    emit parameterChanged(this);
    return true;
}

MethodParameter CheckableComboBoxParameter::getMethodParameter() { return textValue(checkedText()); }

// With a and c checked this gives "(a,c)", and with nothing checked "()".
QString CheckableComboBoxParameter::getValueString() { return QLatin1Char('(') + checkedText() + QLatin1Char(')'); }

bool CheckableComboBoxParameter::isValid() { return allowAllUnchecked || !mCombo->checkedIndexes().isEmpty(); }

void CheckableComboBoxParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mCombo->setVisible(visible);
}
