#pragma once
// What the program needs of a method's description to list it: its id and key, the display name,
// the "/"-separated menu path and whether it appears in the methods menu.

#include <QString>

struct StatsMethodInfo
{
    virtual ~StatsMethodInfo() = default;

    int id = -1;
    QString key;
    QString name;
    QString menuPath;
    bool showInMenu = true;
};
