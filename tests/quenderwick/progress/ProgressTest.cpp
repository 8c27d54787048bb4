// The progress service without a widget application, as a command-line host uses it.
#include "AssertionText.h"
#include "VELT_Progress.h"
#include "VELT_TestingMode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The progress service and the testing mode are static state shared by all tests. TearDown resets
// both, so a test that stops early cannot leave an open progress or testing mode to the next one.
class Progress : public ::testing::Test
{
protected:
    void TearDown() override
    {
        VELT_Progress::Close();
        VELT_TestingMode::Set(false);
    }
};

} // namespace

// With no subsection set, the base section runs from 0 to 100 and the shown value should equal p
// except where the double product falls just short of a whole number.
TEST_F(Progress, BaseSectionShowsThePercentTruncatedAfterTheDoubleProduct)
{
    VELT_Progress progress("Title", "Working", "Cancel");
    for (int p = 0; p < 100; ++p) {
        ASSERT_TRUE(VELT_Progress::UpdateProgress(p, nullptr));
        // Independent of the service: 100 * (p * 0.01) in doubles, truncated; 0.29 and 0.58 are
        // stored just below, so 29 and 58 show as 28 and 57 (checked with python3: int(100*(29*0.01)) == 28).
        const int expected = (p == 29) ? 28 : (p == 58) ? 57 : p;
        EXPECT_EQ(expected, VELT_Progress::ProgressValue()) << p;
    }
}

TEST_F(Progress, NestedSectionsMapThroughEveryLevel)
{
    VELT_Progress progress("Title", "Working", "Cancel");
    ASSERT_TRUE(VELT_Progress::UsingProgressBar());
    // This limits the outer section to its upper half; the push then opens an inner section that
    // starts again at 0 to 100 within that half.
    VELT_Progress::SetProgressBarSubSection(50, 100);
    VELT_Progress::PushProgressBarSection();
    VELT_Progress::UpdateProgress(50, "inner");
    // Inner (0, 100): 50; outer (50, 100): 50 * 0.5 + 50 = 75, worked by hand.
    EXPECT_EQ(75, VELT_Progress::ProgressValue());
    VELT_Progress::SetProgressBarSubSection(20, 50);
    // The next subsection begins where the last one ended, at 50, so only its upper end is given.
    VELT_Progress::SetNextProgressBarSubSection(80);
    VELT_Progress::UpdateProgress(0, nullptr);
    // Innermost is now (50, 80): 0 -> 50 -> outer 50 * 0.5 + 50 = 75.
    EXPECT_EQ(75, VELT_Progress::ProgressValue());
    VELT_Progress::UpdateProgress(100, nullptr);
    // 80 at the inner level, 30 * ... : 50 * 0.8 + 50 = 90.
    EXPECT_EQ(90, VELT_Progress::ProgressValue());
    EXPECT_TRUE(VELT_Progress::PopProgressBarSection());
    // The single push has already been popped, so this pop meets the base section, which cannot be
    // removed.
    EXPECT_EQ("Unmatched section pop", AssertionCondition([] { VELT_Progress::PopProgressBarSection(); }));
}

// A negative percent leaves the value at 40, and the call still returns true, meaning that work
// may go on.
TEST_F(Progress, NegativePercentChangesOnlyTheLabel)
{
    VELT_Progress progress("Title", "Working", "Cancel");
    VELT_Progress::UpdateProgress(40, nullptr);
    EXPECT_TRUE(VELT_Progress::UpdateProgress(-1, "label only"));
    EXPECT_EQ(40, VELT_Progress::ProgressValue());
}

TEST_F(Progress, MisuseRaisesTheConditionTexts)
{
    // No progress exists yet, so the order of the bounds is checked before the existence of the
    // bar.
    EXPECT_EQ("lower <= upper", AssertionCondition([] { VELT_Progress::SetProgressBarSubSection(60, 40); }));
    // The unary plus turns each lambda into a plain function pointer; without it they would have
    // different types and could not share one list.
    for (auto call :
         { +[] { VELT_Progress::SetProgressText("x"); }, +[] { VELT_Progress::UpdateProgress(1, nullptr); },
           +[] { VELT_Progress::SetProgressButtonText("Skip", true); },
           +[] { VELT_Progress::SetProgressBarSubSection(1, 2); },
           +[] { VELT_Progress::SetNextProgressBarSubSection(2); }, +[] { VELT_Progress::PushProgressBarSection(); },
           +[] { VELT_Progress::PopProgressBarSection(); }, +[] { VELT_Progress::ProgressBarCanceled(); } })
        EXPECT_EQ("Progress bar has not been created", AssertionCondition(call));
    // These two calls are allowed without a bar. CheckForCancel then returns true, so code that
    // polls it runs on when nobody shows progress.
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    EXPECT_TRUE(VELT_Progress::CheckForCancel(10, "ignored"));

    VELT_Progress progress("Title", "Working", "Cancel");
    EXPECT_EQ("Progress bar already exists", AssertionCondition([] { VELT_Progress second("a", "b", "c"); }));
    EXPECT_TRUE(VELT_Progress::UsingProgressBar()) << "the failed second scope must not close the first";
    EXPECT_EQ("lower <= upper", AssertionCondition([] { VELT_Progress::SetProgressBarSubSection(60, 40); }));
}

// An ordinary cancel is sticky: each later call returns false and asking about it does not clear
// it. Closing the progress ends it, so the next one starts clean. With the skip button, one
// request is used up by the first update that reports it, and the following update returns true.
TEST_F(Progress, CancelStaysUntilTheDialogClosesUnlessSkipping)
{
    {
        VELT_Progress progress("Title", "Working", "Cancel");
        VELT_Progress::RequestCancel();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(VELT_Progress::UpdateProgress(10 * i, nullptr));
        EXPECT_TRUE(VELT_Progress::ProgressBarCanceled());
        EXPECT_FALSE(VELT_Progress::CheckForCancel(0, nullptr));
        EXPECT_FALSE(VELT_Progress::SetProgressText("still cancelled"));
    }
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());

    VELT_Progress progress("Title", "Working", "Cancel");
    VELT_Progress::SetProgressButtonText("Skip", true);
    VELT_Progress::RequestCancel();
    EXPECT_FALSE(VELT_Progress::UpdateProgress(10, nullptr));
    EXPECT_TRUE(VELT_Progress::UpdateProgress(20, nullptr));
    EXPECT_FALSE(VELT_Progress::ProgressBarCanceled());
    VELT_Progress::SetProgressButtonText("Cancel", false);
}

// Close may be called before anything is open and twice in a row. The inner scope then ends with
// its progress already closed, and a new one can still be opened.
TEST_F(Progress, CloseIsHarmlessWhenNothingIsOpen)
{
    VELT_Progress::Close();
    {
        VELT_Progress progress("Title", "Working", "Cancel");
        VELT_Progress::Close();
        VELT_Progress::Close();
        EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    }
    VELT_Progress reopened("Title", "Again", "Cancel");
    EXPECT_TRUE(VELT_Progress::UsingProgressBar());
}

// Testing mode opens no bar, so two progress objects can exist together and calls that would
// otherwise raise an assertion just return. The reversed bounds 60 and 40 are accepted, and the
// second pop has no matching push.
TEST_F(Progress, TestingModeAnswersAtOnce)
{
    VELT_TestingMode::Set(true);
    VELT_Progress progress("Title", "Working", "Cancel");
    VELT_Progress second("Title", "Working", "Cancel");
    EXPECT_FALSE(VELT_Progress::UsingProgressBar());
    // False does not mean cancelled here: ProgressBarCanceled is false as well, and UpdateProgress
    // returns true.
    EXPECT_FALSE(VELT_Progress::SetProgressText("x"));
    EXPECT_TRUE(VELT_Progress::UpdateProgress(10, "x"));
    EXPECT_FALSE(VELT_Progress::ProgressBarCanceled());
    EXPECT_TRUE(VELT_Progress::CheckForCancel(0, nullptr));
    EXPECT_TRUE(VELT_Progress::SetProgressBarSubSection(60, 40));
    EXPECT_TRUE(VELT_Progress::PushProgressBarSection());
    EXPECT_TRUE(VELT_Progress::PopProgressBarSection());
    EXPECT_TRUE(VELT_Progress::PopProgressBarSection());
}
