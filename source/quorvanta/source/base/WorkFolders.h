#pragma once
// The folder a dialog that saves the user's files starts in (Save As, File > Export > Geography): one
// the user works in, never the program's own (its install folder and the tutorials below it), whose
// files a save proposed there would replace.

#include <QString>

class WorkFolders
{
public:
    // The folder of the saved project (none while it is untitled), else the last folder, else the
    // home folder: the first of them that exists and is not one of the program's own.
    static QString ForSaving(const QString& projectPath);
};
