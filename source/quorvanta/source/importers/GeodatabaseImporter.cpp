/*
 * Finds the feature classes in a geodatabase folder that can be imported and keeps a description
 * of one of them: its shape kind and its usable fields. Open tries the classes one by one through
 * ReadFeatureClass, SelectFeatureClass reads a single one again, and Import passes the current
 * description to a GeodatabaseImport. No geodatabase stays open between these calls; it is opened
 * afresh from the stored path.
 */
#include "importers/GeodatabaseImporter.h"

#include "GDBGeodatabase.h"
#include "GDBTable.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "importers/GeodatabaseImport.h"
#include "importers/UniqueFieldNames.h"

#include <QFileInfo>

GeodatabaseImporter::GeodatabaseImporter(const QString& path) : VectorFileImporter(0), mPath(path) {}

GeodatabaseImporter::~GeodatabaseImporter() = default;

int GeodatabaseImporter::GeographyKindOf(const QString& shapeType)
{
    const auto is = [&](const char* name) { return shapeType.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("esriGeometryPoint") || is("esriGeometryMultiPoint"))
        return 1;
    if (is("esriGeometryLine") || is("esriGeometryPolyline"))
        return 3;
    if (is("esriGeometryPolygon"))
        return 2;
    return 0;
}

// Uses the type codes that GeodatabaseImport tests for: 2 for integer, 1 for decimal, and 4, which
// it handles as text. Dates are imported as text, written by GeodatabaseImport::DateText. 0 keeps
// a field out of the columns.
int GeodatabaseImporter::DataTypeOf(int esriType)
{
    switch (esriType) {
    case GDBSmallInteger:
    case GDBInteger: return 2;
    case GDBSingle:
    case GDBDouble: return 1;
    case GDBString:
    case GDBDate: return 4;
    default: return 0;
    }
}

bool GeodatabaseImporter::Open(QString& message)
{
    bool opened = false;
    message.clear();
    const bool ran = ErrorReporting::RunCommand(QStringLiteral("opening the geodatabase"), [&] {
        WaitCursor busy;
        opened = ReadGeodatabase(message);
    });
    if (ran)
        return opened;
    // The reading may have been cut short at any point, so the flag is cleared to make Import
    // refuse.
    mOpen = false;
    message = QStringLiteral("Internal error");
    return false;
}

bool GeodatabaseImporter::ReadGeodatabase(QString& message)
{
    mOpen = false;
    mFeatureClasses.clear();
    mRefusedClasses.clear();
    if (!QFileInfo(mPath).isDir()) {
        message = QStringLiteral("The geodatabase couldn't be found");
        return false;
    }
    GDBGeodatabase geodatabase;
    if (!geodatabase.Open(mPath)) {
        message = QStringLiteral("The geodatabase couldn't be opened.  (Is it a pre-10.x version?)");
        return false;
    }
    const QStringList classes = geodatabase.FeatureClasses();
    if (classes.isEmpty()) {
        message = QStringLiteral("The geodatabase doesn't contain any feature classes");
        return false;
    }
    QStringList usable;
    for (const QString& path : classes) {
        // Each usable class overwrites the description, so after Open the members describe the
        // last usable one until SelectFeatureClass picks another.
        if (ReadFeatureClass(path, geodatabase))
            usable.append(path);
        else if (!geodatabase.Error().isEmpty())
            // A class of a shape type that is not imported is left out without a word; one whose
            // table is damaged is named with what the reader found.
            mRefusedClasses.append(QStringLiteral("The feature class %1 was left out: its table couldn't be read (%2)")
                                       .arg(QString(path).remove(0, 1), geodatabase.Error()));
    }
    if (usable.isEmpty()) {
        message = QStringLiteral("The geodatabase doesn't contain any feature classes Quorvanta can import");
        return false;
    }
    // Reached once at least one class is usable; the failures above return with an empty list and
    // mOpen false.
    mFeatureClasses = usable;
    mOpen = true;
    return true;
}

bool GeodatabaseImporter::SelectFeatureClass(const QString& path)
{
    GDBGeodatabase geodatabase;
    return geodatabase.Open(mPath) && ReadFeatureClass(path, geodatabase);
}

// Collects into local lists and assigns the members at the end, so a class that cannot be used
// leaves the previous description whole.
bool GeodatabaseImporter::ReadFeatureClass(const QString& path, GDBGeodatabase& geodatabase)
{
    const std::unique_ptr<GDBTable> table = geodatabase.OpenTable(path);
    if (!table)
        return false;
    const int kind = GeographyKindOf(table->GeometryType());
    if (kind == 0)
        return false;
    QVector<int> ids;
    QVector<int> types;
    QStringList names;
    UniqueFieldNames unique;
    for (int field = 0; field < table->FieldCount(); ++field) {
        const int type = DataTypeOf(table->FieldType(field));
        // Skipped fields make list positions differ from table indices, which is why the ids are
        // kept: if field 1 of the fields 0 to 2 is skipped, the ids are 0 and 2.
        if (type == 0)
            continue;
        ids.append(field);
        types.append(type);
        names.append(unique.Take(table->FieldName(field)));
    }
    mGeographyType = kind;
    mFieldIds = ids;
    mFieldTypes = types;
    mFieldNames = names;
    mFeatureClass = path;
    return true;
}

bool GeodatabaseImporter::Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups,
                                 QString& errorMessage, QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    // The results are cleared before the check, so that a refused import does not hand back those
    // of an earlier one.
    resultGeography = nullptr;
    newDatasets.clear();
    if (!mOpen) {
        errorMessage = QStringLiteral("The file has not been opened");
        return false;
    }
    GeodatabaseImport import(mPath, mFeatureClass, { mFieldIds, mFieldTypes, mFieldNames });
    return import.Run(options, datasetGroups, errorMessage, newDatasets, resultGeography);
}
