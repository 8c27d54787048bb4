#pragma once
// Fuzzing entry for the project reader: the bytes are opened as a project file by a running main
// window, through its own open command, every message answered by the program's hook. Whatever the
// bytes hold, opening must end with a project open, without a crash or a modal box; a project that
// opened must save, and what it saved must open again.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Returns 0, as fuzzing engines expect; aborts when the window is left without a project.
int FuzzProjectFile(const uint8_t* data, size_t size);

// The same open over a changed project that the window holds (the project of FuzzProject with a
// map window, saved, then changed): a file the open refuses must leave it exactly as it was (its
// geographies, datasets, views, title, log and modified mark); aborts, naming what changed, when
// not. A file that opens gives the held project back for the next input.
int FuzzRefusedProjectFile(const uint8_t* data, size_t size);

// A project saved by the same window: one 3 x 2 raster geography and every later section, for
// replays to vary.
QByteArray FuzzProjectSeed();
