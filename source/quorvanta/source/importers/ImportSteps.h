#pragma once
// Steps that every import into a geography takes the same way: asking before a merge replaces a
// geography's store, making the new geography from a built store, telling which ids matched
// nothing, and listing the datasets' time stamps in the report.

#include "DataId.h"
#include "ImportField.h"
#include "KRDatum.h"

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
