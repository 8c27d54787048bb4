/*
 * Holds a floating-point value typed into a line edit and turns the text into a number, a message
 * or a method argument. Every read goes back to the editor text, so no separate number has to be
 * kept in step. Text set from code passes the same textChanged connection as typing.
 * DistanceParameter builds on this class through the constructor that takes a type code.
 */
#include "DecimalParameter.h"

#include "ParameterText.h"
#include "decimalValidator.h"

#include <QDomElement>
#include <QLineEdit>

#include <limits>

DecimalParameter::DecimalParameter(QWidget* parent) : DecimalParameter(parent, 1) {}

DecimalParameter::DecimalParameter(QWidget* parent, int typeCode) : NumberParameter(parent, typeCode)
{
    mEditor->setObjectName(QStringLiteral("EditDouble"));
    const double infinity = std::numeric_limits<double>::infinity();
    // The validator only restrains typing; QLineEdit::setText bypasses it, so getValueString still
    // has to check the text itself.
    setNumberForm(new decimalValidator(-infinity, infinity, 15, mEditor));
    connect(mEditor, &QLineEdit::textChanged, this, &DecimalParameter::textChanged);
}

bool DecimalParameter::readRange(const QString& text)
{
    mIntervals.clear();
    return RangeInterval<double>::Parse(text, &mIntervals, &ParameterText::ToDouble);
}

double DecimalParameter::editorNumber() const { return ParameterText::ToDouble(mEditor->text()); }

bool DecimalParameter::inRange() const { return RangeInterval<double>::InRange(mIntervals, editorNumber()); }

// The cast also succeeds for derived classes, so a DistanceParameter counts as the same kind.
bool DecimalParameter::isSameKind(CustomMethodParameter* other) const { return qobject_cast<DecimalParameter*>(other); }

QString DecimalParameter::notANumber(const QString& text) const
{
    // A text such as "3,5" gets the hint about the separator; "abc" gets the plain message.
    if (text.contains(QLatin1Char(',')))
        return tr("\"%1\" is not a number: the decimal separator is a point.").arg(text);
    return tr("\"%1\" is not a number.").arg(text);
}

QString DecimalParameter::getValueString()
{
    if (mEditor->text().isEmpty())
        return ParameterText::Unspecified();
    if (!holdsNumber())
        return ParameterText::Red(QStringLiteral("[Invalid value]"));
    // Relation and range compare numbers, so they come after the checks for empty and unreadable
    // text.
    const QString relation = brokenRelation();
    if (!relation.isEmpty())
        return relation;
    if (!inRange())
        return ParameterText::Red(QStringLiteral("*Value not in the range: %1").arg(rangeString));
    return mEditor->text();
}

MethodParameter DecimalParameter::getMethodParameter()
{
    MethodParameter parameter;
    parameter.kind = MethodParameter::Decimal;
    parameter.decimal = editorNumber();
    return parameter;
}

bool DecimalParameter::restoreValue(const QDomElement& element)
{
    if (!mEditor->isEnabled())
        return true;
    mEditor->setText(element.attribute(QStringLiteral("value")));
    // QLineEdit stays silent when the restored text equals the old one; this emit announces the
    // restore in that case too.
    emit parameterChanged(this);
    return true;
}

void DecimalParameter::setValueText(const QString& text) { mEditor->setText(text); }

void DecimalParameter::setValue(double value) { mEditor->setText(ParameterText::Number(value)); }

void DecimalParameter::applyPreset(const MethodParameter& preset) { setValue(preset.decimal); }
