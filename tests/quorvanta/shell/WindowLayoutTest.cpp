// The main window's size, place and docks from one run of the program to the next: two main
// windows in sequence over one settings file (the test's own, below its private home folder). What
// the settings hold is outside input: values that cannot be used leave the window as the program
// makes it.

#include "ArtefactPicture.h"
#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "dataview/MDataView.h"
#include "frames/MLogView.h"
#include "methods/MTaskManagerView.h"
#include "shell/WindowLayoutSettings.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What a started main window shows of its layout.
struct Layout
{
    QRect geometry;
    bool logShown = false;
    bool taskManagerShown = false;
    bool logChecked = false;
    int dataViewWidth = 0;

    bool operator==(const Layout& other) const
    {
        return geometry == other.geometry && logShown == other.logShown && taskManagerShown == other.taskManagerShown
               && logChecked == other.logChecked && dataViewWidth == other.dataViewWidth;
    }
};

std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    const QRect& g = layout.geometry;
    return out << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " log " << layout.logShown
               << " (checked " << layout.logChecked << ") task manager " << layout.taskManagerShown
               << " data view width " << layout.dataViewWidth;
}

// A geometry as Qt writes it for a window at the rectangle.
QByteArray GeometryOf(const QRect& rectangle)
{
    QWidget window;
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.setGeometry(rectangle);
    return window.saveGeometry();
}

} // namespace

class WindowLayout : public ShellFixture
{
protected:
    Layout Now() const
    {
        QCoreApplication::processEvents();
        return { controller->geometry(), LogDock()->isVisible(), TaskDock()->isVisible(),
                 Action("Log view")->isChecked(), DataDock()->width() };
    }

    QDockWidget* Dock(QWidget* content) const { return qobject_cast<QDockWidget*>(content->parentWidget()); }
    QDockWidget* LogDock() const { return Dock(controller->GetLogView()); }
    QDockWidget* TaskDock() const { return Dock(controller->GetTaskManager()); }
    QDockWidget* DataDock() const { return Dock(controller->GetDataView()); }

    // The separator right of the dock dragged sideways with the mouse, as a user sizes a dock.
    void DragSeparatorRightOf(QDockWidget* dock, int dx) const
    {
        const QPoint from((dock->geometry().right() + controller->centralWidget()->geometry().left()) / 2,
                          dock->geometry().center().y());
        QWidget* target = controller->childAt(from);
        if (!target)
            target = controller.get();
        const auto send = [target](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
            const QPoint local = target->mapFrom(target->window(), at);
            QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The window moves its separator on a timer after each move of the pointer.
        for (int step = 1; step <= 4; ++step) {
            send(QEvent::MouseMove, from + QPoint(dx * step / 4, 0), Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
        QCoreApplication::processEvents();
    }

    // The program ended as the user ends it: the main window closed, the save question answered
    // with the button that does not save.
    void CloseAndEnd()
    {
        ModalAnswerer dontSave([](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                for (QAbstractButton* button : box->buttons())
                    if (box->buttonRole(button) == QMessageBox::NoRole
                        || box->buttonRole(button) == QMessageBox::DestructiveRole) {
                        button->click();
                        return;
                    }
            modal->close();
        });
        EXPECT_TRUE(controller->close());
        controller.reset();
    }

    // A start with nothing stored: the layout the program makes.
    Layout DefaultLayout()
    {
        OwnSettings().remove(WindowLayoutSettings::geometryKey);
        OwnSettings().remove(WindowLayoutSettings::docksKey);
        Start();
        const Layout made = Now();
        controller.reset();
        return made;
    }
};

TEST_F(WindowLayout, SizePlaceAndDocksComeBackAtTheNextStart)
{
    const Layout made = DefaultLayout();
    Start();
    // Within the screen with room for a title bar, away from the size and place the program gives
    // a new window.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect chosen(screen.left() + 17, screen.top() + 31, screen.width() - 40, screen.height() - 50);
    ASSERT_TRUE(QRect(chosen.topLeft(), controller->minimumSizeHint()).united(chosen) == chosen);
    controller->setGeometry(chosen);
    QCoreApplication::processEvents();
    Action("Log view")->trigger();
    Action("Task manager view")->trigger();
    const int wider = Now().dataViewWidth;
    DragSeparatorRightOf(DataDock(), -40);
    const int narrower = Now().dataViewWidth;
    const Layout arranged = Now();
    ASSERT_FALSE(arranged.logShown);
    ASSERT_TRUE(arranged.taskManagerShown);
    ASSERT_EQ(arranged.geometry, chosen);
    ASSERT_LT(narrower, wider) << "the drag did not narrow the data view";
    ASSERT_EQ(arranged.dataViewWidth, narrower);
    CloseAndEnd();

    Start();
    EXPECT_EQ(Now(), arranged);
    KeepArtefactPicture(controller->grab().toImage(), QStringLiteral("shell"),
                        QStringLiteral("layout-at-the-next-start"));
    // And once more, without anything changed in between.
    CloseAndEnd();
    Start();
    EXPECT_EQ(Now(), arranged);
}

// Stored values that cannot be used: each start shows the layout of a start with nothing stored.
TEST_F(WindowLayout, AStoredLayoutThatCannotBeUsedLeavesTheOneTheProgramMakes)
{
    const Layout made = DefaultLayout();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A sound layout of the docks, to be damaged below.
    Start();
    Action("Log view")->trigger();
    const QByteArray docks = controller->saveState(0);
    controller.reset();
    const struct
    {
        const char* what;
        QVariant geometry;
        QVariant docks;
    } cases[] = {
        { "text in place of both", QStringLiteral("not a layout"), QStringLiteral("not a layout") },
        { "random bytes", QByteArray("\x01\xd9\xd0\xcb\x00\x03\x00\x00\xff\xff", 10),
          QByteArray("\x00\x00\x00\xff\x00\x00\x00\x00\x7f\x12\x00\x00", 12) },
        { "a list", QStringList { QStringLiteral("a"), QStringLiteral("b") }, QStringList { QStringLiteral("c") } },
        { "a window on a screen that is gone", GeometryOf(screen.translated(screen.width() * 3, 0)), QVariant() },
        { "a window larger than the screen", GeometryOf(QRect(screen.topLeft(), screen.size() * 2)), QVariant() },
        { "a window half off the screen", GeometryOf(QRect(screen.center(), screen.size() * 3 / 4)), QVariant() },
        { "the first half of a layout", QVariant(), docks.left(docks.size() / 2) },
        { "a layout with its version changed", QVariant(),
          QByteArray(docks).replace(4, 4, QByteArray("\x00\x00\x00\x07", 4)) },
    };
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.what);
        OwnSettings().setValue(WindowLayoutSettings::geometryKey, stored.geometry);
        OwnSettings().setValue(WindowLayoutSettings::docksKey, stored.docks);
        if (!stored.geometry.isValid())
            OwnSettings().remove(WindowLayoutSettings::geometryKey);
        if (!stored.docks.isValid())
            OwnSettings().remove(WindowLayoutSettings::docksKey);
        Start();
        EXPECT_EQ(Now(), made);
        controller.reset();
    }
}
