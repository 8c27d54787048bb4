#pragma once
// Version texts at the head of project files: "a.b.c" stands for a * 100000 + b * 1000 + c.

#include <QString>

class ProjectVersion
{
public:
    // A valid text is at most 8 characters long with "." as its second character (the major part
    // is one digit). For one, sets the version being loaded, for the program and the data library
    // alike, and returns its number; -1 and nothing set otherwise.
    static int Announce(const QString& text);
    // The data-stream version files of this version were written with.
    static int StreamVersionFor(int fileVersion);
};
