#pragma once
// What a test plug-in was asked to do, in call order, for the tests to read through the plug-in's
// "TestPluginCalls" export.

#include <QStringList>

#define QV_TEST_PLUGIN_CALLS      \
    static QStringList& Calls()   \
    {                             \
        static QStringList calls; \
        return calls;             \
    }                             \
    extern "C" __attribute__((visibility("default"))) QStringList* TestPluginCalls() { return &Calls(); }

#define QV_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
