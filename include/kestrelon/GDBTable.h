#pragma once
// One feature class or table of a File Geodatabase, read-only: its definition, its fields in the
// geodatabase's order (object id and shape included) with their esri types, and its rows in object
// id order with their values and shapes. The geodatabase reader behind it shows in its source only.

#include "kestrelon_export.h"

#include "Rect2D.h"

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

// The esri field types, by their codes.
enum GDBFieldType {
    GDBSmallInteger = 0,
    GDBInteger = 1,
    GDBSingle = 2,
    GDBDouble = 3,
    GDBString = 4,
    GDBDate = 5,
    GDBObjectId = 6,
    GDBGeometry = 7,
    GDBBlob = 8,
    GDBRaster = 9,
    GDBGuid = 10,
    GDBGlobalId = 11,
    GDBXml = 12
};

// One field of the current row. Fields of the types 0 to 5 carry a value unless null; the others
// always read as null.
struct GDBFieldValue
{
    int kind = -1;   // the field's esri type
    int integer = 0; // small integer and integer fields
    int date = 0;    // yyyymmdd of a date field
    int time = 0;    // hhmmss of a date field
    QString text;    // string fields
    double real = 0; // single and double fields
    bool null = true;
};

// The shape of the current row as parts of points. Curved shapes carry no points.
struct GDBShape
{
    // 0 no shape, 1 point, 8 multipoint, 3 polyline, 5 polygon.
    int type = 0;
    // The shape has curve segments.
    bool curves = false;
    // Index of the first point of each part.
    QVector<int> partStarts;
    QVector<QPointF> points;
};

class KESTRELON_EXPORT GDBTable
{
public:
    struct Handles;
    explicit GDBTable(std::unique_ptr<Handles> handles);
    ~GDBTable();
    GDBTable(const GDBTable&) = delete;
    GDBTable& operator=(const GDBTable&) = delete;

    // The catalog path, "\name" for a class at the root.
    QString Path() const;
    // The table definition's XML text.
    QString Definition() const;
    // The shape type of the definition's "ShapeType" ("esriGeometryPoint"...); empty for a table.
    QString GeometryType() const;

    int FieldCount() const;
    QString FieldName(int field) const;
    // A GDBFieldType, or -1 for a type this reader does not know.
    int FieldType(int field) const;
    // Rows as the table counts them.
    qint64 RowCount() const;
    // The box the table records for its shapes; false when it has none.
    bool Extent(Rect2D& box) const;

    // Starts the rows again from the first.
    void Restart();
    // Moves to the next row; false after the last one, or when the file could not be read on.
    bool Next();
    // Reading stopped at a damaged row: the text says why.
    bool Failed() const;
    QString Error() const;

    // The current row's object id.
    qint64 OID() const;
    GDBFieldValue Value(int field) const;
    GDBShape Shape() const;

private:
    std::unique_ptr<Handles> d;
};
