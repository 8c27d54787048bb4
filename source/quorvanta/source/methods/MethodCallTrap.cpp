#include "methods/MethodCallTrap.h"

#include "ControllerBase.h"
#include "TimeConversionAPI.h"
#include "base/ErrorReporting.h"
#include "velt_error.h"

#include <QApplication>
#include <QMessageBox>

#include <new>

namespace {

void Report(const QString& text, ControllerBase* log)
{
    if (log)
        log->AddToLog(text, true);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Method error"), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

} // namespace

bool MethodCallTrap::Call(const QString& methodName, MethodFunction function, const QVector<MethodParameter>& values,
                          MethodReport* report, ControllerBase* log)
{
    try {
        return function(values, report);
    } catch (const velt_error& error) {
        ErrorReporting::ShowExceptionDialog(error,
                                            QStringLiteral("%1 encountered an illegal internal condition and was "
                                                           "terminated.  We apologize for any inconvenience.")
                                                .arg(methodName));
        if (log)
            log->AddToLog(QStringLiteral("<b>Method error:</b> %1 terminated unexpectedly").arg(methodName), true);
    } catch (const std::bad_alloc& error) {
        const QString what = QString::fromLocal8Bit(error.what());
        Report(what.isEmpty() ? QStringLiteral("There is insufficient memory to run %1.  We apologize for any "
                                               "inconvenience.")
                                    .arg(methodName)
                              : QStringLiteral("There is insufficient memory to run %1 (%2).  We apologize for any "
                                               "inconvenience.")
                                    .arg(methodName, what),
               log);
    } catch (const char* text) {
        Report(QStringLiteral("<b>Method error:</b> %1 encountered an illegal internal condition and was terminated "
                              "(%2).  We apologize for any inconvenience.")
                   .arg(methodName, QString::fromLocal8Bit(text)),
               log);
    } catch (...) {
        Report(QStringLiteral("<b>Method error:</b> %1 encountered an illegal internal condition and was terminated.  "
                              "We apologize for any inconvenience.")
                   .arg(methodName),
               log);
    }
    return false;
}

QString MethodCallTrap::Separator() { return QString(80, QLatin1Char('-')) + QLatin1Char('\n'); }

QString MethodCallTrap::Now() { return VELT_GetDateTime(); }
