#pragma once
// The program's vector geography: the data library's one with the selection layers that every
// view of the geography shares, the fields older project files kept beside its record, and the
// geographies derived from it (the centroids of its polygons, a subset of its objects).

#include "MVectorData.h"

class MGeoVectorData : public MVectorData
{
    Q_OBJECT

public:
    MGeoVectorData(const QString& name, TimeFormat format, const QString& dataPath);

    // The base record, then the selection layers (when there are objects) and, by the version of
    // the file being read, the time format, history and parent links that old files kept here.
    bool RestoreFromStream(QDataStream& stream) override;
    // The base initialisation, then one attribute set over the objects with three layers: the
    // first all set, the other two clear. False when either fails.
    bool Initialize(Kestrels* store, bool createDefaultWeights) override;
    // A derived geography keeps, in order, the parent object ids of the objects that stay.
    void RemoveObjects(const QSet<int>& objectIndexes) override;
    // The base replacement, then every attribute set sized to the new objects.
    bool ReplaceVELT(Kestrels* store) override;

    // A point geography of the centroids of this polygon geography's objects, registered with the
    // controller (with X and Y datasets of the centroids, and this geography's datasets when copy
    // is set). Cancel, or a geography that cannot be made, leaves the project as it was.
    void BuildCentroidGeography(const QString& name, bool copy);
    // A geography of the objects with the given indexes, in index order, not yet registered; its
    // parent object ids are those indexes. Null when it cannot be made.
    MGeoVectorData* BuildSubsetGeography(const QString& name, bool copy, const QSet<int>& objectIndexes);
    // Cuts the links of the objects whose parent object is in the set (parent object id -1).
    void ClearParentObjectIds(const QSet<int>& parentObjectIndexes);

    // Writes the geography with the datasets as a shapefile, one record per object and interval
    // (regular increments of the step from start to end, or each object's own intervals within
    // them), missing values as the code. Reports its own problems and progress; true when the
    // files were written.
    bool ExportShapefile(const QString& missingCode, const QList<DataId>& datasets, const QString& fileName,
                         qint64 start, qint64 end, const TimeStep& step, bool regularIncrements);
    // The same records as one feature class of a File Geodatabase (a new one, or an existing one
    // whose table of the geography's name is replaced), missing values as nulls; the code only
    // widens text fields. True when the table was written.
    bool ExportGeodatabase(const QString& missingCode, const QList<DataId>& datasets, const QString& folder,
                           qint64 start, qint64 end, const TimeStep& step, bool regularIncrements);

private:
    bool AddSelectionLayers();
    // The fields that files before 170004 kept after the base record.
    bool RestoreOldFields(QDataStream& stream, int version);
};
