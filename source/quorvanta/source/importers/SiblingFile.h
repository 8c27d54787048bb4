#pragma once
// Files that belong together by name (a header beside its data, a data set beside a problem file)
// are written on systems that ignore the case of names, so their partners are looked up the same
// way: the exact name first, else any file of the folder whose name differs only in case.

#include <QString>

class SiblingFile
{
public:
    // The path of the file in the folder, or empty when there is none.
    static QString Find(const QString& folder, const QString& fileName);
};
