/*
 * Turns a caught exception into text on standard error and a window for the user. RunCommand
 * catches whatever the work throws and hands it to Report, which picks the dialog or the plain box
 * by the exception's type. Both write their text before they open anything.
 */
#include "base/ErrorReporting.h"

#include "ApplicationAPI.h"
#include "ApplicationNames.h"
#include "VELTExceptionDlg.h"
#include "velt_error.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

ErrorReporting::ExceptionDialog ErrorReporting::exceptionDialog = VELT_ShowExceptionDialog;

void ErrorReporting::ShowExceptionDialog(const velt_error& error, const QString& message)
{
    const QString what = QString::fromStdString(error.what());
    const QString details = what + QStringLiteral("\n\nCall stack:\n") + QString::fromStdString(error.callStack);
    // Written and flushed before the dialog opens, so the trace is already out while the dialog
    // waits for an answer.
    std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(details));
    std::fflush(stderr);
    exceptionDialog(message, what, details);
}

void ErrorReporting::ShowApplicationErrorBox(const QString& message)
{
    std::fprintf(stderr, "Application error: %s\n", qPrintable(message));
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application error"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ErrorReporting::Report(const std::exception_ptr& exception, const QString& message)
{
    try {
        // An exception_ptr does not show its type, so it is thrown again for the catch clauses to
        // sort; it must not be null.
        std::rethrow_exception(exception);
    } catch (const velt_error& error) {
        ShowExceptionDialog(error, message);
    } catch (...) {
        ShowApplicationErrorBox(message);
    }
}

QString ErrorReporting::CommandFailureText(const QString& taskPhrase)
{
    return applicationName + QStringLiteral(" encountered an illegal internal condition ") + taskPhrase
           + QStringLiteral(".  We apologize for any inconvenience.");
}

QString ErrorReporting::FatalFailureText()
{
    return applicationName
           + QStringLiteral(" has encountered an illegal internal condition and must close immediately.  We apologize "
                            "for any inconvenience.");
}

bool ErrorReporting::RunCommand(const QString& taskPhrase, const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (...) {
        // Called inside the handler, because current_exception gives null once the handler is
        // left.
        Report(std::current_exception(), CommandFailureText(taskPhrase));
        return false;
    }
}
