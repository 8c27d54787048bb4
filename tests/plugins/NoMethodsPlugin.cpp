// A plug-in without methods: it is kept, and its state, which is empty, still travels.

#include "TestPluginLog.h"

#include <QDataStream>

QV_TEST_PLUGIN_CALLS

QV_PLUGIN_EXPORT void InitializeDLL() { Calls().append(QStringLiteral("InitializeDLL")); }
QV_PLUGIN_EXPORT void SaveDLLState(QDataStream&) {}
QV_PLUGIN_EXPORT void RestoreDLLState(QDataStream&, int) { Calls().append(QStringLiteral("RestoreDLLState")); }
