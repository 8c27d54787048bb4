#include "base/DialogOwner.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// Whether the candidate can own the dialog: a shown window other than the dialog that does not
// itself belong to the dialog.
bool CanOwn(const QWidget* candidate, const QWidget* dialog)
{
    if (!candidate || candidate == dialog || !candidate->isVisible() || candidate->windowType() == Qt::Popup
        || candidate->windowType() == Qt::ToolTip)
        return false;
    for (const QWindow* window = candidate->windowHandle(); window; window = window->transientParent())
        if (window == dialog->windowHandle())
            return false;
    return true;
}

// The window this one was shown over: its parent's window or its owner for the window manager.
QWidget* OwnerOf(const QWidget* window)
{
    if (window->parentWidget())
        return window->parentWidget()->window();
    const QWindow* owner = window->windowHandle() ? window->windowHandle()->transientParent() : nullptr;
    for (QWidget* candidate : QApplication::topLevelWidgets())
        if (owner && candidate->windowHandle() == owner)
            return candidate;
    return nullptr;
}

} // namespace

DialogOwner::DialogOwner(QWidget* mainWindow) : QObject(mainWindow), mMainWindow(mainWindow)
{
    // Only an X11 window manager reads the owner from the window; other platforms keep their own.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        qApp->installEventFilter(this);
}

DialogOwner::~DialogOwner() { qApp->removeEventFilter(this); }

QWidget* DialogOwner::OwnerFor(const QWidget* dialog, QWidget* mainWindow)
{
    if (QWidget* parent = dialog->parentWidget())
        return parent->window();
    for (QWidget* candidate : { QApplication::activeModalWidget(), QApplication::activeWindow(), mainWindow })
        if (CanOwn(candidate, dialog))
            return candidate->window();
    return nullptr;
}

bool DialogOwner::eventFilter(QObject* watched, QEvent* event)
{
    // A window minimized or restored by the window manager has a hide or show event of its own.
    if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || event->spontaneous()
        || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowType() != Qt::Dialog)
        return false;
    if (event->type() == QEvent::Hide) {
        GiveKeyboardBack(widget);
        return false;
    }
    if (QWidget* active = QApplication::activeWindow(); widget->isModal() && active && active != widget)
        mKeyboardBefore.insert(widget, active);
    if (widget->parentWidget())
        return false;
    // The window system reads the owner when the window is mapped, right after the show event.
    QWindow* window = widget->windowHandle();
    if (!window || window->transientParent())
        return false;
    if (QWidget* owner = OwnerFor(widget, mMainWindow); owner && owner->windowHandle())
        window->setTransientParent(owner->windowHandle());
    return false;
}

void DialogOwner::GiveKeyboardBack(const QWidget* dialog)
{
    const QPointer<QWidget> before = mKeyboardBefore.take(dialog);
    // None of the program's windows had the keyboard when the dialog came up.
    if (!before)
        return;
    // The windows that may take it, in turn: the one that had it, then each window it was shown
    // over, should those close meanwhile, and the main window last.
    QList<QPointer<QWidget>> candidates;
    for (QWidget* window = before; window && candidates.size() < 16; window = OwnerOf(window))
        candidates.append(window);
    candidates.append(mMainWindow);
    // Asked once the code that closed the dialog has run on: a dialog it opens next, or the windows
    // it closes with this one, are up or gone by then.
    QMetaObject::invokeMethod(
        this,
        [candidates] {
        // Another window of the program has the keyboard, or a dialog still up takes it itself.
        if (const QWidget* active = QApplication::activeWindow(); active && active->isVisible())
            return;
        for (const QPointer<QWidget>& window : candidates)
            if (window && window->isVisible()) {
                const QWidget* modal = QApplication::activeModalWidget();
                if (!modal || modal == window)
                    window->activateWindow();
                return;
            }
        },
        Qt::QueuedConnection);
}
