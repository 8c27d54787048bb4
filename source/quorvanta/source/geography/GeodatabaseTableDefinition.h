#pragma once
// The definition of a File Geodatabase feature class in Esri's geodatabase XML schema (version
// 10.1) for a vector geography: the feature-class element with its standard fields (object id and
// shape, and for lines and polygons length and area), the geometry definition with a spatial
// reference from the geography's coordinate system and extent, the two standard indexes and the
// extent. The writer appends its own fields to the field array and creates the table from it.

#include <QDomDocument>
#include <QDomElement>
#include <QSet>
#include <QString>

class Kestrels;

namespace GeodatabaseTableDefinition {

// Every character that is not an ASCII letter, digit or "_" becomes "_".
QString SanitizedName(const QString& name);

// The document of the table (the name is sanitised here); the reserved set receives the
// upper-case names of the standard fields. A mixed geography fails with "Mixed object-type export
// not supported", any other kind but points, polygons and lines with "Invalid geography type",
// both before anything is built.
QDomDocument CreateFeatureClassDefinition(const Kestrels& store, QSet<QString>& reservedNames,
                                          const QString& tableName);
// A new, unattached SpatialReference element.
QDomElement CreateSpatialReferenceElement(const Kestrels& store, QDomDocument& document);
// A Field element appended to the parent: Name, Type, IsNullable, Length, Precision, Scale,
// Required (only when required), Editable (only when not editable), AliasName, ModelName.
QDomElement AddFieldElement(QDomDocument& document, QDomElement& parent, const QString& name, const QString& typeName,
                            bool nullable, int length, bool required, bool editable);
// An Index element appended to the parent, holding a deep copy of the field element.
QDomElement AddIndexElement(QDomDocument& document, QDomElement& parent, const QString& indexName, bool unique,
                            const QDomElement& field);

// The precision grid of the widened box: origin at its lower left corner, scale 2^53 over its
// larger side, tolerance 10 over the scale. A box of no width and no height (one point, or every
// object at one place) counts as one unit wide, so that the grid stays finite.
struct Grid
{
    double xOrigin;
    double yOrigin;
    double xyScale;
    double xyTolerance;
};
Grid GridOf(double xmin, double xmax, double ymin, double ymax);

} // namespace GeodatabaseTableDefinition
