/*
 * Carries out one shapefile import, from the checks on the table file to the finished geography
 * and datasets. Run hands ImportSteps::RunBuilt its steps: preparation, time stamps and merge ids,
 * the geometry build, and Apply, which brings in the table's values. The steps share members:
 * Prepare opens mTable and sets mRecordCount, Build passes mChainOfId to the builder, and
 * MapRecordsToObjects turns that map into mObjectOfRecord. The records are then read in one pass,
 * and the converted values are packed as callbacks that go to StoreValues only when reading is
 * complete.
 */
#include "importers/ShapefileImport.h"

#include "importers/CellText.h"
#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "FreeMemoryRelease.h"
#include "importers/DBFEncoding.h"
#include "DBFTableReader.h"
#include "importers/ImportPrompts.h"
#include "importers/ImportSteps.h"
#include "Kestrels.h"
#include "geography/MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "ShapefileBuilders.h"
#include "VELT_Progress.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextCodec>

#include <climits>
#include <cmath>
#include <vector>

namespace {
// Column and dataset types. The code below tests for the first two and treats anything else as
// text.
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;
constexpr int kListedProblems = 22;

// Indexed by the builder's problem code, 0 to 4. ProblemList repeats the count in its range check,
// so a text added here needs that bound raised too.
const char* const kProblemTexts[] = { "Invalid time stamp\n", "Invalid shape object\n", "Self-intersecting polygon\n",
                                      "Missing object id\n", "Object out of bounds\n" };

// Without a progress bar this returns true, so the loops that stop on false run to their end.
bool Progress(int percent, const char* text)
{
    return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(percent, text);
}

// The product is taken in 64 bits, since 30000000 * 100 is already past the int range. A total of
// zero gives 0 and avoids the division.
int Percent(qint64 done, qint64 total) { return total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0; }

// A dBASE integer cell: its leading sign and digits, within 32 bits.
bool IntegerCell(const QString& text, int& value)
{
    bool ok = false;
    const qlonglong parsed = text.toLongLong(&ok);
    if (ok && parsed >= INT_MIN && parsed <= INT_MAX) {
        value = int(parsed);
        return true;
    }
    // Integers written with a point or an exponent are read here: "12.0" gives 12 and "1e3" gives
    // 1000, while "12.5" is refused. The negated comparison also rejects NaN, and it has to come
    // before the cast, because casting a double outside the int range is undefined.
    const double d = text.toDouble(&ok);
    if (!ok || !(std::fabs(d) <= double(INT_MAX)) || d != std::trunc(d))
        return false;
    value = int(d);
    return true;
}

// Formats pairs of row and problem code, one line each. The form must hold exactly one %d, which
// receives the row plus the offset. A list of 22 entries is shown whole, while one of 23 stops
// after 22 and adds the note.
QString ProblemList(const QVector<QPair<int, int>>& problems, const char* form, int offset)
{
    QString text;
    for (int i = 0; i < problems.size(); ++i) {
        const int code = problems[i].second;
        text += QString::asprintf(form, problems[i].first + offset)
                + QString::fromLatin1(code >= 0 && code < 5 ? kProblemTexts[code] : "Unknown problem\n");
        if (i + 1 == kListedProblems && problems.size() > kListedProblems) {
            text += QStringLiteral("(Full list not displayed)\n");
            break;
        }
    }
    return text;
}
} // namespace

ShapefileImport::ShapefileImport(const QString& shapefileName, const Columns& columns)
    : mShapefileName(shapefileName), mColumns(columns)
{
}

ShapefileImport::~ShapefileImport() = default;

// The offsets shift the builder's numbers to the rows shown: record 0 is listed as DBF row 2, and
// entry 0 of the chain problems as table row 1.
QString ShapefileImport::ProblemText(const QVector<QPair<int, int>>& chainProblems,
                                     const QVector<QPair<int, int>>& recordProblems)
{
    return QStringLiteral("<b>Shapefile import error:</b> Some objects couldn't be created or contain errors.\n"
                          "Their row numbers are\n")
           + ProblemList(recordProblems, "DBF row %d. Problem: ", 2)
           + ProblemList(chainProblems, "Table row %d. Problem: ", 1);
}

// A field that isn't among the importable columns falls back to the table's own name for it, which
// needs mTable to be still open; without the table the name is empty.
QString ShapefileImport::NameOfField(int field) const
{
    const int i = mColumns.fields.indexOf(field);
    return i < 0 ? (mTable ? mTable->FieldName(field) : QString()) : mColumns.names[i];
}

bool ShapefileImport::Prepare(QList<DatasetGroup>& groups, QString& message)
{
    const ImportOptions& o = mOptions;
    bool ok = false;
    // The code is parsed once per numeric kind, each with its own validity flag. With "-99.5"
    // decimal cells can match but integer cells can't, and with "none" neither can, which leaves
    // the comparison of text cells.
    mIntegerCode = o.missingValueCode.trimmed().toLongLong(&ok, 10);
    mIntegerCodeValid = o.useMissingValueCode && ok;
    mDecimalCode = o.missingValueCode.trimmed().toDouble(&ok);
    mDecimalCodeValid = o.useMissingValueCode && ok;

    // GroupsToImport receives the stamp, so it has to be worked out first.
    mImportTimeStamp = ImportSteps::GeographyStamp(o, mImportStatic);
    mMerging = o.existingGeo != nullptr;
    mGroups = ImportSteps::GroupsToImport(o, groups, mColumns, mImportTimeStamp);

    VELT_ASSERT_MSG(QFileInfo::exists(mShapefileName), "finfo.exists()");
    mTableName = ShapefileImporter::TableFile(mShapefileName);
    if (!QFileInfo::exists(mTableName)) {
        message = QStringLiteral("Couldn't find associated dbf file");
        return false;
    }
    mTable = std::make_unique<DBFTableReader>(mTableName);
    if (!mTable->IsOpen()) {
        message = QStringLiteral("Couldn't open dbf file");
        return false;
    }
    // The record count sizes the import's own tables: it must be one the file can hold.
    if (!mTable->RecordsWithinFile()) {
        message = QStringLiteral("DBF file is damaged.");
        return false;
    }
    // CellValue falls back to CellText::Decode when this is null.
    mCodec = DBFEncoding::CodecFor(mTable->CodePage());
    mRecordCount = mTable->RecordCount();
    // Ids are read from the table only when merging or when each record has its own stamp, so a
    // new geography with one stamp needs no id column.
    if ((mMerging || o.timeStampsFromFields) && (o.idColumn < 0 || o.idColumn >= mTable->FieldCount()))
        VELT_FAIL("id field of the table");
    return true;
}

// The id as the builder reads it: integers from narrow numeric fields, text from wide ones,
// doubles from fields with decimals, the cell's text otherwise.
KRDatum ShapefileImport::IdOf(int record) const
{
    const int field = mOptions.idColumn;
    const QByteArray bytes = mTable->Bytes(record, field).trimmed();
    switch (mTable->Kind(field)) {
    case DBFTableReader::IntegerField:
    case DBFTableReader::DateField:
        if (mTable->FitsInt(field))
            return ShapefileImporter::ConvertKRDatum(0, KRDatum(bytes.constData()));
        // A field too wide for an int keeps its digits as text, because the conversion above
        // clamps: 9999999999 would become 2147483647 and share that id with other large values.
        return KRDatum(bytes.constData());
    case DBFTableReader::DecimalField: return KRDatum(bytes.toDouble());
    case DBFTableReader::TextField: return KRDatum(bytes.constData());
    default: return KRDatum();
    }
}

// Fills mStamps with one stamp per record, indexed by record number. A record whose stamp can't be
// made goes into the invalid set and doesn't end the import; its slot keeps a default stamp that
// must not be used. Build lends the result to the builder's callback, so this has to run before
// it.
bool ShapefileImport::MakeObjectTimeStamps(QString& message)
{
    const ImportOptions& o = mOptions;
    const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
    const bool times = o.timeFormat != DateOnly;
    // An integer or date cell that is blank, fractional or beyond 32 bits reads as -1, the same
    // value as a column the format doesn't use. Other kinds of field go through atoi, which takes
    // the leading digits and gives 0 when there are none.
    auto read = [&](int record, int field) {
        const QString text = mTable->Text(record, field);
        int value = -1;
        if (mTable->Kind(field) == DBFTableReader::IntegerField || mTable->Kind(field) == DBFTableReader::DateField)
            return IntegerCell(text, value) ? value : -1;
        return std::atoi(text.toLatin1().constData());
    };
    ShapefileImporter::RecordStamps made;
    made.stamps.resize(mRecordCount);
    for (int r = 0; r < mRecordCount; ++r) {
        // The order is start date, start time, end date, end time. Even places are dates and odd
        // ones times, which the test for the missing-value code relies on.
        int values[4] = { -1, -1, -1, -1 };
        if (dates) {
            values[0] = read(r, o.startDateColumn);
            values[2] = read(r, o.endDateColumn);
        }
        if (times) {
            values[1] = read(r, o.startTimeColumn);
            values[3] = read(r, o.endTimeColumn);
        }
        // Only the values the format reads can be the missing-value code.
        bool code = false;
        for (int i = 0; i < 4 && mIntegerCodeValid; ++i) {
            const bool used = (i % 2 == 0) ? dates : times;
            code = code || (used && values[i] == mIntegerCode);
        }
        TimeStamp stamp;
        if (code
            || !VectorFileImporter::MakeTimeStamp(TimeFormat(o.timeFormat), o.inclusiveStart, o.inclusiveEnd, values[0],
                                                  values[1], values[2], values[3], stamp)) {
            made.invalid.insert(r);
            continue;
        }
        made.stamps[r] = stamp;
    }
    // A table without records also ends here, as both counts are then 0.
    if (made.invalid.size() == mRecordCount) {
        message = QStringLiteral("No valid object time stamps were found");
        return false;
    }
    mStamps = made;
    return true;
}

// Runs the geometry builder, which gets mChainOfId and both problem lists to work on. When
// merging, the Kestrels of the existing geography is the target; otherwise the target is null.
bool ShapefileImport::Build(std::unique_ptr<Kestrels>& store, QString& message)
{
    const ImportOptions& o = mOptions;
    Kestrels* target = mMerging ? o.existingGeo->GetKestrels() : nullptr;
    // Kept in a variable so that the encoded path outlives the builder call, which gets only a
    // pointer into it.
    const QByteArray shapefile = QFile::encodeName(mShapefileName);
    const bool built = ImportSteps::BuildStore(
        [&](const char* output, ProgressCallback progress) {
        if (o.timeStampsFromFields) {
            // Made inside the callback because the pointer it sets is thread-local: it has to be
            // set on the thread that runs the builder, and it stays set until the builder returns.
            ShapefileImporter::RecordStampsInUse inUse(mStamps);
            return BuildFromShapeFile(target, o.newObjectsTakePrecedence, shapefile.constData(), output, o.idColumn,
                                      &ShapefileImporter::GetObjectTimeStamp, mChainProblems, mRecordProblems,
                                      mChainOfId, false, progress);
        }
        const TimeStamp& s = mImportTimeStamp;
        timeRange range(double(s.startTime), double(s.endTime), s.inclusiveStart, s.inclusiveEnd);
        // A stamp of zero length gets this value whatever its inclusive flags say.
        // GetObjectTimeStamp does the same for stamps read from fields, so the two must change
        // together.
        if (s.startTime == s.endTime)
            range.closedEnds = 255;
        // With an id column of -1 the chains are keyed by record number, which is what
        // MapRecordsToObjects expects when there is neither a merge nor a stamp per record.
        return BuildFromShapeFile(target, o.newObjectsTakePrecedence, shapefile.constData(), output,
                                  mMerging ? o.idColumn : -1, -1, range, mChainProblems, mRecordProblems, mChainOfId,
                                  false, progress);
        },
        store, message);
    // A message that is already set is kept. Cancellation is recognised by the builder's exact
    // text, so a change to that text would be logged as a failure.
    if (!built && message.isEmpty()) {
        message = QString::fromUtf8(Kestrels::KRError());
        if (o.writeReport)
            ProgramServices::Required().AddToLog(message == QStringLiteral("Importing canceled")
                                                     ? QStringLiteral("Import canceled.")
                                                     : QStringLiteral("Import failed: %1").arg(message.toHtmlEscaped()),
                                                 true);
    }
    return built;
}

// Expects an id already converted to the kind of the map's keys, so the comparison follows that
// kind and not the table field: a cell of -999.0 looked up among integer keys equals the code
// -999.
bool ShapefileImport::IsIdCode(const KRDatum& id) const
{
    switch (id.type) {
    case 0: return mIntegerCodeValid && id.intValue == mIntegerCode;
    case 1: return mDecimalCodeValid && id.dblValue == mDecimalCode;
    default: return mOptions.useMissingValueCode && QString::fromStdString(id.strValue) == mOptions.missingValueCode;
    }
}

// Fills mObjectOfRecord with the object of each record, or -1 for a record whose cells are to be
// skipped. Several records may share an object, as when an id repeats with different stamps. Needs
// the mChainOfId that Build leaves, and returns false only on a cancel.
bool ShapefileImport::MapRecordsToObjects(const QHash<int, int>& objectOfChain, QString& message)
{
    VELT_ASSERT_MSG(!mChainOfId.isEmpty(), "datum2ChainIdMap.size()");
    // A chain without an object gives -1, just like a record without a chain.
    auto objectOf = [&](int chain) { return objectOfChain.value(chain, -1); };
    mObjectOfRecord.fill(-1, mRecordCount);
    const bool byId = mMerging || mOptions.timeStampsFromFields;
    if (!byId) {
        // The builder keys the chain of each record by the record's number.
        for (int r = 0; r < mRecordCount; ++r)
            mObjectOfRecord[r] = objectOf(mChainOfId.value(KRDatum(r), -1));
        return true;
    }
    // Ids are brought to the kind of the map's first key before the lookup. With text keys, a
    // decimal cell of 12.00 becomes "12" and can find that entry.
    const int kind = mChainOfId.firstKey().type;
    QSet<QString> unmatched;
    for (int r = 0; r < mRecordCount; ++r) {
        // Records without an id are the builder's "Missing object id" problems.
        if (mStamps.invalid.contains(r) || mTable->Bytes(r, mOptions.idColumn).trimmed().isEmpty())
            continue;
        const KRDatum id = ShapefileImporter::ConvertKRDatum(kind, IdOf(r));
        if (IsIdCode(id))
            continue;
        const auto chain = mChainOfId.constFind(id);
        if (chain != mChainOfId.constEnd()) {
            mObjectOfRecord[r] = objectOf(chain.value());
        } else {
            const QString text = id.type == 0   ? QString::number(id.intValue)
                                 : id.type == 1 ? QString::number(id.dblValue, 'g', 6)
                                                : QString::fromStdString(id.strValue);
            // An id is listed once, where it first turns up, however many records carry it. The
            // set spares a search through the growing list for each record.
            if (!unmatched.contains(text)) {
                unmatched.insert(text);
                mUnmatched.append(text);
            }
        }
        if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled()) {
            message = QStringLiteral("File import was canceled");
            return false;
        }
    }
    return true;
}

// The column is a place in mColumns, not a field number of the table. The missing-value code is
// compared after conversion, so "-999.0" in an integer column matches the code -999. On false,
// value is left as it was.
bool ShapefileImport::CellValue(int record, int column, MDatum& value) const
{
    const int field = mColumns.fields[column];
    const QByteArray bytes = mTable->Bytes(record, field).trimmed();
    // Blank cells, and dBASE's empty date of zeros, hold no value.
    if (bytes.isEmpty() || (mTable->Kind(field) == DBFTableReader::DateField && bytes.count('0') == bytes.size()))
        return false;
    switch (mColumns.types[column]) {
    case kDecimal: {
        bool ok = false;
        const double d = bytes.toDouble(&ok);
        // Text such as "nan" or "inf" parses as a double, so the finite test is what leaves those
        // cells without a value.
        if (!ok || !std::isfinite(d) || (mDecimalCodeValid && d == mDecimalCode))
            return false;
        value = MDatum(d);
        return true;
    }
    case kInteger: {
        int i = 0;
        if (!IntegerCell(QString::fromLatin1(bytes), i) || (mIntegerCodeValid && i == mIntegerCode))
            return false;
        value = MDatum(i);
        return true;
    }
    default: {
        // Trimmed again after decoding, since only then do spaces outside ASCII, such as a
        // no-break space, count as blanks.
        const QString text = mCodec ? mCodec->toUnicode(bytes).trimmed() : CellText::Decode(bytes).trimmed();
        if (mOptions.useMissingValueCode && text == mOptions.missingValueCode)
            return false;
        value = MDatum(text);
        return true;
    }
    }
}

namespace {
// T has to correspond to type. The value is taken by copy because the conversion changes it in
// place. An integer comes out as unsigned 64 bits, and the cast through qint64 restores its sign:
// 18446744073709551611 becomes -5.
template <typename T>
T As(MDatum value, int type)
{
    VectorFileImporter::ConvertDatumToDataType(value, type);
    if constexpr (std::is_same_v<T, double>)
        return double(value);
    else if constexpr (std::is_same_v<T, int>)
        return int(qint64(quint64(value)));
    else
        return QString::fromUtf8(value.byteArray());
}

// One dataset's slice of a column, filled as the records are read: each object takes the value of
// its last record with one, and objects without any are missing. The cells are converted as they are
// read, so that no column of variant values is held beside the typed one.
class SliceBeingRead
{
public:
    // The type is the dataset's, and it decides which one of the three vectors is sized; the other
    // two stay empty.
    SliceBeingRead(const ImportSteps::Target& target, int type, int objects)
        : mTarget(target), mType(type), mPresent(size_t(objects), false)
    {
        if (type == kDecimal)
            mDecimals.resize(objects);
        else if (type == kInteger)
            mIntegers.resize(objects);
        else
            mTexts.resize(objects);
    }

    int Column() const { return mTarget.column; }

    // A later record overwrites an earlier one of the same object: with 5 in record 2 and 8 in
    // record 7, the object keeps 8. ReadSlices calls this only for cells that hold a value, so a
    // blank cell doesn't erase one.
    void Take(int object, const MDatum& value)
    {
        if (mType == kDecimal)
            mDecimals[object] = As<double>(value, mType);
        else if (mType == kInteger)
            mIntegers[object] = As<int>(value, mType);
        else
            mTexts[object] = As<QString>(value, mType);
        mPresent[size_t(object)] = true;
    }

    // The store of the slice; the slice is left empty.
    ImportSteps::ValueStore Store(bool replace)
    {
        if (mType == kDecimal)
            return StoreOf(std::move(mDecimals), replace);
        if (mType == kInteger)
            return StoreOf(std::move(mIntegers), replace);
        return StoreOf(std::move(mTexts), replace);
    }

private:
    // Turns the presence flags into the set of missing objects, whose entries in typed hold
    // nothing but the vector's default. QVector is implicitly shared, so the callback's capture of
    // typed adds a reference and doesn't copy the values.
    template <typename T>
    ImportSteps::ValueStore StoreOf(QVector<T> typed, bool replace)
    {
        QSet<int> missing;
        for (size_t o = 0; o < mPresent.size(); ++o) {
            if (!mPresent[o])
                missing.insert(int(o));
        }
        std::vector<bool>().swap(mPresent);
        // Copied to locals so that the callback captures them by value. Naming mTarget inside it
        // would capture this, and the slice is destroyed when ReadSlices returns, before the
        // callbacks are handed to StoreValues.
        const int dataset = mTarget.dataset;
        const TimeStamp stamp = mTarget.stamp;
        return [=](MVectorDataSource& source) {
            VELT_ASSERT_MSG(source.AddTimeSliceValues(dataset, 0, stamp, typed, missing, replace, true),
                            "No data added");
        };
    }

    ImportSteps::Target mTarget;
    int mType;
    std::vector<bool> mPresent;
    QVector<double> mDecimals;
    QVector<int> mIntegers;
    QVector<QString> mTexts;
};

// Converts the entries at once, so the callback owns typed values and doesn't depend on the
// caller's map. The keys are object numbers, and the entries keep the order in which they were
// read.
template <typename T>
ImportSteps::ValueStore Series(int dataset, int type, const QMap<int, QVector<QPair<TimeStamp, MDatum>>>& series,
                               bool replace)
{
    QMap<int, QVector<QPair<TimeStamp, T>>> typed;
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        QVector<QPair<TimeStamp, T>>& entries = typed[it.key()];
        entries.reserve(it.value().size());
        for (const auto& entry : it.value())
            entries.append(qMakePair(entry.first, As<T>(entry.second, type)));
    }
    return [=](MVectorDataSource& source) {
        for (auto it = typed.constBegin(); it != typed.constEnd(); ++it)
            source.AddTimeSeriesValues(dataset, 0, unsigned(it.key()), it.value(), replace, true);
    };
}

// Only records 0, 256, 512 and so on update the bar, which keeps the cost per record low. A cancel
// is therefore noticed at the next such record.
bool RecordProgress(int record, int count)
{
    return (record & 0xFF) != 0 || Progress(Percent(record, count), "Importing datasets...");
}
} // namespace

// Reads the values when all records share one stamp per target. The source is only asked for data
// types here, and a cancel leaves stores untouched. Target columns are places in mColumns by now:
// with importable fields 0, 2 and 3, field 2 is column 1.
bool ShapefileImport::ReadSlices(MVectorDataSource& source, int objects, QList<ImportSteps::ValueStore>& stores)
{
    std::vector<SliceBeingRead> slices;
    slices.reserve(size_t(mDatasets.targets.size()));
    for (const ImportSteps::Target& target : mDatasets.targets) {
        int type = 0;
        source.GetDataType(target.dataset, type);
        slices.emplace_back(target, type, objects);
    }
    // One pass over the table's records, each read once.
    for (int r = 0; r < mRecordCount; ++r) {
        // A record without an object skips the cells but still counts towards progress.
        const int o = mObjectOfRecord[r];
        for (size_t t = 0; o >= 0 && t < slices.size(); ++t) {
            MDatum value;
            if (CellValue(r, slices[t].Column(), value))
                slices[t].Take(o, value);
        }
        if (!RecordProgress(r, mRecordCount))
            return false;
    }
    const bool replace = mOptions.newDataTakesPrecedence;
    for (SliceBeingRead& slice : slices)
        stores.append(slice.Store(replace));
    return true;
}

// Reads the values when records carry their own stamps: an object with three filled records gets
// three entries, where ReadSlices would keep the last. Cells are gathered as variants and
// converted to the dataset's type after the pass.
bool ShapefileImport::ReadSeries(MVectorDataSource& source, QList<ImportSteps::ValueStore>& stores)
{
    QVector<QMap<int, QVector<QPair<TimeStamp, MDatum>>>> series(mDatasets.targets.size());
    for (int r = 0; r < mRecordCount; ++r) {
        const int o = mObjectOfRecord[r];
        for (int t = 0; o >= 0 && t < mDatasets.targets.size(); ++t) {
            MDatum value;
            // The stamp of r is usable here because MapRecordsToObjects leaves records with an
            // invalid stamp at -1.
            if (CellValue(r, mDatasets.targets[t].column, value))
                series[t][o].append(qMakePair(mStamps.stamps[r], value));
        }
        if (!RecordProgress(r, mRecordCount))
            return false;
    }
    const bool replace = mOptions.newDataTakesPrecedence;
    for (int t = 0; t < mDatasets.targets.size(); ++t) {
        const int dataset = mDatasets.targets[t].dataset;
        int type = 0;
        source.GetDataType(dataset, type);
        if (type == kDecimal)
            stores.append(Series<double>(dataset, type, series[t], replace));
        else if (type == kInteger)
            stores.append(Series<int>(dataset, type, series[t], replace));
        else
            stores.append(Series<QString>(dataset, type, series[t], replace));
    }
    return true;
}

QString ShapefileImport::Report(MGeoVectorData& geography) const
{
    return ImportSteps::Report(geography, mOptions, mMerging, QStringLiteral("shapefile"),
                               QFileInfo(mShapefileName).fileName(), QStringLiteral("DBF "), mGroups,
                               [this](int field) { return NameOfField(field); });
}

// The steps depend on each other in this order: the stamps need the open table, Build needs the
// stamps and merged ids, and Apply needs the built store. The problem lists and unmatched ids
// aren't cleared, so an object serves one run; ShapefileImporter::Import makes a new one each
// time.
bool ShapefileImport::Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message,
                          QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    mOptions = options;
    return ImportSteps::RunBuilt(
        [&] { return Prepare(groups, message); },
        [&] {
        // If the stamps fail, the short circuit skips the merge ids and the message about the
        // stamps stands.
        return (!mOptions.timeStampsFromFields || MakeObjectTimeStamps(message))
               && ImportSteps::ChainsOfMergedIds(mOptions, mChainOfId, message);
        },
        [&](std::unique_ptr<Kestrels>& store) { return Build(store, message); },
        [&](std::unique_ptr<Kestrels>& store) { return Apply(store, message, newDatasets, resultGeography); }, message,
        newDatasets, resultGeography);
}

// Both outputs are assigned only at the end, so an earlier return leaves them as they were passed
// in. What created owns is destroyed on such a return, until Finish takes it over; geography is a
// plain pointer beside it.
bool ShapefileImport::Apply(std::unique_ptr<Kestrels>& store, QString& message, QList<DataId>& newDatasets,
                            MGeoVectorData*& resultGeography)
{
    const ImportOptions& o = mOptions;
    const bool progress = VELT_Progress::UsingProgressBar();
    std::unique_ptr<MGeoVectorData> created;
    MGeoVectorData* geography =
        ImportSteps::Destination(o, store, QStringLiteral("the shapefile"), mGroups, created, mDatasets, message);
    if (!geography)
        return false;
    MVectorDataSource* source = geography->GetVectorDataSource();
    // The targets name the columns by their place among the importable ones.
    for (ImportSteps::Target& target : mDatasets.targets)
        target.column = mColumns.fields.indexOf(target.column);
    // A merged store replaces the geography's only once every value is read: a cancel until then
    // leaves the geography as it was.
    int objects = 0;
    bool complete = false;
    {
        // The block destroys this map before memory is handed back below.
        const QHash<int, int> objectOfChain = ImportSteps::ObjectsOfChains(*geography, store.get());
        // This count sizes the vectors of the slices, which are indexed by object number.
        objects = objectOfChain.size();
        complete = MapRecordsToObjects(objectOfChain, message);
    }
    // Records now name their objects: the ids' chains are no longer needed while the values are read,
    // and the pages they held go back before the values take new ones.
    QMap<KRDatum, int>().swap(mChainOfId);
    FreeMemoryRelease::Now();
    // Warnings wait for a complete mapping, so a cancel brings up none of them.
    if (complete && !mUnmatched.isEmpty() && progress)
        ImportPrompts::warning(QStringLiteral("Unmatched ids"), ImportSteps::UnmatchedText(mUnmatched));
    if (complete && (!mChainProblems.isEmpty() || !mRecordProblems.isEmpty()))
        ImportSteps::WarnOfProblems(o, ProblemText(mChainProblems, mRecordProblems));
    QList<ImportSteps::ValueStore> values;
    // Without dataset groups no cell is read, and values stays empty.
    if (complete && o.useDatasetGroups)
        complete = o.timeStampsFromFields ? ReadSeries(*source, values) : ReadSlices(*source, objects, values);
    QVector<int>().swap(mObjectOfRecord);
    if (!complete) {
        ImportSteps::EndCancelled(*geography, o, mDatasets, message);
        return false;
    }
    if (!ImportSteps::StoreValues(*geography, store, objects, values, mDatasets, message))
        return false;
    ImportSteps::Finish(*geography, std::move(created), o, mMerging, mImportStatic,
                        ImportSteps::Provenance { QFileInfo(mShapefileName).fileName(),
                                                  QFileInfo(mTableName).fileName(), QStringLiteral("DBF column(s)") },
                        mDatasets, [this](MGeoVectorData& result) { return Report(result); });
    // Closed only after Finish, because the report may ask NameOfField for a field outside
    // mColumns.
    mTable.reset();
    newDatasets = mDatasets.created;
    resultGeography = geography;
    return true;
}
