#pragma once
// Edits the step by which an animated view or a time-step parameter moves through time, showing
// only the fields that the geography's time format uses. OK is refused while the step is zero.

#include "TimeAPI.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;
class QStackedWidget;

class AnimationStepDlg : public QDialog
{
    Q_OBJECT

public:
    AnimationStepDlg(TimeFormat format, const TimeStep& step, QWidget* parent = nullptr);

    // The step given, or after OK the step entered.
    const TimeStep& Step() const { return mStep; }

    // Runs the dialog on the step; true, with the step replaced, when the user pressed OK.
    static bool EditStep(TimeFormat format, TimeStep* step);

public slots:
    void accept() override;
    void on_mUseExactTime_clicked();

private:
    QSpinBox* SpinBox(const char* name, int maximum, int minimum = 0);
    QWidget* Page(const QList<QPair<QString, QWidget*>>& rows);
    void LoadStep();

    TimeFormat mFormat;
    TimeStep mStep;
    QStackedWidget* mWidgetStack;
    QCheckBox* mUseExactTime;
    QSpinBox* mYearSpinBox;
    QSpinBox* mMonthSpinBox;
    QSpinBox* mDaySpinBox;
    QSpinBox* mHourSpinBox;
    QSpinBox* mMinSpinBox;
    QSpinBox* mSecSpinBox;
    QSpinBox* mDTYearSpinBox;
    QSpinBox* mDTMonthSpinBox;
    QSpinBox* mDTDaySpinBox;
    QSpinBox* mDTHourSpinBox;
    QSpinBox* mDTMinSpinBox;
    QSpinBox* mDTSecSpinBox;
    QSpinBox* mUnitlessSpinBox;
};
