/*
 * Holds a whole number typed into a line edit. The text is read as 64 bits and then checked
 * against the range of int, so a number that is too large can be told apart from text that is no
 * number. Typing announces the value; setValue and restoreValue change the text silently.
 */
#include "IntegerParameter.h"

#include "ParameterText.h"

#include <QDomElement>
#include <QIntValidator>
#include <QLineEdit>

#include <limits>

namespace {

bool FitsInt(qint64 value)
{
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

} // namespace

IntegerParameter::IntegerParameter(QWidget* parent) : NumberParameter(parent, 2)
{
    mEditor->setObjectName(QStringLiteral("EditInt"));
    auto* validator = new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), mEditor);
    QLocale c = QLocale::c();
    // Group separators are refused while typing, so "1,000" is not accepted as a thousand.
    c.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    validator->setLocale(c);
    setNumberForm(validator);
    // A text of 18 digits still fits in 64 bits, so reading a whole number cannot overflow.
    mEditor->setMaxLength(18);
    // Typing announces the value at once, so that Run follows it; a restore announces nothing.
    connect(mEditor, &QLineEdit::textEdited, this, &IntegerParameter::textChanged);
}

// Sets the value to 0 on failure, so callers that ignore the result still get a defined number.
bool IntegerParameter::read(qint64* value) const
{
    bool ok = false;
    *value = mEditor->text().toLongLong(&ok);
    if (!ok)
        *value = 0;
    return ok;
}

bool IntegerParameter::readRange(const QString& text)
{
    return RangeInterval<qint64>::Parse(text, &mIntervals, [](const QString& bound) { return bound.toLongLong(); });
}

double IntegerParameter::editorNumber() const
{
    qint64 value = 0;
    read(&value);
    return double(value);
}

bool IntegerParameter::inRange() const
{
    qint64 value = 0;
    read(&value);
    return RangeInterval<qint64>::InRange(mIntervals, value);
}

bool IntegerParameter::isSameKind(CustomMethodParameter* other) const { return qobject_cast<IntegerParameter*>(other); }

QString IntegerParameter::getValueString()
{
    if (mEditor->text().isEmpty())
        return ParameterText::Unspecified();
    qint64 value = 0;
    // 3000000000 reads well as 64 bits but exceeds 2147483647, the largest int, so it is reported
    // as invalid before relation and range are looked at.
    if (!holdsNumber() || !read(&value) || !FitsInt(value))
        return ParameterText::Red(QStringLiteral("[Invalid value]"));
    const QString relation = brokenRelation();
    if (!relation.isEmpty())
        return relation;
    if (!inRange())
        return ParameterText::Red(QStringLiteral("[Value not in the range: %1 ]").arg(rangeString));
    return mEditor->text();
}

QString IntegerParameter::notANumber(const QString& text) const
{
    qint64 value = 0;
    // The value comes from the editor, while the text passed in only fills the message. 3000000000
    // is called too large; "abc" is called no whole number.
    if (read(&value) && !FitsInt(value))
        return tr("%1 is beyond the whole numbers a method takes (%2 to %3).")
            .arg(text)
            .arg(std::numeric_limits<int>::min())
            .arg(std::numeric_limits<int>::max());
    return tr("\"%1\" is not a whole number.").arg(text);
}

MethodParameter IntegerParameter::getMethodParameter()
{
    qint64 value = 0;
    read(&value);
    return integerValue(value);
}

bool IntegerParameter::restoreValue(const QDomElement& element)
{
    // A disabled editor keeps its text, and the restore still counts as successful.
    if (mEditor->isEnabled())
        mEditor->setText(element.attribute(QStringLiteral("value")));
    return true;
}

void IntegerParameter::setValue(int value)
{
    if (mEditor->isEnabled())
        mEditor->setText(QString::number(value));
}

void IntegerParameter::applyPreset(const MethodParameter& preset) { setValue(int(preset.integer)); }
