#pragma once
// Imports one feature class of a File Geodatabase folder: its shapes become the objects of a new
// geography or are merged into an existing one by an id field; its integer, real, string and date
// fields become datasets (dates as text). Open lists the importable feature classes at the
// geodatabase's root; the dialog selects one, whose fields the importer then offers.

#include "importers/VectorFileImporter.h"

class GDBGeodatabase;

class GeodatabaseImporter : public VectorFileImporter
{
public:
    explicit GeodatabaseImporter(const QString& path);
    ~GeodatabaseImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override { return mOpen; }
    bool HasGeometry() const override { return true; }
    int GetFormatCode() const override { return 1; }
    QVector<int> GetColumnIndices() const override { return mFieldIds; }
    QStringList GetDatasetNames() const override { return mFieldNames; }
    QVector<int> GetDataTypes() const override { return mFieldTypes; }
    bool Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                QList<DataId>& newDatasets, MGeoVectorData*& resultGeography) override;

    bool HasFeatureClasses() const override { return true; }
    // Catalog paths ("\name") of the importable feature classes.
    QStringList GetFeatureClasses() const override { return mFeatureClasses; }
    QString GetFeatureClass() const { return mFeatureClass; }
    // Makes the feature class the one imported, with its fields; false when it cannot be read.
    bool SelectFeatureClass(const QString& path) override;
    QString GetRefusedFeatureClasses() const override { return mRefusedClasses.join(QLatin1Char('\n')); }
    // The geography kind of a definition's shape type: 1 points, 3 lines, 2 polygons, 0 for others.
    static int GeographyKindOf(const QString& shapeType);
    // The data type a field of the esri type is imported as (2 integer, 1 decimal, 4 text), 0 when
    // it is not imported.
    static int DataTypeOf(int esriType);

private:
    bool ReadGeodatabase(QString& message);
    bool ReadFeatureClass(const QString& path, GDBGeodatabase& geodatabase);

    QString mPath;
    QVector<int> mFieldIds;
    QVector<int> mFieldTypes;
    QStringList mFieldNames;
    bool mOpen = false;
    QStringList mFeatureClasses;
    QString mFeatureClass;
    QStringList mRefusedClasses;
};
