#include "FatalSignals.h"

#include "ErrorReporting.h"
#include "velt_error.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include <unistd.h>

namespace {

const char* SignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void WriteText(const char* text)
{
    const size_t length = std::strlen(text);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(STDERR_FILENO, text + written, length - written);
        if (n <= 0)
            return;
        written += size_t(n);
    }
}

void FatalSignalHandler(int signalNumber)
{
    // The fixed part first, with async-signal-safe calls only, so that it is printed even when
    // the stack walk below cannot run in a damaged process.
    char head[96];
    std::snprintf(head, sizeof head, "Fatal signal %s (%d)\nCall stack:\n", SignalName(signalNumber), signalNumber);
    WriteText(head);
    const std::string stack = GetCallStackText(0);
    WriteText(stack.c_str());
    _exit(-1);
}

} // namespace

void FatalSignals::Install()
{
    static char alternateStack[1 << 16];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_handler = FatalSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (int signalNumber : { SIGSEGV, SIGBUS, SIGFPE, SIGILL })
        sigaction(signalNumber, &action, nullptr);

    std::set_terminate(TerminateHandler);
}

void FatalSignals::TerminateHandler()
{
    const QString message = ErrorReporting::FatalFailureText();
    std::fprintf(stderr, "Application error: %s\n", qPrintable(message));
    std::fflush(stderr);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Application error"), message, QMessageBox::Ok);
        box.exec();
    }
    _exit(-1);
}
