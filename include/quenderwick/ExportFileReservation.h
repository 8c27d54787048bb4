#pragma once
// Reserves a new, empty file under a hidden unique name in an export's target folder. Unlike a
// temporary file, which is private to its owner, it takes the mode every new file takes under the
// user's umask, since the export is published by renaming it over the target.

#include "quenderwick_export.h"

#include <QString>

class QUENDERWICK_EXPORT ExportFileReservation
{
public:
    // The reserved file's path, ".export-XXXXXX" followed by the suffix in the folder, or an empty
    // text when no such file could be made there.
    static QString Reserve(const QString& folder, const QString& suffix);
};
