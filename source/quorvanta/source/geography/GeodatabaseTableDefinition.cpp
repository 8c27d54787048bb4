/*
 * Builds, as a DOM tree, the XML that describes a feature class, from a geography's type, extent
 * and projection. CreateFeatureClassDefinition drives the rest: it settles the table name and
 * geometry type, lays down the fields, puts the geometry definition into SHAPE, then copies
 * finished fields into the indexes and the spatial reference into the extent and the root. That
 * order matters, because a copy is a snapshot that later changes do not reach. The spatial
 * reference and the extent start from the same widened box and so share a corner. Nothing is kept
 * between calls.
 */
#include "geography/GeodatabaseTableDefinition.h"

#include "KRProjectionInfo.h"
#include "Kestrels.h"
#include "RectInT.h"
#include "velt_error.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const instanceNamespace = "http://www.w3.org/2001/XMLSchema-instance";
const char* const schemaNamespace = "http://www.w3.org/2001/XMLSchema";
const char* const esriNamespace = "http://www.esri.com/schemas/ArcGIS/10.1";

// QString::number ignores the user's locale, so the decimal separator is a point on every machine.
// Fifteen significant digits keep short decimals short: 0.1 is written as 0.1 and not as
// 0.10000000000000001.
QString Number(double value) { return QString::number(value, 'g', 15); }

QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// The returned element is a handle to the node already in the tree, so callers go on filling it
// after it was appended. Empty text still gives an element, just one without a text node, and that
// is how the blank entries of the definition are written.
QDomElement Append(QDomDocument& document, QDomElement& parent, const QString& name, const QString& text = QString(),
                   const QString& type = QString())
{
    QDomElement element = document.createElement(name);
    if (!type.isEmpty())
        element.setAttribute(QStringLiteral("xsi:type"), type);
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}

// Doubles as the check on the geography's type: a kind without a name here ends the export, so
// CreateFeatureClassDefinition calls it before it creates the document.
QString GeometryTypeName(GeoTypes kind)
{
    switch (kind) {
    case GeoPoints: return QStringLiteral("esriGeometryPoint");
    case GeoPolygons: return QStringLiteral("esriGeometryPolygon");
    case GeoLines: return QStringLiteral("esriGeometryPolyline");
    case GeoMixed: VELT_FAIL("Mixed object-type export not supported");
    default: VELT_FAIL("Invalid geography type");
    }
}

struct WidenedBox
{
    double xmin, xmax, ymin, ymax;
};

// Each side moves outwards by a thousandth of its own axis, so objects on the edge of the
// geography lie inside the box. For x from 100 to 300 and y from 0 to 50 the result is 99.8 to
// 300.2 and -0.05 to 50.05. An axis without extent is not widened; GridOf copes with that case.
WidenedBox Widened(const Kestrels& store)
{
    const RectInT box = store.GetBoundingRect();
    const double width = box.xmax - box.xmin;
    const double height = box.ymax - box.ymin;
    return { box.xmin - 0.001 * width, box.xmax + 0.001 * width, box.ymin - 0.001 * height, box.ymax + 0.001 * height };
}

} // namespace

namespace GeodatabaseTableDefinition {

// The replacement works per UTF-16 unit, so the length stays the same: "Land use-2" becomes
// "Land_use_2". Different names can end up equal, as "a b" and "a-b" do, and an empty name stays
// empty.
QString SanitizedName(const QString& name)
{
    QString sanitized = name;
    for (QChar& c : sanitized) {
        const ushort u = c.unicode();
        const bool legal = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (!legal)
            c = QLatin1Char('_');
    }
    return sanitized;
}

Grid GridOf(double xmin, double xmax, double ymin, double ymax)
{
    double side = std::max(xmax - xmin, ymax - ymin);
    // Written as a negated comparison so that a NaN side is caught along with zero and negative
    // ones; the division below then has a positive divisor.
    if (!(side > 0.0))
        side = 1.0;
    // Doubles hold every whole number up to 2^53, so the larger side spans just the range of exact
    // grid steps. A side of 200.4 gives a scale of about 4.49e13 steps per unit and a tolerance of
    // about 2.2e-13, which is ten steps. The shorter side shares the scale and uses fewer steps.
    const double scale = 9007199254740992.0 / side;
    return { xmin, ymin, scale, 10.0 / scale };
}

// The name is written as given, three times, so the caller must pass one that is already legal.
// The children follow a fixed order, and the shape field relies on AliasName being there, since
// its geometry definition is inserted in front of it.
QDomElement AddFieldElement(QDomDocument& document, QDomElement& parent, const QString& name, const QString& typeName,
                            bool nullable, int length, bool required, bool editable)
{
    QDomElement field = Append(document, parent, QStringLiteral("Field"), QString(), QStringLiteral("esri:Field"));
    Append(document, field, QStringLiteral("Name"), name);
    Append(document, field, QStringLiteral("Type"), typeName);
    Append(document, field, QStringLiteral("IsNullable"), Flag(nullable));
    Append(document, field, QStringLiteral("Length"), QString::number(length));
    Append(document, field, QStringLiteral("Precision"), QStringLiteral("0"));
    Append(document, field, QStringLiteral("Scale"), QStringLiteral("0"));
    if (required)
        Append(document, field, QStringLiteral("Required"), QStringLiteral("true"));
    if (!editable)
        Append(document, field, QStringLiteral("Editable"), QStringLiteral("false"));
    Append(document, field, QStringLiteral("AliasName"), name);
    Append(document, field, QStringLiteral("ModelName"), name);
    return field;
}

// The field must be complete when it is passed in, because the index keeps the state it has at
// this moment.
QDomElement AddIndexElement(QDomDocument& document, QDomElement& parent, const QString& indexName, bool unique,
                            const QDomElement& field)
{
    QDomElement index = Append(document, parent, QStringLiteral("Index"), QString(), QStringLiteral("esri:Index"));
    Append(document, index, QStringLiteral("Name"), indexName);
    Append(document, index, QStringLiteral("IsUnique"), Flag(unique));
    Append(document, index, QStringLiteral("IsAscending"), QStringLiteral("true"));
    QDomElement fields = Append(document, index, QStringLiteral("Fields"), QString(), QStringLiteral("esri:Fields"));
    QDomElement array =
        Append(document, fields, QStringLiteral("FieldArray"), QString(), QStringLiteral("esri:ArrayOfField"));
    // A DOM node has one parent, so appending the field itself would move it out of the table's
    // field array.
    array.appendChild(field.cloneNode(true));
    return index;
}

QDomElement CreateSpatialReferenceElement(const Kestrels& store, QDomDocument& document)
{
    const WidenedBox box = Widened(store);
    const KRProjectionInfo projection = store.GetProjectionSettings();
    const QString wkt = projection.GetWKTString();
    // A valid system known by its WKT text alone (no EPSG code, as a ".prj" without authorities
    // gives) keeps its text without a WKID: otherwise the table would lose the coordinate system
    // that the shapefile export keeps.
    const bool known = projection.IsValid();
    // The WKT text and a projected name are both required, and then either a code or a valid
    // projection. With a valid projection whose code is 0 the element is typed as projected and
    // carries the text, but gets no WKID below.
    const bool projected =
        !wkt.isEmpty() && !projection.GetProjectedCSName().isEmpty() && (projection.GetPCSCode() >= 1 || known);
    // Tested second, because a projected system rests on a geographic one and may carry a
    // geographic name too; without the first condition both flags could be true.
    const bool geographic = !projected && !wkt.isEmpty() && !projection.GetGeographicCSName().isEmpty()
                            && (projection.GetGCSCode() >= 1 || known);
    QDomElement reference = document.createElement(QStringLiteral("SpatialReference"));
    reference.setAttribute(QStringLiteral("xsi:type"), projected    ? QStringLiteral("esri:ProjectedCoordinateSystem")
                                                       : geographic ? QStringLiteral("esri:GeographicCoordinateSystem")
                                                                    : QStringLiteral("esri:UnknownCoordinateSystem"));
    // An unknown system gets no WKT, but the grid below is still written, as coordinates need it
    // whatever the system.
    if (projected || geographic)
        Append(document, reference, QStringLiteral("WKT"), wkt);
    const Grid grid = GridOf(box.xmin, box.xmax, box.ymin, box.ymax);
    Append(document, reference, QStringLiteral("XOrigin"), Number(grid.xOrigin));
    Append(document, reference, QStringLiteral("YOrigin"), Number(grid.yOrigin));
    Append(document, reference, QStringLiteral("XYScale"), Number(grid.xyScale));
    // The Z and M values are constants, independent of the data, and the table declares neither Z
    // nor M. They keep the ratio used for x and y: ten steps of 1/10000 make the tolerance of
    // 0.001.
    Append(document, reference, QStringLiteral("ZOrigin"), QStringLiteral("-10000"));
    Append(document, reference, QStringLiteral("ZScale"), QStringLiteral("10000"));
    Append(document, reference, QStringLiteral("MOrigin"), QStringLiteral("-10000"));
    Append(document, reference, QStringLiteral("MScale"), QStringLiteral("10000"));
    Append(document, reference, QStringLiteral("XYTolerance"), Number(grid.xyTolerance));
    Append(document, reference, QStringLiteral("ZTolerance"), QStringLiteral("0.001"));
    Append(document, reference, QStringLiteral("MTolerance"), QStringLiteral("0.001"));
    Append(document, reference, QStringLiteral("HighPrecision"), QStringLiteral("true"));
    // For an unknown system this reads the geographic code, which the condition below then
    // ignores.
    const int code = projected ? projection.GetPCSCode() : projection.GetGCSCode();
    if ((projected || geographic) && code >= 1)
        Append(document, reference, QStringLiteral("WKID"), QString::number(code));
    return reference;
}

// Standard names are added to reservedNames without clearing it. A QSet of strings is
// case-sensitive, so a lookup has to use upper case as well: ShapeLength is stored as SHAPELENGTH.
QDomDocument CreateFeatureClassDefinition(const Kestrels& store, QSet<QString>& reservedNames, const QString& tableName)
{
    const QString name = SanitizedName(tableName);
    const GeoTypes kind = store.GetGeographyType();
    const QString geometryType = GeometryTypeName(kind);
    // Other kinds have already failed above, so this means lines or polygons. Lines get the area
    // field too.
    const bool measured = kind != GeoPoints;

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("esri:DataElement"));
    // The type attributes in this file are plain strings with the prefixes xsi and esri. They
    // resolve only through these declarations on the root, so a prefix has to change in both
    // places.
    root.setAttribute(QStringLiteral("xmlns:xsi"), QLatin1String(instanceNamespace));
    root.setAttribute(QStringLiteral("xmlns:xs"), QLatin1String(schemaNamespace));
    root.setAttribute(QStringLiteral("xmlns:esri"), QLatin1String(esriNamespace));
    root.setAttribute(QStringLiteral("xsi:type"), QStringLiteral("esri:DEFeatureClass"));
    document.appendChild(root);

    Append(document, root, QStringLiteral("CatalogPath"), QStringLiteral("\\Quorvanta\\") + name);
    Append(document, root, QStringLiteral("Name"), name);
    Append(document, root, QStringLiteral("ChildrenExpanded"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("DatasetType"), QStringLiteral("esriDTFeatureClass"));
    Append(document, root, QStringLiteral("Versioned"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("CanVersion"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("ConfigurationKeyword"));
    Append(document, root, QStringLiteral("HasOID"), QStringLiteral("true"));
    Append(document, root, QStringLiteral("OIDFieldName"), QStringLiteral("OBJECTID"));

    QDomElement fields = Append(document, root, QStringLiteral("Fields"), QString(), QStringLiteral("esri:Fields"));
    QDomElement fieldArray =
        Append(document, fields, QStringLiteral("FieldArray"), QString(), QStringLiteral("esri:ArrayOfField"));
    // The handle is kept because the object id index further down copies this field.
    const QDomElement objectId = AddFieldElement(document, fieldArray, QStringLiteral("OBJECTID"),
                                                 QStringLiteral("esriFieldTypeOID"), false, 4, true, false);
    QDomElement shape = AddFieldElement(document, fieldArray, QStringLiteral("SHAPE"),
                                        QStringLiteral("esriFieldTypeGeometry"), true, 0, true, true);
    reservedNames.insert(QStringLiteral("OBJECTID"));
    reservedNames.insert(QStringLiteral("SHAPE"));
    // Built detached and inserted only when filled. It has to go into SHAPE before the indexes are
    // made, or the index's copy of the field would lack its geometry definition.
    QDomElement geometry = document.createElement(QStringLiteral("GeometryDef"));
    geometry.setAttribute(QStringLiteral("xsi:type"), QStringLiteral("esri:GeometryDef"));
    Append(document, geometry, QStringLiteral("AvgNumPoints"), QStringLiteral("0"));
    Append(document, geometry, QStringLiteral("GeometryType"), geometryType);
    Append(document, geometry, QStringLiteral("HasM"), QStringLiteral("false"));
    Append(document, geometry, QStringLiteral("HasZ"), QStringLiteral("false"));
    const QDomElement reference = CreateSpatialReferenceElement(store, document);
    geometry.appendChild(reference);
    Append(document, geometry, QStringLiteral("GridSize0"), QStringLiteral("0"));
    // Placed in front of AliasName, since a plain append would put it after ModelName at the end
    // of the field.
    shape.insertBefore(geometry, shape.firstChildElement(QStringLiteral("AliasName")));
    if (measured) {
        for (const QString& measure : { QStringLiteral("ShapeLength"), QStringLiteral("ShapeArea") }) {
            // These fields are not editable. Their names appear again as AreaFieldName and
            // LengthFieldName near the end, and the two places must agree.
            AddFieldElement(document, fieldArray, measure, QStringLiteral("esriFieldTypeDouble"), true, 8, true, false);
            reservedNames.insert(measure.toUpper());
        }
    }

    QDomElement indexes = Append(document, root, QStringLiteral("Indexes"), QString(), QStringLiteral("esri:Indexes"));
    QDomElement indexArray =
        Append(document, indexes, QStringLiteral("IndexArray"), QString(), QStringLiteral("esri:ArrayOfIndex"));
    AddIndexElement(document, indexArray, QStringLiteral("FDO_OBJECTID"), true, objectId);
    // Not unique, because rows may share a shape, for instance one object in several time
    // intervals.
    AddIndexElement(document, indexArray, QStringLiteral("FDO_SHAPE"), false, shape);

    Append(document, root, QStringLiteral("CLSID"), QStringLiteral("{52353152-891A-11D0-BEC6-00805F7C4268}"));
    Append(document, root, QStringLiteral("EXTCLSID"));
    Append(document, root, QStringLiteral("RelationshipClassNames"), QString(), QStringLiteral("esri:Names"));
    Append(document, root, QStringLiteral("AliasName"), name);
    Append(document, root, QStringLiteral("ModelName"));
    Append(document, root, QStringLiteral("HasGlobalID"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("GlobalIDFieldName"));
    Append(document, root, QStringLiteral("RasterFieldName"));
    QDomElement properties =
        Append(document, root, QStringLiteral("ExtensionProperties"), QString(), QStringLiteral("esri:PropertySet"));
    Append(document, properties, QStringLiteral("PropertyArray"), QString(),
           QStringLiteral("esri:ArrayOfPropertySetProperty"));
    Append(document, root, QStringLiteral("ControllerMemberships"), QString(),
           QStringLiteral("esri:ArrayOfControllerMembership"));
    Append(document, root, QStringLiteral("FeatureType"), QStringLiteral("esriFTSimple"));
    Append(document, root, QStringLiteral("ShapeType"), geometryType);
    Append(document, root, QStringLiteral("ShapeFieldName"), QStringLiteral("SHAPE"));
    Append(document, root, QStringLiteral("HasM"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("HasZ"), QStringLiteral("false"));
    Append(document, root, QStringLiteral("HasSpatialIndex"), QStringLiteral("true"));
    // For points both elements are still written, but empty, matching the absence of the two
    // fields.
    Append(document, root, QStringLiteral("AreaFieldName"), measured ? QStringLiteral("ShapeArea") : QString());
    Append(document, root, QStringLiteral("LengthFieldName"), measured ? QStringLiteral("ShapeLength") : QString());

    // The same calculation as in the spatial reference, so XMin and YMin equal its XOrigin and
    // YOrigin. Widening only one of them could leave part of the extent outside the grid.
    const WidenedBox box = Widened(store);
    QDomElement extent = Append(document, root, QStringLiteral("Extent"), QString(), QStringLiteral("esri:EnvelopeN"));
    Append(document, extent, QStringLiteral("XMin"), Number(box.xmin));
    Append(document, extent, QStringLiteral("YMin"), Number(box.ymin));
    Append(document, extent, QStringLiteral("XMax"), Number(box.xmax));
    Append(document, extent, QStringLiteral("YMax"), Number(box.ymax));
    // The original stays in the geometry definition; the extent and the root each get a copy,
    // since appending the node itself would move it.
    extent.appendChild(reference.cloneNode(true));
    root.appendChild(reference.cloneNode(true));
    return document;
}

} // namespace GeodatabaseTableDefinition
