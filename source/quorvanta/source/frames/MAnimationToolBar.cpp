/*
 * Converts between a time, a slider position and an editor's value, and passes what the user picks
 * to the owning window. A widget's signal lands in a slot that brings the other widget into line
 * and then calls TimeChosen; a time from the owner comes in through SetTime and stops at the
 * widgets. Both paths set widgets that emit signals of their own, so mUpdating marks such changes
 * and the time slots return at once while it is set. The controls stay disabled until SetTimeRange
 * is called.
 */
#include "frames/MAnimationToolBar.h"

#include "RolloverDateTimeEdit.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "frames/MAnimatingWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

#include <limits>

namespace {

QIcon Icon(const char* name) { return QIcon(QStringLiteral(":/time slider images/") + QLatin1String(name)); }

// The date and time as the date-time editor shows them: the calendar fields of the time, in the
// editor's own time spec, so that no time zone moves them.
QDateTime EditorDateTime(qint64 time)
{
    return QDateTime(TimeAPI::ConvertToDate(time), TimeAPI::ConvertToTime(time), Qt::UTC);
}

} // namespace

// Builds what both public constructors share; they add the owner and the button connections. The
// slider and editor signals are connected after ranges, formats and first page are set, so this
// setup calls no slot.
MAnimationToolBar::MAnimationToolBar(TimeFormat format) : QToolBar(nullptr), mTimeFormat(format)
{
    setObjectName(QStringLiteral("Animation toolbar"));
    setWindowTitle(QStringLiteral("Animation toolbar"));

    mStartButton = addAction(Icon("play.png"), QString());
    mStartButton->setToolTip(tr("Start animation"));
    mStepButton = addAction(Icon("step.png"), QString());
    mStepButton->setToolTip(tr("Step forward"));
    mStopButton = addAction(Icon("stop.png"), QString());
    mStopButton->setToolTip(tr("Stop animation"));
    mLoopButton = addAction(Icon("loop.png"), QString());
    mLoopButton->setToolTip(tr("Toggle animation looping"));
    mLoopButton->setCheckable(true);
    mLoopButton->setChecked(false);

    mSlider = new QSlider(Qt::Horizontal);
    mSlider->setObjectName(QStringLiteral("mSlider"));
    mSlider->setMinimumSize(40, 0);
    QSizePolicy sliderPolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    sliderPolicy.setHorizontalStretch(1);
    mSlider->setSizePolicy(sliderPolicy);
    addWidget(mSlider);

    mEditorPages = new QStackedWidget;
    mEditorPages->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    mDateDisplay = DateTimeEditor("mDateDisplay", "M-d-yyyy", 100);
    mTimeDisplay = DateTimeEditor("mTimeDisplay", "h:mm:ss AP", 100);
    mDateTimeDisplay = DateTimeEditor("mDateTimeDisplay", "M-d-yyyy h:mm:ss AP", 180);
    mUnitlessDisplay = new QSpinBox;
    mUnitlessDisplay->setObjectName(QStringLiteral("mUnitlessDisplay"));
    mUnitlessDisplay->setRange(0, std::numeric_limits<int>::max());
    // A page's index is the integer value of its TimeFormat, here and in SetTimeFormat, so the
    // pages must be added in the order of those values.
    AddPage("page", "hboxLayout1", mDateDisplay);
    AddPage("page1", "hboxLayout2", mTimeDisplay);
    AddPage("page2", "hboxLayout3", mDateTimeDisplay);
    AddPage("page3", "hboxLayout4", mUnitlessDisplay);
    mEditorPages->setCurrentIndex(int(format));
    addWidget(mEditorPages);
    addSeparator();

    connect(mSlider, &QSlider::valueChanged, this, &MAnimationToolBar::PositionChanged);
    connect(mDateDisplay, &QDateTimeEdit::dateChanged, this, &MAnimationToolBar::dateChangedSlot);
    connect(mTimeDisplay, &QDateTimeEdit::timeChanged, this, &MAnimationToolBar::timeChangedSlot);
    connect(mDateTimeDisplay, &QDateTimeEdit::dateTimeChanged, this, &MAnimationToolBar::dateTimeChangedSlot);
    connect(mUnitlessDisplay, qOverload<int>(&QSpinBox::valueChanged), this, &MAnimationToolBar::unitChangedSlot);

    // Nothing to play until the owner gives a range.
    for (QAction* button : { mStartButton, mStepButton, mStopButton, mLoopButton })
        button->setEnabled(false);
    mSlider->setEnabled(false);
}

// The owner is held twice: as its own class for SetRealization and as MTimeSyncedView for
// GoToTime. The pointer for the other window class stays null, which is how RealizationChanged
// tells the two apart.
MAnimationToolBar::MAnimationToolBar(MAnimatingWindow* owner, TimeFormat format) : MAnimationToolBar(format)
{
    mOwner = owner;
    mAnimated = owner;
    ConnectButtons(owner);
}

MAnimationToolBar::MAnimationToolBar(MAnimatedCanvasWindow* owner, TimeFormat format) : MAnimationToolBar(format)
{
    mCanvasOwner = owner;
    mAnimated = owner;
    ConnectButtons(owner);
}

// Both window classes declare these four slots themselves, so a template serves either. The slots
// are virtual, and a derived window's override answers the click.
template <class Owner>
void MAnimationToolBar::ConnectButtons(Owner* owner)
{
    connect(mStartButton, &QAction::triggered, owner, &Owner::commandStartPauseMovie);
    connect(mStepButton, &QAction::triggered, owner, &Owner::commandStepMovie);
    connect(mStopButton, &QAction::triggered, owner, &Owner::commandStopMovie);
    connect(mLoopButton, &QAction::triggered, owner, &Owner::commandLoopMovie);
}

RolloverDateTimeEdit* MAnimationToolBar::DateTimeEditor(const char* name, const char* format, int width)
{
    auto* editor = new RolloverDateTimeEdit;
    editor->setObjectName(QLatin1String(name));
    editor->setDisplayFormat(QLatin1String(format));
    // The widths suit a small font; a larger one gets the room its longest text needs.
    editor->setFixedWidth(qMax(width, editor->sizeHint().width()));
    // A half-typed date must not move the view: without tracking, the editor signals when Enter is
    // pressed, the focus leaves or a step is made.
    editor->setKeyboardTracking(false);
    editor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    return editor;
}

void MAnimationToolBar::AddPage(const char* name, const char* layoutName, QWidget* editor)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(page);
    layout->setObjectName(QLatin1String(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);
    mEditorPages->addWidget(page);
}

// The slider does not move here; its position still reflects the former range until SetTime places
// it in the new one.
void MAnimationToolBar::SetTimeRange(qint64 start, qint64 end)
{
    mStartTime = start;
    mEndTime = end;
    for (QAction* button : { mStartButton, mStepButton, mStopButton, mLoopButton })
        button->setEnabled(true);
    mSlider->setEnabled(true);
}

// With a maximum of 99 and a range of 0 to 200, time 50 gives 24.75 and so position 24.
// PositionChanged would read 24 back as time 48, so a position set by code must not reach the
// owner as a choice.
int MAnimationToolBar::SliderPosition(qint64 time) const
{
    if (mEndTime == mStartTime)
        return 0;
    // A time outside the span, as a project's record may hold, sits at the nearer end; far
    // outside, its position would not fit an int.
    const int maximum = mSlider->maximum();
    const double position =
        double(maximum) * (double(time) - double(mStartTime)) / (double(mEndTime) - double(mStartTime));
    // Written as a negation so that NaN also gives 0. Two different ends beyond 2^53 can round to
    // the same double, and a time equal to them then yields 0/0.
    if (!(position > 0))
        return 0;
    return position >= maximum ? maximum : int(position);
}

void MAnimationToolBar::ShowOnSlider(qint64 time)
{
    // The former value is put back, not false: SetTime calls this with the flag set and still has
    // to fill the editor unheard.
    const bool updating = mUpdating;
    mUpdating = true;
    mSlider->setValue(SliderPosition(time));
    mUpdating = updating;
}

// Callers set mUpdating first, because setting an editor emits the same signal as a user's edit.
// The number editor holds 0 to 2147483647, so time -5 shows as 0 but is still returned as -5.
qint64 MAnimationToolBar::ShowInEditor(qint64 time)
{
    switch (mTimeFormat) {
    case DateOnly: {
        const QDate date = TimeAPI::ConvertToDate(time);
        mDateDisplay->setDate(date);
        // Converting the date back drops the time of day: 15:30 on some day comes back as that
        // day's midnight.
        return TimeAPI::ConvertFromDate(date);
    }
    case TimeOfDay: mTimeDisplay->setTime(TimeAPI::ConvertToTime(time)); break;
    case DateAndTime: mDateTimeDisplay->setDateTime(EditorDateTime(time)); break;
    case PlainNumber: mUnitlessDisplay->setValue(int(qBound<qint64>(0, time, std::numeric_limits<int>::max()))); break;
    }
    return time;
}

void MAnimationToolBar::SetTime(qint64 time)
{
    mUpdating = true;
    ShowOnSlider(time);
    ShowInEditor(time);
    mUpdating = false;
}

void MAnimationToolBar::SetTimeFormat(TimeFormat format)
{
    mTimeFormat = format;
    mEditorPages->setCurrentIndex(int(format));
}

// The button shows what the next click does, so the play icon belongs to a halted animation, in
// which stepping by hand is possible again.
void MAnimationToolBar::ShowPlayState()
{
    mStartButton->setIcon(Icon("play.png"));
    mStartButton->setToolTip(tr("Start animation"));
    mStepButton->setEnabled(true);
}

void MAnimationToolBar::ShowPauseState()
{
    mStartButton->setIcon(Icon("pause.png"));
    mStartButton->setToolTip(tr("Pause animation"));
    mStepButton->setEnabled(false);
}

void MAnimationToolBar::TimeChosen(qint64 time)
{
    if (mAnimated)
        mAnimated->GoToTime(time, false, true);
}

void MAnimationToolBar::PositionChanged(int position)
{
    if (mUpdating)
        return;
    const int maximum = mSlider->maximum();
    // The ends are subtracted as doubles because the difference of two distant 64-bit times could
    // overflow. A slider with no travel stands for the start time.
    const double t = maximum > 0
                         ? double(position) / maximum * (double(mEndTime) - double(mStartTime)) + double(mStartTime)
                         : double(mStartTime);
    mUpdating = true;
    // A date view goes to the start of the day shown.
    const qint64 time = ShowInEditor(qint64(t));
    // Cleared before the owner is told, so that the slots are not muted during the call out.
    mUpdating = false;
    TimeChosen(time);
}

// The editor already holds the user's value, so just the slider has to follow. ShowOnSlider mutes
// the slider's signal, so the owner hears of the time once and without the rounding of a slider
// position. The other editor slots work the same way.
void MAnimationToolBar::dateChangedSlot(const QDate& date)
{
    if (mUpdating || !date.isValid())
        return;
    const qint64 time = TimeAPI::ConvertFromDate(date);
    ShowOnSlider(time);
    TimeChosen(time);
}

void MAnimationToolBar::timeChangedSlot(const QTime& time)
{
    if (mUpdating)
        return;
    const qint64 t = TimeAPI::ConvertFromTime(time);
    ShowOnSlider(t);
    TimeChosen(t);
}

void MAnimationToolBar::dateTimeChangedSlot(const QDateTime& dateTime)
{
    if (mUpdating)
        return;
    // Takes the calendar fields as displayed, the reverse of EditorDateTime, so no time zone
    // shifts the result.
    const qint64 t = TimeAPI::ConvertFromDateTime(dateTime.date(), dateTime.time());
    ShowOnSlider(t);
    TimeChosen(t);
}

void MAnimationToolBar::unitChangedSlot(int value)
{
    if (mUpdating)
        return;
    ShowOnSlider(value);
    TimeChosen(value);
}

void MAnimationToolBar::SetRealizationCount(int count)
{
    if (count <= 1) {
        // Each action owns the widget that addWidget wrapped, so deleting the action deletes the
        // label or box too; the widget pointers are just cleared. When no box exists the actions
        // are null and the deletes do nothing.
        delete mRealizationLabelAction;
        delete mRealizationBoxAction;
        mRealizationLabelAction = mRealizationBoxAction = nullptr;
        mRealizationLabel = nullptr;
        mRealizationBox = nullptr;
        return;
    }
    if (mRealizationBox) {
        // A box standing above the new maximum drops to it and signals: going from 5 realizations
        // to 3, a box at 4 moves to 2 and the owner follows.
        mRealizationBox->setMaximum(count - 1);
        return;
    }
    mRealizationLabel = new QLabel(tr("Realization:"));
    mRealizationBox = new QSpinBox;
    mRealizationBox->setRange(0, count - 1);
    // Set before the signal is connected, so adding the box does not call the owner.
    mRealizationBox->setValue(0);
    mRealizationLabelAction = addWidget(mRealizationLabel);
    mRealizationBoxAction = addWidget(mRealizationBox);
    connect(mRealizationBox, qOverload<int>(&QSpinBox::valueChanged), this, &MAnimationToolBar::RealizationChanged);
}

void MAnimationToolBar::RealizationChanged(int realization)
{
    if (mOwner)
        mOwner->SetRealization(realization);
    else if (mCanvasOwner)
        mCanvasOwner->SetRealization(realization);
}
