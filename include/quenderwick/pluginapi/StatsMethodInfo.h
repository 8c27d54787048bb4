#pragma once
// The record by which a method plug-in describes each of its methods (its GetStatsMethods export
// returns one per method), and the signature of every method entry point. The records cross the
// plug-in boundary by value: the program and the plug-ins share one compiler runtime and one Qt.

#include "quenderwick_export.h"

#include "MethodParameter.h"
#include "MethodParameterInfo.h"
#include "MethodReport.h"

#include <QString>
#include <QVector>

#include <vector>

using MethodFunction = bool (*)(const QVector<MethodParameter>& values, MethodReport* report);

struct QUENDERWICK_EXPORT MethodInfo
{
    // The program gives the method an id of its own at each scan and finds it again by
    // "scope:key".
    static constexpr int UserMethodId = -1;
    // The method is never registered; its export can still be called by name.
    static constexpr int DisabledMethodId = int(0x80000000u);

    int id = UserMethodId;
    // Text before the colon in the method's identifier text "scope:key".
    QString scope;
    // Null: the program binds the plug-in's export named by key.
    MethodFunction function = nullptr;
    QString key;
    // Submenu path of the methods menu, parts separated by "/".
    QString menuPath;
    // Display name: menu entry, tab title, log lines and dataset origin.
    QString name;
    // HTML shown by the method-information dialog of methods without a fixed id.
    QString description;
    // Help page relative to the help folder.
    QString helpPath;
    QVector<MethodParameterInfo> parameters;
    // True: the plug-in supplies the method's tab; false: the program builds the panel.
    bool useTab = false;
    bool showInMenu = true;

    // "scope:key", by which methods without a fixed id are found.
    QString Identifier() const { return scope + QLatin1Char(':') + key; }
};

struct QUENDERWICK_EXPORT StatsMethodInfo : MethodInfo
{
    virtual ~StatsMethodInfo() = default;

    // The entry point the program calls, bound when the method is registered.
    MethodFunction methodFunction = nullptr;
};

// The export every plug-in that offers methods provides under this name.
using GetStatsMethodsFunction = std::vector<StatsMethodInfo> (*)();
