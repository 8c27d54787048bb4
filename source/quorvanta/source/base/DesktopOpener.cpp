#include "base/DesktopOpener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>

#include <set>

namespace {

const QString opener = QStringLiteral("xdg-open");

// Openers still running. They are never made children of anything the program deletes, since
// deleting a QProcess ends its process, and with it a browser that the opener waits for.
std::set<QProcess*>& Running()
{
    static std::set<QProcess*> running;
    return running;
}

// The window that asked for the page; else the active window, else the program's main window.
QWidget* BoxParent(const QPointer<QWidget>& window)
{
    if (window)
        return window.data();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && qobject_cast<QMainWindow*>(top))
            return top;
    return nullptr;
}

void ReportFailure(const QString& path, const QPointer<QWidget>& window)
{
    QWidget* parent = BoxParent(window);
    QMessageBox::warning(parent, QApplication::translate("DesktopOpener", "Help page not opened"),
                         DesktopOpener::FailureText(path));
}

} // namespace

DesktopOpener::DesktopOpener(QObject* parent) : QObject(parent) {}

void DesktopOpener::Install()
{
    static DesktopOpener* installed = nullptr;
    if (!installed)
        installed = new DesktopOpener(QCoreApplication::instance());
    QDesktopServices::setUrlHandler(QStringLiteral("file"), installed, "Open");
}

QString DesktopOpener::FailureText(const QString& path)
{
    return QApplication::translate("DesktopOpener",
                                   "The page %1 could not be opened: this desktop has no program set to open it.")
        .arg(QDir::toNativeSeparators(path));
}

void DesktopOpener::Open(const QUrl& url)
{
    const QString path = url.toLocalFile();
    const QPointer<QWidget> window = QApplication::activeWindow();
    auto* process = new QProcess;
    Running().insert(process);
    const auto finish = [process] {
        Running().erase(process);
        process->deleteLater();
    };
    connect(process, &QProcess::errorOccurred, process, [process, path, window, finish](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        finish();
        ReportFailure(path, window);
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
            [path, window, finish](int code, QProcess::ExitStatus status) {
        finish();
        if (status != QProcess::NormalExit || code != 0)
            ReportFailure(path, window);
    });
    // The address goes to the opener as one argument, never through a shell.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(opener, { url.toString(QUrl::FullyEncoded) });
}
