#pragma once
// Calls a method's entry point and reports whatever it throws: an internal error in the error
// dialog, lack of memory, a thrown C string and anything else in a "Method error" box, each with
// its line in the log. Shared by the host's own runs and the method panel's Run.

#include "StatsMethodInfo.h"

class ControllerBase;

class MethodCallTrap
{
public:
    // The entry point's result; false after an exception. The log goes to the controller (none
    // when it is null).
    static bool Call(const QString& methodName, MethodFunction function, const QVector<MethodParameter>& values,
                     MethodReport* report, ControllerBase* log);

    // 80 hyphens and a line break: frames every run in the log.
    static QString Separator();
    // The run's date, "d MMM yyyy hh:mm:ss".
    static QString Now();
};
