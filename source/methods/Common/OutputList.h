#pragma once
// Lists a run's output datasets in the caller's report and gives each one that was made its short
// description.

#include "PluginAPI.h"

#include <QVector>

void ListOutputs(MethodReport* report, const QVector<int>& ids, const QVector<const char*>& descriptions);
