#pragma once
// The variogram model dialog's time axis: a slider over the model intervals and the text of the
// interval it stands on. A move shows its interval at once but reaches the views only after 500 ms
// without a further move, so that a run of moves ends in a single update (TimeChangeDone).

#include "TimeStamp.h"

#include <QList>
#include <QObject>

class QLineEdit;
class QSlider;
class QTimer;

class VariogramTimeSlider : public QObject
{
    Q_OBJECT

public:
    VariogramTimeSlider(QSlider* slider, QLineEdit* text, int timeFormat, QObject* parent = nullptr);

    // New intervals, ascending and disjoint. With t >= 0 the slider goes to the first interval
    // holding t (the first when none does); with t < 0 it keeps its place within the new range and
    // the text shows the first interval. Enabled only for two intervals or more.
    void SetIntervals(const QList<TimeStamp>& intervals, qint64 t);
    // Moves the slider to the first interval holding t (the first when none does), when it stands elsewhere.
    void SetCurrentTime(qint64 t);
    // The interval under the slider; an empty stamp without intervals.
    TimeStamp CurrentStamp() const;
    const QList<TimeStamp>& Intervals() const { return mIntervals; }

    static constexpr int delayMs = 500;

signals:
    // The representative time of the interval the slider came to rest on.
    void TimeChangeDone(qint64 time);

private slots:
    void on_mTimeIntervalSlider_valueChanged(int value);
    void timeChangeDone();

private:
    int IndexHolding(qint64 t) const;
    void ShowInterval(int index);

    QSlider* mSlider;
    QLineEdit* mText;
    int mTimeFormat;
    QTimer* mTimeChangeTimer;
    QList<TimeStamp> mIntervals;
};
