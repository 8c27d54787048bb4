// How a failing command reaches the user: a failed internal check in the application-error
// dialog, any other exception in a critical box, both with the command's task phrase.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "base/ErrorReporting.h"
#include "velt_error.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <stdexcept>

namespace {

// Sends failing commands through ErrorReporting::RunCommand and examines the modal windows that
// come up. A ModalAnswerer callback records each window and closes it, which lets the modal call
// end and RunCommand return; the expectations then read the recorded values. The last test swaps
// the exceptionDialog hook, which belongs to the whole process, so the order of saving, replacing
// and restoring it matters to the other tests.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

struct SeenDialog
{
    QString className;
    QString title;
    QStringList texts;
};

// Copies the texts out as plain strings, so they can still be compared after the dialog has
// closed. findChildren searches at every depth, so labels and text fields inside nested layouts or
// frames are found as well.
SeenDialog Describe(QWidget* modal)
{
    SeenDialog seen { QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {} };
    for (const QLabel* label : modal->findChildren<QLabel*>())
        seen.texts.append(label->text());
    for (const QPlainTextEdit* edit : modal->findChildren<QPlainTextEdit*>())
        seen.texts.append(edit->toPlainText());
    return seen;
}

} // namespace

TEST(ErrorReporting, AFailedCheckInACommandShowsTheErrorDialogWithTheTaskPhrase)
{
    QList<SeenDialog> seen;
    ModalAnswerer answerer([&seen](QWidget* modal) {
        seen.append(Describe(modal));
        static_cast<QDialog*>(modal)->reject();
    });
    int line = 0;
    const bool done = ErrorReporting::RunCommand(QStringLiteral("opening the project"), [&line] {
        // Holds the number of the next source line, where the check stands, so the two statements
        // must stay adjacent. The value is positive, which is also what makes the check fail.
        line = __LINE__ + 1;
        VELT_ASSERT(line < 0);
    });
    EXPECT_FALSE(done);
    // An ASSERT, because seen[0] below needs an entry to exist.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].className, QStringLiteral("VELTExceptionDlg"));
    const QString texts = seen[0].texts.join(QLatin1Char('\n'));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Quorvanta encountered an illegal internal condition opening the project.  "
                                      "We apologize for any inconvenience.")))
        << qPrintable(texts);
    // The message quotes the checked expression as written, so renaming the variable changes the
    // expected text too.
    EXPECT_TRUE(
        texts.contains(QStringLiteral("\"line < 0\"\n(tests/quorvanta/shell/ErrorReportingTest.cpp, line %1)\n\n"
                                      "Call stack:\n")
                           .arg(line)))
        << qPrintable(texts);
}

TEST(ErrorReporting, AnyOtherExceptionShowsTheApplicationErrorBox)
{
    QList<SeenDialog> seen;
    ModalAnswerer answerer([&seen](QWidget* modal) {
        seen.append(Describe(modal));
        modal->close();
    });
    EXPECT_FALSE(ErrorReporting::RunCommand(QStringLiteral("saving the project"),
                                            [] { throw std::runtime_error("disk full"); }));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(seen[0].title, QStringLiteral("Application error"));
    EXPECT_TRUE(seen[0].texts.contains(QStringLiteral(
        "Quorvanta encountered an illegal internal condition saving the project.  We apologize for any inconvenience.")));
    // A command that throws nothing returns true and adds no window: the count stays at 1 from the
    // failure before.
    EXPECT_TRUE(ErrorReporting::RunCommand(QStringLiteral("doing nothing"), [] {}));
    EXPECT_EQ(seen.size(), 1);
}

TEST(ErrorReporting, TheErrorDialogGoesThroughItsHookSoThatARunWithoutAUserDoesNotWait)
{
    QStringList shown;
    int modals = 0;
    ModalAnswerer answerer([&modals](QWidget* modal) {
        ++modals;
        modal->close();
    });
    const ErrorReporting::ExceptionDialog own = ErrorReporting::exceptionDialog;
    ErrorReporting::exceptionDialog = [&shown](const QString& message, const QString& error, const QString& details) {
        shown << message << error << details;
    };
    const bool done = ErrorReporting::RunCommand(QStringLiteral("opening the project"), [] { VELT_ASSERT(1 < 0); });
    // Restored before the first expectation: an ASSERT that fails leaves the test at once, and the
    // hook would keep a reference to the dead list.
    ErrorReporting::exceptionDialog = own;
    // Lets a window that was only queued appear before the count is compared with 0.
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
    EXPECT_EQ(modals, 0);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QStringLiteral("Quorvanta encountered an illegal internal condition opening the project.  We "
                                       "apologize for any inconvenience."));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("\"1 < 0\"\n(tests/quorvanta/shell/ErrorReportingTest.cpp, line ")))
        << qPrintable(shown[1]);
    // The details repeat the error text and then list the call stack, which varies, so only the
    // beginning is compared.
    EXPECT_TRUE(shown[2].startsWith(shown[1] + QStringLiteral("\n\nCall stack:\n"))) << qPrintable(shown[2]);
}
