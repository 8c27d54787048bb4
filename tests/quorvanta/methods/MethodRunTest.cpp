// Running a method through the host: every kind of failure trapped with its text, the separator
// after every run, and nothing at all for an id that is not registered.

#include "ModalAnswerer.h"
#include "RecordingController.h"
#include "ShellApplication.h"
#include "TestPaths.h"
#include "methods/MethodsInterface.h"

#include <QLabel>
#include <QMessageBox>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// 80 dashes and a line break, the entry that closes each run in the log.
const QString separator = QString(80, QLatin1Char('-')) + QLatin1Char('\n');

// What is noted of a dialog before it is closed. The class name tells the exception dialog from a
// message box; the texts hold the box's own text and those of its labels, because the exception
// dialog is not a QMessageBox and has only labels to read.
struct Seen
{
    QString className;
    QString title;
    QStringList texts;
};

} // namespace

TEST(MethodRun, EveryFailureIsTrappedWithItsTextAndTheRunIsFramed)
{
    struct Case
    {
        const char* how;
        const char* dialog; // class of the one dialog shown, empty for none
        const char* text;   // the log entry before the separator, empty for none
    };
    const Case cases[] = {
        { "success", "", "" },
        { "velt_error", "VELTExceptionDlg", "<b>Method error:</b> Failing method terminated unexpectedly" },
        { "bad_alloc", "QMessageBox",
          "There is insufficient memory to run Failing method (block store full).  We apologize for any inconvenience." },
        { "bad_alloc without text", "QMessageBox",
          "There is insufficient memory to run Failing method.  We apologize for any inconvenience." },
        { "C string", "QMessageBox",
          "<b>Method error:</b> Failing method encountered an illegal internal condition and was terminated (matrix is "
          "singular).  We apologize for any inconvenience." },
        { "int", "QMessageBox",
          "<b>Method error:</b> Failing method encountered an illegal internal condition and was terminated.  We "
          "apologize for any inconvenience." },
    };
    RecordingController controller;
    MethodsInterface host(&controller);
    {
        // Scanning the test plug-ins raises a warning box about an id clash, which has to be
        // closed. The inner block ends this answerer before the runs, so that it does not compete
        // with the one that records their dialogs.
        ModalAnswerer clash([](QWidget* modal) { modal->close(); });
        host.ScanPlugins(TestPaths::TestPluginFolder());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // On the first pass this also drops what the scan has logged.
        controller.log.clear();
        QList<Seen> seen;
        ModalAnswerer answerer([&seen](QWidget* modal) {
            Seen s { QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), {} };
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                s.texts.append(box->text());
            for (const QLabel* label : modal->findChildren<QLabel*>())
                s.texts.append(label->text());
            seen.append(s);
            modal->close();
        });
        MethodParameter how;
        how.kind = MethodParameter::Text;
        // Method 651 is told by this one text how to end.
        how.text = QString::fromLatin1(c.how);
        MethodReport report;
        const bool succeeded = QLatin1String(c.how) == QLatin1String("success");
        // Only "success" gives true. For the others the host catches what is thrown and returns
        // false, so no exception reaches the caller.
        EXPECT_EQ(host.ExecuteMethod(651, { how }, &report), succeeded);

        QStringList expectedLog;
        if (*c.text)
            expectedLog.append(QString::fromLatin1(c.text));
        // The separator follows a failed run as well as a successful one, and for success it is
        // the only entry.
        expectedLog.append(separator);
        EXPECT_EQ(controller.log, expectedLog);
        ASSERT_EQ(seen.size(), *c.dialog ? 1 : 0);
        // No dialog was expected, so there is no first element to look at.
        if (!*c.dialog)
            continue;
        EXPECT_EQ(seen[0].className, QString::fromLatin1(c.dialog));
        if (seen[0].className == QLatin1String("QMessageBox")) {
            EXPECT_EQ(seen[0].title, QStringLiteral("Method error"));
            // The message box repeats the log entry word for word. The exception dialog differs:
            // the log says "terminated unexpectedly", while its label has the longer sentence
            // checked in the other branch.
            EXPECT_TRUE(seen[0].texts.contains(QString::fromLatin1(c.text)));
        } else {
            EXPECT_TRUE(
                seen[0].texts.contains(QStringLiteral("Failing method encountered an illegal internal condition "
                                                      "and was terminated.  We apologize for any inconvenience.")))
                << qPrintable(seen[0].texts.join('|'));
        }
    }
}

TEST(MethodRun, AnUnregisteredIdGivesFalseAndNoLog)
{
    RecordingController controller;
    MethodsInterface host(&controller);
    // This subfolder brings in no method with id 651, so the call below meets an unknown id.
    host.ScanPlugins(TestPaths::TestPluginFolder(QStringLiteral("none")));
    MethodReport report;
    EXPECT_FALSE(host.ExecuteMethod(651, {}, &report));
    // Not even the separator is written, since no run took place.
    EXPECT_TRUE(controller.log.isEmpty());
}

TEST(MethodRun, TheMethodReceivesTheValuesAndItsResultIsTheResult)
{
    RecordingController controller;
    MethodsInterface host(&controller);
    ModalAnswerer answerer([](QWidget* modal) { modal->close(); });
    host.ScanPlugins(TestPaths::TestPluginFolder());
    // The scan has logged its own messages; they must go before the log is compared as a whole.
    controller.log.clear();
    MethodParameter size;
    size.kind = MethodParameter::Integer;
    // Method 650 answers false for 0 and true for 9, which shows that the value arrives and that
    // the method's own result is handed back.
    size.integer = 0;
    MethodReport report;
    EXPECT_FALSE(host.ExecuteMethod(650, { size }, &report));
    size.integer = 9;
    EXPECT_TRUE(host.ExecuteMethod(650, { size }, &report));
    // One separator for each of the two runs. A method that merely returns false is not logged as
    // an error.
    EXPECT_EQ(controller.log, (QStringList { separator, separator }));
}
