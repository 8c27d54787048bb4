// A dialog that comes up without a parent while no window of the program is active (a message of
// work that ended while the user was in another program) belongs to the main window, the owner of
// last resort: offscreen as the owner the program picks, and on an X display under a window manager
// as the WM_TRANSIENT_FOR the window manager reads, with another program's window active
// (quorvanta.shell.openbox).

#include "../firsthour/WindowManagerChecks.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "base/DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QWindow>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

using namespace WindowManagerChecks;

class DialogOwnerLastResort : public ShellFixture
{
protected:
    void TearDown() override
    {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished(5000);
        }
        ShellFixture::TearDown();
    }

    QProcess other;
};

} // namespace

TEST_F(DialogOwnerLastResort, AParentlessDialogWithNoActiveWindowBelongsToTheMainWindow)
{
    Start();
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Finished"));
    EXPECT_EQ(DialogOwner::OwnerFor(&dialog, controller.get()), controller.get());
    // A main window that is not shown owns nothing.
    controller->hide();
    EXPECT_EQ(DialogOwner::OwnerFor(&dialog, controller.get()), nullptr);
}

TEST_F(DialogOwnerLastResort, WithAnotherProgramActiveAParentlessDialogIsTransientForTheMainWindow)
{
    if (!WindowManagerRuns())
        GTEST_SKIP() << "no window manager on this display";
    Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller.get(), 10000));
    // Another program's window, raised and given the focus by the window manager.
    const QString title = QStringLiteral("another program %1").arg(QCoreApplication::applicationPid());
    other.start(QStringLiteral("xmessage"), { QStringLiteral("-title"), title, QStringLiteral("another program") });
    ASSERT_TRUE(other.waitForStarted(10000));
    const QString found =
        WindowManagerChecks::Run(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--sync"),
                                                              QStringLiteral("--name"), title })
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    ASSERT_FALSE(found.isEmpty()) << "the other program's window did not come up";
    WindowManagerChecks::Run(QStringLiteral("xdotool"),
                             { QStringLiteral("windowactivate"), QStringLiteral("--sync"), found });
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == nullptr, 10000);
    ASSERT_EQ(QApplication::activeModalWidget(), nullptr);

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Finished"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 10000));
    ASSERT_TRUE(dialog.windowHandle());
    EXPECT_EQ(dialog.windowHandle()->transientParent(), controller->windowHandle());
    EXPECT_EQ(TransientFor(&dialog), controller->winId()) << OwnerFault(&dialog).toStdString();
    EXPECT_TRUE(OwnerFault(&dialog).isEmpty()) << OwnerFault(&dialog).toStdString();
    dialog.hide();
}
