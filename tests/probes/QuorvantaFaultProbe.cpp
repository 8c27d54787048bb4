// The program's own entry point with a fault raised in its event loop after start-up, for tests
// that watch how the program reports it. QV_PROBE_FAULT names the fault: "assertion" (a failed
// internal check), "exception" (an exception of another type), "overflow" (endless recursion) or
// "run" (the method panel's Run of a method that works until it is cancelled, which prints
// "RUNNING" once it works). Every modal dialog is printed to standard output ("DIALOG" and its
// texts) and then closed, as a user would close it; with QV_PROBE_MODALS=watch it is only named
// ("MODAL" and its class and title) and left for the program to deal with.

#include "VELT_Progress.h"
#include "methods/MethodWidget.h"
#include "shell/QuorvantaMain.h"
#include "velt_error.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int faultDelayMilliseconds = 100;
int probeCount = 0;

void AnswerModalDialogs()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    if (qgetenv("QV_PROBE_MODALS") == "watch") {
        static QPointer<QWidget> named;
        if (modal != named) {
            named = modal;
            std::printf("MODAL %s: %s\n", modal->metaObject()->className(), qPrintable(modal->windowTitle()));
            std::fflush(stdout);
        }
        return;
    }
    std::printf("DIALOG %s: %s\n", modal->metaObject()->className(), qPrintable(modal->windowTitle()));
    for (const QLabel* label : modal->findChildren<QLabel*>())
        std::printf("%s\n", qPrintable(label->text()));
    for (const QTextEdit* edit : modal->findChildren<QTextEdit*>())
        std::printf("%s\n", qPrintable(edit->toPlainText()));
    for (const QPlainTextEdit* edit : modal->findChildren<QPlainTextEdit*>())
        std::printf("%s\n", qPrintable(edit->toPlainText()));
    std::printf("END DIALOG\n");
    std::fflush(stdout);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// Recurses until the stack is exhausted (depth never comes back to the negative count); the
// volatile buffer keeps every frame.
int Recurse(int depth)
{
    if (depth == probeCount - 1)
        return 0;
    volatile char frame[1024];
    frame[0] = char(depth);
    return Recurse(depth + 1) + frame[0];
}

// A method that works, showing its progress, until it is cancelled, for at most ten minutes.
bool WorkUntilCancelled(const QVector<MethodParameter>&, MethodReport*)
{
    VELT_Progress progress("Probe run", "Working...", "Cancel");
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; clock.elapsed() < 600000; ++step) {
        if (!VELT_Progress::UpdateProgress(step % 100, nullptr))
            return true;
        if (step == 0) {
            std::printf("RUNNING\n");
            std::fflush(stdout);
        }
        QThread::msleep(5);
    }
    return true;
}

void RunMethod()
{
    StatsMethodInfo method;
    method.name = QStringLiteral("Probe run");
    method.methodFunction = &WorkUntilCancelled;
    MethodWidget panel(nullptr);
    if (panel.BuildPanel(method, {}))
        panel.Run();
}

void RaiseFault()
{
    const QByteArray fault = qgetenv("QV_PROBE_FAULT");
    if (fault == "assertion")
        VELT_ASSERT(probeCount < 0);
    if (fault == "exception")
        throw std::runtime_error("probe fault");
    if (fault == "overflow")
        std::printf("%d\n", Recurse(0));
    if (fault == "run")
        RunMethod();
}

// True once the main window has built its menus, that is after its deferred start-up.
bool MainWindowIsReady()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(widget))
            if (!window->menuBar()->actions().isEmpty())
                return true;
    return false;
}

void StartProbe()
{
    auto* answerer = new QTimer(QCoreApplication::instance());
    QObject::connect(answerer, &QTimer::timeout, &AnswerModalDialogs);
    answerer->start(50);
    auto* fault = new QTimer(QCoreApplication::instance());
    QObject::connect(fault, &QTimer::timeout, [fault] {
        if (!MainWindowIsReady())
            return;
        fault->stop();
        RaiseFault();
    });
    fault->start(faultDelayMilliseconds);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)

int main(int argc, char* argv[]) { return QuorvantaMain(argc, argv); }
