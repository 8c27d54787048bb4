#pragma once
// Gathers how an animated window's time animation is exported: an AVI movie or a folder of BMP
// frames, the stretch of time and the step between frames in the window's time format, the image
// width and the time-stamp corner, and the output file or folder. The window reads the members
// back after the dialog is accepted and writes the frames itself.

#include "TimeAPI.h"

#include <QDialog>

class AnimationFrameSource;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;

class ExportAnimationDlg : public QDialog
{
    Q_OBJECT

public:
    // Takes the window's animation times, step and time format; the window becomes the parent.
    explicit ExportAnimationDlg(AnimationFrameSource* window);

    QString mOutputPath;
    QString mStartDirectory;
    TimeStep mTimeStep;
    qint64 mStartTime = 0;
    qint64 mEndTime = 0;
    TimeFormat mTimeFormat;

private:
    // The window's animation times, as the plain-number boxes cannot hold them beyond 32 bits.
    qint64 mWindowStart = 0;
    qint64 mWindowEnd = 0;

public:
    QComboBox* formatComboBox;
    QStackedWidget* mWidgetStack;
    QDateEdit* mStartDateEdit;
    QDateEdit* mEndDateEdit;
    QSpinBox* mYearSpinBox;
    QSpinBox* mMonthSpinBox;
    QSpinBox* mDaySpinBox;
    QCheckBox* mUseExactTime;
    QTimeEdit* mStartTimeEdit;
    QTimeEdit* mEndTimeEdit;
    QSpinBox* mHourSpinBox;
    QSpinBox* mMinSpinBox;
    QSpinBox* mSecSpinBox;
    QDateTimeEdit* mStartDateTimeEdit;
    QDateTimeEdit* mEndDateTimeEdit;
    QSpinBox* mDTYearSpinBox;
    QSpinBox* mDTMonthSpinBox;
    QSpinBox* mDTDaySpinBox;
    QSpinBox* mDTHourSpinBox;
    QSpinBox* mDTMinSpinBox;
    QSpinBox* mDTSecSpinBox;
    QSpinBox* mUnitlessStartSpinBox;
    QSpinBox* mUnitlessEndSpinBox;
    QSpinBox* mUnitlessIncSpinBox;
    QSpinBox* mAnimationWidthSpinBox;
    QCheckBox* showTimeStampCheckBox;
    QLabel* locationLabel;
    QComboBox* timeStampLocationCombo;
    QPushButton* helpButton;
    QPushButton* OKButton;
    QPushButton* cancelButton;

public slots:
    void on_formatComboBox_activated(int index);
    void on_mUseExactTime_clicked();
    void on_helpButton_clicked();
    void accept() override;

private:
    QSpinBox* SpinBox(const char* name, int minimum, int maximum);
    QWidget* Page(const char* name, QWidget* start, QWidget* end, const QList<QPair<QString, QWidget*>>& increment,
                  bool grouped);
    void FillPage(qint64 start, qint64 end, const TimeStep& step);
    // A plain-number box's value as a time: a value at a limit the window's own end was held to
    // stands for that end, so that windows beyond 32 bits keep their times.
    qint64 PlainTime(int value, qint64 preferred, qint64 other) const;
    // The page's times and step into the members; false when the step is zero.
    bool ReadPage();
    bool ChooseOutput();
};
