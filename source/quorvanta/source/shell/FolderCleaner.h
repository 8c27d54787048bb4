#pragma once
// Emptying the folders that instances share. Symbolic links are removed as links: what they point
// to is never touched, so a link can never lead the cleaner out of the folder.

#include <QString>

class FolderCleaner
{
public:
    // Deletes every file, link and sub-folder (after emptying it the same way) of the folder; the
    // folder itself stays. Entries that cannot be deleted are left.
    static void EmptyFolder(const QString& folder);
    // Deletes the files named "*.TMP" directly in the folder.
    static void RemoveTemporaryFiles(const QString& folder);
};
