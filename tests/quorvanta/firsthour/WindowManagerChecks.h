#pragma once
// What the window manager of an X display knows of the program's windows, read as a user's tools
// read it: the window each dialog is transient for (xprop), the stacking order of the managed
// windows, and clicks sent through the X server (xdotool), which the window manager sees first.

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

#include <csignal>

#include <sys/types.h>

namespace WindowManagerChecks {

inline QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000))
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput());
}

// The window ids of a property of the window ("window id # 0x..., 0x..."); none when it is not set.
inline QList<WId> WindowIds(const QString& property, const QString& window)
{
    const QString text =
        Run(QStringLiteral("xprop"), window.isEmpty() ? QStringList { QStringLiteral("-root"), property }
                                                      : QStringList { QStringLiteral("-id"), window, property });
    QList<WId> ids;
    if (!text.contains(QLatin1Char('#')))
        return ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto m = hex.globalMatch(text.mid(text.indexOf(QLatin1Char('#')))); m.hasNext();)
        ids << WId(m.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

// Whether a window manager runs on the display.
inline bool WindowManagerRuns()
{
    return QGuiApplication::platformName() == QLatin1String("xcb")
           && !WindowIds(QStringLiteral("_NET_SUPPORTING_WM_CHECK"), QString()).isEmpty();
}

// The window named by the dialog's WM_TRANSIENT_FOR; 0 when it names none.
inline WId TransientFor(const QWidget* dialog)
{
    const QList<WId> ids = WindowIds(QStringLiteral("WM_TRANSIENT_FOR"), QString::number(dialog->winId()));
    return ids.isEmpty() ? 0 : ids.first();
}

// The shown window of the program with that X window, or null (the client leader, the root, a
// window of another program).
inline QWidget* ShownWindow(WId id)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->internalWinId() == id)
            return window;
    return nullptr;
}

// What is wrong with the dialog's owner for the window manager; empty when it is transient for a
// shown window of the program.
inline QString OwnerFault(const QWidget* dialog)
{
    const QString name = QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(" \"")
                         + dialog->windowTitle() + QLatin1Char('"');
    const WId owner = TransientFor(dialog);
    if (!owner)
        return name + QStringLiteral(" has no WM_TRANSIENT_FOR");
    const QWidget* window = ShownWindow(owner);
    if (!window || window == dialog)
        return name + QStringLiteral(" is transient for 0x%1, no shown window of the program").arg(owner, 0, 16);
    return QString();
}

// The managed windows from the bottom to the top.
inline QList<WId> StackingOrder() { return WindowIds(QStringLiteral("_NET_CLIENT_LIST_STACKING"), QString()); }

// Whether the window manager keeps the upper window above the lower one.
inline bool Above(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = StackingOrder();
    const int up = order.indexOf(upper->winId()), down = order.indexOf(lower->winId());
    return up >= 0 && down >= 0 && up > down;
}

// Counts the mouse-button releases the program receives in one of its windows.
class ReleasesSeen : public QObject
{
public:
    explicit ReleasesSeen(const QWidget* window) : mWindow(window) { qApp->installEventFilter(this); }
    ~ReleasesSeen() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == mWindow)
            ++count;
        return false;
    }
    int count = 0;

private:
    const QWidget* mWindow;
};

// A left click at the point of the widget, sent through the X server as the mouse sends it. The
// pointer comes from a pixel beside it: xdotool's --sync waits for the pointer to move, for ever
// when it is at the point already.
inline bool Click(const QWidget* widget, const QPoint& point)
{
    const QPoint at = widget->mapToGlobal(point);
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  { QStringLiteral("mousemove"), QString::number(at.x() + 1), QString::number(at.y() + 1),
                    QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1") });
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// The window manager stopped while the object lives, as a busy desktop keeps it from answering:
// what the program asks of it meanwhile (mapping, placing, maximizing its windows) it does in its
// own time once it runs again. Held is false when the display's window manager was not started by
// tests/display/with-window-manager.sh, which names its process.
class HeldStill
{
public:
    HeldStill() : mManager(pid_t(qEnvironmentVariableIntValue("QV_WINDOW_MANAGER_PID")))
    {
        held = mManager > 0 && ::kill(mManager, SIGSTOP) == 0;
    }
    ~HeldStill()
    {
        if (held)
            ::kill(mManager, SIGCONT);
    }
    HeldStill(const HeldStill&) = delete;
    HeldStill& operator=(const HeldStill&) = delete;
    bool held = false;

private:
    pid_t mManager;
};

} // namespace WindowManagerChecks
