/*
 * Asks for the output format, time range, step, image width and time stamp of an exported
 * animation, starting from the animated window's own times and step. A stack holds one page of
 * editors per time format: the constructor builds them all, FillPage shows and fills the one for
 * mTimeFormat, and ReadPage later reads that same page. accept runs ReadPage and then
 * ChooseOutput, and closes the dialog only when there is a nonzero step and an output path. The
 * results stay in members such as mStartTime, mEndTime, mTimeStep and mOutputPath.
 */
#include "movie/ExportAnimationDlg.h"

#include "ApplicationNames.h"
#include "base/ErrorReporting.h"
#include "base/HelpPages.h"
#include "movie/AnimationFrameSource.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <climits>

namespace {

// The day limit for a step in calendar units; kLargestDays replaces it while exact time is checked
// and days carry the whole step.
constexpr int kCalendarDays = 31;
constexpr int kLargestDays = INT_MAX;

// A QSpinBox holds int values, so 64-bit times are clamped instead of wrapped: 5000000000 becomes
// 2147483647. PlainTime reverses this for the window's two limits.
qint32 ToInt32(qint64 value) { return qint32(qBound<qint64>(INT_MIN, value, INT_MAX)); }

} // namespace

// Reads the window's format, times and step during construction and takes its widget as parent.
// The editors have to exist before FillPage sets them, so the window's values are fetched last.
ExportAnimationDlg::ExportAnimationDlg(AnimationFrameSource* window)
    : QDialog(window->GetFrameWindow(),
              Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      mTimeFormat(window->GetFrameTimeFormat())
{
    setObjectName(QStringLiteral("ExportAnimationDlgBase"));
    setWindowTitle(tr("Export animation"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    resize(510, 328);

    formatComboBox = new QComboBox(this);
    formatComboBox->setObjectName(QStringLiteral("formatComboBox"));
    // The order matters: on_formatComboBox_activated takes index 0 for the movie.
    formatComboBox->addItems({ tr("AVI"), tr("BMP frames") });

    mWidgetStack = new QStackedWidget(this);
    mWidgetStack->setObjectName(QStringLiteral("mWidgetStack"));

    mStartDateEdit = new QDateEdit(this);
    mStartDateEdit->setObjectName(QStringLiteral("mStartDateEdit"));
    mEndDateEdit = new QDateEdit(this);
    mEndDateEdit->setObjectName(QStringLiteral("mEndDateEdit"));
    for (QDateEdit* edit : { mStartDateEdit, mEndDateEdit })
        edit->setDisplayFormat(QStringLiteral("M-d-yyyy"));
    mYearSpinBox = SpinBox("mYearSpinBox", 0, 1000000);
    // Twelve months are entered as one year, so the box ends at 11; the hour, minute and second
    // boxes end at 23, 59 and 59 in the same way.
    mMonthSpinBox = SpinBox("mMonthSpinBox", 0, 11);
    mDaySpinBox = SpinBox("mDaySpinBox", 0, kCalendarDays);
    mUseExactTime = new QCheckBox(tr("Use exact time"), this);
    mUseExactTime->setObjectName(QStringLiteral("mUseExactTime"));
    // The order of the addWidget calls sets the stack indexes FillPage uses: dates 0, times 1,
    // datetimes 2 and unitless 3.
    mWidgetStack->addWidget(Page("dates", mStartDateEdit, mEndDateEdit,
                                 { { tr("Years:"), mYearSpinBox },
                                   { tr("Months:"), mMonthSpinBox },
                                   { tr("Days:"), mDaySpinBox },
                                   { QString(), mUseExactTime } },
                                 true));

    mStartTimeEdit = new QTimeEdit(this);
    mStartTimeEdit->setObjectName(QStringLiteral("mStartTimeEdit"));
    mEndTimeEdit = new QTimeEdit(this);
    mEndTimeEdit->setObjectName(QStringLiteral("mEndTimeEdit"));
    mHourSpinBox = SpinBox("mHourSpinBox", 0, 23);
    mMinSpinBox = SpinBox("mMinSpinBox", 0, 59);
    mSecSpinBox = SpinBox("mSecSpinBox", 0, 59);
    mWidgetStack->addWidget(
        Page("times", mStartTimeEdit, mEndTimeEdit,
             { { tr("Hours:"), mHourSpinBox }, { tr("Minutes:"), mMinSpinBox }, { tr("Secs:"), mSecSpinBox } }, true));

    mStartDateTimeEdit = new QDateTimeEdit(this);
    mStartDateTimeEdit->setObjectName(QStringLiteral("mStartDateTimeEdit"));
    mEndDateTimeEdit = new QDateTimeEdit(this);
    mEndDateTimeEdit->setObjectName(QStringLiteral("mEndDateTimeEdit"));
    for (QDateTimeEdit* edit : { mStartDateTimeEdit, mEndDateTimeEdit }) {
        // In UTC every clock time exists exactly once, so no daylight saving change can shift or
        // refuse a time entered here.
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(QStringLiteral("M-d-yyyy h:mm:ss AP"));
    }
    mDTYearSpinBox = SpinBox("mDTYearSpinBox", 0, 1000000);
    mDTMonthSpinBox = SpinBox("mDTMonthSpinBox", 0, 11);
    mDTDaySpinBox = SpinBox("mDTDaySpinBox", 0, kCalendarDays);
    mDTHourSpinBox = SpinBox("mDTHourSpinBox", 0, 23);
    mDTMinSpinBox = SpinBox("mDTMinSpinBox", 0, 59);
    mDTSecSpinBox = SpinBox("mDTSecSpinBox", 0, 59);
    mWidgetStack->addWidget(Page("datetimes", mStartDateTimeEdit, mEndDateTimeEdit,
                                 { { tr("Years:"), mDTYearSpinBox },
                                   { tr("Months:"), mDTMonthSpinBox },
                                   { tr("Days:"), mDTDaySpinBox },
                                   { tr("Hours:"), mDTHourSpinBox },
                                   { tr("Minutes:"), mDTMinSpinBox },
                                   { tr("Secs:"), mDTSecSpinBox } },
                                 true));

    mUnitlessStartSpinBox = SpinBox("mUnitlessStartSpinBox", INT_MIN, INT_MAX);
    mUnitlessEndSpinBox = SpinBox("mUnitlessEndSpinBox", INT_MIN, INT_MAX);
    // Zero can be entered here as in the other step boxes; ReadPage reports a step that is zero in
    // total and accept refuses it.
    mUnitlessIncSpinBox = SpinBox("mUnitlessIncSpinBox", 0, INT_MAX);
    mWidgetStack->addWidget(Page("unitless", mUnitlessStartSpinBox, mUnitlessEndSpinBox,
                                 { { tr("Time increment:"), mUnitlessIncSpinBox } }, false));

    mAnimationWidthSpinBox = SpinBox("mAnimationWidthSpinBox", 10, 10000);
    mAnimationWidthSpinBox->setSingleStep(10);
    mAnimationWidthSpinBox->setValue(500);

    showTimeStampCheckBox = new QCheckBox(tr("Show time stamp"), this);
    showTimeStampCheckBox->setObjectName(QStringLiteral("showTimeStampCheckBox"));
    // Checked before the toggled connections are made; the label and the combo box start enabled,
    // which already matches.
    showTimeStampCheckBox->setChecked(true);
    locationLabel = new QLabel(tr("Time stamp location:"), this);
    locationLabel->setObjectName(QStringLiteral("locationLabel"));
    timeStampLocationCombo = new QComboBox(this);
    timeStampLocationCombo->setObjectName(QStringLiteral("timeStampLocationCombo"));

    helpButton = new QPushButton(tr("&Help"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    helpButton->setShortcut(QKeySequence(QStringLiteral("Alt+H")));
    OKButton = new QPushButton(tr("Save"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    cancelButton = new QPushButton(tr("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setShortcut(QKeySequence(QStringLiteral("Alt+C")));

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(tr("Output format:"), this));
    formatRow->addWidget(formatComboBox);
    formatRow->addStretch();
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(tr("Image width (pixels):"), this));
    widthRow->addWidget(mAnimationWidthSpinBox);
    widthRow->addStretch();
    auto* stampRow = new QHBoxLayout;
    stampRow->addWidget(showTimeStampCheckBox);
    stampRow->addWidget(locationLabel);
    stampRow->addWidget(timeStampLocationCombo);
    stampRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formatRow);
    layout->addWidget(mWidgetStack);
    layout->addLayout(widthRow);
    layout->addLayout(stampRow);
    layout->addLayout(buttons);

    // Save leads to the accept override, which may return without closing the dialog.
    connect(OKButton, &QPushButton::clicked, this, &ExportAnimationDlg::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ExportAnimationDlg::reject);
    connect(showTimeStampCheckBox, &QCheckBox::toggled, timeStampLocationCombo, &QWidget::setEnabled);
    connect(showTimeStampCheckBox, &QCheckBox::toggled, locationLabel, &QWidget::setEnabled);
    // activated and clicked, unlike currentIndexChanged and toggled, are emitted for the user's
    // actions and not for setCurrentIndex or setChecked, so code that changes these widgets has to
    // call the slots itself.
    connect(formatComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &ExportAnimationDlg::on_formatComboBox_activated);
    connect(mUseExactTime, &QCheckBox::clicked, this, &ExportAnimationDlg::on_mUseExactTime_clicked);
    connect(helpButton, &QPushButton::clicked, this, &ExportAnimationDlg::on_helpButton_clicked);

    qint64 start = 0;
    qint64 end = 0;
    qint64 current = 0;
    window->GetAnimationTimes(start, end, current);
    const TimeStep step = window->GetFrameTimeStep();

    timeStampLocationCombo->clear();
    const char* corners[] = { "Top left", "Top right", "Bottom left", "Bottom right" };
    // Each corner carries its number, 0 to 3, as item data, which stays the same whatever the
    // translated text is.
    for (int i = 0; i < 4; ++i)
        timeStampLocationCombo->addItem(tr(corners[i]), i);

    FillPage(start, end, step);
    // setChecked in FillPage emits no clicked, so the slot is called once here to bring the year,
    // month and day boxes in line with the check box. With other time formats it only touches the
    // hidden dates page.
    on_mUseExactTime_clicked();
}

QSpinBox* ExportAnimationDlg::SpinBox(const char* name, int minimum, int maximum)
{
    // The dialog is the first parent; a box handed to Page is moved to that page or its group box
    // when the layout is installed.
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

// Builds one page with the start and end editors on the left and the step rows on the right. With
// grouped set, the rows go into a box titled as the time increment; the unitless page does without
// it, because its single row carries that label itself.
QWidget* ExportAnimationDlg::Page(const char* name, QWidget* start, QWidget* end,
                                  const QList<QPair<QString, QWidget*>>& increment, bool grouped)
{
    auto* page = new QWidget(mWidgetStack);
    page->setObjectName(QString::fromLatin1(name));
    auto* times = new QFormLayout;
    start->setParent(page);
    end->setParent(page);
    times->addRow(tr("Start time:"), start);
    times->addRow(tr("End time:"), end);
    auto* steps = new QFormLayout;
    for (const auto& row : increment) {
        // A row without a label spans both columns of the form, as the exact time check box does.
        if (row.first.isEmpty())
            steps->addRow(row.second);
        else
            steps->addRow(row.first, row.second);
    }
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(times);
    if (grouped) {
        auto* group = new QGroupBox(tr("Time increment"), page);
        group->setLayout(steps);
        layout->addWidget(group);
    } else {
        layout->addLayout(steps);
    }
    return page;
}

// Shows the page that belongs to mTimeFormat and puts the window's range and step into it. Pages
// of the other formats keep their initial values and are not read later.
void ExportAnimationDlg::FillPage(qint64 start, qint64 end, const TimeStep& step)
{
    switch (mTimeFormat) {
    case DateOnly:
        mWidgetStack->setCurrentIndex(0);
        // The range comes before the values, since an editor holds its value within its limits. It
        // also means that the user can shorten the window's time span but not extend it.
        for (QDateEdit* edit : { mStartDateEdit, mEndDateEdit })
            edit->setDateRange(TimeAPI::ConvertToDate(start), TimeAPI::ConvertToDate(end));
        mStartDateEdit->setDate(TimeAPI::ConvertToDate(start));
        mEndDateEdit->setDate(TimeAPI::ConvertToDate(end));
        mYearSpinBox->setValue(step.years);
        mMonthSpinBox->setValue(step.months);
        // The exact maximum first, so that a day count above a month's survives.
        mUseExactTime->setChecked(step.exact);
        // Under the calendar limit a step of 45 days would be cut to 31.
        if (step.exact)
            mDaySpinBox->setMaximum(kLargestDays);
        mDaySpinBox->setValue(step.days);
        break;
    case TimeOfDay:
        mWidgetStack->setCurrentIndex(1);
        for (QTimeEdit* edit : { mStartTimeEdit, mEndTimeEdit })
            edit->setTimeRange(TimeAPI::ConvertToTime(start), TimeAPI::ConvertToTime(end));
        mStartTimeEdit->setTime(TimeAPI::ConvertToTime(start));
        mEndTimeEdit->setTime(TimeAPI::ConvertToTime(end));
        mHourSpinBox->setValue(step.hours);
        mMinSpinBox->setValue(step.minutes);
        mSecSpinBox->setValue(step.seconds);
        break;
    case DateAndTime:
        mWidgetStack->setCurrentIndex(2);
        for (QDateTimeEdit* edit : { mStartDateTimeEdit, mEndDateTimeEdit })
            edit->setDateTimeRange(TimeAPI::ConvertToDateTime(start), TimeAPI::ConvertToDateTime(end));
        mStartDateTimeEdit->setDateTime(TimeAPI::ConvertToDateTime(start));
        mEndDateTimeEdit->setDateTime(TimeAPI::ConvertToDateTime(end));
        mDTYearSpinBox->setValue(step.years);
        mDTMonthSpinBox->setValue(step.months);
        mDTDaySpinBox->setValue(step.days);
        mDTHourSpinBox->setValue(step.hours);
        mDTMinSpinBox->setValue(step.minutes);
        mDTSecSpinBox->setValue(step.seconds);
        break;
    case PlainNumber:
        mWidgetStack->setCurrentIndex(3);
        // The full 64-bit limits are kept for PlainTime, because the spin boxes below may hold
        // them only in clamped form.
        mWindowStart = start;
        mWindowEnd = end;
        for (QSpinBox* box : { mUnitlessStartSpinBox, mUnitlessEndSpinBox })
            box->setRange(ToInt32(start), ToInt32(end));
        mUnitlessStartSpinBox->setValue(ToInt32(start));
        mUnitlessEndSpinBox->setValue(ToInt32(end));
        mUnitlessIncSpinBox->setValue(step.numericStep);
        break;
    default: VELT_FAIL("Invalid time format");
    }
}

// Offers the time stamp for the movie only. For BMP frames the check box is also cleared, so its
// checked state alone tells whether a stamp is wanted; going back to AVI does not check it again.
void ExportAnimationDlg::on_formatComboBox_activated(int index)
{
    const bool movie = index == 0;
    showTimeStampCheckBox->setEnabled(movie);
    locationLabel->setEnabled(movie);
    timeStampLocationCombo->setEnabled(movie);
    if (!movie)
        showTimeStampCheckBox->setChecked(false);
}

// Exact time expresses the step in days alone, so years and months are set to zero and locked
// while the day box opens up to INT_MAX. Unchecking it restores the calendar limit, which cuts a
// larger count, for example 45 to 31, and leaves years and months at zero.
void ExportAnimationDlg::on_mUseExactTime_clicked()
{
    if (mUseExactTime->isChecked()) {
        mYearSpinBox->setEnabled(false);
        mMonthSpinBox->setEnabled(false);
        mYearSpinBox->setValue(0);
        mMonthSpinBox->setValue(0);
        mDaySpinBox->setMaximum(kLargestDays);
        mDaySpinBox->setFocus();
    } else {
        mYearSpinBox->setEnabled(true);
        mMonthSpinBox->setEnabled(true);
        mDaySpinBox->setMaximum(kCalendarDays);
    }
}

void ExportAnimationDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/export/Export_Animation.htm", this);
}

// Turns a spin box value back into a 64-bit time. A value equal to the clamped form of a window
// limit stands for that limit: with a window end of 5000000000 the box shows 2147483647, and the
// result is 5000000000 again. Other values are returned as they are.
qint64 ExportAnimationDlg::PlainTime(int value, qint64 preferred, qint64 other) const
{
    // Both limits can clamp to the same number, so the order decides: ReadPage passes the window's
    // start first for the start time and its end first for the end time.
    if (value == ToInt32(preferred))
        return preferred;
    if (value == ToInt32(other))
        return other;
    return value;
}

// Reads the page FillPage selected into mStartTime, mEndTime and mTimeStep, and returns false when
// every step field on it is zero.
bool ExportAnimationDlg::ReadPage()
{
    // Starts from a default step, so units the page does not offer keep their defaults and nothing
    // is left from an earlier attempt to save.
    mTimeStep = TimeStep();
    // The step boxes have a minimum of 0, so the sum is zero only when each field is; 64 bits keep
    // large day and year counts from overflowing it.
    qint64 total = 0;
    auto take = [&total](qint32& field, const QSpinBox* box) {
        field = box->value();
        total += field;
    };
    switch (mTimeFormat) {
    case DateOnly:
        mStartTime = TimeAPI::ConvertFromDate(mStartDateEdit->date());
        mEndTime = TimeAPI::ConvertFromDate(mEndDateEdit->date());
        take(mTimeStep.years, mYearSpinBox);
        take(mTimeStep.months, mMonthSpinBox);
        take(mTimeStep.days, mDaySpinBox);
        mTimeStep.exact = mUseExactTime->isChecked();
        break;
    case TimeOfDay:
        mStartTime = TimeAPI::ConvertFromTime(mStartTimeEdit->time());
        mEndTime = TimeAPI::ConvertFromTime(mEndTimeEdit->time());
        take(mTimeStep.hours, mHourSpinBox);
        take(mTimeStep.minutes, mMinSpinBox);
        take(mTimeStep.seconds, mSecSpinBox);
        break;
    case DateAndTime: {
        const QDateTime start = mStartDateTimeEdit->dateTime();
        const QDateTime end = mEndDateTimeEdit->dateTime();
        mStartTime = TimeAPI::ConvertFromDateTime(start.date(), start.time());
        mEndTime = TimeAPI::ConvertFromDateTime(end.date(), end.time());
        take(mTimeStep.years, mDTYearSpinBox);
        take(mTimeStep.months, mDTMonthSpinBox);
        take(mTimeStep.days, mDTDaySpinBox);
        take(mTimeStep.hours, mDTHourSpinBox);
        take(mTimeStep.minutes, mDTMinSpinBox);
        take(mTimeStep.seconds, mDTSecSpinBox);
        break;
    }
    case PlainNumber:
        mStartTime = PlainTime(mUnitlessStartSpinBox->value(), mWindowStart, mWindowEnd);
        mEndTime = PlainTime(mUnitlessEndSpinBox->value(), mWindowEnd, mWindowStart);
        take(mTimeStep.numericStep, mUnitlessIncSpinBox);
        break;
    default: VELT_FAIL("Invalid time format");
    }
    return total != 0;
}

// Sets mOutputPath to a movie file or to a folder for the frames. When the user cancels, it
// returns false and leaves mOutputPath unchanged.
bool ExportAnimationDlg::ChooseOutput()
{
    if (formatComboBox->currentText() == QLatin1String("AVI")) {
        QString path =
            QFileDialog::getSaveFileName(this, tr("Choose a location to save the movie"),
                                         mStartDirectory + QStringLiteral("/animation.avi"), QStringLiteral("*.avi"));
        if (path.isEmpty())
            return false;
        // A name typed without the suffix gets it, so map becomes map.avi, while MAP.AVI stays as
        // it is because case is ignored.
        if (!path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive))
            path += QStringLiteral(".avi");
        mOutputPath = path;
        return true;
    }
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Choose a location to save the animation frames"),
                                                             mStartDirectory, QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    mOutputPath = folder;
    return true;
}

// Each early return leaves the dialog open with the entries intact, so the user can correct them
// or cancel.
void ExportAnimationDlg::accept()
{
    // Built ahead of the try block because both handlers use it.
    const QString failure = ErrorReporting::CommandFailureText(QStringLiteral("in the export animation dialog"));
    try {
        // The step is checked first, so the user is not asked for a location that a zero step
        // would make useless.
        if (!ReadPage()) {
            QMessageBox::warning(this, applicationName, tr("The total time increment can't be zero"), QMessageBox::Ok);
            return;
        }
        if (!ChooseOutput())
            return;
    } catch (const velt_error& error) {
        // This handler passes the error itself on to the dialog, while the one for other
        // exceptions shows just the failure text.
        ErrorReporting::ShowExceptionDialog(error, failure);
        return;
    } catch (const std::exception&) {
        ErrorReporting::ShowApplicationErrorBox(failure);
        return;
    }
    // Reached only after both steps succeeded, so an accepted dialog has its times, step and
    // output path filled in.
    QDialog::accept();
}
