// The file commands from the keyboard and where their file dialogs start: right after the welcome
// dialog Ctrl+O asks for a project and Ctrl+N makes a new one, Save As and Exit carry the desktop's
// own keys, and Save As of an untitled project starts in the user's folder, never among the
// program's own files.

#include "../importdialogs/DialogScript.h"

#include "ShellApplication.h"
#include "ShellFixture.h"
#include "base/ProcessValues.h"
#include "frames/MLogView.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class FileKeys : public ShellFixture
{
protected:
    // The program as a new user starts it: the welcome dialog closed with its Close button. The
    // main window takes the keyboard back by itself.
    void StartAfterWelcome()
    {
        script.On("WelcomeDlg", [this](QWidget* modal) {
            welcomed = true;
            DialogScript::Click(modal, "cancelButton");
        });
        Start({}, true);
        ASSERT_TRUE(QTest::qWaitFor([this] { return welcomed; }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    }

    // A window manager gives the keyboard back to the window a file dialog was opened over; the
    // offscreen platform does not.
    void BackFromFileDialog() { QApplication::setActiveWindow(controller.get()); }

    // The key pressed where the keyboard is.
    static void Press(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

    // A step that notes the file dialog's caption and folder and cancels it.
    DialogScript::Step Note(QString& caption, QString& folder)
    {
        return [&caption, &folder](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            caption = dialog->windowTitle();
            folder = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        };
    }

    DialogScript script;
    bool welcomed = false;
};

} // namespace

TEST_F(FileKeys, ControlOAndControlNWorkRightAfterTheWelcomeDialog)
{
    StartAfterWelcome();
    QString caption;
    QString folder;
    script.On("QFileDialog", Note(caption, folder));
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(caption, QStringLiteral("Choose a project file to open"));
    BackFromFileDialog();

    // The project is clean: a new one replaces it without a question, with a fresh log.
    const QString before = controller->GetLogView()->toPlainText();
    ASSERT_TRUE(before.contains(QStringLiteral("Welcome to Quorvanta"))) << before.toStdString();
    script.boxes.clear();
    Press(Qt::Key_N, Qt::ControlModifier);
    const QString after = controller->GetLogView()->toPlainText();
    EXPECT_FALSE(after.contains(QStringLiteral("Welcome to Quorvanta"))) << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("New project created on"))) << after.toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

// The keys the Parts give stay; Save As and Exit take the desktop's keys, and where the desktop has
// one, pressing it runs the command.
TEST_F(FileKeys, TheFileCommandsCarryTheDesktopsKeys)
{
    StartAfterWelcome();
    EXPECT_EQ(Action("New")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    EXPECT_EQ(Action("Open project")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(Action("Save")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_EQ(Action("Save as")->shortcuts(), QKeySequence::keyBindings(QKeySequence::SaveAs));
    EXPECT_EQ(Action("Exit")->shortcuts(), QKeySequence::keyBindings(QKeySequence::Quit));
    for (const char* text : { "New", "Open project", "Save", "Save as", "Exit" })
        EXPECT_EQ(Action(text)->shortcutContext(), Qt::WindowShortcut) << text;

    QString caption;
    QString folder;
    script.On("QFileDialog", Note(caption, folder));
    const QList<QKeySequence> saveAs = QKeySequence::keyBindings(QKeySequence::SaveAs);
    if (!saveAs.isEmpty()) {
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : controller.get(), saveAs.first());
        EXPECT_EQ(caption, QStringLiteral("Choose a location for the file"));
    }
}

// A first start keeps the tutorials as the last folder; the untitled project is not offered a place
// among the program's files but the home folder, and once the user has chosen a folder, that one.
TEST_F(FileKeys, SaveAsOfAnUntitledProjectStartsInTheUsersFolder)
{
    Start();
    const QString tutorials = QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/Tutorials")).absoluteFilePath();
    QDir().mkpath(tutorials);
    ProcessValues::lastFolder = tutorials;
    QString caption;
    QString folder;
    script.On("QFileDialog", Note(caption, folder));
    Action("Save as")->trigger();
    EXPECT_EQ(caption, QStringLiteral("Choose a location for the file"));
    EXPECT_EQ(folder, QFileInfo(QDir::homePath()).canonicalFilePath());

    QTemporaryDir chosen;
    ProcessValues::lastFolder = chosen.path();
    script.On("QFileDialog", Note(caption, folder));
    Action("Save as")->trigger();
    EXPECT_EQ(folder, QFileInfo(chosen.path()).canonicalFilePath());

    // A folder that has gone since is no place to start either.
    ProcessValues::lastFolder = chosen.path() + QStringLiteral("/gone");
    script.On("QFileDialog", Note(caption, folder));
    Action("Save as")->trigger();
    EXPECT_EQ(folder, QFileInfo(QDir::homePath()).canonicalFilePath());
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}
