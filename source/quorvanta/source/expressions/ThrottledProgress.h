#pragma once
// Reports a long computation's progress to the shared progress dialog at most every 100 ms: each
// report lets the event loop run, which per value would cost more than the values themselves.

#include <QElapsedTimer>

class ThrottledProgress
{
public:
    // Raised when the user pressed the progress dialog's Cancel.
    struct Cancelled
    {
    };

    explicit ThrottledProgress(const char* text);
    // percent: 0..100, computed by the caller; throws Cancelled.
    void Report(double percent);

private:
    const char* mText;
    QElapsedTimer mSinceLast;
};
