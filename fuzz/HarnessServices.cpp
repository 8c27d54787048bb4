#include "HarnessServices.h"

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "ProjectDataStore.h"
#include "base/ErrorReporting.h"
#include "base/WindowlessServices.h"
#include "importers/ImportPrompts.h"
#include "shell/QvApplication.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
// The main window's block store budget.
constexpr int blockStoreBudget = 20971520;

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

void StartHarnessApplication()
{
    static const bool started = [] {
        static QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS" })
            qunsetenv(name);
        static int argc = 1;
        static char name[] = "quorvanta";
        static char* argv[] = { name, nullptr };
        new QvApplication(argc, argv);
        ProgramServices::warningBox = [](const QString&, const QString&) {};
        // A changed project is given up without saving, as a user answering No gives it up.
        ProgramServices::questionBox = [](const QString&, const QString&, QMessageBox::StandardButtons) {
            return QMessageBox::No;
        };
        // A failed check of the library ends an open as a damaged file; its texts still reach
        // standard error.
        ErrorReporting::exceptionDialog = [](const QString&, const QString&, const QString&) {};
        ImportPrompts::warning = [](const QString&, const QString&) {};
        ImportPrompts::question = [](const QString&, const QString&) { return true; };
        return true;
    }();
    (void)started;
}

void GuardAgainstModalBoxes()
{
    static ModalBoxGuard* guard = [] {
        auto* made = new ModalBoxGuard;
        qApp->installEventFilter(made);
        return made;
    }();
    (void)guard;
}

WindowlessServices& HarnessServices()
{
    static WindowlessServices* services = [] {
        StartHarnessApplication();
        // The cache folder is found by the program's name, as the main window finds it.
        QCoreApplication::setApplicationName(applicationName);
        auto* made = new WindowlessServices;
        const QString cache = ControllerBase::GetVELTDataPath() + QStringLiteral("/.cache");
        if (!QDir().mkpath(cache))
            std::abort();
        InitializeDataManager(cache, blockStoreBudget);
        GuardAgainstModalBoxes();
        return made;
    }();
    return *services;
}
