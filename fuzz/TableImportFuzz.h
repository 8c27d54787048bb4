#pragma once
// Harnesses for the importers: the bytes are opened as a GEO-EAS text file, a dBASE table or a Gauss
// data set and, when they open, imported through the program's services without a main window as a
// new point geography (without
// time and with row time stamps) and merged as data into a geography of three objects, by id and by
// row. A refused
// import must say why and leave the project's geographies as they were.

#include <cstddef>
#include <cstdint>

int FuzzGeoEasImport(const uint8_t* data, size_t size);
int FuzzDbfImport(const uint8_t* data, size_t size);
int FuzzGaussImport(const uint8_t* data, size_t size);
// The first worksheet of an Excel 97-2003 workbook, the same way.
int FuzzXlsImport(const uint8_t* data, size_t size);

// The importers of shapes: the input is a shapefile (main file, index, table and optional
// projection, cut apart by FuzzInput's part marker) or the table of the fixture geodatabase's first
// feature class and its row index. Every class that opens is imported as a new geography with one
// stamp for all objects and with stamps from its fields, then merged by its first field into the
// first; a refused import must say why and leave the project's geographies as they were.
int FuzzShapefileImport(const uint8_t* data, size_t size);
int FuzzGeodatabaseImport(const uint8_t* data, size_t size);
