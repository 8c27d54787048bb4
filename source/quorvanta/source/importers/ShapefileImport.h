#pragma once
// One import of an opened shapefile: the geometry built by the geometry library's shapefile
// builder into a new geography or merged into an existing one, the table's columns as datasets,
// the problems, provenance and report. Records pair with objects through the builder's id map
// (record numbers for a new geography with one stamp), so a record the builder left out never
// shifts the values of the records after it.

#include "KRDatum.h"
#include "importers/ImportField.h"
#include "importers/ImportOptions.h"
#include "importers/ImportSteps.h"
#include "importers/ShapefileImporter.h"

#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <memory>

class DBFTableReader;
class Kestrels;
class MGeoVectorData;
class MVectorDataSource;
class QTextCodec;

class ShapefileImport
{
public:
    using Columns = ImportColumns;

    ShapefileImport(const QString& shapefileName, const Columns& columns);
    ~ShapefileImport();
    ShapefileImport(const ShapefileImport&) = delete;
    ShapefileImport& operator=(const ShapefileImport&) = delete;

    bool Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message, QList<DataId>& newDatasets,
             MGeoVectorData*& resultGeography);

    // The builder's problems as the log lists them: at most 22 entries per list.
    static QString ProblemText(const QVector<QPair<int, int>>& chainProblems,
                               const QVector<QPair<int, int>>& recordProblems);

private:
    bool Prepare(QList<DatasetGroup>& groups, QString& message);
    KRDatum IdOf(int record) const;
    bool MakeObjectTimeStamps(QString& message);
    bool Build(std::unique_ptr<Kestrels>& store, QString& message);
    bool MapRecordsToObjects(const QHash<int, int>& objectOfChain, QString& message);
    bool IsIdCode(const KRDatum& id) const;
    // The values of every target, ready to store; false when the user cancelled.
    bool ReadSlices(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& stores);
    bool ReadSeries(MVectorDataSource& source, QList<ImportSteps::ValueStore>& stores);
    // The cell as a value of the column's type; false when it is blank, unreadable or the code.
    bool CellValue(int record, int column, MDatum& value) const;
    QString Report(MGeoVectorData& geography) const;
    QString NameOfField(int field) const;
    bool Apply(std::unique_ptr<Kestrels>& store, QString& message, QList<DataId>& newDatasets,
               MGeoVectorData*& resultGeography);

    QString mShapefileName;
    QString mTableName;
    Columns mColumns;
    ImportOptions mOptions;
    QList<DatasetGroup> mGroups;
    std::unique_ptr<DBFTableReader> mTable;
    QTextCodec* mCodec = nullptr;
    int mRecordCount = 0;
    TimeStamp mImportTimeStamp;
    bool mImportStatic = false;
    bool mMerging = false;

    qint64 mIntegerCode = 0;
    double mDecimalCode = 0;
    bool mIntegerCodeValid = false;
    bool mDecimalCodeValid = false;

    QVector<KRDatum> mIds;
    ShapefileImporter::RecordStamps mStamps;
    QMap<KRDatum, int> mChainOfId;
    QVector<QPair<int, int>> mChainProblems;
    QVector<QPair<int, int>> mRecordProblems;
    QVector<int> mObjectOfRecord;
    QStringList mUnmatched;
    ImportSteps::Datasets mDatasets;
};
