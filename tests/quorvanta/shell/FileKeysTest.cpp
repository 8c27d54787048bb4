// The file commands from the keyboard and where their file dialogs start: right after the welcome
// dialog Ctrl+O asks for a project and Ctrl+N makes a new one, Save As and Exit carry the desktop's
// own keys, and Save As of an untitled project starts in the user's folder, never among the
// program's own files. The log takes the keyboard only to select and copy: the window's keys reach
// their commands while it has the focus.

#include "../importdialogs/DialogScript.h"

#include "ShellApplication.h"
#include "ShellFixture.h"
#include "base/ProcessValues.h"
#include "frames/MLogView.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>

#include <utility>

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

// New, Open and Save keep Ctrl+N, Ctrl+O and Ctrl+S; Save As and Exit take the desktop's keys, and
// where the desktop has one, pressing it runs the command.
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
        QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : controller.get(),
                           saveAs.first());
        EXPECT_EQ(caption, QStringLiteral("Choose a location for the file"));
    }
}

// A first start keeps the tutorials as the last folder; the untitled project is not offered a place
// among the program's files but the home folder, and once the user has chosen a folder, that one.
TEST_F(FileKeys, SaveAsOfAnUntitledProjectStartsInTheUsersFolder)
{
    Start();
    const QString tutorials =
        QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/Tutorials")).absoluteFilePath();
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

// The log is a record: clicked into and selected whole with Ctrl+A, it copies with Ctrl+C, and a
// typed key, Backspace, Enter, a paste, a cut, an undo and a drop leave every line as it was and the
// project unmodified; Ctrl+S with the keyboard still in the log saves the project, which opens again
// with the log it had.
TEST_F(FileKeys, TheLogIsSelectedAndCopiedButNeverTypedIntoAndCtrlSSavesFromIt)
{
    StartAfterWelcome();
    MLogView* log = controller->GetLogView();
    log->AppendText(QStringLiteral("<b>Univariate Moran's I</b><p><table border=\"1\"><tr><td><b>Time</b></td>"
                                   "<td><b>Moran's I</b></td></tr><tr><td>2001</td><td>0.48</td></tr></table>"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("record.qzp"));
    ASSERT_TRUE(controller->WriteProjectFile(path));
    controller->MarkProjectClean();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    // The open's progress dialog had the keyboard; the offscreen platform gives it back to no window.
    BackFromFileDialog();
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller.get()));
    const QString record = log->toPlainText();
    ASSERT_TRUE(record.contains(QStringLiteral("0.48"))) << record.toStdString();
    ASSERT_FALSE(controller->IsProjectDirty());

    QTest::mouseClick(log->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_EQ(QApplication::focusWidget(), log);
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log->textCursor().selectionStart(), 0);
    EXPECT_EQ(log->textCursor().selectionEnd(), log->document()->characterCount() - 1);
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), record);

    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClicks(log, QStringLiteral("xY"));
    const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
        { Qt::Key_Backspace, Qt::NoModifier }, { Qt::Key_Delete, Qt::NoModifier },
        { Qt::Key_Return, Qt::NoModifier },    { Qt::Key_V, Qt::ControlModifier },
        { Qt::Key_Insert, Qt::ShiftModifier }, { Qt::Key_X, Qt::ControlModifier },
        { Qt::Key_Z, Qt::ControlModifier },    { Qt::Key_Y, Qt::ControlModifier },
    };
    for (const auto& key : keys)
        Press(key.first, key.second);
    EXPECT_FALSE(log->acceptDrops());
    QMimeData dropped;
    dropped.setText(QStringLiteral("dropped"));
    QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(log->viewport(), &drop);
    EXPECT_EQ(log->toPlainText(), record);
    EXPECT_FALSE(controller->IsProjectDirty());

    // A line the program adds after the file was written; Ctrl+S from the log writes it.
    controller->AddToLog(QStringLiteral("Saved from the log."), true);
    controller->MarkProjectDirty();
    ASSERT_EQ(QApplication::focusWidget(), log);
    const QString saved = log->toPlainText();
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(controller->IsProjectDirty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString marker = QStringLiteral("Saved from the log.");
    QByteArray utf16;
    for (const QChar c : marker)
        utf16.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    EXPECT_TRUE(file.readAll().contains(utf16));

    controller->MarkProjectClean();
    Action("New")->trigger();
    ASSERT_TRUE(controller->OpenProjectFile(path));
    EXPECT_TRUE(log->toPlainText().startsWith(saved)) << log->toPlainText().toStdString();
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}
