#include "FuzzController.h"

#include "Controller.h"
#include "ControllerEvents.h"
#include "ErrorReporting.h"
#include "ImportPrompts.h"
#include "QvApplication.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace
{
// A modal box that opens while an input is read would wait for a user the harness does not have:
// every message must go through the hooks the harness answers. Progress boxes do not wait.
class ModalBoxGuard : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isModal() || qobject_cast<QProgressDialog*>(dialog))
            return false;
        const auto* box = qobject_cast<QMessageBox*>(dialog);
        std::fprintf(stderr, "A modal box opened: %s \"%s\" %s\n", dialog->metaObject()->className(),
                     qPrintable(dialog->windowTitle()), box ? qPrintable(box->text()) : "");
        std::abort();
    }
};
} // namespace

Controller& FuzzController()
{
    static Controller* controller = [] {
        static QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS" })
            qunsetenv(name);
        static int argc = 1;
        static char name[] = "quorvanta";
        static char* argv[] = { name, nullptr };
        new QvApplication(argc, argv);
        Controller::warningBox = [](const QString&, const QString&) {};
        // A failed check of the library ends an open as a damaged file; its texts still reach
        // standard error.
        ErrorReporting::exceptionDialog = [](const QString&, const QString&, const QString&) {};
        ImportPrompts::warning = [](const QString&, const QString&) {};
        ImportPrompts::question = [](const QString&, const QString&) { return true; };
        // An argument that names no project keeps the welcome dialog away.
        auto* made = new Controller(QStringList { QStringLiteral("quorvanta"), QStringLiteral("--no-welcome") });
        QCoreApplication::postEvent(made, new InitializeControllerEvent);
        while (!made->IsProjectOpen())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        qApp->installEventFilter(new ModalBoxGuard);
        return made;
    }();
    return *controller;
}
