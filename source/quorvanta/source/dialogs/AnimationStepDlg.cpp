/*
 * Lets the user enter a time step on one of four pages and hands it back only when it isn't zero.
 * The constructor builds all the pages, shows the one for the time format and has LoadStep fill it
 * from mStep; accept then reads back just the fields of the visible page. The format's value
 * serves as the page index, so the pages must be added in the order of the TimeFormat values.
 */
#include "dialogs/AnimationStepDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>

namespace {
// Limits of the date page's day field. A calendar step adds its days to years and months, so 31 is
// enough; an exact step is a count of days alone and may be far larger, for example 400.
constexpr int largestDays = INT_MAX;
constexpr int calendarDays = 31;
}

AnimationStepDlg::AnimationStepDlg(TimeFormat format, const TimeStep& step, QWidget* parent)
    : QDialog(parent), mFormat(format), mStep(step), mWidgetStack(new QStackedWidget(this)),
      mUseExactTime(new QCheckBox(tr("Use exact time"), this))
{
    setWindowTitle(tr("Time increment"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(403, 170);
    mWidgetStack->setObjectName(QStringLiteral("mWidgetStack"));
    mUseExactTime->setObjectName(QStringLiteral("mUseExactTime"));
    // The maxima stop just short of the next larger unit: 12 months are entered as one year, 60
    // seconds as one minute. The default minimum of 0 keeps negative values out, which the zero
    // test in accept relies on.
    mYearSpinBox = SpinBox("mYearSpinBox", 1000);
    mMonthSpinBox = SpinBox("mMonthSpinBox", 11);
    mDaySpinBox = SpinBox("mDaySpinBox", calendarDays);
    mHourSpinBox = SpinBox("mHourSpinBox", 23);
    mMinSpinBox = SpinBox("mMinSpinBox", 59);
    mSecSpinBox = SpinBox("mSecSpinBox", 59);
    mDTYearSpinBox = SpinBox("mDTYearSpinBox", 1000);
    mDTMonthSpinBox = SpinBox("mDTMonthSpinBox", 11);
    mDTDaySpinBox = SpinBox("mDTDaySpinBox", calendarDays);
    mDTHourSpinBox = SpinBox("mDTHourSpinBox", 23);
    mDTMinSpinBox = SpinBox("mDTMinSpinBox", 59);
    mDTSecSpinBox = SpinBox("mDTSecSpinBox", 59);
    mUnitlessSpinBox = SpinBox("mUnitlessSpinBox", INT_MAX, 1);

    QWidget* datePage = Page({ { tr("Years:"), mYearSpinBox },
                               { tr("Months:"), mMonthSpinBox },
                               { tr("Days:"), mDaySpinBox },
                               { QString(), mUseExactTime } });
    mWidgetStack->addWidget(datePage);
    mWidgetStack->addWidget(
        Page({ { tr("Hours:"), mHourSpinBox }, { tr("Minutes:"), mMinSpinBox }, { tr("Secs:"), mSecSpinBox } }));
    mWidgetStack->addWidget(Page({ { tr("Years:"), mDTYearSpinBox },
                                   { tr("Months:"), mDTMonthSpinBox },
                                   { tr("Days:"), mDTDaySpinBox },
                                   { tr("Hours:"), mDTHourSpinBox },
                                   { tr("Minutes:"), mDTMinSpinBox },
                                   { tr("Secs:"), mDTSecSpinBox } }));
    mWidgetStack->addWidget(Page({ { tr("Time units:"), mUnitlessSpinBox } }));

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &AnimationStepDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &AnimationStepDlg::reject);
    // Connected to clicked and not to toggled, so the setChecked call in LoadStep doesn't run the
    // slot; LoadStep sets the limits and the enabled state itself.
    connect(mUseExactTime, &QCheckBox::clicked, this, &AnimationStepDlg::on_mUseExactTime_clicked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mWidgetStack);
    layout->addLayout(buttons);

    // A format outside the four shows the plain-number page, whose step can never be zero.
    mWidgetStack->setCurrentIndex(format >= DateOnly && format <= PlainNumber ? int(format) : int(PlainNumber));
    LoadStep();
}

// The step must not be null: it is read before the dialog opens. It is written only after OK, so
// cancelling or closing the dialog leaves it as it was.
bool AnimationStepDlg::EditStep(TimeFormat format, TimeStep* step)
{
    AnimationStepDlg dialog(format, *step);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *step = dialog.Step();
    return true;
}

QSpinBox* AnimationStepDlg::SpinBox(const char* name, int maximum, int minimum)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
}

// Moves each field from the dialog, its first parent, to the new page, so that it shows and hides
// with that page. A row without a label spans both columns, as the check box does.
QWidget* AnimationStepDlg::Page(const QList<QPair<QString, QWidget*>>& rows)
{
    auto* page = new QWidget(mWidgetStack);
    auto* form = new QFormLayout(page);
    for (const auto& row : rows) {
        row.second->setParent(page);
        if (row.first.isEmpty())
            form->addRow(row.second);
        else
            form->addRow(row.first, row.second);
    }
    return page;
}

void AnimationStepDlg::LoadStep()
{
    switch (mWidgetStack->currentIndex()) {
    case DateOnly:
        mUseExactTime->setChecked(mStep.exact);
        if (mStep.exact) {
            // The maximum has to rise before the value is set, because a spin box clamps to its
            // range: an exact step of 400 days would otherwise show as 31.
            mDaySpinBox->setMaximum(largestDays);
            mYearSpinBox->setEnabled(false);
            mMonthSpinBox->setEnabled(false);
            mStep.years = 0;
            mStep.months = 0;
        }
        mYearSpinBox->setValue(mStep.years);
        mMonthSpinBox->setValue(mStep.months);
        mDaySpinBox->setValue(mStep.days);
        break;
    case TimeOfDay:
        mHourSpinBox->setValue(mStep.hours);
        mMinSpinBox->setValue(mStep.minutes);
        mSecSpinBox->setValue(mStep.seconds);
        break;
    case DateAndTime:
        mDTYearSpinBox->setValue(mStep.years);
        mDTMonthSpinBox->setValue(mStep.months);
        mDTDaySpinBox->setValue(mStep.days);
        mDTHourSpinBox->setValue(mStep.hours);
        mDTMinSpinBox->setValue(mStep.minutes);
        mDTSecSpinBox->setValue(mStep.seconds);
        break;
    default: mUnitlessSpinBox->setValue(mStep.numericStep); break;
    }
}

void AnimationStepDlg::on_mUseExactTime_clicked()
{
    const bool exact = mUseExactTime->isChecked();
    mYearSpinBox->setEnabled(!exact);
    mMonthSpinBox->setEnabled(!exact);
    // accept also reads disabled fields, so years and months are cleared here to keep them out of
    // an exact step.
    if (exact) {
        mYearSpinBox->setValue(0);
        mMonthSpinBox->setValue(0);
        mDaySpinBox->setFocus();
    }
    // Back at calendar days the lower maximum cuts a larger entry: 400 becomes 31.
    mDaySpinBox->setMaximum(exact ? largestDays : calendarDays);
}

void AnimationStepDlg::accept()
{
    // Starts from a fresh step, so the fields that the visible page lacks keep their TimeStep
    // defaults.
    TimeStep step;
    step.exact = mUseExactTime->isChecked() && mWidgetStack->currentIndex() == DateOnly;
    // The sum of the fields in 64 bits: the exact day count alone may reach the int limit.
    qint64 total = 0;
    // Stores one field and counts it in the total. As no field is negative, the total is 0 only
    // when each field is: 0 years, 1 month and 0 days give 1 and pass.
    auto copy = [&total](qint32& field, const QSpinBox* box) {
        field = box->value();
        total += field;
    };
    switch (mWidgetStack->currentIndex()) {
    case DateOnly:
        copy(step.years, mYearSpinBox);
        copy(step.months, mMonthSpinBox);
        copy(step.days, mDaySpinBox);
        break;
    case TimeOfDay:
        copy(step.hours, mHourSpinBox);
        copy(step.minutes, mMinSpinBox);
        copy(step.seconds, mSecSpinBox);
        break;
    case DateAndTime:
        copy(step.years, mDTYearSpinBox);
        copy(step.months, mDTMonthSpinBox);
        copy(step.days, mDTDaySpinBox);
        copy(step.hours, mDTHourSpinBox);
        copy(step.minutes, mDTMinSpinBox);
        copy(step.seconds, mDTSecSpinBox);
        break;
    default: copy(step.numericStep, mUnitlessSpinBox); break;
    }
    if (total == 0) {
        QMessageBox::warning(this, QString(), tr("The total time increment can't be zero"), QMessageBox::Ok);
        // Leaves without calling QDialog::accept, so the dialog stays open with its entries and
        // mStep is unchanged.
        return;
    }
    mStep = step;
    QDialog::accept();
}
