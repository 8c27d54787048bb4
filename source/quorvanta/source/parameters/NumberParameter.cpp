/*
 * Runs a line editor for a number that can be bound by a range and by comparisons with other
 * number parameters. Finished edits are announced through parameterChanged; isValid then combines
 * the range with brokenRelation, which looks up each partner through related.
 */
#include "NumberParameter.h"

#include "ParameterList.h"
#include "ParameterText.h"

#include <QBoxLayout>
#include <QLineEdit>

NumberParameter::NumberParameter(QWidget* parent, int typeCode) : CustomMethodParameter(parent)
{
    mType = typeCode;
    createRow()->addStretch(0);
    setParName(QStringLiteral("Parameter"));
    mEditor = new QLineEdit(this);
    mRowLayout->addWidget(mEditor);
    setFocusProxy(mEditor);
    connect(mEditor, &QLineEdit::editingFinished, this, &NumberParameter::editingFinished);
}

void NumberParameter::setDefaultValue(const QString& text)
{
    // An empty default is stored but leaves the editor's text alone. setText does not raise
    // editingFinished, so that signal does not announce the default.
    defaultValueStr = text;
    if (!text.isEmpty())
        mEditor->setText(text);
}

void NumberParameter::setRangeString(const QString& text)
{
    rangeString = text;
    // A range that readRange rejects stays in rangeString, but the tool tip keeps its former text.
    if (!text.isEmpty() && !readRange(text))
        return;
    setToolTip(text.isEmpty() ? getInfo() : getInfo() + QStringLiteral("\nValue range: ") + text);
}

void NumberParameter::editingFinished() { emit parameterChanged(this); }

void NumberParameter::textChanged(const QString& text)
{
    if (!text.isEmpty())
        emit parameterChanged(this);
}

NumberParameter* NumberParameter::related(int id)
{
    if (id < 0 || !parameterList())
        return nullptr;
    CustomMethodParameter* other = parameterList()->findParameter(id);
    // The kind is tested before the cast below, which has no check of its own. An inactive partner
    // sets no limit.
    if (!other || !isSameKind(other) || !other->isActive())
        return nullptr;
    return static_cast<NumberParameter*>(other);
}

QString NumberParameter::brokenRelation()
{
    // The signs are HTML entities, so that markup does not take a bare < for the start of a tag.
    struct Rule
    {
        const char* sign;
        bool (*broken)(double self, double other);
    };
    static const Rule rules[] = {
        { "&#060;=", [](double self, double other) { return other < self; } },
        { "&#062;=", [](double self, double other) { return self < other; } },
        { "&#060;", [](double self, double other) { return self >= other; } },
        { "&#062;", [](double self, double other) { return other >= self; } },
    };
    // Must stay in the order of rules, as both are read with the same index. With 5 in the other
    // parameter, a 5 here passes LTEParameter but breaks LTParameter.
    const int ids[] = { LTEParameter, GTEParameter, LTParameter, GTParameter };
    for (int i = 0; i < 4; ++i) {
        NumberParameter* other = related(ids[i]);
        if (other && rules[i].broken(editorNumber(), other->editorNumber()))
            return ParameterText::Red(QStringLiteral("*Value must be %1 to parameter, \"%2\"")
                                          .arg(QLatin1String(rules[i].sign), other->getParName()));
    }
    return QString();
}

bool NumberParameter::isValid()
{
    // The empty text is ruled out first, so that no comparison reads a number from an empty
    // editor.
    return !mEditor->text().isEmpty() && brokenRelation().isEmpty() && inRange();
}

void NumberParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mEditor->setVisible(visible);
}
