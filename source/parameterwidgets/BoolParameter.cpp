/*
 * Offers a yes/no choice in a two-entry combo box and hands it on as the text "Yes" or "No". Entry
 * 0 is Yes and entry 1 is No, and the default, preset and restore paths all turn text into those
 * positions. A pick by the user reaches listeners through comboChanged, which a selection made in
 * code does not run.
 */
#include "BoolParameter.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDomElement>

BoolParameter::BoolParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 0;
    createRow()->addStretch(0);
    setParName(QStringLiteral("Parameter"));
    mCombo = new QComboBox(this);
    mCombo->setObjectName(QStringLiteral("BoolCombo"));
    mCombo->addItem(QStringLiteral("Yes"), true);
    mCombo->addItem(QStringLiteral("No"), false);
    mRowLayout->addWidget(mCombo);
    setFocusControl(mCombo);
    // Done before the connections below, so choosing the initial entry sends no signal from this
    // widget.
    setDefaultValue(defaultValue);
    connect(mCombo, QOverload<int>::of(&QComboBox::activated), this, &BoolParameter::comboChanged);
    connect(mCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BoolParameter::currentIndexChanged);
}

void BoolParameter::setDefaultValue(const QString& text)
{
    defaultValue = text;
    mCombo->setCurrentIndex(text == QLatin1String("Yes") ? 0 : 1);
}

void BoolParameter::comboChanged(int) { emit parameterChanged(this); }

void BoolParameter::saveValue(QDomElement& element)
{
    element.setAttribute(QStringLiteral("value"), mCombo->currentText());
}

// Only an exact "Yes" selects Yes; a missing attribute reads as empty text and gives No, so
// restoring cannot fail.
bool BoolParameter::restoreValue(const QDomElement& element)
{
    mCombo->setCurrentIndex(element.attribute(QStringLiteral("value")) == QLatin1String("Yes") ? 0 : 1);
    if (isParameterEnabled())
        emit parameterChanged(this);
    return true;
}

MethodParameter BoolParameter::getMethodParameter() { return textValue(mCombo->currentText()); }

QString BoolParameter::getValueString() { return mCombo->currentText(); }

void BoolParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mCombo->setVisible(visible);
}

void BoolParameter::applyPreset(const MethodParameter& preset)
{
    mCombo->setCurrentIndex(preset.text == QLatin1String("Yes") ? 0 : 1);
}
