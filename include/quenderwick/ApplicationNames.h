#pragma once
// The names under which the program keeps its settings and the headless writer tags its projects.

#include <QString>

extern const QString applicationName;
extern const QString applicationVendor;
