#pragma once
// One import of a selected feature class: its rows read once, the geometry built by the geometry
// library into a new geography or merged into an existing one, the fields as datasets, the
// problems, provenance and report. Rows pair with objects through the chains the builder hands
// back for each row, so a row it left out never shifts the values of the rows after it.

#include "GDBTable.h"
#include "KRDatum.h"
#include "importers/ImportField.h"
#include "importers/ImportOptions.h"
#include "importers/ImportSteps.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>

class GDBGeodatabase;
class Kestrels;
class MGeoVectorData;
class MVectorDataSource;
struct timeRange;

class GeodatabaseImport
{
public:
    using Columns = ImportColumns;

    GeodatabaseImport(const QString& folder, const QString& featureClass, const Columns& columns);
    ~GeodatabaseImport();
    GeodatabaseImport(const GeodatabaseImport&) = delete;
    GeodatabaseImport& operator=(const GeodatabaseImport&) = delete;

    bool Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message, QList<DataId>& newDatasets,
             MGeoVectorData*& resultGeography);

    // The builder's problems as the log lists them: at most 22 entries per list.
    static QString ProblemText(const QVector<QPair<int, int>>& chainProblems,
                               const QVector<QPair<int, int>>& recordProblems);
    // A date field's value as text: yyyymmdd at midnight, else yyyymmddhhmmss.
    static QString DateText(int date, int time);

private:
    bool Prepare(QList<DatasetGroup>& groups, QString& message);
    bool ReadRows(QString& message);
    bool MakeRowRanges(QString& message);
    bool Build(std::unique_ptr<Kestrels>& store, QString& message);
    void MapRowsToObjects(const QHash<int, int>& objectOfChain);
    // The values of every target, ready to store; false when the user cancelled.
    bool ReadValues(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& values);
    QString Report(MGeoVectorData& geography) const;
    QString NameOfField(int field) const;
    bool Apply(std::unique_ptr<Kestrels>& store, QString& message, QList<DataId>& newDatasets,
               MGeoVectorData*& resultGeography);

    QString mFolder;
    QString mFeatureClass;
    Columns mColumns;
    ImportOptions mOptions;
    QList<DatasetGroup> mGroups;
    std::unique_ptr<GDBGeodatabase> mGeodatabase;
    std::unique_ptr<GDBTable> mTable;
    QStringList mFieldNames; // every field of the table, by index
    QVector<QVector<GDBFieldValue>> mRows;
    TimeStamp mImportTimeStamp;
    bool mImportStatic = false;
    bool mMerging = false;

    QVector<timeRange> mRowRanges;
    QMap<KRDatum, int> mChainOfId;
    QVector<QVector<int>> mRowChains;
    QVector<QPair<int, int>> mChainProblems;
    QVector<QPair<int, int>> mRecordProblems;
    QVector<QVector<int>> mObjectsOfRow;
    ImportSteps::Datasets mDatasets;
};
