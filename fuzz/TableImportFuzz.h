#pragma once
// Harnesses for the table importers: the bytes are opened as a GEO-EAS text file, a dBASE table or
// a Gauss data set and, when they open, imported by a running main window as a new point geography (without
// time and with row time stamps) and merged as data into a geography of three objects, by id and by
// row. A refused
// import must say why and leave the project's geographies as they were.

#include <cstddef>
#include <cstdint>

int FuzzGeoEasImport(const uint8_t* data, size_t size);
int FuzzDbfImport(const uint8_t* data, size_t size);
int FuzzGaussImport(const uint8_t* data, size_t size);
