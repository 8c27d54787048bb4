#pragma once
// How internal failures reach the user: the application-error dialog for a caught velt_error, a
// critical box for any other exception, and the texts of both.

#include <QString>

#include <exception>
#include <functional>

class velt_error;

class ErrorReporting
{
public:
    // The application-error dialog, modal: the message, the error's own text, and the details
    // (the error's text, "\n\nCall stack:\n" and its call stack), shown through exceptionDialog.
    // The texts also go to standard error, so that a failure leaves a trace when nobody watches the
    // screen.
    static void ShowExceptionDialog(const velt_error& error, const QString& message);
    // Shows the dialog (message, error text, details); the program's own waits for the user.
    // Replaceable, so that a run without a user answers it instead of waiting.
    using ExceptionDialog = std::function<void(const QString&, const QString&, const QString&)>;
    static ExceptionDialog exceptionDialog;
    // The critical box titled "Application error" with an OK button.
    static void ShowApplicationErrorBox(const QString& message);
    // Reports the exception by its kind: the dialog for a velt_error, the box for anything else.
    static void Report(const std::exception_ptr& exception, const QString& message);

    // "<name> encountered an illegal internal condition <task>.  We apologize for any inconvenience."
    static QString CommandFailureText(const QString& taskPhrase);
    // "<name> has encountered an illegal internal condition and must close immediately.  ..."
    static QString FatalFailureText();

    // Runs a command's work; a failure is reported with the command's task phrase and ends it.
    // False when the work failed.
    static bool RunCommand(const QString& taskPhrase, const std::function<void()>& work);
};
