/*
 * Edits one line of text, which can also be composed from the values of associated parameters. The
 * default text doubles as the pattern: when an associated parameter changes, Compose fills its
 * numbered markers and the result replaces what the editor holds. Empty text counts as invalid.
 */
#include "StringParameter.h"

#include "ParameterText.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QLineEdit>

StringParameter::StringParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 3;
    ParameterRowLayout* row = createRow();
    row->addSpacing(20);
    setParName(QStringLiteral("Parameter"));
    mEditor = new QLineEdit(this);
    mEditor->setObjectName(QStringLiteral("EditStr"));
    row->setLeastWidthBesideName(mEditor, 300);
    row->addWidget(mEditor);
    setFocusControl(mEditor);
    connect(mEditor, &QLineEdit::editingFinished, this, &StringParameter::editingFinished);
}

void StringParameter::setDefaultValue(const QString& text)
{
    // Kept even when empty, since otherParameterChanged later uses it as the pattern.
    defaultValueStr = text;
    if (!text.isEmpty())
        mEditor->setText(text);
}

void StringParameter::setValue(const QString& text)
{
    // A disabled editor keeps its text, so presets and restored values are ignored then too.
    if (mEditor->isEnabled())
        mEditor->setText(text);
}

void StringParameter::applyPreset(const MethodParameter& preset) { setValue(preset.text); }

void StringParameter::editingFinished() { emit parameterChanged(this); }

bool StringParameter::restoreValue(const QDomElement& element)
{
    setValue(element.attribute(QStringLiteral("value")));
    return true;
}

MethodParameter StringParameter::getMethodParameter() { return textValue(mEditor->text()); }

QString StringParameter::getValueString()
{
    return mEditor->text().isEmpty() ? ParameterText::Unspecified() : mEditor->text();
}

bool StringParameter::isValid() { return !mEditor->text().isEmpty(); }

void StringParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mEditor->setVisible(visible);
}

// Puts the first text in place of %1, the second in place of %2 and so on; a doubled percent sign
// stands for a single one. "%1 of %2, 100%%" with "A" and "B" gives "A of B, 100%".
QString StringParameter::Compose(const QString& pattern, const QStringList& texts)
{
    QString text = pattern;
    for (int n = 1; n <= texts.size(); ++n) {
        const QString marker = QLatin1Char('%') + QString::number(n);
        const QString& replacement = texts[n - 1];
        int from = 0;
        for (int at; (at = text.indexOf(marker, from)) >= 0;) {
            // In "%%1" the marker follows a percent sign, so it is passed over and ends up as a
            // literal "%1".
            if (at > 0 && text[at - 1] == QLatin1Char('%')) {
                from = at + marker.size();
                continue;
            }
            text.replace(at, marker.size(), replacement);
            // Continuing after the inserted text keeps a replacement that contains its own marker
            // from looping forever.
            from = at + replacement.size();
        }
    }
    return text.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

void StringParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    if (!associatedParameters().contains(other))
        return;
    QStringList texts;
    // An invalid parameter shows as dots, so that the later texts keep their marker numbers.
    for (CustomMethodParameter* associated : associatedParameters())
        texts.append(associated->isValid() ? associated->getValueString() : QStringLiteral("..."));
    mEditor->setText(Compose(defaultValueStr, texts));
    emit parameterChanged(this);
}
