#pragma once
// Imports ESRI shapefiles: the shapes become the objects of a new geography or are merged into an
// existing one by an id field, the dBASE table's character, numeric and date fields become
// datasets (dates as yyyymmdd integers), and each record's time stamp is one for all, none, or read
// from its date and time fields.

#include "KRDatum.h"
#include "importers/VectorFileImporter.h"

#include <QSet>

struct timeRange;

class ShapefileImporter : public VectorFileImporter
{
public:
    explicit ShapefileImporter(const QString& fileName);
    ~ShapefileImporter() override;

    bool Open(QString& message) override;
    bool IsValid() const override { return mIsOpen; }
    bool HasGeometry() const override { return true; }
    int GetFormatCode() const override { return 1; }
    QVector<int> GetColumnIndices() const override { return mFieldIds; }
    QStringList GetDatasetNames() const override { return mColumnNames; }
    QVector<int> GetDataTypes() const override { return mDataTypes; }
    bool Import(const ImportOptions& options, QList<DatasetGroup>& datasetGroups, QString& errorMessage,
                QList<DataId>& newDatasets, MGeoVectorData*& resultGeography) override;

    // The work of Open without progress box or error dialogs.
    bool ReadShapefileInfo(QString& message);
    // The table beside a shapefile: its ".shp" suffix (any case) exchanged for ".DBF"; a name with
    // another suffix is the table's own.
    static QString TableName(const QString& shapefileName);
    // The table file as it is spelt on disk: TableName, or the one file of the folder whose name
    // equals it apart from case; TableName when there is none.
    static QString TableFile(const QString& shapefileName);
    // The geometry library's geography kind of a shapefile shape type: 1 points, 2 polygons,
    // 3 lines, 0 for the kinds it does not import (Z types, multipatches, null shapes).
    static int GeographyKindOf(int shapeType);
    // The value converted to another id kind (0 integer, 1 double, 2 text). Text reads as a 64-bit
    // number clamped to the 32 bits of an integer id; doubles become text in the shortest form that
    // keeps 15 significant digits, so 3.0 matches the text id "3".
    static KRDatum ConvertKRDatum(int kind, const KRDatum& value);

    // Record time stamps of the import running on this thread, handed to the geometry builder:
    // false for a record without a valid stamp.
    static bool GetObjectTimeStamp(int dbfrecid, timeRange& range);
    // The per-record stamps while one import builds its geometry; the builder reaches them through
    // GetObjectTimeStamp, so two imports never see each other's.
    struct RecordStamps
    {
        QVector<TimeStamp> stamps;
        QSet<int> invalid;
    };
    class RecordStampsInUse
    {
    public:
        explicit RecordStampsInUse(const RecordStamps& stamps);
        ~RecordStampsInUse();
        RecordStampsInUse(const RecordStampsInUse&) = delete;
        RecordStampsInUse& operator=(const RecordStampsInUse&) = delete;

    private:
        const RecordStamps* mPrevious;
    };

private:
    QString mFileName;
    QVector<int> mFieldIds;
    QVector<int> mDataTypes;
    QStringList mColumnNames;
    bool mIsOpen = false;
};
