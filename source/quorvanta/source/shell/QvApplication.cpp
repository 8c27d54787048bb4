#include "shell/QvApplication.h"

#include "base/ErrorReporting.h"

namespace {

// Whether the event is the user's act: a key, a click, a wheel turn, a touch or gesture or a drop,
// however it came, or a window closed from its frame.
bool IsUsersAct(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
    case QEvent::NativeGesture:
    case QEvent::Drop: return true;
    case QEvent::Close: return event->spontaneous();
    default: return false;
    }
}

} // namespace

QvApplication::QvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvApplication::notify(QObject* receiver, QEvent* event)
{
    if (IsUsersAct(event))
        mSettling = false;
    // Counted down however the handler ends.
    struct WindowSystemEvent
    {
        int* count;
        ~WindowSystemEvent()
        {
            if (count)
                --*count;
        }
    } windowSystemEvent { event->spontaneous() ? &mWindowSystemEvents : nullptr };
    if (windowSystemEvent.count)
        ++mWindowSystemEvents;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The state that the handler left is unknown: report once, then leave the event loop
        // without running further commands.
        if (!mFailing) {
            mFailing = true;
            ErrorReporting::Report(std::current_exception(), ErrorReporting::FatalFailureText());
            exit(-1);
        }
        return false;
    }
}
