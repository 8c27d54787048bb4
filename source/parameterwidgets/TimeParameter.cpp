/*
 * Edits a time as a date, a time of day, both, or a plain number, with one stacked page for each
 * format. mFormat selects the page and also the editor that getTime and setTime work on, so it
 * must be set before a time is written. It follows the geography of an associated parameter, whose
 * time span, or that of a chosen dataset, also presets the value. Validity further depends on
 * strict comparisons with up to two other time parameters.
 */
#include "TimeParameter.h"

#include "DatasetParameter.h"
#include "ParameterList.h"
#include "ParameterText.h"
#include "RolloverDateTimeEdit.h"
#include "TimeAPI.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QFrame>
#include <QSpinBox>
#include <QStackedLayout>

#include <limits>

namespace {

RolloverDateTimeEdit* Editor(QWidget* parent, const char* name, const char* format, bool calendar)
{
    auto* editor = new RolloverDateTimeEdit(parent);
    editor->setObjectName(QLatin1String(name));
    editor->setDisplayFormat(QLatin1String(format));
    editor->setCalendarPopup(calendar);
    // Without keyboard tracking the editor reports a value once it is finished, not after each
    // key.
    editor->setKeyboardTracking(false);
    return editor;
}

} // namespace

TimeParameter::TimeParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 7;
    createRow()->addStretch();
    setParName(QStringLiteral("Time"));
    auto* stackHolder = new QWidget(this);
    mStack = new QStackedLayout(stackHolder);
    mDateEdit = Editor(stackHolder, "DateEdit", "M-d-yyyy", true);
    mTimeEdit = Editor(stackHolder, "TimeEdit", "h:mm:ss AP", false);
    mDateTimeEdit = Editor(stackHolder, "DateTimeEdit", "M-d-yyyy h:mm:ss AP", true);
    // Set before the signals are connected, so this starting value announces no change.
    mDateTimeEdit->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    mUnitEdit = new QSpinBox(stackHolder);
    mUnitEdit->setObjectName(QStringLiteral("UnitEdit"));
    mUnitEdit->setRange(0, std::numeric_limits<int>::max());
    // Plain-number times read the same whatever the desktop language: no group separators.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    mUnitEdit->setLocale(c);
    mEmptyPage = new QFrame(stackHolder);
    // The order matters: mFormat is used directly as the page index, and the empty page must stay
    // last, at index 4, for setParameterVisible.
    for (QWidget* page :
         { static_cast<QWidget*>(mDateEdit), static_cast<QWidget*>(mTimeEdit), static_cast<QWidget*>(mDateTimeEdit),
           static_cast<QWidget*>(mUnitEdit), static_cast<QWidget*>(mEmptyPage) })
        mStack->addWidget(page);
    mStack->setCurrentIndex(mFormat);
    mRowLayout->addWidget(stackHolder);
    connect(mDateEdit, &QDateTimeEdit::dateChanged, this, &TimeParameter::dateChanged);
    connect(mTimeEdit, &QDateTimeEdit::timeChanged, this, &TimeParameter::timeChanged);
    connect(mDateTimeEdit, &QDateTimeEdit::dateTimeChanged, this, &TimeParameter::dateTimeChanged);
    connect(mUnitEdit, QOverload<int>::of(&QSpinBox::valueChanged), this, &TimeParameter::unitlessTimeChanged);
}

QString TimeParameter::TimeValueToText(qint64 time, int format)
{
    return TimeAPI::TimeToString(time, TimeFormat(format), "d MMM yyyy", "hh:mm:ss");
}

QString TimeParameter::TimeStepToText(const TimeStep& step, int format)
{
    return TimeAPI::TimeStepToString(step, TimeFormat(format));
}

void TimeParameter::timeChanged(const QTime&) { emit parameterChanged(this); }
void TimeParameter::dateChanged(const QDate&) { emit parameterChanged(this); }
void TimeParameter::dateTimeChanged(const QDateTime&) { emit parameterChanged(this); }
void TimeParameter::unitlessTimeChanged(int) { emit parameterChanged(this); }

qint64 TimeParameter::getTime() const
{
    switch (mFormat) {
    case DateOnly: return TimeAPI::ConvertFromDate(mDateEdit->date());
    case TimeOfDay: return TimeAPI::ConvertFromTime(mTimeEdit->time());
    case DateAndTime: return TimeAPI::ConvertFromDateTime(mDateTimeEdit->date(), mDateTimeEdit->time());
    case PlainNumber: return mUnitEdit->value();
    default: VELT_FAIL("Invalid time format");
    }
}

void TimeParameter::setTime(qint64 time)
{
    switch (mFormat) {
    case DateOnly: mDateEdit->setDate(TimeAPI::ConvertToDate(time)); break;
    case TimeOfDay: mTimeEdit->setTime(TimeAPI::ConvertToTime(time)); break;
    case DateAndTime: mDateTimeEdit->setDateTime(TimeAPI::ConvertToDateTime(time)); break;
    // The spin box holds a non-negative int, so the value is clamped before the cast: -5 becomes 0
    // and 3000000000 becomes 2147483647.
    case PlainNumber: mUnitEdit->setValue(int(qBound<qint64>(0, time, std::numeric_limits<int>::max()))); break;
    default: VELT_FAIL("Invalid time format");
    }
}

void TimeParameter::applyPreset(const MethodParameter& preset) { setTime(preset.integer); }

void TimeParameter::saveValue(QDomElement& element) { element.setAttribute(QStringLiteral("time"), getTime()); }

bool TimeParameter::restoreValue(const QDomElement& element)
{
    setTime(element.attribute(QStringLiteral("time")).toLongLong());
    // The editors signal only when their value differs, so this announces the restore even if the
    // time was already the same.
    emit parameterChanged(this);
    return true;
}

MethodParameter TimeParameter::getMethodParameter() { return integerValue(getTime()); }

// Null for a negative id, before a parameter list is set, for a parameter that is not a time, and
// for an inactive one; a hidden partner thus imposes no relation.
TimeParameter* TimeParameter::partner(int id) const
{
    if (id < 0 || !parameterList())
        return nullptr;
    auto* other = qobject_cast<TimeParameter*>(parameterList()->findParameter(id));
    return other && other->isActive() ? other : nullptr;
}

// Returns the message for the first relation that fails, or an empty string. The comparison is
// strict: a time of 100 against a "less than" partner at 100 is reported. The signs are written as
// character references because the message is marked-up text.
QString TimeParameter::brokenRelation() const
{
    const qint64 time = getTime();
    if (const TimeParameter* other = partner(LTParameter); other && !(time < other->getTime()))
        return ParameterText::Red(QStringLiteral("*Time must be &#060; parameter, \"%1\"").arg(other->getParName()));
    if (const TimeParameter* other = partner(GTParameter); other && !(time > other->getTime()))
        return ParameterText::Red(QStringLiteral("*Time must be &#062; parameter, \"%1\"").arg(other->getParName()));
    return QString();
}

QString TimeParameter::getValueString()
{
    const QString relation = brokenRelation();
    // A broken relation is shown in place of the time, so the reader sees why the parameter is
    // invalid.
    if (!relation.isEmpty())
        return relation;
    if (mFormat == PlainNumber)
        return QString::number(mUnitEdit->value());
    return TimeValueToText(getTime(), mFormat);
}

bool TimeParameter::isValid()
{
    bool editorHolds = false;
    switch (mFormat) {
    case DateOnly: editorHolds = mDateEdit->date().isValid(); break;
    case TimeOfDay: editorHolds = mTimeEdit->time().isValid(); break;
    case DateAndTime: editorHolds = mDateTimeEdit->dateTime().isValid(); break;
    // The number itself is always in range, but the user can empty the field, so the text is
    // checked.
    case PlainNumber: editorHolds = !mUnitEdit->text().isEmpty(); break;
    default: VELT_FAIL("Invalid time format");
    }
    return editorHolds && brokenRelation().isEmpty();
}

int TimeParameter::shownPage() const { return mStack->currentIndex(); }

void TimeParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mStack->setCurrentIndex(visible ? mFormat : 4);
}

void TimeParameter::checkDependencies()
{
    CustomMethodParameter::checkDependencies();
    if (!dependenciesMet() || associatedParameters().isEmpty())
        return;
    CustomMethodParameter* first = associatedParameters().first();
    // A dataset parameter is also a geography parameter, so it has to be tested first; otherwise
    // the geography's static flag would be read instead of the dataset's.
    if (auto* dataset = qobject_cast<DatasetParameter*>(first)) {
        const DatasetProps props = dataset->getCurrentDatasetProps();
        // A static dataset has no use for a time. With nothing chosen the id is negative and the
        // base class's verdict stands.
        if (props.id >= 0 && props.isStatic)
            setDependenciesMet(false);
    } else if (auto* geography = qobject_cast<GeographyParameter*>(first)) {
        const GeoProps props = geography->getCurrentGeoProps();
        if (props.id >= 0 && props.isStatic)
            setDependenciesMet(false);
    }
}

void TimeParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    GeographyParameter* geography = GeographyParameter::FollowedGeography(this, other);
    const GeoProps props = geography ? geography->getCurrentGeoProps() : GeoProps();
    if (props.id < 0 || props.timeFormat < DateOnly || props.timeFormat > PlainNumber)
        return;
    mFormat = props.timeFormat;
    // While inactive the empty page stays up; setParameterVisible turns to the new format's page
    // later.
    if (isActive())
        mStack->setCurrentIndex(mFormat);
    // The smallest step of the format: a day of 86400 seconds for dates, otherwise one unit.
    const qint64 step = mFormat == DateOnly ? 86400 : 1;
    TimeStamp span = props.timeBounds;
    bool preset = true;
    if (auto* dataset = qobject_cast<DatasetParameter*>(other)) {
        const DatasetProps chosen = dataset->getCurrentDatasetProps();
        // The dataset's own span takes the place of the geography's, unless its end lies before
        // its start.
        if (chosen.timeBounds.endTime >= chosen.timeBounds.startTime)
            span = chosen.timeBounds;
        // A dataset parameter with nothing chosen updates the format but leaves the time alone.
        preset = chosen.id >= 0;
    }
    // A span without times (a geography without data) presets nothing.
    if (preset && span.endTime >= span.startTime) {
        // An excluded bound is moved one step inwards. For dates from 0 to 864000 with both ends
        // excluded, the end preset is 777600 and the start preset 86400. mPresetsWholeSpan keeps
        // the end as it is, and any usage other than EndTime takes the start.
        if (mUsage == EndTime)
            setTime(span.inclusiveEnd || mPresetsWholeSpan ? span.endTime : span.endTime - step);
        else
            setTime(span.inclusiveStart ? span.startTime : span.startTime + step);
    }
    emit parameterChanged(this);
}
