#include "UnansweredBoxGuard.h"

#include "VELTExceptionDlg.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int lookMilliseconds = 100;

QString WindowName(const QWidget* window)
{
    QString name = QString::fromLatin1(window->metaObject()->className());
    if (!window->objectName().isEmpty())
        name += QStringLiteral(" ") + window->objectName();
    if (!window->windowTitle().isEmpty())
        name += QStringLiteral(" \"") + window->windowTitle() + QLatin1Char('"');
    return name;
}

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: return true;
    default: return false;
    }
}

} // namespace

UnansweredBoxGuard::UnansweredBoxGuard(QObject* parent) : QObject(parent)
{
    connect(&mTimer, &QTimer::timeout, this, &UnansweredBoxGuard::Look);
    mTimer.start(lookMilliseconds);
    QCoreApplication::instance()->installEventFilter(this);
}

QString UnansweredBoxGuard::Describe(const QWidget* box)
{
    QString description = QLatin1Char('"') + box->windowTitle() + QStringLiteral("\": ");
    if (const auto* message = qobject_cast<const QMessageBox*>(box)) {
        description += message->text();
        for (const QString& more : { message->informativeText(), message->detailedText() })
            if (!more.isEmpty())
                description += QStringLiteral(" | ") + more;
    } else {
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("errorLabel")))
            description += label->text();
        if (const auto* details = box->findChild<QPlainTextEdit*>(QStringLiteral("infoTextEdit")))
            description += QStringLiteral(" | ") + details->toPlainText();
    }
    const QWidget* opener = box->parentWidget();
    if (!description.endsWith(QLatin1Char(' ')))
        description += QLatin1Char(' ');
    description += QStringLiteral("(") + QString::fromLatin1(box->metaObject()->className())
                   + (opener ? QStringLiteral(", opened over ") + WindowName(opener->window())
                             : QStringLiteral(", without a parent window"))
                   + QLatin1Char(')');
    return description;
}

bool UnansweredBoxGuard::IsBox(const QWidget* window)
{
    return qobject_cast<const QMessageBox*>(window) || qobject_cast<const VELTExceptionDlg*>(window);
}

bool UnansweredBoxGuard::Guarded(const QWidget* window)
{
    if (!window->isVisible() || !window->isModal())
        return false;
    if (IsBox(window))
        return true;
    if (qobject_cast<const QProgressDialog*>(window) || window->property(answeredProperty).toBool())
        return false;
    // A modal dialog that a test shows and drives itself holds no event loop; one run with exec()
    // does, and these looks then run inside it.
    return qobject_cast<const QDialog*>(window) && QThread::currentThread()->loopLevel() > 0;
}

bool UnansweredBoxGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!IsInput(event->type()) || !watched->isWidgetType())
        return false;
    // Input to the dialog, or to a menu or box opened over it, answers it.
    for (const QWidget* widget = static_cast<QWidget*>(watched); widget; widget = widget->parentWidget())
        for (Open& open : mOpen)
            if (open.box == widget)
                open.idle = 0;
    return false;
}

void UnansweredBoxGuard::Look()
{
    // Time the event loop did not come round to a look was spent working, not waiting for input.
    const qint64 gap = mSinceLook.isValid() ? mSinceLook.restart() : 0;
    if (!mSinceLook.isValid())
        mSinceLook.start();
    const qint64 step = std::min<qint64>(gap, 2 * lookMilliseconds);
    // A dialog that closed, or closed and came back, starts again.
    mOpen.erase(
        std::remove_if(mOpen.begin(), mOpen.end(), [](const Open& open) { return !open.box || !Guarded(open.box); }),
        mOpen.end());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const bool known =
            std::any_of(mOpen.begin(), mOpen.end(), [window](const Open& open) { return open.box == window; });
        if (known || !Guarded(window))
            continue;
        mOpen.push_back({ QPointer<QWidget>(window), {}, 0, IsBox(window) });
        mOpen.back().since.start();
    }
    for (Open& open : mOpen) {
        if (!open.box)
            continue;
        // Only the dialog on top waits for the user; one under it, or under an open menu, waits for
        // that.
        if (!open.isBox && open.box == QApplication::activeModalWidget() && !QApplication::activePopupWidget())
            open.idle += step;
        if ((open.isBox ? open.since.elapsed() : open.idle) < graceMilliseconds)
            continue;
        QWidget* box = open.box;
        open.box.clear();
        ADD_FAILURE() << "a dialog that the test does not answer stayed open for " << graceMilliseconds
                      << " ms and was rejected: " << Describe(box).toStdString();
        // From the event loop: whatever the rejection sets off must not run inside this look.
        QMetaObject::invokeMethod(
            box,
            [box] {
            if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
            if (box->isVisible())
                box->hide();
            },
            Qt::QueuedConnection);
    }
}

namespace {

// Called as each application object is made; an application without widgets has no boxes.
void GuardEveryWidgetApplication()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        new UnansweredBoxGuard(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(GuardEveryWidgetApplication)
