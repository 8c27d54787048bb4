/*
 * Reads one geodatabase table row by row and turns GDAL's features into plain values and shapes.
 * The constructor takes the field list from the table's XML definition and notes GDAL's index for
 * each field. Next() then fetches a row, and OID(), Value() and Shape() read from it until Next()
 * or Restart() frees it. Names, type codes and GDAL indexes stand in parallel lists addressed by
 * the same field number.
 */
#include "GDBTable.h"
#include "Geodatabase/GDBDefinition.h"
#include "Geodatabase/GDBHandles.h"
#include "XmlNesting.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QXmlStreamReader>

#include <cpl_error.h>

#include <cmath>

namespace {
// Returns the name's position in the list, such as 4 for esriFieldTypeString, or -1 for a name not
// listed. The constructor and Value() compare the result with the GDB type constants, so the order
// here must stay in step with them.
int EsriTypeCode(const QString& name)
{
    static const char* const names[] = { "esriFieldTypeSmallInteger", "esriFieldTypeInteger",  "esriFieldTypeSingle",
                                         "esriFieldTypeDouble",       "esriFieldTypeString",   "esriFieldTypeDate",
                                         "esriFieldTypeOID",          "esriFieldTypeGeometry", "esriFieldTypeBlob",
                                         "esriFieldTypeRaster",       "esriFieldTypeGUID",     "esriFieldTypeGlobalID",
                                         "esriFieldTypeXML" };
    for (int i = 0; i < int(sizeof names / sizeof names[0]); ++i) {
        if (name == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

// Appends the points of a simple geometry as one part.
void AppendPart(OGRGeometryH g, GDBShape& shape)
{
    const int n = OGR_G_GetPointCount(g);
    if (n <= 0)
        return;
    // A part start is the index of the part's first point: rings of 5 and 4 points give starts 0
    // and 5.
    shape.partStarts.append(shape.points.size());
    for (int i = 0; i < n; ++i)
        shape.points.append(QPointF(OGR_G_GetX(g, i), OGR_G_GetY(g, i)));
}

// Flattens nested geometries by recursion: a multipolygon goes down to its polygons and then to
// their rings, each ring with points becoming a part. The points of a multipoint become parts of
// their own, so three give starts 0, 1 and 2.
void AppendParts(OGRGeometryH g, GDBShape& shape)
{
    switch (wkbFlatten(OGR_G_GetGeometryType(g))) {
    case wkbPoint:
        if (!OGR_G_IsEmpty(g)) {
            shape.partStarts.append(shape.points.size());
            shape.points.append(QPointF(OGR_G_GetX(g, 0), OGR_G_GetY(g, 0)));
        }
        break;
    case wkbLineString:
    case wkbLinearRing: AppendPart(g, shape); break;
    case wkbPolygon:
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
        for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
            AppendParts(OGR_G_GetGeometryRef(g, i), shape);
        break;
    default: break;
    }
}
} // namespace

// Runs before the members are released, so the row is freed while the dataset is still open.
GDBTable::Handles::~Handles()
{
    if (feature)
        OGR_F_Destroy(feature);
}

QString GDBLayerDefinition(GDALDatasetH dataset, OGRLayerH layer)
{
    const QByteArray sql = QByteArrayLiteral("GetLayerDefinition ") + OGR_L_GetName(layer);
    OGRLayerH result = GDALDatasetExecuteSQL(dataset, sql.constData(), nullptr, nullptr);
    if (!result)
        return QString();
    QString definition;
    OGR_L_ResetReading(result);
    if (OGRFeatureH feature = OGR_L_GetNextFeature(result)) {
        if (OGR_F_GetFieldCount(feature) > 0 && OGR_F_IsFieldSetAndNotNull(feature, 0))
            definition = QString::fromUtf8(OGR_F_GetFieldAsString(feature, 0));
        OGR_F_Destroy(feature);
    }
    // The result set belongs to the dataset and must be handed back, after the feature read from
    // it is freed; the text has been copied by then.
    GDALDatasetReleaseResultSet(dataset, result);
    return definition;
}

QString GDBCatalogPath(const QString& definition, OGRLayerH layer)
{
    // Streamed rather than built into a document: every layer's definition is read each time a
    // geodatabase opens. The text of the root's first CatalogPath child, from a well-formed definition.
    QXmlStreamReader xml(definition);
    xml.setNamespaceProcessing(false);
    QString path;
    bool found = false;
    int depth = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (++depth == 2 && !found && xml.qualifiedName() == QLatin1String("CatalogPath")) {
                found = true;
                path = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // readElementText() leaves the reader on the element's end tag, which the next
                // readNext() steps past, so the depth is lowered here instead.
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    // Reading goes on to the end after the path is found, so an error anywhere in the text
    // discards it. Then, or with an empty path, a layer named Roads gives "\Roads".
    if (!xml.hasError() && !path.isEmpty())
        return path;
    return QLatin1Char('\\') + QString::fromUtf8(OGR_L_GetName(layer));
}

bool GDBDefinitionParsable(const QString& definition)
{
    return XmlNesting::Measure(definition, kDeepestDefinition) == XmlNesting::Within;
}

GDBTable::GDBTable(std::unique_ptr<Handles> handles) : d(std::move(handles))
{
    GDALQuiet quiet;
    d->definition = GDBLayerDefinition(d->dataset.get(), d->layer);
    d->path = GDBCatalogPath(d->definition, d->layer);
    OGRFeatureDefnH fields = OGR_L_GetLayerDefn(d->layer);
    QDomDocument document;
    // Without a parsable definition the table has no fields, though its path is still set and its
    // rows and shapes can be read.
    if (GDBDefinitionParsable(d->definition) && document.setContent(d->definition)) {
        d->geometryType = document.documentElement().firstChildElement(QStringLiteral("ShapeType")).text();
        const QDomNodeList entries = document.elementsByTagName(QStringLiteral("GPFieldInfoEx"));
        for (int i = 0; i < entries.size(); ++i) {
            const QDomElement entry = entries.at(i).toElement();
            const QString name = entry.firstChildElement(QStringLiteral("Name")).text();
            const int type = EsriTypeCode(entry.firstChildElement(QStringLiteral("FieldType")).text());
            d->names.append(name);
            d->types.append(type);
            // GDAL gives the object id and the shape through calls of their own, not as
            // attributes. The -1 makes Value() return early for them; OID() and Shape() serve
            // them.
            const bool own = type == GDBObjectId || type == GDBGeometry;
            d->ogrFields.append(own ? -1 : OGR_FD_GetFieldIndex(fields, name.toUtf8().constData()));
        }
    }
    Restart();
}

GDBTable::~GDBTable() = default;

QString GDBTable::Path() const { return d->path; }

QString GDBTable::Definition() const { return d->definition; }

QString GDBTable::GeometryType() const { return d->geometryType; }

int GDBTable::FieldCount() const { return d->names.size(); }

QString GDBTable::FieldName(int field) const { return d->names.value(field); }

int GDBTable::FieldType(int field) const { return d->types.value(field, -1); }

qint64 GDBTable::RowCount() const
{
    GDALQuiet quiet;
    // GDAL answers with a negative number when it cannot tell the count; that becomes 0.
    return qMax<qint64>(0, OGR_L_GetFeatureCount(d->layer, TRUE));
}

bool GDBTable::Extent(Rect2D& box) const
{
    GDALQuiet quiet;
    OGREnvelope envelope;
    if (OGR_L_GetExtent(d->layer, &envelope, TRUE) != OGRERR_NONE)
        return false;
    box = Rect2D { envelope.MinX, envelope.MaxX, envelope.MinY, envelope.MaxY };
    return true;
}

void GDBTable::Restart()
{
    GDALQuiet quiet;
    if (d->feature)
        OGR_F_Destroy(d->feature);
    d->feature = nullptr;
    d->failed = false;
    d->error.clear();
    OGR_L_ResetReading(d->layer);
}

bool GDBTable::Next()
{
    GDALQuiet quiet;
    if (d->feature)
        OGR_F_Destroy(d->feature);
    // After a failure nothing more is fetched until Restart(). False from Next() can mean the end
    // or an error, and Failed() tells which.
    d->feature = d->failed ? nullptr : OGR_L_GetNextFeature(d->layer);
    if (GDALQuiet::Failed()) {
        d->failed = true;
        d->error = GDALQuiet::LastError();
        if (d->feature)
            OGR_F_Destroy(d->feature);
        d->feature = nullptr;
    }
    return d->feature != nullptr;
}

bool GDBTable::Failed() const { return d->failed; }

QString GDBTable::Error() const { return d->error; }

qint64 GDBTable::OID() const { return d->feature ? qint64(OGR_F_GetFID(d->feature)) : -1; }

GDBFieldValue GDBTable::Value(int field) const
{
    GDBFieldValue value;
    // Set before the early returns, so a value without content still tells its field's type.
    value.kind = FieldType(field);
    const int index = d->ogrFields.value(field, -1);
    if (!d->feature || index < 0 || !OGR_F_IsFieldSetAndNotNull(d->feature, index))
        return value;
    switch (value.kind) {
    case GDBSmallInteger:
    case GDBInteger: value.integer = OGR_F_GetFieldAsInteger(d->feature, index); break;
    case GDBSingle:
    case GDBDouble: value.real = OGR_F_GetFieldAsDouble(d->feature, index); break;
    case GDBString: value.text = QString::fromUtf8(OGR_F_GetFieldAsString(d->feature, index)); break;
    case GDBDate: {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, zone = 0;
        float second = 0;
        if (!OGR_F_GetFieldAsDateTimeEx(d->feature, index, &year, &month, &day, &hour, &minute, &second, &zone))
            return value;
        // Packs the parts as decimal digits: 15 March 2021 at 14:05:09 gives date 20210315 and
        // time 140509.
        value.date = year * 10000 + month * 100 + day;
        // The reader's seconds lie within the minute; anything else counts as none.
        const int wholeSeconds = second >= 0 && second < 61 ? int(std::floor(second)) : 0;
        value.time = hour * 10000 + minute * 100 + wholeSeconds;
        break;
    }
    default: return value;
    }
    // Reached only when a case above has filled the value; a type without a case returns earlier.
    value.null = false;
    return value;
}

GDBShape GDBTable::Shape() const
{
    GDBShape shape;
    OGRGeometryH g = d->feature ? OGR_F_GetGeometryRef(d->feature) : nullptr;
    if (!g)
        return shape;
    const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(g));
    if (OGR_G_HasCurveGeometry(g, TRUE)) {
        // Curves are flagged but not turned into points: the caller gets type 5 for areas, 3 for
        // the rest, and no parts.
        shape.curves = true;
        shape.type = type == wkbCurvePolygon || type == wkbMultiSurface ? 5 : 3;
        return shape;
    }
    switch (type) {
    case wkbPoint: shape.type = 1; break;
    case wkbMultiPoint: shape.type = 8; break;
    case wkbLineString:
    case wkbMultiLineString: shape.type = 3; break;
    case wkbPolygon:
    case wkbMultiPolygon: shape.type = 5; break;
    default: return shape;
    }
    AppendParts(g, shape);
    return shape;
}
