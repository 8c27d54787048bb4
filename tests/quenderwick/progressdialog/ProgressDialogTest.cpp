// The progress service with its window, as the program shows it.
#include "AssertionText.h"
#include "VELT_Progress.h"
#include "WidgetApplication.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <gtest/gtest.h>

// Font configuration keeps a cache for the life of the process that it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it from a
// namespace-scope initializer puts it in place before the tests run, and its SetUp comes before
// the first of them.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new WidgetApplication);

} // namespace

TEST(ProgressDialog, OpensOneModalWindowAndDeletesItOnClose)
{
    // Declared outside the inner block so that it outlives progress. QPointer turns null when its
    // object is destroyed, which lets the last check run without touching a dangling pointer.
    QPointer<QProgressDialog> dialog;
    {
        VELT_Progress progress("Reading", "Reading the project", "Cancel");
        dialog = VELT_Progress::Dialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(QStringLiteral("ProgressBar"), dialog->objectName());
        EXPECT_EQ(QStringLiteral("Reading"), dialog->windowTitle());
        EXPECT_EQ(QStringLiteral("Reading the project"), dialog->labelText());
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(500, dialog->minimumDuration());
        EXPECT_EQ(0, dialog->minimum());
        EXPECT_EQ(100, dialog->maximum());
        EXPECT_EQ(nullptr, dialog->parentWidget());

        // The pushed section maps its own 0 to 100 onto the 50 to 100 of the bar, so an update to
        // 50 shows as 50 + 50 * 50 / 100 = 75.
        VELT_Progress::SetProgressBarSubSection(50, 100);
        VELT_Progress::PushProgressBarSection();
        EXPECT_TRUE(VELT_Progress::UpdateProgress(50, "half of the second half"));
        EXPECT_EQ(75, dialog->value());
        EXPECT_EQ(QStringLiteral("half of the second half"), dialog->labelText());
        EXPECT_TRUE(VELT_Progress::SetProgressText(nullptr));
        EXPECT_TRUE(dialog->labelText().isEmpty());
    }
    EXPECT_TRUE(dialog.isNull());
}

TEST(ProgressDialog, TheButtonCancelsOrSkipsOneStep)
{
    VELT_Progress progress("Import", "Importing", "Cancel");
    QProgressDialog* dialog = VELT_Progress::Dialog();
    ASSERT_NE(nullptr, dialog);

    VELT_Progress::SetProgressButtonText("Skip", true);
    EXPECT_FALSE(dialog->autoClose());
    dialog->cancel();
    // In skip mode one press is reported by a single update. The call for 30 returns false and
    // uses the press up, so the one for 40 returns true again.
    EXPECT_FALSE(VELT_Progress::UpdateProgress(30, nullptr));
    EXPECT_TRUE(VELT_Progress::UpdateProgress(40, nullptr));

    VELT_Progress::SetProgressButtonText("Cancel", false);
    EXPECT_TRUE(dialog->autoClose());
    dialog->cancel();
    // With the flag false the cancel sticks: later updates keep returning false.
    EXPECT_FALSE(VELT_Progress::UpdateProgress(50, nullptr));
    EXPECT_FALSE(VELT_Progress::UpdateProgress(60, nullptr));
    EXPECT_TRUE(VELT_Progress::ProgressBarCanceled());
}
