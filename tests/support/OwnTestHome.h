#pragma once
// Points HOME at a temporary folder kept to the end of the process and turns on Qt's test mode, so
// that the settings, data and cache folders of a test program are its own.

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

inline void UseOwnTestHome()
{
    static QTemporaryDir* home = new QTemporaryDir;
    qputenv("HOME", QFile::encodeName(home->path()));
    for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS" })
        qunsetenv(name);
    QStandardPaths::setTestModeEnabled(true);
}
