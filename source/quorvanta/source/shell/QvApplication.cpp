#include "shell/QvApplication.h"

#include "base/ErrorReporting.h"

QvApplication::QvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QvApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The state that the handler left is unknown: report once, then leave the event loop
        // without running further commands.
        if (!mFailing) {
            mFailing = true;
            ErrorReporting::Report(std::current_exception(), ErrorReporting::FatalFailureText());
            exit(-1);
        }
        return false;
    }
}
