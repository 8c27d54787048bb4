// The variogram model dialog's progress strip: nested uses and sections, the Stop button pressed as
// a user presses it, and the internal checks of unmatched calls. The worked example: the base
// section (0, 50) and a pushed section (20, 60) put 50 percent at 20 + 40 x 0.5 = 40 inside and
// 0 + 50 x 0.4 = 20 on the bar.

#include "AssertionText.h"
#include "ShellApplication.h"
#include "variogram/VariogramProgressStrip.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class ProgressStrip : public ::testing::Test
{
protected:
    ProgressStrip()
        : text(new QLabel(QStringLiteral("Progress:"), &window)), bar(new QProgressBar(&window)),
          stop(new QPushButton(QStringLiteral("Stop"), &window)), strip(text, bar, stop)
    {
        window.show();
    }

    QWidget window;
    QLabel* text;
    QProgressBar* bar;
    QPushButton* stop;
    VariogramProgressStrip strip;
};

} // namespace

TEST_F(ProgressStrip, SectionsMapThePercentage)
{
    strip.BeginProgress();
    strip.SetProgressSection(0, 50);
    strip.PushProgressSection();
    strip.SetProgressSection(20, 60);
    EXPECT_TRUE(strip.UpdateProgress(50, "Fitting..."));
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(text->text(), QStringLiteral("Fitting..."));
    // Above 100 counts as 100: 20 + 40 = 60 inside, 30 on the bar.
    EXPECT_TRUE(strip.UpdateProgress(150));
    EXPECT_EQ(bar->value(), 30);
    strip.PopProgressSection();
    EXPECT_TRUE(strip.UpdateProgress(50));
    EXPECT_EQ(bar->value(), 25);
    strip.EndProgress();
    // The base section covers the whole bar again.
    strip.BeginProgress();
    EXPECT_TRUE(strip.UpdateProgress(70));
    EXPECT_EQ(bar->value(), 70);
    strip.EndProgress();
}

TEST_F(ProgressStrip, NestedUsesSwitchBusyOnceAndStopHoldsToTheEnd)
{
    QSignalSpy busy(&strip, &VariogramProgressStrip::Busy);
    QSignalSpy idle(&strip, &VariogramProgressStrip::Idle);
    QSignalSpy finished(&strip, &VariogramProgressStrip::ProgressBarFinished);
    EXPECT_FALSE(stop->isEnabled());
    strip.BeginProgress();
    strip.BeginProgress();
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(bar->isEnabled());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(strip.UpdateProgress(10, "Inner"));
    strip.EndProgress();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(strip.UpdateProgress(20));
    strip.EndProgress();
    EXPECT_EQ(busy.count(), 1);
    EXPECT_EQ(idle.count(), 1);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(text->text(), QStringLiteral("Progress:"));
    EXPECT_EQ(bar->value(), 0);
    strip.BeginProgress();
    EXPECT_TRUE(strip.UpdateProgress(20));
    strip.EndProgress();
}

TEST_F(ProgressStrip, UnmatchedCallsAreInternalErrors)
{
    // Each on a strip of its own: an unmatched end leaves the count below 0.
    const struct
    {
        const char* name;
        std::function<void(VariogramProgressStrip&)> call;
        const char* condition;
    } cases[] = {
        { "end without begin", [](VariogramProgressStrip& s) { s.EndProgress(); }, "mProgressBarUsage>=0" },
        { "update outside a use", [](VariogramProgressStrip& s) { s.UpdateProgress(5); }, "mProgressBarUsage" },
        { "pop of the base section", [](VariogramProgressStrip& s) { s.PopProgressSection(); }, "Unmatched section pop" },
        { "a second pop", [](VariogramProgressStrip& s) { s.PushProgressSection(); s.PopProgressSection(); s.PopProgressSection(); },
          "Unmatched section pop" },
    };
    for (const auto& c : cases) {
        VariogramProgressStrip own(text, bar, stop);
        EXPECT_EQ(AssertionCondition([&] { c.call(own); }), c.condition) << c.name;
    }
}
