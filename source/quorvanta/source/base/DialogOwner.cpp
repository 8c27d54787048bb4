#include "base/DialogOwner.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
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
    // The window system reads the owner when the window is mapped, right after the show event.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->windowType() != Qt::Dialog || widget->parentWidget())
        return false;
    QWindow* window = widget->windowHandle();
    if (!window || window->transientParent())
        return false;
    if (QWidget* owner = OwnerFor(widget, mMainWindow); owner && owner->windowHandle())
        window->setTransientParent(owner->windowHandle());
    return false;
}
