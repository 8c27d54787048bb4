#pragma once
// Brings the rows of a table file into a geography, once for every table importer: a new point
// geography from two coordinate columns, rows merged as points or as data into an existing one by
// an id column, with object time stamps from date and time columns or one stamp for all, and one
// dataset per group of fields. The whole file is read and checked, and every value read, before the
// project changes; a failure or cancel leaves the project as it was and says so.

#include "MDatum.h"
#include "RectInT.h"
#include "importers/AcceptedRows.h"
#include "importers/CompactTexts.h"
#include "importers/ImportField.h"
#include "importers/ImportOptions.h"
#include "importers/ImportSteps.h"

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <memory>

class Kestrels;
class MGeoVectorData;
class MVectorData;
class MVectorDataSource;
class TableRows;
class VELTBuilder;

class TableImport
{
public:
    // The texts that differ between the importers.
    struct Texts
    {
        QString kind;              // "text file", "DBF file"
        QString noRows;            // the message when no row is accepted
        QString headerText;        // a title line of the file, for the history; empty for none
        QByteArray progress;       // the progress text while the rows are imported
        QString noStamps;          // when only invalid stamps left no row; noRows when empty
        QString noCoordinates;     // when only missing coordinates left no row; noRows when empty
        bool formulaCells = false; // empty cells may be formulas: the skip report says so
        // When several rows of a merge meet one object, a blank or coded cell leaves the value of
        // another row in place instead of making the object's value missing.
        bool blanksKeepEarlierValues = false;
        // When set, rows skipped only for their stamps are listed after this text in a warning
        // titled with the application's name, instead of the general note.
        QString stampWarning;
    };

    TableImport(TableRows& rows, const QVector<int>& columns, const QStringList& names, const QVector<int>& types,
                const QString& fileName, const Texts& texts);
    ~TableImport();
    TableImport(const TableImport&) = delete;
    TableImport& operator=(const TableImport&) = delete;

    bool Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message, QList<DataId>& newDatasets,
             MGeoVectorData*& resultGeography);

private:
    // The values of one imported column for the accepted rows, in the column's own type.
    struct Column
    {
        int type = 1;
        QVector<double> decimals;
        QVector<int> integers;
        CompactTexts texts;
        QBitArray present;
    };
    bool Prepare(QList<DatasetGroup>& groups, QString& message);
    // The project changes: the geography made or merged, its datasets, values, texts and log.
    bool Apply(QString& message, QList<DataId>& newDatasets, MGeoVectorData*& resultGeography,
               std::unique_ptr<Kestrels>& store, const QString& skipped);
    QString UnmatchedText() const;
    bool ReadRows(QString& message);
    bool AcceptRow(const QStringList& cells, int number, QString& message);
    void StoreCells(const QStringList& cells);
    QString SkipReport() const;
    QString NoRowsMessage() const;
    bool MapExistingIds(QString& message);
    bool AskBeforeReplacing();
    bool BuildGeometry(std::unique_ptr<Kestrels>& store, QString& message);
    // Each row its own chain of one point, numbered by the row: what a chain per row gives.
    bool AddPointChains(VELTBuilder& builder, QString& message);
    // The rows with ids in id order: an id's first row makes its chain, or joins the existing
    // chain of the id, and the others join it.
    bool AddRowsToChains(VELTBuilder& builder, QString& message);
    bool CreateDatasets(MVectorDataSource& source, int geographyId, const QList<DatasetGroup>& groups,
                        QString& message);
    void MapRowsToObjects(const QHash<int, int>& objectOfChain);
    // The values of every target, ready to store; false when the user cancelled.
    bool ReadValues(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& values);
    ImportSteps::ValueStore ReadSlice(MVectorDataSource& source, const ImportSteps::Target& target, int objects);
    ImportSteps::ValueStore ReadSeries(MVectorDataSource& source, const ImportSteps::Target& target);
    bool IsCode(const Column& column, int row) const;
    MDatum Value(const Column& column, int row) const;
    void Describe(MVectorDataSource& source, const QList<DataId>& datasets, bool merged, const QString& history,
                  const QString& now);
    QString Report(MGeoVectorData& geography) const;
    int TypeOf(int column) const;
    QString NameOf(int column) const;
    void Warn(const QString& title, const QString& text) const;

    TableRows& mRows;
    QVector<int> mColumns;
    QHash<int, int> mFieldOfColumn; // file column to position in the field lists
    QStringList mNames;
    QVector<int> mTypes;
    QString mFileName;
    Texts mTexts;

    ImportOptions mOptions;
    QList<DatasetGroup> mGroups;
    TimeStamp mStaticStamp;
    bool mImportStatic = false;
    bool mMerging = false;
    bool mCreating = false;
    bool mIds = false;   // rows carry ids: a merge, or stamps from fields
    bool mByRow = false; // without an id column a row's id is its position from 0

    AcceptedRows mAccepted;
    QMap<MDatum, QList<int>> mIdRows;
    RectInT mExtent;
    QList<int> mBadStamps;
    QList<int> mNoPoints;
    QList<int> mNoIds;
    QHash<int, Column> mValues; // by file column
    QList<int> mValueColumns;

    qint64 mIntegerCode = 0;
    double mDecimalCode = 0;
    bool mIntegerCodeValid = false;
    bool mDecimalCodeValid = false;

    QMap<MDatum, int> mChainOfId;
    ImportSteps::Datasets mDatasets;
    QStringList mUnmatched;
};
