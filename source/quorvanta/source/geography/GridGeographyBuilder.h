#pragma once
// A new point geography of the cell centres of a regular grid over a geography's extent, all of
// them or only those a polygon geography covers (each kept for the times it is covered), with the
// decimal datasets "X" and "Y" of the points. The geometry goes through a temporary file that is
// removed on every way out; a refusal or failure is told to the user and leaves the project as it
// was.

#include <QString>

class MGeoData;
class MGeoVectorData;

class GridGeographyBuilder
{
public:
    struct Choice
    {
        MGeoData* parent = nullptr;
        // The polygon geography that keeps the cells it covers; null for every cell.
        MGeoVectorData* mask = nullptr;
        QString name;
        bool byWidth = false;
        int columns = 100;
        // By width: the text of the width field, read as a decimal number (0 when it is none).
        double width = 0;
    };

    // The id of the new geography, registered with the program, or -1. The mask's polygons are
    // searched on that many threads (0: as many as the machine runs at once); the result does not
    // depend on it.
    static int Create(const Choice& choice, int threads = 0);

    // The first line of the new geography's history, and the size line after it.
    static QString Description(const Choice& choice, int rows, int columns, const QString& when);
    // The log's line for the new geography, as HTML.
    static QString LogLine(const Choice& choice);
};
