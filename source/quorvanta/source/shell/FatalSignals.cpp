#include "shell/FatalSignals.h"

#include "base/ErrorReporting.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <execinfo.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The address sanitizer precedes every call of a function that does not return with a call that
// reads the thread's stack bounds, and that read allocates. In a handler of a signal that came
// while the allocator held its lock it would wait for ever, so the handlers and what they call
// are left out of the sanitizer's instrumentation.
#define OUTSIDE_ADDRESS_SANITIZER __attribute__((no_sanitize_address))

// Ends the process at once with exit code -1. Not _exit: under the sanitizer build that runs the
// leak check, which waits for the allocator's lock, and the fault may have struck while a thread
// held it; the process would then hang instead of ending.
[[noreturn]] OUTSIDE_ADDRESS_SANITIZER void EndProcess()
{
    for (;;)
        ::syscall(SYS_exit_group, -1);
}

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

void WriteNumber(int value)
{
    char digits[12];
    int length = 0;
    do {
        digits[sizeof digits - 1 - length++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && length < int(sizeof digits));
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, digits + sizeof digits - length, size_t(length));
}

// The main thread's stack, for telling a stack overflow from other faults.
char* sStackLow = nullptr;
char* sStackHigh = nullptr;

void NoteMainThreadStack()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void* low = nullptr;
    size_t size = 0;
    size_t guard = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        pthread_attr_getguardsize(&attributes, &guard);
        // A fault in the guard pages below the stack is an overflow too.
        sStackLow = static_cast<char*>(low) - guard - 65536;
        sStackHigh = static_cast<char*>(low) + size;
    }
    pthread_attr_destroy(&attributes);
}

bool IsStackOverflow(int signalNumber, const siginfo_t* info)
{
    const char* address = static_cast<const char*>(info->si_addr);
    return signalNumber == SIGSEGV && sStackLow && address >= sStackLow && address < sStackHigh;
}

OUTSIDE_ADDRESS_SANITIZER void StackWalkTimedOut(int)
{
    WriteText("\n(the call stack could not be read in time)\n");
    EndProcess();
}

// Naming the frames looks the libraries up under the loader's lock; when another thread held that
// lock at the fault, the walk would wait forever. The process ends after a few seconds regardless.
void LimitStackWalkTime()
{
    struct sigaction timeout
    {
    };
    timeout.sa_handler = StackWalkTimedOut;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
    alarm(5);
}

OUTSIDE_ADDRESS_SANITIZER void FatalSignalHandler(int signalNumber, siginfo_t* info, void*)
{
    // Only calls that neither allocate nor lock: the signal may have arrived inside the memory
    // allocator, and anything that waits for its lock would hang the process instead of ending it.
    WriteText("Fatal signal ");
    WriteText(SignalName(signalNumber));
    WriteText(" (");
    WriteNumber(signalNumber);
    WriteText(")");
    if (IsStackOverflow(signalNumber, info)) {
        // The exhausted stack is not walked.
        WriteText(": Stack overflow\nCall stack:\nStack overflow\n");
        EndProcess();
    }
    WriteText("\nCall stack:\n");
    LimitStackWalkTime();
    void* frames[128];
    const int count = backtrace(frames, 128);
    for (int i = 0; i < count; ++i) {
        WriteText("  ");
        backtrace_symbols_fd(frames + i, 1, STDERR_FILENO);
    }
    EndProcess();
}

} // namespace

void FatalSignals::Install()
{
    // The first stack walk loads the unwinder, which allocates; do it now, not in a handler.
    void* frame[1];
    backtrace(frame, 1);

    static char alternateStack[1 << 16];
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    NoteMainThreadStack();
    struct sigaction action
    {
    };
    action.sa_sigaction = FatalSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND | SA_SIGINFO;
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
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Application error"), message, QMessageBox::Ok,
                        QApplication::activeWindow());
        box.exec();
    }
    _exit(-1);
}
