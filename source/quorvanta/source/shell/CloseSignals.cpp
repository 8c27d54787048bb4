#include "shell/CloseSignals.h"

#include "VELT_Progress.h"
#include "base/ProcessValues.h"
#include "shell/Controller.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int stepMilliseconds = 50;

int sPipe[2] = { -1, -1 };

void CloseSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(sPipe[1], &byte, 1);
}

// As the close button of its title bar closes it: a message box answers with its escape button,
// a dialog is rejected. One that refuses is rejected or hidden all the same, so that its event
// loop ends.
void CloseLikeItsButton(QWidget* modal)
{
    modal->close();
    if (!modal->isVisible())
        return;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->hide();
}

} // namespace

std::function<bool()> CloseSignals::displayPresent = [] {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && !platform.startsWith(QLatin1String("minimal"));
};

CloseSignals::CloseSignals(Controller* window) : mWindow(window)
{
    if (sPipe[0] < 0 && ::pipe2(sPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    mNotifier = new QSocketNotifier(sPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &CloseSignals::SignalArrived);
    mSteps = new QTimer(this);
    mSteps->setInterval(stepMilliseconds);
    connect(mSteps, &QTimer::timeout, this, &CloseSignals::Step);

    struct sigaction action
    {
    };
    action.sa_handler = CloseSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

CloseSignals::~CloseSignals()
{
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
}

void CloseSignals::SignalArrived()
{
    char bytes[16];
    while (::read(sPipe[0], bytes, sizeof bytes) > 0) {
    }
    // While the save question is up, the user answers it.
    if (mClosing || !mWindow)
        return;
    mSteps->start();
    Step();
}

void CloseSignals::Step()
{
    if (mClosing)
        return;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && !qobject_cast<QProgressDialog*>(modal)) {
        CloseLikeItsButton(modal);
        return;
    }
    // A save or load ends by itself, keeping the file whole; a method run is cancelled.
    if (ProcessValues::busy)
        return;
    if (VELT_Progress::UsingProgressBar()) {
        VELT_Progress::RequestCancel();
        return;
    }
    if (modal)
        return;
    mSteps->stop();
    const bool canAnswer = displayPresent();
    // Nobody can answer the save question: the changes go with the program.
    if (!canAnswer)
        mWindow->MarkProjectClean();
    mClosing = true;
    const bool closed = mWindow->close();
    mClosing = false;
    if (closed || !canAnswer)
        QCoreApplication::exit(0);
}
