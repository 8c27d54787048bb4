#pragma once
// The reading of a univariate kriging run's arguments from the values that the host's method call
// passes in the order of the kriging dialog.

#include "PluginAPI.h"
#include "varigon/KrigingArguments.h"

#include <QVector>

// False, with a log line, unless exactly KrigingArguments::ValueCount values came: a shorter list
// would be read past its end and a longer one belongs to another method.
bool ReadKrigingArguments(const QVector<MethodParameter>& values, KrigingArguments& arguments);
