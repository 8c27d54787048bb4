#pragma once
// Cell texts and field kinds of dBASE tables read through shapelib, for the shapefile import and
// the program's table readers.

#include <shapefil.h>

class QString;

// The cell's text without surrounding white space, at most 100 bytes of it; null when the record or
// field lies outside the table or the record cannot be read. One buffer serves every call, so the
// text stays valid until the next call and no two threads may call at once.
const char* DBFGetFieldAsString(DBFInfo* dbf, int record, int field);

// Whether the field's values fit a 32-bit integer: a numeric field at most 10 wide; every other type
// answers true.
bool DBFFieldFitsInt(DBFInfo* dbf, int field);

// Whether the fields fit in a record and the records the header declares in the file at the path.
bool DBFTableWithinFile(DBFInfo* dbf, const QString& path);
