#pragma once
// The text that records a method run with its values: it goes into the log and becomes the long
// description of every dataset the method creates. Names and texts are escaped for the HTML log;
// a value that names nothing of the project reads as a red "[unspecified]".

#include "StatsMethodInfo.h"

class ControllerBase;

class InvocationText
{
public:
    // Whether the parameter takes part: every parameter it depends on takes part and has one of
    // the accepted texts. Indices outside the descriptors do not take part.
    static bool IsParameterActive(const StatsMethodInfo& method, int index, const QVector<MethodParameter>& values);
    // Empty when the value vector does not match the descriptors. The project's geographies are
    // those of the controller (none when it is null).
    static QString Build(const StatsMethodInfo& method, const QVector<MethodParameter>& values,
                         const ControllerBase* controller);
    static QString Unspecified();
};
