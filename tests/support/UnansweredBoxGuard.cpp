#include "UnansweredBoxGuard.h"

#include "VELTExceptionDlg.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

UnansweredBoxGuard::UnansweredBoxGuard(QObject* parent) : QObject(parent)
{
    connect(&mTimer, &QTimer::timeout, this, &UnansweredBoxGuard::Look);
    mTimer.start(100);
}

QString UnansweredBoxGuard::Describe(const QWidget* box)
{
    QString description = QLatin1Char('"') + box->windowTitle() + QStringLiteral("\": ");
    if (const auto* message = qobject_cast<const QMessageBox*>(box)) {
        description += message->text();
        for (const QString& more : { message->informativeText(), message->detailedText() })
            if (!more.isEmpty())
                description += QStringLiteral(" | ") + more;
        return description;
    }
    if (const auto* label = box->findChild<QLabel*>(QStringLiteral("errorLabel")))
        description += label->text();
    if (const auto* details = box->findChild<QPlainTextEdit*>(QStringLiteral("infoTextEdit")))
        description += QStringLiteral(" | ") + details->toPlainText();
    return description;
}

bool UnansweredBoxGuard::Guarded(const QWidget* window)
{
    return window->isVisible() && window->isModal()
        && (qobject_cast<const QMessageBox*>(window) || qobject_cast<const VELTExceptionDlg*>(window));
}

void UnansweredBoxGuard::Look()
{
    // A box that closed, or closed and came back, starts again.
    mOpen.erase(std::remove_if(mOpen.begin(), mOpen.end(), [](const Open& open) { return !open.box || !Guarded(open.box); }),
                mOpen.end());
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const bool known
            = std::any_of(mOpen.begin(), mOpen.end(), [window](const Open& open) { return open.box == window; });
        if (known || !Guarded(window))
            continue;
        mOpen.push_back({ QPointer<QWidget>(window), {} });
        mOpen.back().since.start();
    }
    for (Open& open : mOpen) {
        if (!open.box || open.since.elapsed() < graceMilliseconds)
            continue;
        QWidget* box = open.box;
        open.box.clear();
        ADD_FAILURE() << "a box that the test does not answer stayed open for " << graceMilliseconds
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
