#pragma once
// The folders in which the dialogs that write the user's files start: folders the user works in,
// never the program's own (its install folder and the tutorials below it), whose files a save
// proposed there would replace.

#include <QString>

class WorkFolders
{
public:
    // Whether the folder is the program's install folder or lies inside it.
    static bool IsProgramFolder(const QString& folder);
    // The folder of the saved project (none while it is untitled), else the last folder, else the
    // home folder: the first of them that exists and is not one of the program's own.
    static QString ForSaving(const QString& projectPath);
};
