#pragma once
// While it lives, entries written to the log leave the project's modified mark as it is: an
// attempt that fails changes nothing but the log, and a saved project stays saved. Changes of the
// data still mark the project through their own calls.

class ProgramServices;

class QuietLog
{
public:
    QuietLog();
    ~QuietLog();
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    ProgramServices* mController;
};
