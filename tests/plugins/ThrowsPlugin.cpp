// A plug-in whose list of methods fails, with an error type of its own: its destructor lies in
// this library.

#include "StatsMethodInfo.h"
#include "TestPluginLog.h"

#include <stdexcept>

namespace {

struct RecordsUnavailable : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

QV_PLUGIN_EXPORT std::vector<StatsMethodInfo> GetStatsMethods() { throw RecordsUnavailable("no records today"); }
