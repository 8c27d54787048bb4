#pragma once
// What the enabling rules of the main window's actions need to know of the project: whether one
// is open or busy, and which kinds of geographies and datasets it holds.

#include <QMap>

class MGeoData;

struct RegistryFacts
{
    bool projectOpen = false;    // P
    bool busy = false;           // B
    bool vector = false;         // V: a vector geography
    bool rasterData = false;     // R: a raster geography holds a valid dataset
    bool rasterNonImage = false; // RN: such a dataset that is not an image
    bool displayable = false;    // D: a usable raster or a vector geography that is not a placeholder
    bool timeDependent = false;  // T: a vector geography that is not static
    bool points = false;         // Pt
    bool polygons = false;       // Pg
    bool views = false;          // W: at least one open view
    bool geographies = false;    // G

    static RegistryFacts Gather(const QMap<int, MGeoData*>& geographies, int viewCount, bool projectOpen, bool busy);
};
