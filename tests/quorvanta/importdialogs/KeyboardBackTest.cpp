// The main window has the keyboard back once File > Import > Geography/data file is done, so that
// Alt+F drops its File menu and Ctrl+O opens a project at once: after the import dialog closed with
// Enter, and after the import's warning of objects it could not import, closed with Return, the
// keypad's Enter, Escape or a click on its OK button. Keys and clicks go through the X server under
// openbox (quorvanta.importdialogs.openbox), where the box, the import's progress dialog and the
// import dialog close one right after the other, faster than a window manager answers; the
// offscreen platform hands no keyboard back and skips it. A dialog, still up when a warning over
// it closes, has the keyboard back too, on an X display also without a window manager
// (quorvanta.importdialogs.xcb), where only the program hands it back.

#include "../firsthour/WindowManagerChecks.h"
#include "ImportDialogFixture.h"
#include "UserKeys.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <shapefil.h>

#include <optional>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// How the user closes the import's warning; no box comes up, for columbus, when `answer` is empty.
struct Closing
{
    const char* name;
    const char* answer; // xdotool's key names, or "click" for a click on the box's OK button
};

const Closing closings[] = {
    { "TheImportDialogClosedWithEnter", nullptr },         { "TheWarningClosedWithReturn", "Return" },
    { "TheWarningClosedWithTheKeypadsEnter", "KP_Enter" }, { "TheWarningClosedWithEscape", "Escape" },
    { "TheWarningClosedWithItsButton", "click" },
};

// Keys pressed as the keyboard sends them, into the window that has the keyboard.
void PressKeys(const char* keys) { WindowManagerChecks::Run(QStringLiteral("xdotool"), { "key", keys }); }

// The title of the X window that has the keyboard, as the window manager names it.
std::string KeyboardWindow()
{
    return WindowManagerChecks::Run(QStringLiteral("xdotool"), { "getwindowfocus", "getwindowname" })
        .trimmed()
        .toStdString();
}

// Fails the test and closes the window with `close` if it is still shown after 20 seconds. Nothing
// waits for it meanwhile: the key or click that closes it runs in the window's own event loop,
// and the windows under it close right after, as they do for a user.
void ExpectClosedSoon(QWidget* window, const char* what, const std::function<void()>& close)
{
    QTimer::singleShot(20000, window, [window, what, close] {
        if (!window->isVisible())
            return;
        ADD_FAILURE() << what;
        close();
    });
}

bool HoldsKeyboard(const QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 20000);
}

// The window manager a moment behind the program, as a user's is beside a program that closes its
// windows one right after the other: from the moment a window of the class that had the keyboard
// closes, the window manager is stopped until Resume, and then takes up what it missed in its
// order. Without the window manager's process id (QV_WINDOW_MANAGER_PID) it is never held.
class WindowManagerBehind : public QObject
{
public:
    explicit WindowManagerBehind(const char* className) : mClassName(className) { qApp->installEventFilter(this); }
    ~WindowManagerBehind() override { qApp->removeEventFilter(this); }

    void Resume() { mHeld.reset(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A progress dialog closes as it is destroyed, when it is no longer one; it is known by its
        // address then.
        if (event->type() == QEvent::WindowActivate && watched->inherits(mClassName))
            mHadKeyboard.insert(watched);
        if (event->type() == QEvent::Hide && mHadKeyboard.remove(watched) && !mHeld)
            mHeld.emplace();
        return false;
    }

private:
    const char* const mClassName;
    QSet<const QObject*> mHadKeyboard;
    std::optional<WindowManagerChecks::HeldStill> mHeld;
};

class KeyboardBack : public ImportDialogFixture, public ::testing::WithParamInterface<Closing>
{
protected:
    // Two squares and, between them, a record without a shape, which the import reports.
    QString WriteShapefile()
    {
        const QByteArray base = QFile::encodeName(folder.filePath(QStringLiteral("squares")));
        SHPHandle shapes = SHPCreate(base.constData(), SHPT_POLYGON);
        DBFHandle table = DBFCreate(base.constData());
        DBFAddField(table, "VAL", FTInteger, 4, 0);
        int record = 0;
        for (int square = 0; square < 2; ++square) {
            if (square == 1) {
                SHPObject* none = SHPCreateSimpleObject(SHPT_NULL, 0, nullptr, nullptr, nullptr);
                SHPWriteObject(shapes, -1, none);
                SHPDestroyObject(none);
                DBFWriteIntegerAttribute(table, record, 0, record);
                ++record;
            }
            const double left = 20.0 * square;
            double xs[] = { left, left, left + 10, left + 10, left };
            double ys[] = { 0, 10, 10, 0, 0 };
            SHPObject* object = SHPCreateSimpleObject(SHPT_POLYGON, 5, xs, ys, nullptr);
            SHPWriteObject(shapes, -1, object);
            SHPDestroyObject(object);
            DBFWriteIntegerAttribute(table, record, 0, record);
            ++record;
        }
        SHPClose(shapes);
        DBFClose(table);
        return folder.filePath(QStringLiteral("squares.shp"));
    }

    QMenu* FileMenu() const
    {
        for (QAction* action : controller->menuBar()->actions())
            if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("File"))
                return action->menu();
        return nullptr;
    }
};

class KeyboardBackToADialog : public ImportDialogFixture
{
protected:
    // Whether the window has the keyboard within 20 seconds; if not, the test fails and the
    // window is closed with `close`, so that the test ends at once.
    static bool TakesKeyboard(const QWidget* window, const char* what, const std::function<void()>& close)
    {
        if (HoldsKeyboard(window))
            return true;
        ADD_FAILURE() << what << " did not take the keyboard; it is at \"" << KeyboardWindow() << "\"";
        close();
        return false;
    }

    static std::function<void()> Rejecting(QWidget* dialog)
    {
        return [dialog] { static_cast<QDialog*>(dialog)->reject(); };
    }

    // The date typed into the editor section by section (month, day, year), as its M-d-yyyy shows
    // them.
    static void TypeDate(QWidget* dialog, const char* editor, const QString& date)
    {
        auto* edit = dialog->findChild<QDateTimeEdit*>(QString::fromLatin1(editor));
        ASSERT_TRUE(edit) << editor;
        edit->setFocus();
        const QStringList parts = date.split(QLatin1Char('-'));
        for (int section = 0; section < 3; ++section) {
            edit->setSelectedSection(edit->sectionAt(section));
            QTest::keyClicks(edit, parts.value(section));
        }
    }
};

} // namespace

TEST_P(KeyboardBack, TheMainWindowTakesTheKeyboardBackAfterTheImport)
{
    if (!WindowManagerChecks::WindowManagerRuns())
        GTEST_SKIP() << "no window manager on this display";
    const Closing closing = GetParam();
    ASSERT_TRUE(HoldsKeyboard(controller.get())) << "the main window did not take the keyboard";
    const QString path = closing.answer
                             ? WriteShapefile()
                             : Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    if (closing.answer) {
        script.On("QMessageBox", [&closing](QWidget* box) {
            DialogScript::Later(box, [box, &closing] {
                auto* ok = qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
                ASSERT_TRUE(ok);
                EXPECT_TRUE(HoldsKeyboard(box)) << "the warning did not take the keyboard";
                if (qstrcmp(closing.answer, "click") == 0)
                    EXPECT_TRUE(WindowManagerChecks::Click(ok, ok->rect().center()));
                else
                    PressKeys(closing.answer);
                ExpectClosedSoon(box, "the warning did not close", [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
            });
        });
    }
    // Held from the moment the box closes, or the progress dialog without it.
    WindowManagerBehind behind(closing.answer ? "QMessageBox" : "QProgressDialog");
    RunImportCommand([&](QWidget* dialog) {
        ASSERT_TRUE(HoldsKeyboard(dialog)) << "the import dialog did not take the keyboard";
        // Return in the name field takes the typed path; Return once more presses OK.
        UserKeys::Type(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit")), path);
        PressKeys("Return");
        ExpectClosedSoon(dialog, "Enter did not close the import dialog", [dialog] { Press(dialog, "cancelButton"); });
    });
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    const QStringList warned { QStringLiteral(
        "Quorvanta: Some objects couldn't be imported or contain errors.\nSee the log for details.") };
    EXPECT_EQ(script.boxes, closing.answer ? warned : QStringList()) << script.boxes.join("\n").toStdString();
    behind.Resume();
    ASSERT_TRUE(Geography(closing.answer ? QStringLiteral("squares") : QStringLiteral("columbus")))
        << "the import made no geography";

    ASSERT_TRUE(HoldsKeyboard(controller.get()))
        << "the main window did not take the keyboard back; it is at \"" << KeyboardWindow() << "\"";
    QMenu* file = FileMenu();
    ASSERT_TRUE(file);
    PressKeys("alt+f");
    EXPECT_TRUE(QTest::qWaitFor([file] { return QApplication::activePopupWidget() == file; }, 20000))
        << "Alt+F did not drop the File menu";
    PressKeys("Escape");
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), 20000);
    ASSERT_TRUE(HoldsKeyboard(controller.get())) << "the keyboard is at \"" << KeyboardWindow() << "\"";

    // Ctrl+O asks for the project file, whose chooser is cancelled.
    bool chooserShown = false;
    script.On("QFileDialog", [&chooserShown](QWidget* chooser) {
        chooserShown = true;
        DialogScript::Later(chooser, [chooser] { qobject_cast<QDialog*>(chooser)->reject(); });
    });
    QSignalSpy opened(Action("Open project"), &QAction::triggered);
    PressKeys("ctrl+o");
    QTRY_VERIFY_WITH_TIMEOUT(chooserShown, 20000);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Closings, KeyboardBack, ::testing::ValuesIn(closings),
                         [](const ::testing::TestParamInfo<Closing>& info) { return std::string(info.param.name); });

// A time stamp typed into the import's time stamp dialog, its start after its end: OK, and the
// warning over the dialog is closed with Return. The time stamp dialog, still up, has the keyboard
// again for the end typed anew, and once it closes the import dialog has it, both of them the
// modal dialog on top as they take it back. With no window manager nothing but the program hands
// the keyboard back (quorvanta.importdialogs.xcb); a window manager may do it itself
// (quorvanta.importdialogs.openbox).
TEST_F(KeyboardBackToADialog, ADialogTakesTheKeyboardBackAfterItsWarning)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "keys go through an X server";
    // No window manager gives a window the keyboard as it shows; the main window asks for it.
    controller->activateWindow();
    ASSERT_TRUE(HoldsKeyboard(controller.get())) << "the main window did not take the keyboard";
    const QString path = Fixture(QStringLiteral("spdata"), QStringLiteral("columbus"), QStringLiteral(".shp"));
    script.On("TimeStampDlg", [](QWidget* dialog) {
        DialogScript::Later(dialog, [dialog] {
            if (!TakesKeyboard(dialog, "the time stamp dialog", Rejecting(dialog)))
                return;
            TypeDate(dialog, "mStartDateEdit", QStringLiteral("1-1-2000"));
            TypeDate(dialog, "mEndDateEdit", QStringLiteral("1-1-1990"));
            Press(dialog, "OKbutton");
        });
    });
    script.On("QMessageBox", [](QWidget* box) {
        DialogScript::Later(box, [box] {
            EXPECT_TRUE(HoldsKeyboard(box)) << "the warning did not take the keyboard";
            PressKeys("Return");
            ExpectClosedSoon(box, "Return did not close the warning", [box] {
                QTest::mouseClick(qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok), Qt::LeftButton);
            });
        });
    });
    // The time stamp dialog is on top again.
    bool backInStampDialog = false;
    script.On("TimeStampDlg", [&](QWidget* dialog) {
        DialogScript::Later(dialog, [&, dialog] {
            backInStampDialog = TakesKeyboard(dialog, "after the warning, the time stamp dialog", Rejecting(dialog));
            if (!backInStampDialog)
                return;
            TypeDate(dialog, "mEndDateEdit", QStringLiteral("1-1-2010"));
            Press(dialog, "OKbutton");
        });
    });
    bool backInImportDialog = false;
    RunImportCommand([&](QWidget* dialog) {
        const auto cancel = [dialog] { Press(dialog, "cancelButton"); };
        if (!TakesKeyboard(dialog, "the import dialog", cancel))
            return;
        UserKeys::Type(dialog->findChild<QLineEdit*>(QStringLiteral("filenameLineEdit")), path);
        Press(dialog, "geographyTimeStampButton");
        backInImportDialog = TakesKeyboard(dialog, "after the time stamp dialog, the import dialog", cancel);
        if (backInImportDialog)
            Press(dialog, "OKButton");
    });
    ASSERT_TRUE(backInStampDialog && backInImportDialog);
    EXPECT_EQ(script.boxes, QStringList { QStringLiteral(
                                "Invalid time stamp: The start time must be less than or equal to the end time") })
        << script.boxes.join("\n").toStdString();
    EXPECT_TRUE(script.unexpected.isEmpty()) << script.unexpected.join(", ").toStdString();
    MGeoVectorData* columbus = Geography(QStringLiteral("columbus"));
    ASSERT_TRUE(columbus) << "the import made no geography";
    EXPECT_EQ(columbus->GetTimeBounds(), TimeStamp(Date(2000, 1, 1), Date(2010, 1, 1), true, false));
    EXPECT_TRUE(HoldsKeyboard(controller.get())) << "the keyboard is at \"" << KeyboardWindow() << "\"";
}
