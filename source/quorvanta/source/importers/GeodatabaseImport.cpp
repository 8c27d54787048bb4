/*
 * Carries one import from table rows to stored datasets. Run hands its steps to
 * ImportSteps::RunBuilt: Prepare opens the table, the reading step fills mRows and, if stamps come
 * from fields, mRowRanges, Build has the geometry library make the shapes, and Apply attaches the
 * values. The row index ties the steps together, as mRows, mRowRanges, mRowChains and
 * mObjectsOfRow are indexed by it. Values are first gathered as deferred store actions and written
 * afterwards, so a cancel during the gathering stores none of them. An object serves one run,
 * because the steps append to its members.
 */
#include "importers/GeodatabaseImport.h"

#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "GDBBuilders.h"
#include "GDBGeodatabase.h"
#include "importers/ImportSteps.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "importers/VectorFileImporter.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <climits>
#include <cmath>

namespace {
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kListedProblems = 22;

const char* const kProblemTexts[] = { "Invalid time stamp\n", "Invalid shape object\n", "Self-intersecting polygon\n",
                                      "Missing object id\n", "Object curves not supported\n" };

// Multiplies in 64 bits, clamps to 0 to 100 and gives 0 for a total of 0: 1 of 3 is 33.
int Percent(qint64 done, qint64 total) { return total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0; }

// Rows with a null id carry the row's object id, the others the row number (shown from 1).
QString ProblemList(const QVector<QPair<int, int>>& problems, bool rows)
{
    QString text;
    for (int i = 0; i < problems.size(); ++i) {
        const int code = problems[i].second;
        const bool byId = !rows || code == GDBNoId;
        // The row number is widened before 1 is added, so the largest int cannot overflow. The
        // range check on the code keeps an unknown one from indexing past the texts.
        text += (byId ? QStringLiteral("Id %1. Problem: ").arg(problems[i].first)
                      : QStringLiteral("Table row %1. Problem: ").arg(qint64(problems[i].first) + 1))
                + QString::fromLatin1(code >= 0 && code < 5 ? kProblemTexts[code] : "Unknown problem\n");
        // A list of exactly 22 problems ends without the note; with 23, the first 22 are shown and
        // then the note.
        if (i + 1 == kListedProblems && problems.size() > kListedProblems) {
            text += QStringLiteral("(Full list not displayed)\n");
            break;
        }
    }
    return text;
}

int TruncatedInt(double v)
{
    // The comparison is false for NaN alone, which gives -1. Other values are clamped while still
    // a double, because converting an out-of-range double to int is undefined: 2.9 gives 2, -2.9
    // gives -2 and 1e12 gives INT_MAX.
    if (!(v == v))
        return -1;
    return int(qBound(double(INT_MIN), std::trunc(v), double(INT_MAX)));
}

// A time column's number: reals truncated, text read as an integer, a date's date or time number.
int TimeNumber(const GDBFieldValue& v, bool dateColumn)
{
    // INT_MIN marks a value that cannot be used: a null, text that is not a whole integer (12.5 is
    // not), or a kind not handled below. MakeRowRanges tests for it.
    if (v.null)
        return INT_MIN;
    switch (v.kind) {
    case GDBSmallInteger:
    case GDBInteger: return v.integer;
    case GDBSingle:
    case GDBDouble: return TruncatedInt(v.real);
    case GDBString: {
        bool ok = false;
        const int n = v.text.trimmed().toInt(&ok);
        return ok ? n : INT_MIN;
    }
    case GDBDate: return dateColumn ? v.date : v.time;
    default: return INT_MIN;
    }
}

// The value as the dataset's type: decimal, integer or text.
template <typename T>
T As(const GDBFieldValue& v)
{
    // Callers filter out nulls first. Reals become text with 15 significant digits, so 0.1 reads
    // 0.1 and shows no binary rounding digits.
    const bool integral = v.kind == GDBSmallInteger || v.kind == GDBInteger;
    if constexpr (std::is_same_v<T, double>) {
        return integral ? double(v.integer) : v.real;
    } else if constexpr (std::is_same_v<T, int>) {
        return integral ? v.integer : TruncatedInt(v.real);
    } else {
        if (v.kind == GDBString)
            return v.text;
        if (v.kind == GDBDate)
            return GeodatabaseImport::DateText(v.date, v.time);
        return integral ? QString::number(v.integer) : QString::number(v.real, 'g', 15);
    }
}
} // namespace

GeodatabaseImport::GeodatabaseImport(const QString& folder, const QString& featureClass, const Columns& columns)
    : mFolder(folder), mFeatureClass(featureClass), mColumns(columns)
{
}

GeodatabaseImport::~GeodatabaseImport() = default;

QString GeodatabaseImport::DateText(int date, int time)
{
    // Times are hhmmss numbers, so lost leading zeros are put back: date 20200315 with time 93005
    // gives 20200315093005. A date of 0 leaves just the six time digits, here 093005.
    if (time == 0)
        return QString::number(date);
    const QString hms = QStringLiteral("%1").arg(time, 6, 10, QLatin1Char('0'));
    return date == 0 ? hms : QString::number(date) + hms;
}

QString GeodatabaseImport::ProblemText(const QVector<QPair<int, int>>& chainProblems,
                                       const QVector<QPair<int, int>>& recordProblems)
{
    return QStringLiteral("<b>Geodatabase import error:</b> Some objects couldn't be created or contain errors.  "
                          "Their geodatabase ids are\n")
           + ProblemList(chainProblems, false) + ProblemList(recordProblems, true);
}

QString GeodatabaseImport::NameOfField(int field) const
{
    // The column names handed in come first, as they can differ from the table's; a field that is
    // not among the columns falls back to its name in the table. An index outside both gives an
    // empty name.
    const int i = mColumns.fields.indexOf(field);
    return i < 0 ? mFieldNames.value(field) : mColumns.names[i];
}

// Settles what the later steps rely on: the import stamp, whether this is a merge, the groups to
// import and the open table. It has to run first, since ReadRows and Build dereference mTable.
bool GeodatabaseImport::Prepare(QList<DatasetGroup>& groups, QString& message)
{
    const ImportOptions& o = mOptions;
    mImportTimeStamp = ImportSteps::GeographyStamp(o, mImportStatic);
    mMerging = o.existingGeo != nullptr;
    mGroups = ImportSteps::GroupsToImport(o, groups, mColumns, mImportTimeStamp);
    VELT_ASSERT_MSG(QFileInfo::exists(mFolder), "finfo.exists()");
    mGeodatabase = std::make_unique<GDBGeodatabase>();
    if (!mGeodatabase->Open(mFolder)) {
        message = QStringLiteral("Couldn't open geodatabase");
        return false;
    }
    mTable = mGeodatabase->OpenTable(mFeatureClass);
    if (!mTable) {
        message = QStringLiteral("Couldn't open feature class table");
        return false;
    }
    for (int f = 0; f < mTable->FieldCount(); ++f)
        mFieldNames.append(mTable->FieldName(f));
    // In these two cases Build passes idColumn to the builder, so it must be a field of the table;
    // otherwise the builder gets -1.
    if ((mMerging || o.timeStampsFromFields) && (o.idColumn < 0 || o.idColumn >= mTable->FieldCount()))
        VELT_FAIL("id field of the table");
    return true;
}

// Copies the whole table into memory with a cell for each table field, so that the column numbers
// in the options and targets index a row directly. The table stays open, because Build hands it to
// the builder as well.
bool GeodatabaseImport::ReadRows(QString& message)
{
    const int fields = mTable->FieldCount();
    mTable->Restart();
    while (mTable->Next()) {
        // Rows are indexed by int throughout, so reading stops before the count can overflow.
        if (mRows.size() == INT_MAX)
            break;
        QVector<GDBFieldValue> row(fields);
        for (int f = 0; f < fields; ++f)
            row[f] = mTable->Value(f);
        mRows.append(row);
    }
    // Tested before the empty check, so that a read error on the first row is not reported as a
    // table without features.
    if (mTable->Failed()) {
        message = QStringLiteral("Couldn't read the feature class table: %1").arg(mTable->Error());
        return false;
    }
    if (mRows.isEmpty()) {
        message = QStringLiteral("The geodatabase contains no spatial features");
        return false;
    }
    return true;
}

// Makes one range per row, in row order, so that an index into mRows fits mRowRanges too. A row
// without a valid stamp does not stop the import; the step fails only if no row has one.
bool GeodatabaseImport::MakeRowRanges(QString& message)
{
    const ImportOptions& o = mOptions;
    const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
    const bool times = o.timeFormat != DateOnly;
    mRowRanges.resize(mRows.size());
    bool any = false;
    for (int r = 0; r < mRows.size(); ++r) {
        const QVector<GDBFieldValue>& row = mRows[r];
        // The order is start date, start time, end date, end time. Slots that the format does not
        // use stay -1: with DateOnly these are slots 1 and 3.
        int values[4] = { -1, -1, -1, -1 };
        bool missing = false;
        auto take = [&](int column, bool dateColumn) {
            const int n = TimeNumber(row.value(column), dateColumn);
            // The flag adds up over the calls, so a single missing number among the two or four
            // rejects the row's stamp.
            missing = missing || n == INT_MIN;
            return n;
        };
        if (dates) {
            values[0] = take(o.startDateColumn, true);
            values[2] = take(o.endDateColumn, true);
        }
        if (times) {
            values[1] = take(o.startTimeColumn, false);
            values[3] = take(o.endTimeColumn, false);
        }
        TimeStamp stamp;
        // An invalid stamp leaves the row's range empty, which the builder reports.
        if (missing
            || !VectorFileImporter::MakeTimeStamp(TimeFormat(o.timeFormat), o.inclusiveStart, o.inclusiveEnd, values[0],
                                                  values[1], values[2], values[3], stamp))
            continue;
        mRowRanges[r] =
            timeRange(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
        any = true;
    }
    if (!any) {
        message = QStringLiteral("No valid object time stamps were found");
        return false;
    }
    return true;
}

bool GeodatabaseImport::Build(std::unique_ptr<Kestrels>& store, QString& message)
{
    const ImportOptions& o = mOptions;
    // Null when the import makes a new geography; otherwise the store that the new objects are
    // merged with.
    Kestrels* target = mMerging ? o.existingGeo->GetKestrels() : nullptr;
    const bool built = ImportSteps::BuildStore(
        [&](const char* output, ProgressCallback progress) {
        // Stamps from fields give a range per row. Otherwise the one import stamp holds for all
        // rows, and the id column is passed just for a merge.
        if (o.timeStampsFromFields)
            return BuildFromGeodatabase(target, o.newObjectsTakePrecedence, *mTable, output, o.idColumn, mRowRanges,
                                        mChainProblems, mRecordProblems, mChainOfId, mRowChains, false, progress);
        const TimeStamp& s = mImportTimeStamp;
        const timeRange range(double(s.startTime), double(s.endTime), s.inclusiveStart, s.inclusiveEnd);
        return BuildFromGeodatabase(target, o.newObjectsTakePrecedence, *mTable, output, mMerging ? o.idColumn : -1,
                                    range, mChainProblems, mRecordProblems, mChainOfId, mRowChains, false, progress);
        },
        store, message);
    if (built) {
        // The cell values are already in mRows, so the files are not needed in Apply. The table is
        // released before the geodatabase it was opened from.
        mTable.reset();
        mGeodatabase.reset();
    } else if (message.isEmpty()) {
        // A cancel is recognised by the library's exact error text: if that wording changes, a
        // cancel is reported as a failed import.
        const bool canceled = qstrcmp(Kestrels::KRError(), "Importing canceled") == 0;
        message = canceled ? QStringLiteral("Import canceled.")
                           : QStringLiteral("Import failed.  The feature class objects are invalid or the object type "
                                            "is unsupported");
        // The log also gets the library's own error, escaped so that a character such as < is not
        // read as markup. The message for the user keeps the general wording.
        if (o.writeReport)
            ProgramServices::Required().AddToLog(
                canceled
                    ? message
                    : message + QStringLiteral(" (%1)").arg(QString::fromUtf8(Kestrels::KRError()).toHtmlEscaped()),
                true);
    }
    return built;
}

void GeodatabaseImport::MapRowsToObjects(const QHash<int, int>& objectOfChain)
{
    // Each row gets an entry, even if the builder returned fewer chain lists than there are rows.
    // Chains without an object drop out, and an object reached through two chains is listed once,
    // so its value is not added twice: chains 4, 5 and 6, with 4 and 5 in object 2 and 6 in none,
    // give just 2.
    mObjectsOfRow.fill(QVector<int>(), mRows.size());
    for (int r = 0; r < mRows.size() && r < mRowChains.size(); ++r) {
        for (int chain : mRowChains[r]) {
            const int object = objectOfChain.value(chain, -1);
            if (object >= 0 && !mObjectsOfRow[r].contains(object))
                mObjectsOfRow[r].append(object);
        }
    }
}

namespace {
// Gathers one value per object for a single stamp. Several rows can lead to the same object: the
// last non-null value wins, and a later null does not erase it, so 5, 8, null gives 8. Objects
// that got no value stay in missing, which is passed on with the values.
template <typename T>
ImportSteps::ValueStore Slice(int dataset, const TimeStamp& stamp, int column, int objects,
                              const QVector<QVector<GDBFieldValue>>& rows, const QVector<QVector<int>>& objectsOfRow,
                              bool replace)
{
    QVector<T> values(objects);
    QSet<int> missing;
    for (int o = 0; o < objects; ++o)
        missing.insert(o);
    for (int r = 0; r < rows.size(); ++r) {
        const GDBFieldValue& v = rows[r][column];
        for (int o : objectsOfRow[r]) {
            if (v.null)
                continue;
            values[o] = As<T>(v);
            missing.remove(o);
        }
    }
    // Captures by value, because the action runs after this function's locals are gone.
    return [=](MVectorDataSource& source) {
        VELT_ASSERT_MSG(source.AddTimeSliceValues(dataset, 0, stamp, values, missing, replace, true), "No data added");
    };
}

// Groups the values by object as pairs of stamp and value, in row order. Two rows of one object
// give two entries, where Slice would keep one. MakeRowRanges must have run, so that ranges has an
// entry for each row.
template <typename T>
ImportSteps::ValueStore Series(int dataset, int column, const QVector<QVector<GDBFieldValue>>& rows,
                               const QVector<QVector<int>>& objectsOfRow, const QVector<timeRange>& ranges,
                               bool replace)
{
    QMap<int, QVector<QPair<TimeStamp, T>>> series;
    for (int r = 0; r < rows.size(); ++r) {
        const GDBFieldValue& v = rows[r][column];
        const timeRange& range = ranges[r];
        // An empty range marks a row whose stamp was invalid, so its value has no time to be
        // stored at.
        if (v.null || range.IsEmpty())
            continue;
        const TimeStamp stamp(range);
        for (int o : objectsOfRow[r])
            series[o].append(qMakePair(stamp, As<T>(v)));
    }
    return [=](MVectorDataSource& source) {
        for (auto it = series.constBegin(); it != series.constEnd(); ++it)
            source.AddTimeSeriesValues(dataset, 0, unsigned(it.key()), it.value(), replace, true);
    };
}

template <typename T>
ImportSteps::ValueStore Values(const ImportSteps::Target& target, bool series, int objects,
                               const QVector<QVector<GDBFieldValue>>& rows, const QVector<QVector<int>>& objectsOfRow,
                               const QVector<timeRange>& ranges, bool replace)
{
    // A series takes its stamps from the rows; a slice takes the one stamp of its target.
    if (series)
        return Series<T>(target.dataset, target.column, rows, objectsOfRow, ranges, replace);
    return Slice<T>(target.dataset, target.stamp, target.column, objects, rows, objectsOfRow, replace);
}
} // namespace

// Converts the cached rows for each target without writing to source, so a cancel here leaves no
// value stored. The actions appended to values do the writing when StoreValues gets them.
bool GeodatabaseImport::ReadValues(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& values)
{
    const bool replace = mOptions.newDataTakesPrecedence;
    const bool series = mOptions.timeStampsFromFields;
    for (int t = 0; t < mDatasets.targets.size(); ++t) {
        const ImportSteps::Target& target = mDatasets.targets[t];
        // A type other than decimal or integer, the starting 0 included, is handled as text.
        int type = 0;
        source.GetDataType(target.dataset, type);
        if (type == kDecimal)
            values.append(Values<double>(target, series, objects, mRows, mObjectsOfRow, mRowRanges, replace));
        else if (type == kInteger)
            values.append(Values<int>(target, series, objects, mRows, mObjectsOfRow, mRowRanges, replace));
        else
            values.append(Values<QString>(target, series, objects, mRows, mObjectsOfRow, mRowRanges, replace));
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(Percent(t + 1, mDatasets.targets.size()), "Importing datasets..."))
            return false;
    }
    return true;
}

QString GeodatabaseImport::Report(MGeoVectorData& geography) const
{
    return ImportSteps::Report(geography, mOptions, mMerging, QStringLiteral("geodatabase"),
                               QFileInfo(mFolder).fileName(), QString(), mGroups,
                               [this](int field) { return NameOfField(field); });
}

bool GeodatabaseImport::Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message,
                            QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    // Set before the steps run, since they read the options from this member.
    mOptions = options;
    return ImportSteps::RunBuilt(
        [&] { return Prepare(groups, message); },
        [&] {
        // The order matters: row ranges are made from the rows just read, and the chains of merged
        // ids have to be in place before Build passes them to the builder.
        return ReadRows(message) && (!mOptions.timeStampsFromFields || MakeRowRanges(message))
               && ImportSteps::ChainsOfMergedIds(mOptions, mChainOfId, message);
        },
        [&](std::unique_ptr<Kestrels>& store) { return Build(store, message); },
        [&](std::unique_ptr<Kestrels>& store) { return Apply(store, message, newDatasets, resultGeography); }, message,
        newDatasets, resultGeography);
}

// Newly created datasets and the resulting geography are handed back at the very end, so a failure
// on the way assigns neither.
bool GeodatabaseImport::Apply(std::unique_ptr<Kestrels>& store, QString& message, QList<DataId>& newDatasets,
                              MGeoVectorData*& resultGeography)
{
    const ImportOptions& o = mOptions;
    // Whatever Destination puts here is destroyed on an early return and handed to Finish on
    // success. The plain pointer below does not own the geography.
    std::unique_ptr<MGeoVectorData> created;
    MGeoVectorData* geography =
        ImportSteps::Destination(o, store, QStringLiteral("the geodatabase"), mGroups, created, mDatasets, message);
    if (!geography)
        return false;
    MVectorDataSource* source = geography->GetVectorDataSource();
    // A merged store replaces the geography's only once every value is read: a cancel until then
    // leaves the geography as it was.
    const QHash<int, int> objectOfChain = ImportSteps::ObjectsOfChains(*geography, store.get());
    // Needs the row chains that Build filled in, and has to come before ReadValues, which finds
    // the objects of a row through the result.
    MapRowsToObjects(objectOfChain);
    if (!mChainProblems.isEmpty() || !mRecordProblems.isEmpty())
        ImportSteps::WarnOfProblems(o, ProblemText(mChainProblems, mRecordProblems));
    QList<ImportSteps::ValueStore> values;
    // Without dataset groups the list stays empty, but StoreValues still runs, as it is given the
    // built store too.
    if (o.useDatasetGroups && !ReadValues(*source, objectOfChain.size(), values)) {
        ImportSteps::EndCancelled(*geography, o, mDatasets, message);
        return false;
    }
    if (!ImportSteps::StoreValues(*geography, store, objectOfChain.size(), values, mDatasets, message))
        return false;
    const QString folder = QFileInfo(mFolder).fileName();
    ImportSteps::Finish(*geography, std::move(created), o, mMerging, mImportStatic,
                        ImportSteps::Provenance { folder, folder, QStringLiteral("column(s)") }, mDatasets,
                        [this](MGeoVectorData& result) { return Report(result); });
    newDatasets = mDatasets.created;
    resultGeography = geography;
    return true;
}
