#include "CloseSignals.h"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

int sPipe[2] = { -1, -1 };

void CloseSignalHandler(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(sPipe[1], &byte, 1);
}

} // namespace

CloseSignals::CloseSignals(QWidget* window) : mWindow(window)
{
    if (sPipe[0] < 0 && ::pipe2(sPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    mNotifier = new QSocketNotifier(sPipe[0], QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &CloseSignals::SignalArrived);

    struct sigaction action {};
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
    if (mWindow)
        mWindow->close();
}
