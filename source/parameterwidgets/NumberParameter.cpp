/*
 * Edits one number as text and judges it by its form, its relations to other parameters and its
 * range. The verdict comes from refusal(): isValid() tests whether it is empty, and showRefusal()
 * turns it into the editor's tool tip and colour. The constructor wires typing to that mark alone
 * and the end of editing to parameterChanged. Changes in other parameters arrive through
 * otherParameterChanged, which has the relations judged again.
 */
#include "NumberParameter.h"

#include "ParameterList.h"
#include "ParameterText.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QValidator>

namespace {

// The ground of an editor whose value is refused.
const QColor refusedBase(255, 210, 210);

} // namespace

NumberParameter::NumberParameter(QWidget* parent, int typeCode) : CustomMethodParameter(parent)
{
    mType = typeCode;
    createRow()->addStretch(0);
    setParName(QStringLiteral("Parameter"));
    mEditor = new QLineEdit(this);
    mRowLayout->addWidget(mEditor);
    setFocusControl(mEditor);
    connect(mEditor, &QLineEdit::editingFinished, this, &NumberParameter::editingFinished);
    connect(mEditor, &QLineEdit::textChanged, this, &NumberParameter::showRefusal);
}

void NumberParameter::setDefaultValue(const QString& text)
{
    defaultValueStr = text;
    if (!text.isEmpty())
        mEditor->setText(text);
}

void NumberParameter::setRangeString(const QString& text)
{
    rangeString = text;
    // Stays false until readRange accepts the text, so that showRefusal does not quote an
    // unreadable range. An empty text means no range.
    mRangeReads = false;
    if (!text.isEmpty() && !readRange(text))
        return;
    mRangeReads = !text.isEmpty();
    setToolTip(text.isEmpty() ? getInfo() : getInfo() + QStringLiteral("\nValue range: ") + text);
    showRefusal();
}

void NumberParameter::editingFinished() { emit parameterChanged(this); }

void NumberParameter::textChanged(const QString& text)
{
    if (!text.isEmpty())
        emit parameterChanged(this);
}

// Gives null for a negative id, before the list is set, and for a missing, inactive or
// different-kind parameter; brokenRule then counts that relation as kept. The static_cast relies
// on isSameKind having vouched for the type.
NumberParameter* NumberParameter::related(int id)
{
    if (id < 0 || !parameterList())
        return nullptr;
    CustomMethodParameter* other = parameterList()->findParameter(id);
    if (!other || !isSameKind(other) || !other->isActive())
        return nullptr;
    return static_cast<NumberParameter*>(other);
}

namespace {

struct Rule
{
    const char* sign;  // as the run summary writes it
    const char* words; // as the editor's tool tip says it
    bool (*broken)(double self, double other);
};

// The order must match ids in brokenRule, which uses one index for both. Each test is true when
// its rule is broken: with 5 here and 5 there, "at most" holds but "below" is broken.
const Rule rules[] = {
    { "&#060;=", "at most", [](double self, double other) { return other < self; } },
    { "&#062;=", "at least", [](double self, double other) { return self < other; } },
    { "&#060;", "below", [](double self, double other) { return self >= other; } },
    { "&#062;", "above", [](double self, double other) { return other >= self; } },
};

} // namespace

// Returns the index of the first broken rule and leaves the parameter it concerns in other; -1
// comes with null.
int NumberParameter::brokenRule(NumberParameter** other)
{
    const int ids[] = { LTEParameter, GTEParameter, LTParameter, GTParameter };
    for (int i = 0; i < 4; ++i) {
        *other = related(ids[i]);
        if (*other && rules[i].broken(editorNumber(), (*other)->editorNumber()))
            return i;
    }
    *other = nullptr;
    return -1;
}

QString NumberParameter::brokenRelation()
{
    NumberParameter* other = nullptr;
    const int rule = brokenRule(&other);
    if (rule < 0)
        return QString();
    return ParameterText::Red(QStringLiteral("*Value must be %1 to parameter, \"%2\"")
                                  .arg(QLatin1String(rules[rule].sign), other->getParName()));
}

bool NumberParameter::holdsNumber() const
{
    if (!mNumberForm)
        return true;
    // validate() may rewrite its arguments, so it gets copies. Text that is merely Intermediate,
    // such as a partly typed number, is refused.
    QString text = mEditor->text();
    int position = text.size();
    return mNumberForm->validate(text, position) == QValidator::Acceptable;
}

// The first failing check gives the message. Emptiness and form come before the comparisons, so
// that those work on a readable number.
QString NumberParameter::refusal()
{
    const QString text = mEditor->text();
    if (text.isEmpty())
        return tr("A value is needed.");
    if (!holdsNumber())
        return notANumber(text);
    NumberParameter* other = nullptr;
    const int rule = brokenRule(&other);
    if (rule >= 0)
        return tr("The value must be %1 the value of \"%2\".").arg(tr(rules[rule].words), other->getParName());
    if (!inRange())
        return tr("%1 lies outside the value range %2.").arg(text, rangeString);
    return QString();
}

void NumberParameter::showRefusal()
{
    const QString why = refusal();
    QStringList tip;
    if (!why.isEmpty())
        tip << why;
    if (mRangeReads)
        tip << tr("Value range: %1").arg(rangeString);
    if (!getInfo().isEmpty())
        tip << getInfo();
    mEditor->setToolTip(tip.join(QLatin1Char('\n')));
    if (why.isEmpty()) {
        // A default palette drops the mark and lets the inherited colours show again.
        mEditor->setPalette(QPalette());
        return;
    }
    QPalette marked = mEditor->palette();
    marked.setColor(QPalette::Base, refusedBase);
    mEditor->setPalette(marked);
}

bool NumberParameter::isValid() { return refusal().isEmpty(); }

void NumberParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mEditor->setVisible(visible);
}

void NumberParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    // A relation may hold or break with the other value.
    showRefusal();
}

void NumberParameter::setInfo(const QString& text)
{
    CustomMethodParameter::setInfo(text);
    showRefusal();
}
