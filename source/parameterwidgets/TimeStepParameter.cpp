/*
 * Holds a time step as seven counts and an exact flag, shows it as read-only text and lets an
 * installed editor callback change it. XML, presets and the method parameter reach the counts
 * through the index that Counts defines, so an index means the same unit in each. mFormat drives
 * the displayed text and is refreshed when the followed geography changes or an edit is accepted,
 * while getValueString and the editor ask the associated geography afresh.
 */
#include "TimeStepParameter.h"

#include "GeographyParameter.h"
#include "TimeParameter.h"
#include "velt_error.h"

#include <QBoxLayout>
#include <QDomElement>
#include <QLineEdit>
#include <QPushButton>

namespace {

TimeStepParameter::StepEditor& Editor()
{
    static TimeStepParameter::StepEditor editor;
    return editor;
}

// The step's counts under their names in the panel's XML.
const char* const countNames[] = { "years", "months", "days", "hours", "mins", "secs", "units" };

// The index runs from 0 to 6 in the order of countNames and is not checked. The pointer leads into
// the given step, so it serves for reading and writing while that step lives.
qint32* Counts(TimeStep& step, int i)
{
    qint32* fields[] = { &step.years,   &step.months,  &step.days,       &step.hours,
                         &step.minutes, &step.seconds, &step.numericStep };
    return fields[i];
}

} // namespace

TimeStepParameter::TimeStepParameter(QWidget* parent) : CustomMethodParameter(parent)
{
    mType = 8;
    mStep.years = 1;
    createRow()->addSpacing(20);
    setParName(QStringLiteral("Time step"));
    mText = new QLineEdit(this);
    mText->setReadOnly(true);
    mRowLayout->addWidget(mText, 1);
    mRowLayout->addSpacing(10);
    mButton = new QPushButton(QStringLiteral("Set"), this);
    // The editor is looked up once here, so install it before building the widget if the button is
    // to start enabled.
    mButton->setEnabled(bool(Editor()));
    mRowLayout->addWidget(mButton);
    connect(mButton, &QPushButton::clicked, this, &TimeStepParameter::buttonClicked);
    showStep();
}

void TimeStepParameter::setStepEditor(StepEditor editor) { Editor() = std::move(editor); }

void TimeStepParameter::showStep() { mText->setText(TimeParameter::TimeStepToText(mStep, mFormat)); }

void TimeStepParameter::saveValue(QDomElement& element)
{
    for (int i = 0; i < 7; ++i)
        element.setAttribute(QLatin1String(countNames[i]), *Counts(mStep, i));
    // Without the flag a project would come back with a calendar step where it had an exact one.
    element.setAttribute(QStringLiteral("exact"), mStep.exact ? 1 : 0);
}

bool TimeStepParameter::restoreValue(const QDomElement& element)
{
    for (int i = 0; i < 7; ++i)
        *Counts(mStep, i) = element.attribute(QLatin1String(countNames[i])).toInt();
    // A missing count reads as 0, but a missing flag keeps the present value of exact.
    if (element.hasAttribute(QStringLiteral("exact")))
        mStep.exact = element.attribute(QStringLiteral("exact")).toInt() != 0;
    // A disabled widget takes the values without refreshing its text or announcing a change.
    if (!mText->isEnabled())
        return true;
    showStep();
    emit parameterChanged(this);
    return true;
}

void TimeStepParameter::setTimeStep(const TimeStep& step)
{
    mStep = step;
    if (mText->isEnabled())
        showStep();
}

void TimeStepParameter::applyPreset(const MethodParameter& preset)
{
    TimeStep step;
    for (int i = 0; i < 7; ++i)
        *Counts(step, i) = preset.timeStep[i];
    step.exact = preset.timeStep[7] != 0;
    setTimeStep(step);
}

MethodParameter TimeStepParameter::getMethodParameter()
{
    MethodParameter parameter;
    for (int i = 0; i < 7; ++i)
        parameter.timeStep[i] = *Counts(mStep, i);
    parameter.timeStep[7] = mStep.exact ? 1 : 0;
    return parameter;
}

TimeFormat TimeStepParameter::associatedFormat() const
{
    if (associatedParameters().isEmpty())
        return DateAndTime;
    CustomMethodParameter* first = associatedParameters().first();
    if (first->type() != 5 && first->type() != 6)
        return DateAndTime;
    auto* geography = qobject_cast<GeographyParameter*>(first);
    VELT_ASSERT_MSG(geography, "geoPar");
    const GeoProps props = geography->getCurrentGeoProps();
    return props.id >= 0 ? props.timeFormat : DateAndTime;
}

QString TimeStepParameter::getValueString() { return TimeParameter::TimeStepToText(mStep, associatedFormat()); }

bool TimeStepParameter::isValid()
{
    for (int i = 0; i < 7; ++i)
        if (*Counts(mStep, i) != 0)
            return true;
    return false;
}

void TimeStepParameter::otherParameterChanged(CustomMethodParameter* other)
{
    CustomMethodParameter::otherParameterChanged(other);
    GeographyParameter* geography = GeographyParameter::FollowedGeography(this, other);
    const GeoProps props = geography ? geography->getCurrentGeoProps() : GeoProps();
    if (props.id < 0)
        return;
    mFormat = props.timeFormat;
    // A format whose own counts are all zero would give a step of nothing, so one of them becomes
    // 1. A step of 3 hours meeting DateOnly gets years = 1 and keeps its hours.
    if (mFormat == DateOnly && mStep.years == 0 && mStep.months == 0 && mStep.days == 0)
        mStep.years = 1;
    else if (mFormat == TimeOfDay && mStep.hours == 0 && mStep.minutes == 0 && mStep.seconds == 0)
        mStep.hours = 1;
    else if (mFormat == PlainNumber && mStep.numericStep == 0)
        mStep.numericStep = 1;
    showStep();
    emit parameterChanged(this);
}

void TimeStepParameter::buttonClicked()
{
    const TimeFormat format = associatedFormat();
    // The editor works on a copy, so a refused edit leaves mStep untouched.
    TimeStep edited = mStep;
    if (!Editor() || !Editor()(format, &edited))
        return;
    // Indexed by the format: 0 copies years to days, 1 hours to seconds, 2 both groups and 3 the
    // plain number. Counts outside the range keep their values, whatever the editor did to them.
    const int first[] = { 0, 3, 0, 6 };
    const int last[] = { 2, 5, 5, 6 };
    if (format >= DateOnly && format <= PlainNumber)
        for (int i = first[format]; i <= last[format]; ++i)
            *Counts(mStep, i) = *Counts(edited, i);
    mStep.exact = edited.exact;
    mFormat = format;
    showStep();
    emit parameterChanged(this);
}

void TimeStepParameter::setParameterVisible(bool visible)
{
    CustomMethodParameter::setParameterVisible(visible);
    mText->setVisible(visible);
    mButton->setVisible(visible);
}
