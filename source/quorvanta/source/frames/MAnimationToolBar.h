#pragma once
// The toolbar of an animated view: start/pause, step, stop and loop buttons, a slider over the
// animation's time range, an editor of the current time that fits the time format (date, time of
// day, date and time, or number), and a realization box when the data has several realizations.
// A change the user makes moves the owner to the time; a time the owner shows never calls back.

#include "TimeAPI.h"

#include <QToolBar>

class MAnimatedCanvasWindow;
class MAnimatingWindow;
class MTimeSyncedView;
class QLabel;
class QSlider;
class QSpinBox;
class QStackedWidget;
class RolloverDateTimeEdit;

class MAnimationToolBar : public QToolBar
{
    Q_OBJECT

public:
    MAnimationToolBar(MAnimatingWindow* owner, TimeFormat format);
    MAnimationToolBar(MAnimatedCanvasWindow* owner, TimeFormat format);

    // Stores the range and enables the slider and the buttons.
    void SetTimeRange(qint64 start, qint64 end);
    void SetTime(qint64 time);
    void SetTimeFormat(TimeFormat format);
    void ShowPlayState();
    void ShowPauseState();
    // More than one realization shows the realization box, with the largest index n - 1.
    void SetRealizationCount(int count);

    // The slider position of the time: maximum * (time - start) / (end - start), toward zero.
    int SliderPosition(qint64 time) const;

    QAction* GetStartButton() const { return mStartButton; }
    QAction* GetStepButton() const { return mStepButton; }
    QAction* GetStopButton() const { return mStopButton; }
    QAction* GetLoopButton() const { return mLoopButton; }
    QSlider* GetSlider() const { return mSlider; }
    QSpinBox* GetRealizationBox() const { return mRealizationBox; }

protected slots:
    void PositionChanged(int position);
    void dateTimeChangedSlot(const QDateTime& dateTime);
    void dateChangedSlot(const QDate& date);
    void timeChangedSlot(const QTime& time);
    void unitChangedSlot(int value);
    void RealizationChanged(int realization);

private:
    explicit MAnimationToolBar(TimeFormat format);
    template <class Owner>
    void ConnectButtons(Owner* owner);
    RolloverDateTimeEdit* DateTimeEditor(const char* name, const char* format, int width);
    void AddPage(const char* name, const char* layoutName, QWidget* editor);
    // The owner's answer to a time the user chose.
    void TimeChosen(qint64 time);
    // Shows the time in the editor of the format; the time the editor holds (a date's midnight).
    qint64 ShowInEditor(qint64 time);
    // Moves the slider to the time without calling back.
    void ShowOnSlider(qint64 time);

    TimeFormat mTimeFormat;
    bool mUpdating = false;
    MAnimatingWindow* mOwner = nullptr;
    MAnimatedCanvasWindow* mCanvasOwner = nullptr;
    MTimeSyncedView* mAnimated = nullptr;
    qint64 mStartTime = 0;
    qint64 mEndTime = 1;
    QAction* mStartButton;
    QAction* mStepButton;
    QAction* mStopButton;
    QAction* mLoopButton;
    QSlider* mSlider;
    QStackedWidget* mEditorPages;
    RolloverDateTimeEdit* mDateDisplay;
    RolloverDateTimeEdit* mTimeDisplay;
    RolloverDateTimeEdit* mDateTimeDisplay;
    QSpinBox* mUnitlessDisplay;
    QSpinBox* mRealizationBox = nullptr;
    QLabel* mRealizationLabel = nullptr;
    QAction* mRealizationBoxAction = nullptr;
    QAction* mRealizationLabelAction = nullptr;
};
