#pragma once
// The last word of a process that can no longer trust its own state. A fatal signal (SIGSEGV,
// SIGBUS, SIGFPE, SIGILL) prints the signal and the call stack to standard error and ends the
// process with exit code -1; nothing is thrown and nothing goes on, so a damaged process never
// saves over the user's files. The terminate handler tells the user and ends the same way.

class FatalSignals
{
public:
    // Installs both, with an alternate signal stack so that a stack overflow is reported too.
    static void Install();
    // The runtime's terminate handler: a warning box titled "Application error", then exit -1.
    [[noreturn]] static void TerminateHandler();
};
