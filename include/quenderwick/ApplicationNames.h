#pragma once
// The names under which the program keeps its settings and the headless writer tags its projects.

#include "quenderwick_export.h"

#include <QString>

extern QUENDERWICK_EXPORT const QString applicationName;
extern QUENDERWICK_EXPORT const QString applicationVendor;
