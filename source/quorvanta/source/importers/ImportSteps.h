#pragma once
// Steps that every import into a geography takes the same way: asking before a merge replaces a
// geography's store, making the new geography from a built store, telling which ids matched
// nothing, and listing the datasets' time stamps in the report.

#include "DataId.h"
#include "KRDatum.h"
#include "ProgressCallback.h"
#include "importers/ImportField.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DBFTableReader;
class Kestrels;
class MGeoVectorData;
class MVectorData;
class MVectorDataSource;
struct ImportOptions;

class ImportSteps
{
public:
    // The datasets a new geography can hold: it numbers them within 16 bits.
    static constexpr int kMostDatasets = 0x10000;
    // The refusal of an import that needs more datasets than the geography has left.
    static QString NoMoreDatasetsMessage();
    // Where a column's values go: the dataset and, for time slices, the stamp.
    struct Target
    {
        int column;
        int dataset;
        TimeStamp stamp;
    };
    // True when no target after the t-th reads its column: the column's values may go.
    static bool LastTargetOfColumn(const QList<Target>& targets, int t);
    // The datasets of an import: those it made and those it merges into, with the columns each
    // receives (for the descriptions) and the targets of the columns.
    struct Datasets
    {
        QList<Target> targets;
        QMap<int, QList<ImportField>> fields;
        QList<DataId> created;
        QList<DataId> merged;
        // The source's next dataset number before the first was made; given back when they go,
        // since the project saves it.
        int firstCreated = -1;
    };

    // The stamp of every object when rows carry none (an instant at 0 without a valid one), and
    // whether the import is static; a merged geography must agree.
    static TimeStamp GeographyStamp(const ImportOptions& options, bool& importStatic);
    // The groups the import makes datasets of: when none are given, one per column at the stamp
    // (handed back in groups too); none when the options ask for the geometry only.
    static QList<DatasetGroup> GroupsToImport(const ImportOptions& options, QList<DatasetGroup>& groups,
                                              const ImportColumns& columns, const TimeStamp& stamp);
    // Runs a geometry builder into a temporary file, with the progress box's callback when one
    // shows, and reads the store back. False with an empty message when the builder failed (its
    // reason is in Kestrels::KRError).
    static bool BuildStore(const std::function<bool(const char* outputFile, ProgressCallback progress)>& build,
                           std::unique_ptr<Kestrels>& store, QString& message);
    // The steps of an import that builds geometry, in order: prepare, read what the build needs
    // (the progress bar, when one shows, on the geometry's share), build the store and apply it.
    // Nothing in the project changes before the store is built and read back. Memory running out
    // ends the import with "Insufficient memory". The results start empty.
    static bool RunBuilt(const std::function<bool()>& prepare, const std::function<bool()>& read,
                         const std::function<bool(std::unique_ptr<Kestrels>&)>& build,
                         const std::function<bool(std::unique_ptr<Kestrels>&)>& apply, QString& message,
                         QList<DataId>& newDatasets, MGeoVectorData*& resultGeography);
    // For a merge, the chains of the merged geography's ids (ChainsOfIds); false with the message
    // when there are none. True without a merge.
    static bool ChainsOfMergedIds(const ImportOptions& options, QMap<KRDatum, int>& chains, QString& message);
    // Where the import goes: the merged geography once the loss of what its store carries is
    // agreed, or a new geography over the store, held in created; with the groups' datasets made or
    // found (CreateDatasets). Null with the message otherwise, the made datasets removed. Moves the
    // progress bar, when one shows, to the data's share.
    static MGeoVectorData* Destination(const ImportOptions& options, std::unique_ptr<Kestrels>& store,
                                       const QString& what, const QList<DatasetGroup>& groups,
                                       std::unique_ptr<MGeoVectorData>& created, Datasets& datasets, QString& message);
    // Tells the user that rows or objects were left out or are faulty, and logs the list.
    static void WarnOfProblems(const ImportOptions& options, const QString& list);
    // A dataset per group, or with mergeByName the existing one of its name, type and storage; the
    // targets name the groups' columns. False with the message when no dataset can be added.
    static bool CreateDatasets(MVectorDataSource& source, const QList<DatasetGroup>& groups, bool merging,
                               bool mergeByName, int storage, Datasets& datasets, QString& message);
    // Removes the datasets the import made.
    static void DropCreated(MVectorDataSource& source, Datasets& datasets);
    // The object each chain of the import's store is: a new geography's own numbering, or, for a
    // store to be merged while the geography still holds its own, the numbering the replacement
    // gives it (objects in chain order).
    static QHash<int, int> ObjectsOfChains(const MGeoVectorData& geography, Kestrels* mergedStore);
    // Values read and ready to go into the data source.
    using ValueStore = std::function<void(MVectorDataSource&)>;
    // The end of an import whose values are all read: a merged store takes the place of the
    // geography's (which keeps its name; maps let go of the old store first), then the values are
    // stored, each store let go once it has run, so that the values are not held twice. Nothing here
    // can be cancelled. False with the message, the made datasets removed, when memory is short.
    static bool StoreValues(MGeoVectorData& geography, std::unique_ptr<Kestrels>& mergedStore, int objects,
                            QList<ValueStore>& values, Datasets& datasets, QString& message);
    // A cancel noticed while the values were read, before anything but the made datasets changed:
    // they go, and the log says so.
    static void EndCancelled(MGeoVectorData& geography, const ImportOptions& options, Datasets& datasets,
                             QString& message);
    // The names an import leaves in the project: the file in the geography's history, the table
    // and what its fields are called ("column(s)") in the datasets' descriptions.
    struct Provenance
    {
        QString file;
        QString table;
        QString fieldsWord;
    };
    // A completed import: time format and static flag, history, descriptions, the result handed
    // to the project and the report logged.
    static void Finish(MGeoVectorData& geography, std::unique_ptr<MGeoVectorData> created, const ImportOptions& options,
                       bool merging, bool importStatic, const Provenance& provenance, const Datasets& datasets,
                       const std::function<QString(MGeoVectorData&)>& report);
    // The import report: what was imported or merged (`kind` "shapefile", the file's name), and the
    // datasets' stamps or, with row stamps, the id and time columns named with the prefix.
    static QString Report(MGeoVectorData& geography, const ImportOptions& options, bool merging, const QString& kind,
                          const QString& fileName, const QString& columnPrefix, const QList<DatasetGroup>& groups,
                          const std::function<QString(int)>& nameOfField);
    // An importer's Open: `read` runs under a progress box with the text (unless one already shows);
    // an error escaping it is reported as the task's internal condition, `failed` runs and the
    // message becomes "Internal error".
    static bool OpenWithProgress(const QString& task, const char* text, const std::function<bool()>& read,
                                 QString& message, const std::function<void()>& failed = {});
    // The data type a dBASE field is imported as: 4 text, 2 integer (numbers without decimals and
    // dates as yyyymmdd), 1 decimal (numbers with decimals, and integer fields holding a value
    // beyond 32 bits, so that none is cut); 0 for fields that are not imported (logical, memo).
    static int DBFColumnType(const DBFTableReader& table, int field);
    // The store the geometry builder wrote to the file; a file that cannot be read back is an
    // internal error.
    static std::unique_ptr<Kestrels> ReadBuiltStore(const QString& fileName);
    // True when the store may be replaced: the geography has no variogram models or weight sets,
    // or the user agrees to lose them. `what` names the merged data ("points", "the shapefile").
    static bool ConfirmGeometryReplacement(MGeoVectorData& geography, const QString& what);
    // A new geography of the options' name and time format over the store, which it takes; null
    // with the message when it is too large. Moves the progress bar, when one shows, to 50-100.
    static std::unique_ptr<MGeoVectorData> CreateGeography(const ImportOptions& options, Kestrels* store,
                                                           QString& message);
    // The warning on ids that matched no object: the one value, or the count and ten of them.
    static QString UnmatchedText(const QStringList& values);
    // The names of the fields a dataset received, joined by commas; a dataset without recorded
    // fields is an internal error.
    static QString FieldNames(const QMap<int, QList<ImportField>>& datasetFields, int dataset, bool merged);
    // Origin and a note on the merge after a merged dataset's long description; `fieldsWord`
    // ("field(s)", "DBF column(s)") names what the fields are.
    static void NoteMerge(MVectorDataSource& source, int dataset, const QString& fieldsWord, const QString& fields,
                          const QString& fileName, const QString& now);
    // Hands the import's result to the project: a created geography is registered, a merged one
    // announces its new and changed datasets (or that its geometry changed).
    static void Publish(MGeoVectorData& geography, std::unique_ptr<MGeoVectorData> created,
                        const QList<DataId>& newDatasets, const QList<DataId>& mergedDatasets);
    // The chain of each id value of the geography's id dataset (its value at time 0), keyed as the
    // geometry builders key their chains: integers within 32 bits, reals and text.
    static QMap<KRDatum, int> ChainsOfIds(MVectorData& geography, const DataId& idDataset);
    // The dataset that a group merged by name goes into: the last of the candidates whose display
    // name equals the name apart from case, with the data type and storage; -1 when none.
    static int DatasetToMergeInto(MVectorDataSource& source, const QList<DataId>& candidates, const QString& name,
                                  int type, int storage);
    // "Datasets:" and each group's fields with their stamps, for the import report (HTML).
    static QString DatasetStamps(const QList<DatasetGroup>& groups, int timeFormat);
};
