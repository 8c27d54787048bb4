#include "ShapefileImport.h"

#include "ApplicationNames.h"
#include "CellText.h"
#include "Controller.h"
#include "ControllerBase.h"
#include "DBFEncoding.h"
#include "DBFTableReader.h"
#include "ImportPrompts.h"
#include "ImportSteps.h"
#include "Kestrels.h"
#include "MGeoVectorData.h"
#include "MVectorDataSource.h"
#include "ShapefileBuilders.h"
#include "VELT_Progress.h"
#include "timeRange.h"
#include "velt_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextCodec>

#include <climits>
#include <cmath>
#include <new>

namespace
{
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;
constexpr int kListedProblems = 22;

const char* const kProblemTexts[] = { "Invalid time stamp\n", "Invalid shape object\n", "Self-intersecting polygon\n",
                                      "Missing object id\n", "Object out of bounds\n" };

bool Progress(int percent, const char* text)
{
    return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(percent, text);
}

bool BuilderProgress(int percent, const char* text)
{
    return VELT_Progress::UpdateProgress(percent, text);
}

int Percent(qint64 done, qint64 total)
{
    return total > 0 ? int(qBound<qint64>(0, done * 100 / total, 100)) : 0;
}

Controller* TheController()
{
    Controller* controller = Controller::Instance();
    VELT_ASSERT_MSG(controller, "controller");
    return controller;
}

// A dBASE integer cell: its leading sign and digits, within 32 bits.
bool IntegerCell(const QString& text, int& value)
{
    bool ok = false;
    const qlonglong parsed = text.toLongLong(&ok);
    if (ok && parsed >= INT_MIN && parsed <= INT_MAX) {
        value = int(parsed);
        return true;
    }
    const double d = text.toDouble(&ok);
    if (!ok || !(std::fabs(d) <= double(INT_MAX)) || d != std::trunc(d))
        return false;
    value = int(d);
    return true;
}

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

QString ShapefileImport::ProblemText(const QVector<QPair<int, int>>& chainProblems,
                                     const QVector<QPair<int, int>>& recordProblems)
{
    return QStringLiteral("<b>Shapefile import error:</b> Some objects couldn't be created or contain errors.\n"
                          "Their row numbers are\n")
        + ProblemList(recordProblems, "DBF row %d. Problem: ", 2) + ProblemList(chainProblems, "Table row %d. Problem: ", 1);
}

QString ShapefileImport::NameOfField(int field) const
{
    const int i = mColumns.fields.indexOf(field);
    return i < 0 ? (mTable ? mTable->FieldName(field) : QString()) : mColumns.names[i];
}

bool ShapefileImport::Prepare(QList<DatasetGroup>& groups, QString& message)
{
    const ImportOptions& o = mOptions;
    bool ok = false;
    mIntegerCode = o.missingValueCode.trimmed().toLongLong(&ok, 10);
    mIntegerCodeValid = o.useMissingValueCode && ok;
    mDecimalCode = o.missingValueCode.trimmed().toDouble(&ok);
    mDecimalCodeValid = o.useMissingValueCode && ok;

    mImportTimeStamp = o.geographyTimeStamp.isValid() ? o.geographyTimeStamp : TimeStamp(qint64(0));
    mImportStatic = !o.timeStampsFromFields && !o.geographyTimeStamp.isValid();
    VELT_ASSERT_MSG(!o.existingGeo || o.existingGeo->IsStatic() == mImportStatic,
                    "!existingGeo or existingGeo->IsStatic() == mImportStatic");
    mMerging = o.existingGeo != nullptr;
    if (o.useDatasetGroups && groups.isEmpty()) {
        for (int i = 0; i < mColumns.fields.size(); ++i) {
            DatasetGroup group;
            group.name = mColumns.names[i];
            group.fields.append(ImportField { mColumns.names[i], mColumns.fields[i], mColumns.types[i], mImportTimeStamp });
            groups.append(group);
        }
    }
    mGroups = o.useDatasetGroups ? groups : QList<DatasetGroup>();
    for (const DatasetGroup& group : mGroups) {
        for (const ImportField& field : group.fields)
            VELT_ASSERT_MSG(mColumns.fields.contains(field.column), "column of the file");
    }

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
    mCodec = DBFEncoding::CodecFor(mTable->CodePage());
    mRecordCount = mTable->RecordCount();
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
        return KRDatum(bytes.constData());
    case DBFTableReader::DecimalField:
        return KRDatum(bytes.toDouble());
    case DBFTableReader::TextField:
        return KRDatum(bytes.constData());
    default:
        return KRDatum();
    }
}

bool ShapefileImport::MakeObjectTimeStamps(QString& message)
{
    const ImportOptions& o = mOptions;
    const bool dates = o.timeFormat == DateOnly || o.timeFormat == DateAndTime;
    const bool times = o.timeFormat != DateOnly;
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
    if (made.invalid.size() == mRecordCount) {
        message = QStringLiteral("No valid object time stamps were found");
        return false;
    }
    mStamps = made;
    return true;
}

bool ShapefileImport::MapExistingIds(QString& message)
{
    mChainOfId = ImportSteps::ChainsOfIds(*mOptions.existingGeo, mOptions.existingIdDs);
    if (mChainOfId.isEmpty()) {
        message = QStringLiteral("The id dataset holds no values to match.");
        return false;
    }
    return true;
}

bool ShapefileImport::Build(std::unique_ptr<Kestrels>& store, QString& message)
{
    const ImportOptions& o = mOptions;
    const QString fileName = ControllerBase::GetVELTTempFile("QZV");
    if (fileName.isEmpty()) {
        message = QStringLiteral("Couldn't create a temporary file");
        return false;
    }
    struct Removal
    {
        QString name;
        ~Removal() { QFile::remove(name); }
    } removal { fileName };
    Kestrels* target = mMerging ? o.existingGeo->GetKestrels() : nullptr;
    const QByteArray shapefile = QFile::encodeName(mShapefileName);
    const QByteArray output = fileName.toUtf8();
    const ProgressCallback progress = VELT_Progress::UsingProgressBar() ? &BuilderProgress : nullptr;
    bool built = false;
    if (o.timeStampsFromFields) {
        ShapefileImporter::RecordStampsInUse inUse(mStamps);
        built = BuildFromShapeFile(target, o.newObjectsTakePrecedence, shapefile.constData(), output.constData(),
                                   o.idColumn, &ShapefileImporter::GetObjectTimeStamp, mChainProblems,
                                   mRecordProblems, mChainOfId, false, progress);
    } else {
        const TimeStamp& s = mImportTimeStamp;
        timeRange range(double(s.startTime), double(s.endTime), s.inclusiveStart, s.inclusiveEnd);
        if (s.startTime == s.endTime)
            range.closedEnds = 255;
        built = BuildFromShapeFile(target, o.newObjectsTakePrecedence, shapefile.constData(), output.constData(),
                                   mMerging ? o.idColumn : -1, -1, range, mChainProblems, mRecordProblems, mChainOfId,
                                   false, progress);
    }
    if (!built) {
        message = QString::fromUtf8(Kestrels::KRError());
        if (o.writeReport)
            TheController()->AddToLog(message == QStringLiteral("Importing canceled")
                                          ? QStringLiteral("Import canceled.")
                                          : QStringLiteral("Import failed: %1").arg(message.toHtmlEscaped()),
                                      true);
        return false;
    }
    store = ImportSteps::ReadBuiltStore(fileName);
    return true;
}

bool ShapefileImport::CreateDatasets(MVectorDataSource& source, QString& message)
{
    const bool series = mOptions.timeStampsFromFields;
    const MVectorDataset::StorageType storage = series ? MVectorDataset::TimeSeries : MVectorDataset::TimeSlice;
    // Datasets made for earlier groups take no later ones.
    const QList<DataId> existing = mMerging ? source.GetDatasetIds() : QList<DataId>();
    for (const DatasetGroup& group : mGroups) {
        if (group.fields.isEmpty())
            continue;
        const int type = group.fields.first().dataType;
        int dataset = mMerging && mOptions.mergeByName
            ? ImportSteps::DatasetToMergeInto(source, existing, group.name, type, storage)
            : -1;
        if (dataset >= 0) {
            if (!mMergedDatasets.contains(dataset))
                mMergedDatasets.append(dataset);
        } else {
            dataset = source.NewVectorDataset(group.name, DataType(type), storage, 1);
            if (dataset < 0) {
                message = QStringLiteral("No more datasets can be added to the geography.");
                return false;
            }
            mNewDatasets.append(dataset);
        }
        for (const ImportField& field : group.fields) {
            mTargets.append(Target { mColumns.fields.indexOf(field.column), dataset, field.stamp });
            mDatasetInfo[dataset].append(field);
        }
    }
    return true;
}

bool ShapefileImport::IsIdCode(const KRDatum& id) const
{
    switch (id.type) {
    case 0:
        return mIntegerCodeValid && id.intValue == mIntegerCode;
    case 1:
        return mDecimalCodeValid && id.dblValue == mDecimalCode;
    default:
        return mOptions.useMissingValueCode && QString::fromStdString(id.strValue) == mOptions.missingValueCode;
    }
}

bool ShapefileImport::MapRecordsToObjects(MGeoVectorData& geography, QString& message)
{
    VELT_ASSERT_MSG(!mChainOfId.isEmpty(), "datum2ChainIdMap.size()");
    const unsigned objects = geography.GetObjectCount();
    auto objectOf = [&](int chain) {
        const unsigned object = chain < 0 ? unsigned(-1) : geography.GetObjectId(chain);
        return object < objects ? int(object) : -1;
    };
    mObjectOfRecord.fill(-1, mRecordCount);
    const bool byId = mMerging || mOptions.timeStampsFromFields;
    if (!byId) {
        // The builder keys the chain of each record by the record's number.
        for (int r = 0; r < mRecordCount; ++r)
            mObjectOfRecord[r] = objectOf(mChainOfId.value(KRDatum(r), -1));
        return true;
    }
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
            const QString text = id.type == 0 ? QString::number(id.intValue)
                : id.type == 1                ? QString::number(id.dblValue, 'g', 6)
                                              : QString::fromStdString(id.strValue);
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
        const QString text = mCodec ? mCodec->toUnicode(bytes).trimmed() : CellText::Decode(bytes).trimmed();
        if (mOptions.useMissingValueCode && text == mOptions.missingValueCode)
            return false;
        value = MDatum(text);
        return true;
    }
    }
}

namespace
{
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

template <typename T>
bool AddSlice(MVectorDataSource& source, int dataset, int type, const TimeStamp& stamp,
              const QVector<MDatum>& values, bool replace)
{
    QVector<T> typed(values.size());
    QSet<int> missing;
    for (int o = 0; o < values.size(); ++o) {
        if (values[o].IsMissing())
            missing.insert(o);
        else
            typed[o] = As<T>(values[o], type);
    }
    return source.AddTimeSliceValues(dataset, 0, stamp, typed, missing, replace, true);
}

template <typename T>
void AddSeries(MVectorDataSource& source, int dataset, int type, const QMap<int, QVector<QPair<TimeStamp, MDatum>>>& series,
               bool replace)
{
    for (auto it = series.constBegin(); it != series.constEnd(); ++it) {
        QVector<QPair<TimeStamp, T>> typed;
        typed.reserve(it.value().size());
        for (const auto& entry : it.value())
            typed.append(qMakePair(entry.first, As<T>(entry.second, type)));
        source.AddTimeSeriesValues(dataset, 0, unsigned(it.key()), typed, replace, true);
    }
}

bool RecordProgress(int record, int count)
{
    return (record & 0xFF) != 0 || Progress(Percent(record, count), "Importing datasets...");
}
} // namespace

bool ShapefileImport::StoreSlices(MVectorDataSource& source)
{
    const int objects = int(source.GetObjectCount());
    QVector<QVector<MDatum>> values(mColumns.fields.size());
    QVector<bool> read(mColumns.fields.size(), false);
    for (const Target& target : mTargets)
        read[target.column] = true;
    for (int c = 0; c < values.size(); ++c) {
        if (read[c])
            values[c].resize(objects);
    }
    for (int r = 0; r < mRecordCount; ++r) {
        const int o = mObjectOfRecord[r];
        for (int c = 0; o >= 0 && c < values.size(); ++c) {
            MDatum value;
            if (read[c] && CellValue(r, c, value))
                values[c][o] = value;
        }
        if (!RecordProgress(r, mRecordCount))
            return false;
    }
    const bool replace = mOptions.newDataTakesPrecedence;
    for (const Target& target : mTargets) {
        int type = 0;
        source.GetDataType(target.dataset, type);
        const QVector<MDatum>& column = values[target.column];
        bool stored = false;
        if (type == kDecimal)
            stored = AddSlice<double>(source, target.dataset, type, target.stamp, column, replace);
        else if (type == kInteger)
            stored = AddSlice<int>(source, target.dataset, type, target.stamp, column, replace);
        else
            stored = AddSlice<QString>(source, target.dataset, type, target.stamp, column, replace);
        VELT_ASSERT_MSG(stored, "No data added");
    }
    return true;
}

bool ShapefileImport::StoreSeries(MVectorDataSource& source)
{
    QVector<QMap<int, QVector<QPair<TimeStamp, MDatum>>>> series(mTargets.size());
    for (int r = 0; r < mRecordCount; ++r) {
        const int o = mObjectOfRecord[r];
        for (int t = 0; o >= 0 && t < mTargets.size(); ++t) {
            MDatum value;
            if (CellValue(r, mTargets[t].column, value))
                series[t][o].append(qMakePair(mStamps.stamps[r], value));
        }
        if (!RecordProgress(r, mRecordCount))
            return false;
    }
    const bool replace = mOptions.newDataTakesPrecedence;
    for (int t = 0; t < mTargets.size(); ++t) {
        int type = 0;
        source.GetDataType(mTargets[t].dataset, type);
        if (type == kDecimal)
            AddSeries<double>(source, mTargets[t].dataset, type, series[t], replace);
        else if (type == kInteger)
            AddSeries<int>(source, mTargets[t].dataset, type, series[t], replace);
        else
            AddSeries<QString>(source, mTargets[t].dataset, type, series[t], replace);
    }
    return true;
}

void ShapefileImport::Describe(MVectorDataSource& source, const QList<DataId>& ids, bool merged, const QString& now)
{
    const QString table = QFileInfo(mTableName).fileName();
    for (const DataId& id : ids) {
        const QString fields = ImportSteps::FieldNames(mDatasetInfo, id, merged);
        if (merged) {
            ImportSteps::NoteMerge(source, id, QStringLiteral("DBF column(s)"), fields, table, now);
            continue;
        }
        const QString event = mMerging ? QStringLiteral("Merged with ") : QStringLiteral("Created from ");
        source.SetMetaData(id, QStringLiteral("Origin"), table);
        source.SetLongDescription(id, event + table + QStringLiteral(" on ") + now
                                          + QStringLiteral("\nOriginal DBF column(s): ") + fields + QLatin1Char('\n'));
        source.SetShortDescription(id, QStringLiteral("Original DBF column(s): ") + fields + QStringLiteral(" in ")
                                           + table + (mMerging ? QStringLiteral("\n") : QString()));
    }
}

QString ShapefileImport::Report(MGeoVectorData& geography) const
{
    const ImportOptions& o = mOptions;
    const QString shapefile = QFileInfo(mShapefileName).fileName().toHtmlEscaped();
    QString report;
    if (mMerging) {
        report = QStringLiteral("Merged shapefile, %1, with %2 (id dataset = %3).")
                     .arg(shapefile, geography.GetName().toHtmlEscaped(),
                          geography.GetDataSource()->GetDisplayName(o.existingIdDs).toHtmlEscaped());
    } else {
        report = QStringLiteral("Imported shapefile: ") + shapefile + QLatin1Char('.');
    }
    if (!o.useDatasetGroups)
        return report;
    auto name = [&](int field) { return NameOfField(field).toHtmlEscaped() + QLatin1Char('.'); };
    if (o.timeStampsFromFields) {
        const int format = geography.GetTheTimeFormat();
        const bool dates = format == DateOnly || format == DateAndTime;
        const bool times = format != DateOnly;
        report += QStringLiteral("\nDBF id column: ") + name(o.idColumn);
        if (dates)
            report += QStringLiteral("\nDBF start date column: ") + name(o.startDateColumn);
        if (times)
            report += QStringLiteral("\nDBF start time column: ") + name(o.startTimeColumn);
        if (dates)
            report += QStringLiteral("\nDBF end date column: ") + name(o.endDateColumn);
        if (times)
            report += QStringLiteral("\nDBF end time column: ") + name(o.endTimeColumn);
        return report;
    }
    return report + ImportSteps::DatasetStamps(mGroups, geography.GetTheTimeFormat());
}

bool ShapefileImport::Run(const ImportOptions& options, QList<DatasetGroup>& groups, QString& message,
                          QList<DataId>& newDatasets, MGeoVectorData*& resultGeography)
{
    resultGeography = nullptr;
    newDatasets.clear();
    message.clear();
    mOptions = options;
    try {
        // Nothing in the project changes before the geometry is built and read back.
        if (!Prepare(groups, message))
            return false;
        if (VELT_Progress::UsingProgressBar())
            VELT_Progress::SetProgressBarSubSection(0, 50);
        if (mOptions.timeStampsFromFields && !MakeObjectTimeStamps(message))
            return false;
        if (mMerging && !MapExistingIds(message))
            return false;
        std::unique_ptr<Kestrels> store;
        if (!Build(store, message))
            return false;
        return Apply(store, message, newDatasets, resultGeography);
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Insufficient memory");
        return false;
    }
}

bool ShapefileImport::Apply(std::unique_ptr<Kestrels>& store, QString& message, QList<DataId>& newDatasets,
                            MGeoVectorData*& resultGeography)
{
    const ImportOptions& o = mOptions;
    const bool progress = VELT_Progress::UsingProgressBar();
    Controller* controller = TheController();
    std::unique_ptr<MGeoVectorData> created;
    MGeoVectorData* geography = nullptr;
    if (mMerging) {
        geography = dynamic_cast<MGeoVectorData*>(o.existingGeo);
        VELT_ASSERT_MSG(geography, "existingGeo");
        if (!ImportSteps::ConfirmGeometryReplacement(*geography, QStringLiteral("the shapefile"))) {
            message = QStringLiteral("File import was canceled");
            return false;
        }
    } else {
        created = ImportSteps::CreateGeography(o, store.release(), message);
        if (!created)
            return false;
        geography = created.get();
    }
    MVectorDataSource* source = geography->GetVectorDataSource();
    VELT_ASSERT_MSG(source, "vds");
    auto dropNew = [&] {
        if (!mNewDatasets.isEmpty())
            source->RemoveDatasets(mNewDatasets);
        mNewDatasets.clear();
    };
    // Datasets come before the merged geometry replaces the old one: after that only a cancel can
    // stop the import.
    if (!CreateDatasets(*source, message)) {
        dropNew();
        return false;
    }
    if (mMerging) {
        const QString name = geography->GetName();
        if (Controller* shell = Controller::Instance())
            emit shell->GeographyWillChange(geography);
        if (!geography->ReplaceVELT(store.get())) {
            dropNew();
            message = QStringLiteral("Insufficient memory");
            return false;
        }
        store.release();
        geography->SetName(name);
        if (progress)
            VELT_Progress::SetProgressBarSubSection(50, 100);
    }

    bool complete = MapRecordsToObjects(*geography, message);
    if (complete && !mUnmatched.isEmpty() && progress)
        ImportPrompts::warning(QStringLiteral("Unmatched ids"), ImportSteps::UnmatchedText(mUnmatched));
    if (complete && (!mChainProblems.isEmpty() || !mRecordProblems.isEmpty())) {
        ImportPrompts::warning(applicationName,
                               QStringLiteral("Some objects couldn't be imported or contain errors.\n"
                                              "See the log for details."));
        if (o.writeReport)
            controller->AddToLog(ProblemText(mChainProblems, mRecordProblems), true);
    }
    if (complete && o.useDatasetGroups) {
        source->SuspendDataUsage();
        complete = o.timeStampsFromFields ? StoreSeries(*source) : StoreSlices(*source);
        source->ResumeDataUsage();
    }
    if (!complete) {
        if (progress)
            VELT_Progress::UpdateProgress(99, "Canceling import...");
        dropNew();
        message = QStringLiteral("File import was canceled");
        if (o.writeReport)
            controller->AddToLog(mMerging ? QStringLiteral("File import canceled\nThe merged objects were kept; "
                                                           "no datasets were merged.\n")
                                          : QStringLiteral("File import canceled"),
                                 true);
        if (mMerging)
            emit controller->GeographyChanged(geography);
        return false;
    }

    if (mMerging && o.timeFormat == DateAndTime && geography->GetTheTimeFormat() == DateOnly)
        geography->SetTimeFormat(DateAndTime);
    if (!mMerging && mImportStatic)
        geography->SetStatic(true);
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("d MMM yyyy hh:mm:ss"));
    const QString shapefile = QFileInfo(mShapefileName).fileName();
    if (mMerging)
        geography->GetMetaData().addTextToTag(QStringLiteral("History"),
                                              QStringLiteral("Merged with ") + shapefile + QStringLiteral(" on ") + now
                                                  + QLatin1Char('\n'));
    else
        geography->GetMetaData().setTag(QStringLiteral("History"), QStringLiteral("Created from ") + shapefile
                                                                       + QStringLiteral(" on ") + now
                                                                       + QLatin1Char('\n'));
    Describe(*source, mNewDatasets, false, now);
    Describe(*source, mMergedDatasets, true, now);
    ImportSteps::Publish(*geography, std::move(created), mNewDatasets, mMergedDatasets);
    if (o.writeReport)
        controller->AddToLog(Report(*geography), true);
    mTable.reset();
    newDatasets = mNewDatasets;
    resultGeography = geography;
    return true;
}
