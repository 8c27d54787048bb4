/*
 * Keeps a slider, a text and a list of intervals in step, with the slider's value as the index
 * into the list. Every value change passes through one slot, which updates the text and restarts a
 * single-shot timer; its timeout announces the time.
 */
#include "variogram/VariogramTimeSlider.h"

#include <QLineEdit>
#include <QSlider>
#include <QTimer>

#include <algorithm>

VariogramTimeSlider::VariogramTimeSlider(QSlider* slider, QLineEdit* text, int timeFormat, QObject* parent)
    : QObject(parent), mSlider(slider), mText(text), mTimeFormat(timeFormat), mTimeChangeTimer(new QTimer(this))
{
    mTimeChangeTimer->setSingleShot(true);
    mSlider->setPageStep(5);
    mSlider->setEnabled(false);
    connect(mTimeChangeTimer, &QTimer::timeout, this, &VariogramTimeSlider::timeChangeDone);
    connect(mSlider, &QSlider::valueChanged, this, &VariogramTimeSlider::on_mTimeIntervalSlider_valueChanged);
}

int VariogramTimeSlider::IndexHolding(qint64 t) const
{
    for (int i = 0; i < mIntervals.size(); ++i)
        if (mIntervals.at(i).contains(t))
            return i;
    // Also the result for an empty list, so users of the index check it against the list's size.
    return 0;
}

void VariogramTimeSlider::ShowInterval(int index)
{
    mText->setText(index >= 0 && index < mIntervals.size()
                       ? mIntervals.at(index).toString(mTimeFormat, "d MMM yyyy", "hh:mm:ss")
                       : QString());
}

void VariogramTimeSlider::SetIntervals(const QList<TimeStamp>& intervals, qint64 t)
{
    mIntervals = intervals;
    // The moves of the old intervals are void.
    mTimeChangeTimer->stop();
    // Changing the range can move the slider too. With its signals blocked, neither that nor
    // setValue starts the timer, so new intervals alone announce nothing.
    const QSignalBlocker quiet(mSlider);
    mSlider->setRange(0, std::max(0, int(mIntervals.size()) - 1));
    const int index = t >= 0 ? IndexHolding(t) : 0;
    if (t >= 0)
        mSlider->setValue(index);
    mSlider->setEnabled(mIntervals.size() >= 2);
    ShowInterval(index);
}

void VariogramTimeSlider::SetCurrentTime(qint64 t)
{
    const int index = IndexHolding(t);
    // This move is not blocked, so it also ends in TimeChangeDone after the delay.
    if (index != mSlider->value())
        mSlider->setValue(index);
}

TimeStamp VariogramTimeSlider::CurrentStamp() const
{
    const int index = mSlider->value();
    return index >= 0 && index < mIntervals.size() ? mIntervals.at(index) : TimeStamp();
}

void VariogramTimeSlider::on_mTimeIntervalSlider_valueChanged(int value)
{
    if (mIntervals.isEmpty())
        return;
    ShowInterval(value);
    // Starting a running timer restarts it: moves at 0, 200 and 400 ms give one timeout at about
    // 900 ms.
    mTimeChangeTimer->start(delayMs);
}

void VariogramTimeSlider::timeChangeDone()
{
    if (!mIntervals.isEmpty())
        emit TimeChangeDone(CurrentStamp().timeInInterval());
}
