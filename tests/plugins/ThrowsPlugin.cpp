// A plug-in whose list of methods fails.

#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

#include <stdexcept>

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods() { throw std::runtime_error("no records today"); }
