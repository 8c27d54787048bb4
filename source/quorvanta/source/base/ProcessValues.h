#pragma once
// Values the whole program shares: version texts, the folders file dialogs and help pages start
// from, the highlight colour of map layers, the task-tab counter and the busy flag that is set
// while a project is loaded or saved.

#include <QColor>
#include <QString>

class ProcessValues
{
public:
    static QString serializationVersionText;
    static QString productVersionText;
    static QString lastFolder;
    static QString helpFolder;
    static QColor highlightColor;
    static int taskTabCounter;
    static bool busy;

    // major.minor.patch of a version number major * 100000 + minor * 1000 + patch.
    static QString VersionText(int versionNumber);
};
