#pragma once
// The method records of the case and population cluster methods, in the order the plug-in lists
// them.

#include "PluginAPI.h"

StatsMethodInfo CreateTurnbullMethodInfo();
StatsMethodInfo CreateBesagAndNewellMethodInfo();
StatsMethodInfo CreateRushtonMethodInfo();
