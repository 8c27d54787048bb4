/*
 * Provides the shared stages of a file import, from opening to publishing. RunBuilt drives
 * prepare, read, build and apply in that order, and BuildStore passes a builder's output through a
 * temporary file into a Kestrels store. Destination makes a new geography from that store or takes
 * the existing one, and creates the datasets; StoreValues swaps in merged geometry and writes the
 * values; Finish records where the data came from and publishes. A Datasets record is shared by
 * these steps, so that a failure or cancellation can take back the datasets created so far.
 */
#include "importers/ImportSteps.h"

#include "ApplicationNames.h"
#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "FreeMemoryRelease.h"
#include "DBFTableReader.h"
#include "base/ErrorReporting.h"
#include "importers/ImportOptions.h"
#include "importers/ImportPrompts.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "velt_error.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>

#include <climits>
#include <new>

namespace {
// Ids that UnmatchedText quotes before it ends the list with "...".
constexpr int kListedIds = 10;

bool UpdateBuilderProgress(int percent, const char* text) { return VELT_Progress::UpdateProgress(percent, text); }
} // namespace

// An import is static when rows carry no time stamps and no valid stamp was chosen. The stamp
// returned is then 0, as it also is when stamps come from fields and none was chosen. An existing
// geography must agree with the result on being static.
TimeStamp ImportSteps::GeographyStamp(const ImportOptions& options, bool& importStatic)
{
    importStatic = !options.timeStampsFromFields && !options.geographyTimeStamp.isValid();
    VELT_ASSERT_MSG(!options.existingGeo || options.existingGeo->IsStatic() == importStatic,
                    "!existingGeo or existingGeo->IsStatic() == mImportStatic");
    return options.geographyTimeStamp.isValid() ? options.geographyTimeStamp : TimeStamp(qint64(0));
}

QString ImportSteps::NoMoreDatasetsMessage()
{
    return QStringLiteral("No more datasets can be added to the geography.");
}

// With no groups given, each column becomes a dataset of its own, named after the column. These
// default groups are also written into the caller's list. When datasets are not wanted, the result
// is empty and the caller's list is left alone.
QList<DatasetGroup> ImportSteps::GroupsToImport(const ImportOptions& options, QList<DatasetGroup>& groups,
                                                const ImportColumns& columns, const TimeStamp& stamp)
{
    if (!options.useDatasetGroups)
        return {};
    if (groups.isEmpty()) {
        for (int i = 0; i < columns.fields.size(); ++i) {
            DatasetGroup group;
            group.name = columns.names[i];
            group.fields.append(ImportField { columns.names[i], columns.fields[i], columns.types[i], stamp });
            groups.append(group);
        }
    }
    // Every field must name a column index the file offers; a group made for another file would
    // fail here.
    for (const DatasetGroup& group : groups) {
        for (const ImportField& field : group.fields)
            VELT_ASSERT_MSG(columns.fields.contains(field.column), "column of the file");
    }
    return groups;
}

// A builder that returns false leaves the message empty, unlike a missing temporary file, which
// sets one.
bool ImportSteps::BuildStore(const std::function<bool(const char*, ProgressCallback)>& build,
                             std::unique_ptr<Kestrels>& store, QString& message)
{
    const QString fileName = ControllerBase::GetVELTTempFile("QZV");
    if (fileName.isEmpty()) {
        message = QStringLiteral("Couldn't create a temporary file");
        return false;
    }
    // Deletes the temporary file on every way out from here, exceptions included. It stands after
    // the check for an empty name, so there is a file name to remove.
    struct Removal
    {
        QString name;
        ~Removal() { QFile::remove(name); }
    } removal { fileName };
    // Kept in a variable because the builder receives a bare pointer into these bytes.
    const QByteArray output = fileName.toUtf8();
    if (!build(output.constData(), VELT_Progress::UsingProgressBar() ? &UpdateBuilderProgress : nullptr)) {
        message.clear();
        return false;
    }
    // What the builder left free is spread over the heap and the pool threads' arenas; the reading
    // would touch fresh pages beside those.
    FreeMemoryRelease::Now();
    store = ReadBuiltStore(fileName);
    FreeMemoryRelease::Now();
    return true;
}

// Runs the four stages in turn, each only if the one before returned true. The results are cleared
// first, so a failure in any stage does not leave values of an earlier run in them. Running out of
// memory becomes a message; other exceptions pass on to the caller.
bool ImportSteps::RunBuilt(const std::function<bool()>& prepare, const std::function<bool()>& read,
                           const std::function<bool(std::unique_ptr<Kestrels>&)>& build,
                           const std::function<bool(std::unique_ptr<Kestrels>&)>& apply, QString& message,
                           QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    resultGeography = nullptr;
    newDatasets.clear();
    message.clear();
    try {
        if (!prepare())
            return false;
        // Reading and building fill the first half of the bar. Destination and CreateGeography
        // assign the second half.
        if (VELT_Progress::UsingProgressBar())
            VELT_Progress::SetProgressBarSubSection(0, 50);
        std::unique_ptr<Kestrels> store;
        const bool imported = read() && build(store) && apply(store);
        // The store goes before the release, so that its memory is among what is given back.
        store.reset();
        FreeMemoryRelease::Now();
        // On bad_alloc the store, being local to the try block, is already destroyed when the
        // handler releases memory.
        return imported;
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Insufficient memory");
        FreeMemoryRelease::Now();
        return false;
    }
}

// Without an existing geography there is nothing to match, so the result is true and the chains
// stay untouched. When merging, an empty table is an error, since no row could find its object.
bool ImportSteps::ChainsOfMergedIds(const ImportOptions& options, QMap<KRDatum, int>& chains, QString& message)
{
    if (!options.existingGeo)
        return true;
    chains = ChainsOfIds(*options.existingGeo, options.existingIdDs);
    if (chains.isEmpty()) {
        message = QStringLiteral("The id dataset holds no values to match.");
        return false;
    }
    return true;
}

// Returns null with a message on failure. A new geography is owned by created, while the returned
// pointer merely refers to it; an existing one leaves created empty.
MGeoVectorData* ImportSteps::Destination(const ImportOptions& options, std::unique_ptr<Kestrels>& store,
                                         const QString& what, const QList<DatasetGroup>& groups,
                                         std::unique_ptr<MGeoVectorData>& created, Datasets& datasets, QString& message)
{
    MGeoVectorData* geography = nullptr;
    if (options.existingGeo) {
        geography = dynamic_cast<MGeoVectorData*>(options.existingGeo);
        VELT_ASSERT_MSG(geography, "existingGeo");
        // Asked before any dataset is made, so a refusal leaves the geography unchanged.
        if (!ConfirmGeometryReplacement(*geography, what)) {
            message = QStringLiteral("File import was canceled");
            return nullptr;
        }
        if (VELT_Progress::UsingProgressBar())
            VELT_Progress::SetProgressBarSubSection(50, 100);
    } else {
        // Releasing empties the caller's store, whereas a merge leaves it filled. StoreValues
        // tells the two cases apart by this: a non-null store means geometry still to be swapped
        // in.
        created = CreateGeography(options, store.release(), message);
        geography = created.get();
        if (!geography)
            return nullptr;
    }
    MVectorDataSource* source = geography->GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    const int storage = options.timeStampsFromFields ? MVectorDataset::TimeSeries : MVectorDataset::TimeSlice;
    if (!CreateDatasets(*source, groups, options.existingGeo != nullptr, options.mergeByName, storage, datasets,
                        message)) {
        // CreateDatasets may stop halfway, after some groups already have their datasets; those
        // are removed here.
        DropCreated(*source, datasets);
        return nullptr;
    }
    return geography;
}

// The box only gives notice; the list of problems itself goes to the log, when a report is wanted.
void ImportSteps::WarnOfProblems(const ImportOptions& options, const QString& list)
{
    ImportPrompts::warning(applicationName, QStringLiteral("Some objects couldn't be imported or contain errors.\n"
                                                           "See the log for details."));
    if (options.writeReport)
        ProgramServices::Required().AddToLog(list, true);
}

// Finds or makes one dataset per non-empty group and adds a target for each of its fields. On
// failure the datasets made so far stay listed in datasets.created, for the caller to drop.
bool ImportSteps::CreateDatasets(MVectorDataSource& source, const QList<DatasetGroup>& groups, bool merging,
                                 bool mergeByName, int storage, Datasets& datasets, QString& message)
{
    // Datasets made for earlier groups take no later ones.
    const QList<DataId> existing = merging ? source.GetDatasetIds() : QList<DataId>();
    for (const DatasetGroup& group : groups) {
        if (group.fields.isEmpty())
            continue;
        // The first field decides the type of the whole group.
        const int type = group.fields.first().dataType;
        int dataset = merging && mergeByName ? DatasetToMergeInto(source, existing, group.name, type, storage) : -1;
        if (dataset >= 0) {
            // Two groups may match the same existing dataset, which is still listed once and so
            // announced and annotated once.
            if (!datasets.merged.contains(dataset))
                datasets.merged.append(dataset);
        } else {
            // Noted before the first dataset is made, since DropCreated hands this id back to the
            // source to rewind its numbering.
            if (datasets.created.isEmpty())
                datasets.firstCreated = source.GetNextDatasetId();
            dataset = source.NewVectorDataset(group.name, DataType(type), MVectorDataset::StorageType(storage), 1);
            if (dataset < 0) {
                message = NoMoreDatasetsMessage();
                return false;
            }
            datasets.created.append(dataset);
        }
        for (const ImportField& field : group.fields) {
            // Targets keep the order of groups and fields. A column used by two fields gets two
            // targets, which is why LastTargetOfColumn exists.
            datasets.targets.append(Target { field.column, dataset, field.stamp });
            datasets.fields[dataset].append(field);
        }
    }
    return true;
}

// Undoes the creations and the id numbering together. Clearing the list makes a second call do
// nothing. Values in merged datasets are not touched.
void ImportSteps::DropCreated(MVectorDataSource& source, Datasets& datasets)
{
    if (!datasets.created.isEmpty()) {
        source.RemoveDatasets(datasets.created);
        source.RestoreNextDatasetId(datasets.firstCreated);
    }
    datasets.created.clear();
}

// Maps chain ids to object numbers. With a merged store the numbers are positions in its chain
// table, not those of the geography's present objects: chains 4, 9 and 12 give objects 0, 1 and 2.
// The values must therefore be stored after that store has replaced the geography's own.
QHash<int, int> ImportSteps::ObjectsOfChains(const MGeoVectorData& geography, Kestrels* mergedStore)
{
    QHash<int, int> objects;
    if (!mergedStore) {
        const unsigned count = geography.GetObjectCount();
        objects.reserve(int(count));
        for (unsigned i = 0; i < count; ++i)
            objects.insert(geography.GetKestreletId(i), int(i));
        return objects;
    }
    objects.reserve(mergedStore->GetObjectChains().size());
    int i = 0;
    for (auto it = mergedStore->GetObjectChains().constBegin(); it != mergedStore->GetObjectChains().constEnd(); ++it)
        objects.insert(it.key(), i++);
    return objects;
}

// True when no later target reads the same column. For targets on columns 3, 5, 3 the answers are
// false, true, true.
bool ImportSteps::LastTargetOfColumn(const QList<Target>& targets, int t)
{
    for (int later = t + 1; later < targets.size(); ++later) {
        if (targets[later].column == targets[t].column)
            return false;
    }
    return true;
}

// The geometry is replaced before the values are written, because the values are numbered by the
// merged store's objects. The objects argument is the count the caller worked with and must equal
// the geography's count after the swap.
bool ImportSteps::StoreValues(MGeoVectorData& geography, std::unique_ptr<Kestrels>& mergedStore, int objects,
                              QList<ValueStore>& values, Datasets& datasets, QString& message)
{
    MVectorDataSource& source = *geography.GetVectorDataSource();
    if (mergedStore) {
        // Copied before the swap and set again after it, so the geography keeps its name under the
        // new store.
        const QString name = geography.GetName();
        // Listeners are told while the old geometry is still in place.
        emit ProgramServices::Required().Notices().GeographyWillChange(&geography);
        if (!geography.ReplaceVELT(mergedStore.get())) {
            DropCreated(source, datasets);
            message = QStringLiteral("Insufficient memory");
            return false;
        }
        // Ownership is given up only after the replacement succeeded; on failure the caller's
        // pointer still frees the store.
        mergedStore.release();
        geography.SetName(name);
    }
    VELT_ASSERT_MSG(geography.GetObjectCount() == unsigned(objects), "objects of the merged store");
    if (values.isEmpty())
        return true;
    // The values are read and the tables that matched them to objects are gone: the datasets' tables
    // and blocks come next.
    FreeMemoryRelease::Now();
    // Data usage stays suspended across all the writes and resumes once, after the last one.
    source.SuspendDataUsage();
    for (ValueStore& store : values) {
        store(source);
        // Dropping each function right after its call frees what it captured, so the read values
        // do not all stay in memory while the datasets fill.
        store = nullptr;
    }
    values.clear();
    source.ResumeDataUsage();
    return true;
}

// Takes back the created datasets and sets the message. Geometry that was already replaced is not
// restored here.
void ImportSteps::EndCancelled(MGeoVectorData& geography, const ImportOptions& options, Datasets& datasets,
                               QString& message)
{
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::UpdateProgress(99, "Canceling import...");
    DropCreated(*geography.GetVectorDataSource(), datasets);
    message = QStringLiteral("File import was canceled");
    if (options.writeReport)
        ProgramServices::Required().AddToLog(QStringLiteral("File import canceled"), true);
}

// Time format, metadata and descriptions are set before Publish, so those who are notified find
// them complete.
void ImportSteps::Finish(MGeoVectorData& geography, std::unique_ptr<MGeoVectorData> created,
                         const ImportOptions& options, bool merging, bool importStatic, const Provenance& provenance,
                         const Datasets& datasets, const std::function<QString(MGeoVectorData&)>& report)
{
    const QString& fileName = provenance.file;
    // The format is only ever widened from dates to dates with times; other combinations keep the
    // geography's own format.
    if (merging && options.timeFormat == DateAndTime && geography.GetTheTimeFormat() == DateOnly)
        geography.SetTimeFormat(DateAndTime);
    if (!merging && importStatic)
        geography.SetStatic(true);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss"));
    // A merge adds a line to the existing history, while a new geography starts its history with
    // this one.
    if (merging)
        geography.GetMetaData().addTextToTag(QStringLiteral("History"), QStringLiteral("Merged with ") + fileName
                                                                            + QStringLiteral(" on ") + now
                                                                            + QLatin1Char('\n'));
    else
        geography.GetMetaData().setTag(QStringLiteral("History"), QStringLiteral("Created from ") + fileName
                                                                      + QStringLiteral(" on ") + now
                                                                      + QLatin1Char('\n'));
    MVectorDataSource& source = *geography.GetVectorDataSource();
    const QString& table = provenance.table;
    const QString& fieldsWord = provenance.fieldsWord;
    for (const DataId& id : datasets.created) {
        const QString fields = FieldNames(datasets.fields, id, false);
        const QString event = merging ? QStringLiteral("Merged with ") : QStringLiteral("Created from ");
        source.SetMetaData(id, QStringLiteral("Origin"), table);
        source.SetLongDescription(id, event + table + QStringLiteral(" on ") + now + QStringLiteral("\nOriginal ")
                                          + fieldsWord + QStringLiteral(": ") + fields + QLatin1Char('\n'));
        source.SetShortDescription(id, QStringLiteral("Original ") + fieldsWord + QStringLiteral(": ") + fields
                                           + QStringLiteral(" in ") + table
                                           + (merging ? QStringLiteral("\n") : QString()));
    }
    for (const DataId& id : datasets.merged)
        NoteMerge(source, id, fieldsWord, FieldNames(datasets.fields, id, true), table, now);
    // Ownership of a new geography moves to the program here. The report below is built
    // afterwards, through the reference.
    Publish(geography, std::move(created), datasets.created, datasets.merged);
    if (options.writeReport)
        ProgramServices::Required().AddToLog(report(geography), true);
}

// File, geography, dataset and field names are HTML-escaped, as the text carries markup such as
// the non-breaking spaces of DatasetStamps.
QString ImportSteps::Report(MGeoVectorData& geography, const ImportOptions& options, bool merging, const QString& kind,
                            const QString& fileName, const QString& columnPrefix, const QList<DatasetGroup>& groups,
                            const std::function<QString(int)>& nameOfField)
{
    const QString file = fileName.toHtmlEscaped();
    QString report;
    if (merging) {
        // Passing all strings to one arg call fills the places in a single pass, so a "%2" inside
        // a file name is not taken for a place.
        report = QStringLiteral("Merged %1, %2, with %3 (id dataset = %4).")
                     .arg(kind, file, geography.GetName().toHtmlEscaped(),
                          geography.GetDataSource()->GetDisplayName(options.existingIdDs).toHtmlEscaped());
    } else {
        report = QStringLiteral("Imported %1: %2.").arg(kind, file);
    }
    if (!options.useDatasetGroups)
        return report;
    if (!options.timeStampsFromFields)
        return report + DatasetStamps(groups, geography.GetTheTimeFormat());
    // Capitalizes the first letter of prefix and label together: an empty prefix gives "Id column:
    // ", the prefix "table " gives "Table id column: ".
    auto line = [&](const char* what, int field) {
        QString label = columnPrefix + QString::fromLatin1(what);
        label[0] = label[0].toUpper();
        return QStringLiteral("\n") + label + nameOfField(field).toHtmlEscaped() + QLatin1Char('.');
    };
    // Date-only formats list just the date columns, formats with both list all four, and the
    // remaining ones just the time columns.
    const int format = geography.GetTheTimeFormat();
    const bool dates = format == DateOnly || format == DateAndTime;
    const bool times = format != DateOnly;
    report += line("id column: ", options.idColumn);
    if (dates)
        report += line("start date column: ", options.startDateColumn);
    if (times)
        report += line("start time column: ", options.startTimeColumn);
    if (dates)
        report += line("end date column: ", options.endDateColumn);
    if (times)
        report += line("end time column: ", options.endTimeColumn);
    return report;
}

// Returns 4 for text, 1 for decimal, 2 for integer and 0 for a kind that is not imported. Integer
// and date fields of ten or more characters are scanned, and a single value outside the int range
// makes the column decimal: 2147483647 keeps it integer, 2147483648 does not.
int ImportSteps::DBFColumnType(const DBFTableReader& table, int field)
{
    switch (table.Kind(field)) {
    case DBFTableReader::TextField: return 4;
    case DBFTableReader::DecimalField: return 1;
    case DBFTableReader::IntegerField:
    case DBFTableReader::DateField: break;
    default: return 0;
    }
    // Nine digits and a sign always fit.
    if (table.Width(field) < 10)
        return 2;
    const int records = table.RecordCount();
    for (int record = 0; record < records; ++record) {
        // Null bytes mean an unreadable record. An empty cell is not null; it fails the number
        // conversion and has no say in the type.
        const QByteArray bytes = table.Bytes(record, field);
        // A record that cannot be read ends the scan; the import reports it.
        if (bytes.isNull())
            break;
        bool ok = false;
        const qlonglong value = bytes.trimmed().toLongLong(&ok);
        if (ok && (value < INT_MIN || value > INT_MAX))
            return 1;
    }
    return 2;
}

// A new geography is handed to the program whole, so its datasets need no separate notice. For an
// existing one the new datasets are announced first, then either the changed datasets or, if none
// were merged into, the geography itself.
void ImportSteps::Publish(MGeoVectorData& geography, std::unique_ptr<MGeoVectorData> created,
                          const QList<DataId>& newDatasets, const QList<DataId>& mergedDatasets)
{
    ProgramServices* controller = &ProgramServices::Required();
    if (created) {
        controller->AddGeoData(created.release());
    } else {
        MVectorDataSource* source = geography.GetVectorDataSource();
        if (!newDatasets.isEmpty())
            source->AnnounceNewDatasets(newDatasets, true);
        if (!mergedDatasets.isEmpty())
            source->AnnounceChangedDatasets(mergedDatasets);
        else
            emit controller->Notices().GeographyChanged(&geography);
    }
    controller->MarkProjectDirty();
}

// Separates a read that returned false, whose message is kept, from a command that did not run
// through, which calls the optional cleanup and reports an internal error.
bool ImportSteps::OpenWithProgress(const QString& task, const char* text, const std::function<bool()>& read,
                                   QString& message, const std::function<void()>& failed)
{
    bool opened = false;
    const bool ran = ErrorReporting::RunCommand(task, [&] {
        // A progress box is made only if none is in use, and it closes as soon as the reading
        // ends.
        std::unique_ptr<VELT_Progress> box;
        if (!VELT_Progress::UsingProgressBar())
            box.reset(new VELT_Progress("Import", text, "Cancel"));
        opened = read();
    });
    if (ran)
        return opened;
    if (failed)
        failed();
    message = QStringLiteral("Internal error");
    return false;
}

// Asks only when there is something to lose: a variogram model on any dataset, or a spatial weight
// set. Otherwise the merge goes ahead without a question.
bool ImportSteps::ConfirmGeometryReplacement(MGeoVectorData& geography, const QString& what)
{
    bool models = false;
    const MDataSource* source = geography.GetDataSource();
    for (const DataId& id : source->GetDatasetIds()) {
        const MDataset* dataset = source->GetDataset(id);
        models = models || (dataset && !dataset->GetVariogramModelIds().isEmpty());
    }
    if (!models && geography.GetSpatialWeightsIds().isEmpty())
        return true;
    return ImportPrompts::question(
        QStringLiteral("Variogram models"),
        QStringLiteral("Merging %1 changes the geometry of %2: its variogram models and spatial weight sets "
                       "will be removed.  Still merge the file?")
            .arg(what, geography.GetName()));
}

// Sets up the new geography around the store, using 50 to 60 percent of the bar and leaving 60 to
// 100 for the values. Returns null with a message when the set-up fails.
std::unique_ptr<MGeoVectorData> ImportSteps::CreateGeography(const ImportOptions& options, Kestrels* store,
                                                             QString& message)
{
    const bool progress = VELT_Progress::UsingProgressBar();
    // While the geography is set up the button reads "Skip": a press leaves out the optional
    // default weight set, and the import goes on.
    bool skipped = false;
    if (progress) {
        VELT_Progress::SetProgressBarSubSection(50, 60);
        VELT_Progress::SetProgressButtonText("Skip", true);
        // A false result means the button was pressed.
        skipped = !VELT_Progress::UpdateProgress(0, nullptr);
    }
    std::unique_ptr<MGeoVectorData> created(
        new MGeoVectorData(options.geographyName, TimeFormat(options.timeFormat), ControllerBase::GetVELTDataPath()));
    if (!created->Initialize(store, options.createDefaultWeightSet && !skipped)) {
        message = QStringLiteral("The geography is too large to create.");
        return nullptr;
    }
    if (progress) {
        // A press of "Skip" after the set-up is spent here, so that it never cancels the import.
        VELT_Progress::UpdateProgress(100, nullptr);
        VELT_Progress::SetProgressButtonText("Cancel", false);
        VELT_Progress::SetProgressBarSubSection(60, 100);
    }
    return created;
}

// Twelve values give the count 12, the first ten in quotes and then ", ..."; exactly ten are
// listed without the dots. The list must not be empty.
QString ImportSteps::UnmatchedText(const QStringList& values)
{
    if (values.size() == 1)
        return QStringLiteral("\"%1\" could not be matched to any existing ids.").arg(values.first());
    QStringList quoted;
    for (int i = 0; i < values.size() && i < kListedIds; ++i)
        quoted.append(QLatin1Char('"') + values[i] + QLatin1Char('"'));
    // The ids are appended after arg has run, so a percent sign in them is left as it is.
    return QStringLiteral("%1 ids could not be matched to existing ids:\n").arg(values.size())
           + quoted.join(QStringLiteral(", ")) + (values.size() > kListedIds ? QStringLiteral(", ...") : QString());
}

QString ImportSteps::DatasetStamps(const QList<DatasetGroup>& groups, int timeFormat)
{
    auto stamp = [&](const ImportField& field) { return field.stamp.toString(timeFormat, "d MMM yyyy", "hh:mm:ss"); };
    const QString indent = QStringLiteral("&nbsp;&nbsp;");
    QString text = QStringLiteral("\nDatasets:\n");
    for (const DatasetGroup& group : groups) {
        // A group with one field takes a single line under the field's name, and the group's name
        // is not shown. Larger groups get a heading with their fields indented below it.
        if (group.fields.size() == 1) {
            text += indent + group.fields.first().name.toHtmlEscaped() + QStringLiteral(": ")
                    + stamp(group.fields.first()) + QLatin1Char('\n');
            continue;
        }
        text += indent + group.name.toHtmlEscaped() + QStringLiteral(":\n");
        for (const ImportField& field : group.fields)
            text +=
                indent + indent + field.name.toHtmlEscaped() + QStringLiteral(": ") + stamp(field) + QLatin1Char('\n');
    }
    return text;
}

// The names come in the order the fields were added, joined by commas. The dataset must have been
// entered by CreateDatasets; the flag only selects the assertion's text.
QString ImportSteps::FieldNames(const QMap<int, QList<ImportField>>& datasetFields, int dataset, bool merged)
{
    VELT_ASSERT_MSG(datasetFields.contains(dataset),
                    merged ? "datasetInfo.contains(mergedDatasetIds[i])" : "datasetInfo.contains(newDatasets[i])");
    QStringList names;
    for (const ImportField& field : datasetFields[dataset])
        names.append(field.name);
    return names.join(QLatin1Char(','));
}

// Replaces the origin but keeps the long description, adding a line for this merge, so repeated
// merges build up a record.
void ImportSteps::NoteMerge(MVectorDataSource& source, int dataset, const QString& fieldsWord, const QString& fields,
                            const QString& fileName, const QString& now)
{
    source.SetMetaData(dataset, QStringLiteral("Origin"), fileName);
    source.SetLongDescription(dataset, QStringLiteral("%1\nMerged with %2 (%3) in %4 on %5\n")
                                           .arg(source.GetLongDescription(dataset), fieldsWord, fields, fileName, now));
}

// The file is closed again on return, before BuildStore deletes it.
std::unique_ptr<Kestrels> ImportSteps::ReadBuiltStore(const QString& fileName)
{
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Processing geography...");
    QFile file(fileName);
    VELT_ASSERT_MSG(file.open(QIODevice::ReadOnly), "file.isOpen()");
    QDataStream in(&file);
    auto store = std::make_unique<Kestrels>();
    VELT_ASSERT_MSG(store->Open(in, nullptr), "openResult");
    return store;
}

// Maps each object's id value to its chain. Objects whose id is missing, of another type or an
// integer beyond the int range are left out. For a repeated id the last object wins: ids 7, 8, 7
// on objects 0, 1, 2 map 7 to the chain of object 2.
QMap<KRDatum, int> ImportSteps::ChainsOfIds(MVectorData& geography, const DataId& idDataset)
{
    QMap<KRDatum, int> chains;
    MVectorDataSource* source = geography.GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    const unsigned count = geography.GetObjectCount();
    for (unsigned i = 0; i < count; ++i) {
        const MDatum id = source->GetIdDataValue(idDataset, 0, i);
        KRDatum key;
        switch (id.type()) {
        case MDatum::Integer: {
            // The cast back to signed restores negative ids before the range test.
            const qint64 v = qint64(quint64(id));
            // Inside the switch, continue moves on to the next object and skips the insert, while
            // break leads to it.
            if (v < INT_MIN || v > INT_MAX)
                continue;
            key = KRDatum(int(v));
            break;
        }
        case MDatum::Double: key = KRDatum(double(id)); break;
        case MDatum::Text: key = KRDatum(id.byteArray().constData()); break;
        default: continue;
        }
        chains.insert(key, geography.GetKestreletId(i));
    }
    return chains;
}

// A candidate must match in name, ignoring case, and exactly in data type and storage, so a
// decimal "Cost" does not take integers from "COST". The search does not stop at a hit: the last
// match wins, and -1 means none.
int ImportSteps::DatasetToMergeInto(MVectorDataSource& source, const QList<DataId>& candidates, const QString& name,
                                    int type, int storage)
{
    int dataset = -1;
    for (const DataId& id : candidates) {
        int existingType = 0;
        const MVectorDataset* candidate = source.GetVectorDataset(id);
        if (candidate && source.GetDisplayName(id).compare(name, Qt::CaseInsensitive) == 0
            && source.GetDataType(id, existingType) && existingType == type && candidate->GetStorageType() == storage)
            dataset = id;
    }
    return dataset;
}
