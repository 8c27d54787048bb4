/*
 * Lets nested computations share one text, bar and Stop button by counting uses. Work calls
 * BeginProgress, reports through UpdateProgress, whose result tells it whether to go on, and calls
 * EndProgress once for each begin. Inner stages bracket their reports with PushProgressSection and
 * PopProgressSection.
 */
#include "variogram/VariogramProgressStrip.h"

#include "velt_error.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const char* const idleText = "Progress:";

} // namespace

VariogramProgressStrip::VariogramProgressStrip(QLabel* text, QProgressBar* bar, QPushButton* stop, QObject* parent)
    : QObject(parent), mText(text), mBar(bar), mStop(stop)
{
    mBar->setRange(0, 100);
    connect(mStop, &QPushButton::clicked, this, &VariogramProgressStrip::RequestCancel);
    EnableStrip(false);
}

void VariogramProgressStrip::EnableStrip(bool enabled)
{
    mStop->setEnabled(enabled);
    mText->setEnabled(enabled);
    mBar->setEnabled(enabled);
}

void VariogramProgressStrip::BeginProgress()
{
    if (++mProgressBarUsage != 1)
        return;
    EnableStrip(true);
    emit Busy();
    // The disabled controls show at once.
    QCoreApplication::processEvents();
}

void VariogramProgressStrip::EndProgress()
{
    --mProgressBarUsage;
    // clang-format off
    VELT_ASSERT(mProgressBarUsage>=0);
    // clang-format on
    if (mProgressBarUsage > 0)
        return;
    // The usage count is already 0 here. Slots connected directly to Idle can still read a
    // requested cancel, while those of ProgressBarFinished find the flag cleared and the bar at 0.
    EnableStrip(false);
    emit Idle();
    mBar->setValue(0);
    mText->setText(tr(idleText));
    mCancelRequested = false;
    mProgressSections.first() = { 0, 100 };
    emit ProgressBarFinished();
}

bool VariogramProgressStrip::UpdateProgress(int percent, const char* text)
{
    VELT_ASSERT(mProgressBarUsage);
    if (text)
        mText->setText(QString::fromUtf8(text));
    int p = percent > 100 ? 100 : percent;
    // Maps from the innermost section outwards, truncating at each step: 50 in { 0, 50 } inside {
    // 20, 60 } becomes 25, then 30.
    for (const QPair<int, int>& section : mProgressSections)
        p = int(section.first + (section.second - section.first) * p * 0.01);
    mBar->setValue(p);
    // Delivers a waiting click on Stop, so the result below already reflects it.
    QCoreApplication::processEvents();
    return !mCancelRequested;
}

void VariogramProgressStrip::SetProgressText(const char* text) { mText->setText(QString::fromUtf8(text)); }

void VariogramProgressStrip::PushProgressSection() { mProgressSections.prepend({ 0, 100 }); }

void VariogramProgressStrip::SetProgressSection(int low, int high) { mProgressSections.first() = { low, high }; }

void VariogramProgressStrip::PopProgressSection()
{
    VELT_ASSERT_MSG(mProgressSections.size() > 1, "Unmatched section pop");
    mProgressSections.removeFirst();
}
