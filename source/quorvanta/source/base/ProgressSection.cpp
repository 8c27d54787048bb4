/*
 * Pairs a push and a pop on the shared progress bar with an object's lifetime.
 */
#include "base/ProgressSection.h"

#include "VELT_Progress.h"

#include <QString>
#include <QtGlobal>

ProgressSection::ProgressSection() : mPushed(VELT_Progress::PushProgressBarSection()) {}

ProgressSection::~ProgressSection()
{
    if (mPushed)
        VELT_Progress::PopProgressBarSection();
}

void ProgressSection::Item(int i, int count)
{
    // Item 1 of 3 covers 33 to 66; count must not be zero.
    VELT_Progress::SetProgressBarSubSection(int(qint64(i) * 100 / count), int((qint64(i) * 100 + 100) / count));
}

bool ProgressSection::Text(const QString& text) { return VELT_Progress::SetProgressText(text.toUtf8().constData()); }
