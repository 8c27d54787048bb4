#pragma once
// Harnesses for the table importers: the bytes are opened as a GEO-EAS text file or a dBASE
// table and, when they open, imported by a running main window as a new point geography (without
// time and with row time stamps) and merged as data into a geography of three objects. A refused
// import must say why and leave the project's geographies as they were.

#include <cstddef>
#include <cstdint>

int FuzzGeoEasImport(const uint8_t* data, size_t size);
int FuzzDbfImport(const uint8_t* data, size_t size);
