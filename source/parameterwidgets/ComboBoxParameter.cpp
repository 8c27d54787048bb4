/*
 * Offers one choice from a list given as comma-separated text. The method receives the chosen
 * text, but saved settings and presets refer to the entry by its position, so reordering the list
 * changes what a stored position means. Picks by the user are announced through comboChanged;
 * setCurrentIndex called from code announces nothing.
 */
#include "ComboBoxParameter.h"

#include "ParameterText.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>

ComboBoxParameter::ComboBoxParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 9;
    createRow()->addStretch(0);
    setParName(QStringLiteral("Parameter"));
    mCombo = new QComboBox(this);
    mCombo->setObjectName(objectName() + QStringLiteral("ComboBoxParameter"));
    mCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mRowLayout->addWidget(mCombo);
    setFocusControl(mCombo);
    setValuesList(QStringLiteral("item 1,item 2"));
    connect(mCombo, QOverload<int>::of(&QComboBox::activated), this, &ComboBoxParameter::comboChanged);
}

// Refills the list and selects the entry equal to the default. If none matches, the first entry
// stays selected, as a combo box does when filled from empty.
void ComboBoxParameter::setValuesList(const QString& text)
{
    valuesList = text;
    mCombo->clear();
    for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        mCombo->addItem(entry);
        if (entry == defaultValue)
            mCombo->setCurrentIndex(mCombo->count() - 1);
    }
}

// The text is remembered even if it is not in the list yet, so the default may be set before or
// after the values.
void ComboBoxParameter::setDefaultValue(const QString& text)
{
    defaultValue = text;
    const int index = mCombo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        mCombo->setCurrentIndex(index);
}

void ComboBoxParameter::setCurrentIndex(int index) { mCombo->setCurrentIndex(index); }

int ComboBoxParameter::getCurrentIndex() const { return mCombo->currentIndex(); }

void ComboBoxParameter::applyPreset(const MethodParameter& preset) { setCurrentIndex(int(preset.integer)); }

void ComboBoxParameter::comboChanged(int index)
{
    emit parameterChanged(this);
    emit currentIndexChanged(index);
}

void ComboBoxParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("combo_index"), mCombo->currentIndex());
}

bool ComboBoxParameter::restoreValue(const QDomElement& element)
{
    const int index = element.attribute(QStringLiteral("combo_index")).toInt();
    // Rejects a position the present list does not have, such as 3 in a list of three, and leaves
    // the selection alone. A missing attribute reads as 0, the first entry.
    if (index < 0 || index >= mCombo->count())
        return false;
    mCombo->setCurrentIndex(index);
    if (isParameterEnabled())
        emit parameterChanged(this);
    return true;
}

MethodParameter ComboBoxParameter::getMethodParameter() { return textValue(mCombo->currentText()); }

QString ComboBoxParameter::getValueString()
{
    return mCombo->count() == 0 ? ParameterText::Unspecified() : mCombo->currentText();
}

// An empty list is the only invalid state.
bool ComboBoxParameter::isValid() { return mCombo->count() > 0; }

void ComboBoxParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mCombo->setVisible(visible);
}
