/*
 * Holds a dataset's metadata, hierarchy path, cached statistics per realization and variogram
 * models, and moves them to and from a versioned binary stream. The value queries here give fixed
 * empty answers, and the statistics lookups call CalcMinMaxMean to fill the cache when a record is
 * absent. Model edits change a map keyed by model id and then emit a signal, which ConnectTo
 * forwards to the data source. SaveToStream and RestoreFromStream must agree on field order, and
 * loadingVersionNumber has to be set before a restore because it selects the fields that are read.
 */
#include "MDataset.h"

#include "MDataSource.h"
#include "MDatumStream.h"
#include "VELT_ConstDataContainer.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>
#include <QIODevice>

#include <limits>

namespace {

// These keys serve both the accessors and the older branches of RestoreFromStream, so a name or
// description stored as a plain field is found again by GetDisplayName and the description
// getters.
const QString nameTag = QStringLiteral("Name");
const QString shortDescriptionTag = QStringLiteral("Short description");
const QString longDescriptionTag = QStringLiteral("Long description");

// Records older than 306014 coded the raster kinds 256, 512, 2048 and 4096 as 16, 32, 64 and 128.
DataType ConvertOldDataType(DataType type)
{
    // Only the four old codes are mapped, for example 64 becomes 2048; a code outside them passes
    // through unchanged.
    switch (type) {
    case 16: return 256;
    case 32: return 512;
    case 64: return 2048;
    case 128: return 4096;
    default: return type;
    }
}

// Lets a count read from the stream be checked before a loop relies on it. Without a device, or
// with a sequential one, the remaining size can't be known, so the answer is true and the caller's
// loop has to stop on the stream status instead.
bool BytesLeftAtLeast(QDataStream& stream, qint64 bytes)
{
    const QIODevice* device = stream.device();
    return !device || device->isSequential() || device->size() - device->pos() >= bytes;
}

// Returns false so that a reader can mark the stream and leave in one statement. QDataStream keeps
// the first error it is given, so an earlier read-past-end status is not overwritten.
bool Corrupt(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

} // namespace

// Starts with id -1 and no realizations; RestoreFromStream supplies the stored values.
MDataset::MDataset(MDataSource* source, const QString&)
    : mId(-1), mDatasetType(0), mDataType(0), mStatic(false), mNextVariogramModelId(0), mRealizationCount(0)
{
    ConnectTo(source);
}

// A negative realization count becomes 0, and the statistics list gets one entry per realization
// so that the lookups can index it by realization.
MDataset::MDataset(MDataSource* source, int id, DataType dataType, const QString& name, const QString&,
                   int realizationCount)
    : mId(id), mDatasetType(0), mDataType(dataType), mStatic(false), mNextVariogramModelId(0),
      mRealizationCount(std::max(realizationCount, 0))
{
    mStatistics.resize(mRealizationCount);
    mMetaData.setTag(nameTag, name);
    ConnectTo(source);
}

MDataset::~MDataset() = default;

// Signals are connected to signals, so the source re-emits each model change under its own name.
// With a null source the dataset works unconnected.
void MDataset::ConnectTo(MDataSource* source)
{
    if (!source)
        return;
    connect(this, &MDataset::VariogramModelAddedSignal, source, &MDataSource::VariogramModelAddedSignal);
    connect(this, &MDataset::VariogramModelRemovedSignal, source, &MDataSource::VariogramModelRemovedSignal);
    connect(this, &MDataset::VariogramModelChangedSignal, source, &MDataSource::VariogramModelChangedSignal);
}

// Stops at the first realization that fails, when the ones before it are already checked out. With
// no realizations the result is true.
bool MDataset::CheckOutAllRealizations(int mode) const
{
    for (int r = 0; r < mRealizationCount; ++r) {
        if (!CheckOutRealization(r, mode))
            return false;
    }
    return true;
}

bool MDataset::CheckInAllRealizations(int mode) const
{
    for (int r = 0; r < mRealizationCount; ++r) {
        if (!CheckInRealization(r, mode))
            return false;
    }
    return true;
}

// With this answer GetProperties reports the dataset as invalid.
bool MDataset::IsValid() const { return false; }

bool MDataset::SetStatic(bool isStatic)
{
    mStatic = isStatic;
    return true;
}

QString MDataset::GetDisplayName() const { return mMetaData[nameTag].toString(); }

void MDataset::SetDisplayName(const QString& name) { mMetaData.setTag(nameTag, name); }

QString MDataset::GetShortDescription() const { return mMetaData[shortDescriptionTag].toString(); }

void MDataset::SetShortDescription(const QString& text) { mMetaData.setTag(shortDescriptionTag, text); }

QString MDataset::GetLongDescription() const { return mMetaData[longDescriptionTag].toString(); }

void MDataset::SetLongDescription(const QString& text) { mMetaData.setTag(longDescriptionTag, text); }

void MDataset::AddToLongDescription(const QString& text) { mMetaData.addTextToTag(longDescriptionTag, text); }

// The bounds are written even when the result is false. False means that no whole time lies
// inside: either the start is after the end, or the two are 1 apart with both ends excluded, as
// with 5 to 6, where neither 5 nor 6 counts.
bool MDataset::GetTimeBounds(TimeStamp& bounds) const
{
    bounds = mTimeBounds;
    if (mTimeBounds.startTime > mTimeBounds.endTime)
        return false;
    return !(mTimeBounds.endTime - mTimeBounds.startTime == 1 && !mTimeBounds.inclusiveStart
             && !mTimeBounds.inclusiveEnd);
}

// Returning true is a promise to GetGlobalDataSetStats that the global record has been filled in,
// since it copies that record straight afterwards.
bool MDataset::CalcMinMaxMean(int) const { return false; }

// Returning true is a promise to GetDataSetStats that a record for this time is now in timeStats;
// the lookup asserts that it is.
bool MDataset::CalcMinMaxMean(int, qint64) const { return false; }

MDatum MDataset::GetValue(int, qint64, bool, int) const { return MDatum(); }

MDatum MDataset::GetValue(int, qint64, int) const { return MDatum(); }

int MDataset::GetDataCount(int, qint64) const { return 0; }

bool MDataset::HasDataAtTime(int realization, qint64 time) const { return GetDataCount(realization, time) > 0; }

bool MDataset::ObjectValueChanged(int, int, qint64, qint64) { return false; }

bool MDataset::AddTimeSliceValues(int, const TimeStamp&, VELT_DataContainer&, bool, bool) { return false; }

bool MDataset::GetStdDev(int, qint64, double&) const { return false; }

QList<double> MDataset::GetIntervalBreaks(int, int, ClassificationType, bool) const { return QList<double>(); }

bool MDataset::IsNormalScoreDataset(qint64, int) const { return false; }

QList<TimeStamp> MDataset::GetDataIntervals(int, int) const { return QList<TimeStamp>(); }

QList<TimeStamp> MDataset::GetCommonTimeStamps(int) const { return QList<TimeStamp>(); }

bool MDataset::HasMissing(int) const { return false; }

bool MDataset::RecalculateFrequencies() { return false; }

QMap<MDatum, int> MDataset::GetDataFrequencies() const { return QMap<MDatum, int>(); }

int MDataset::GetDatumFrequency(const MDatum&) const { return 0; }

// The capped pointer is optional, and is written only when given.
int MDataset::UniqueValueCount(bool* capped) const
{
    if (capped)
        *capped = false;
    return 0;
}

// Drops the cached results so that the next lookup calculates again. The global record keeps its
// old numbers and loses only its valid flag, so that flag must be tested before the numbers are
// used. An index outside the list is ignored.
void MDataset::StatisticsChanged(int realization)
{
    if (realization < 0 || realization >= mStatistics.size())
        return;
    mStatistics[realization].globalStats.minMaxMeanValid = false;
    // A record at a time would otherwise be returned unchanged by every later lookup.
    mStatistics[realization].timeStats.clear();
}

bool MDataset::GetDataSetStats(int realization, qint64 time, DataSetStats& stats) const
{
    // Static data has a single record, kept under time 0, so a request for time 500 and one for
    // time 0 share the same cache entry.
    if (mStatic)
        time = 0;
    // The list size is tested separately because RestoreFromStream reads the realization count and
    // the statistics count as two independent numbers.
    if (!IsRealization(realization) || realization >= mStatistics.size())
        return false;
    const TimeStamp key(time);
    if (!mStatistics[realization].timeStats.contains(key)) {
        if (!CalcMinMaxMean(realization, time))
            return false;
    }
    // Looked up only after the calculation, which is what adds the record when it was absent.
    const auto found = mStatistics[realization].timeStats.constFind(key);
    VELT_ASSERT_MSG(found != mStatistics[realization].timeStats.constEnd(), "Can't find dataset statistics");
    stats = found.value();
    return true;
}

bool MDataset::GetGlobalDataSetStats(int realization, DataSetStats& stats) const
{
    if (!IsRealization(realization) || realization >= mStatistics.size())
        return false;
    if (!mStatistics[realization].globalStats.minMaxMeanValid) {
        if (!CalcMinMaxMean(realization))
            return false;
    }
    stats = mStatistics[realization].globalStats;
    return true;
}

// Writes the text form that SetHierarchyPath parses. A numbered level 3 becomes "/<3>", the name
// "a/b" becomes "/a//b", and the name "<x" becomes "/<<x", so that separators and number marks can
// be told from characters of a name.
QString MDataset::GetHierarchyPathAsString() const
{
    QString text;
    for (const pathLevel& level : mHierarchyPath) {
        // A null name, as opposed to an empty one, is what marks a level as numbered.
        if (level.name.isNull()) {
            text += QStringLiteral("/<%1>").arg(level.number);
            continue;
        }
        VELT_ASSERT_MSG(!level.name.isEmpty(), "Dataset path is empty");
        QString name = level.name;
        name.replace(QLatin1Char('/'), QLatin1String("//"));
        if (name.startsWith(QLatin1Char('<')))
            name.prepend(QLatin1Char('<'));
        text += QLatin1Char('/') + name;
    }
    return text;
}

// Replaces the whole path. For "/a//b/<3>" the leading slash is skipped, "a", the doubled slash
// and "b" give the name "a/b", the single slash ends that level, and "<3>" gives a level numbered
// 3. On malformed text the parse stops and keeps the levels found so far.
void MDataset::SetHierarchyPath(const QString& path)
{
    mHierarchyPath.clear();
    const int length = path.size();
    int pos = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    while (pos < length) {
        // A single "<" at the start of a level opens a number; a doubled one is an escaped
        // character that begins a name.
        const bool numbered = path[pos] == QLatin1Char('<') && !(pos + 1 < length && path[pos + 1] == QLatin1Char('<'));
        if (numbered) {
            const int close = path.indexOf(QLatin1Char('>'), pos + 1);
            if (close < 0)
                return;
            // The name is left null here, which is how GetHierarchyPathAsString recognises a
            // numbered level. Text between the brackets that is not a number gives 0, as toInt
            // does on failure.
            pathLevel level;
            level.number = path.mid(pos + 1, close - pos - 1).toInt();
            mHierarchyPath.append(level);
            pos = close + 1;
            if (pos >= length || path[pos] != QLatin1Char('/'))
                return;
            ++pos;
            continue;
        }
        QString name = QString::fromLatin1("");
        if (path.midRef(pos, 2) == QLatin1String("<<")) {
            name += QLatin1Char('<');
            pos += 2;
        }
        while (pos < length) {
            if (path[pos] == QLatin1Char('/')) {
                // A doubled slash is one slash within the name, so both characters are consumed
                // and the level goes on; a lone slash ends it.
                if (pos + 1 < length && path[pos + 1] == QLatin1Char('/')) {
                    name += QLatin1Char('/');
                    pos += 2;
                    continue;
                }
                break;
            }
            name += path[pos++];
        }
        pathLevel level;
        level.name = name;
        mHierarchyPath.append(level);
        if (pos >= length)
            return;
        ++pos; // past the separating "/"
    }
}

bool MDataset::GetVariogramModel(int modelId, VariogramModel& model) const
{
    const auto found = mVariogramModels.constFind(modelId);
    if (found == mVariogramModels.constEnd())
        return false;
    model = found.value();
    return true;
}

// Accepts only a model whose datasetId is this dataset's id. A newly assigned id is written back
// into the caller's model. Without a new id, a model already stored under that id is replaced.
bool MDataset::AddVariogramModel(VariogramModel& model, bool assignNewId)
{
    if (int(model.datasetId) != mId)
        return false;
    if (assignNewId)
        model.id = mNextVariogramModelId++;
    mVariogramModels.insert(model.id, model);
    emit VariogramModelAddedSignal(DataId(mId), model.id);
    return true;
}

bool MDataset::RemoveVariogramModel(int modelId)
{
    if (!mVariogramModels.remove(modelId))
        return false;
    emit VariogramModelRemovedSignal(DataId(mId), modelId);
    return true;
}

// Updates the model in place, or moves it when its datasetId names another dataset. In a move,
// model 2 going to a dataset whose next id is 5 is removed here as 2 and added there as 5, and the
// caller's model then carries 5. The target dataset must exist in the source.
bool MDataset::ReplaceVariogramModel(MDataSource* source, VariogramModel& model)
{
    if (!mVariogramModels.contains(model.id))
        return false;
    if (int(model.datasetId) == mId) {
        mVariogramModels.insert(model.id, model);
        emit VariogramModelChangedSignal(DataId(mId), model.id);
        return true;
    }
    mVariogramModels.remove(model.id);
    // Has to come before AddVariogramModel, which overwrites model.id with the new owner's id,
    // while listeners here need the old one.
    emit VariogramModelRemovedSignal(DataId(mId), model.id);
    MDataset* owner = source ? source->GetDataset(model.datasetId) : nullptr;
    VELT_ASSERT_MSG(owner, "dataset");
    // Every dataset numbers its models from the same start: the old id may be one of the new
    // dataset's own models.
    owner->AddVariogramModel(model, true);
    return true;
}

void MDataset::RemoveAllVariogramModels()
{
    // The ids are copied first because the map is emptied before any signal goes out, so a
    // listener that looks up a removed model finds none. The id counter is not reset, so later
    // models don't take over these ids.
    const QList<int> ids = mVariogramModels.keys();
    mVariogramModels.clear();
    for (int id : ids)
        emit VariogramModelRemovedSignal(DataId(mId), id);
}

bool MDataset::DuplicateVariogramModel(int modelId)
{
    const auto found = mVariogramModels.constFind(modelId);
    if (found == mVariogramModels.constEnd())
        return false;
    VariogramModel copy = found.value();
    copy.name += QStringLiteral(" copy");
    if (int(copy.datasetId) != mId)
        return false;
    // The copy needs its own id, since inserting under the old one would overwrite the original.
    copy.id = mNextVariogramModelId++;
    mVariogramModels.insert(copy.id, copy);
    emit VariogramModelAddedSignal(DataId(mId), copy.id);
    return true;
}

// The map iterates in ascending id order, so these names line up with the list from
// GetVariogramModelIds.
QList<QString> MDataset::GetVariogramModelNames() const
{
    QList<QString> names;
    for (const VariogramModel& model : mVariogramModels)
        names.append(model.name);
    return names;
}

QList<int> MDataset::GetVariogramModelIds() const { return mVariogramModels.keys(); }

DatasetProps MDataset::GetProperties(const MGeoData* geography) const
{
    DatasetProps props;
    props.id = mId;
    props.isStatic = mStatic;
    props.invalid = !IsValid();
    // Gives 2 for more than one realization and 1 otherwise, including a count of 0.
    props.realizationKind = mRealizationCount > 1 ? 2 : 1;
    props.realizationCount = mRealizationCount;
    props.name = GetDisplayName();
    props.hierarchyPath = GetHierarchyPathAsString();
    for (const QString& tag : mMetaData.getTags())
        props.metaData.insert(tag, mMetaData[tag]);
    for (auto model = mVariogramModels.constBegin(); model != mVariogramModels.constEnd(); ++model)
        props.variogramModels.insert(model.key(), model.value().GetProperties(geography));
    return props;
}

// Writes with fixed-width integers, so the layout doesn't depend on the size of int.
// RestoreFromStream begins at the id, so whoever loads a record must consume the leading dataset
// type first. Stream errors persist, which is why a single status check at the end is enough.
bool MDataset::SaveToStream(QDataStream& stream)
{
    stream << qint32(mDatasetType) << qint32(mId) << qint32(mDataType) << qint8(mStatic ? 1 : 0) << mMetaData
           << mTimeBounds;
    stream << qint32(mHierarchyPath.size());
    for (const pathLevel& level : mHierarchyPath)
        stream << level.name << qint32(level.number);
    stream << qint32(mRealizationCount) << qint32(mStatistics.size());
    for (const StatsRealization& stats : mStatistics)
        stream << stats;
    // The map's stream operator writes a count and then key and value pairs, which
    // RestoreFromStream reads back one by one. A change of container here would have to keep that
    // layout.
    stream << qint32(mNextVariogramModelId) << mVariogramModels;
    return stream.status() == QDataStream::Ok;
}

// Each version test mirrors the layout of records from that time, so the order of the blocks is
// the order of the bytes. Version 175000, for example, reads the id, the static flag, the old tag
// map, the metadata and the time bounds, but neither a data type nor a separate name. When the
// result is false, members read before the failure have already been changed.
bool MDataset::RestoreFromStream(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    if (v >= 130000) {
        qint32 id = -1;
        stream >> id;
        mId = id;
    }
    if (v >= 201001) {
        qint32 type = 0;
        stream >> type;
        mDataType = v < 306014 ? ConvertOldDataType(type) : type;
    }
    if (v >= 170006) {
        qint8 isStatic = 0;
        stream >> isStatic;
        mStatic = isStatic != 0;
    } else {
        mStatic = false;
    }
    if (v >= 130000 && v < 170009) {
        QString name;
        stream >> name;
        mMetaData.setTag(nameTag, name);
    }
    if (v >= 130000 && v < 180000) {
        QMap<QString, MDatum> oldTags;
        stream >> oldTags;
        for (auto it = oldTags.constBegin(); it != oldTags.constEnd(); ++it) {
            const MDatum& value = it.value();
            switch (value.type()) {
            case MDatum::Integer: mMetaData.setTag(it.key(), int(qint64(quint64(value)))); break;
            case MDatum::Double: mMetaData.setTag(it.key(), double(value)); break;
            case MDatum::Text: mMetaData.setTag(it.key(), value.toString()); break;
            // A missing value has nothing to store, so its tag is dropped.
            case MDatum::Missing: break;
            }
        }
    }
    if (v >= 170004) {
        stream >> mMetaData;
    } else if (v >= 130000) {
        QString shortDescription;
        QString longDescription;
        stream >> shortDescription >> longDescription;
        mMetaData.setTag(shortDescriptionTag, shortDescription);
        mMetaData.setTag(longDescriptionTag, longDescription);
    }
    if (v >= 130000)
        stream >> mTimeBounds;
    // Leaves before the path, statistics and models are touched, so after a failure above they
    // still hold what they had.
    if (stream.status() != QDataStream::Ok)
        return false;

    if (v >= 120000) {
        qint32 count = 0;
        stream >> count;
        // A level takes at least a null text (4 bytes) and its number.
        if (count < 0 || !BytesLeftAtLeast(stream, qint64(count) * 8))
            return Corrupt(stream);
        QList<pathLevel> path;
        for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            pathLevel level;
            qint32 number = 0;
            stream >> level.name >> number;
            level.number = number;
            // A level cut off by the end of the data is not added, so the path holds only levels
            // that were read whole.
            if (stream.status() == QDataStream::Ok)
                path.append(level);
        }
        mHierarchyPath = path;
    }

    if (v >= 130000) {
        qint32 realizations = 0;
        qint32 statistics = 0;
        stream >> realizations >> statistics;
        // A realization's statistics take at least their time count and one whole-time record.
        if (stream.status() != QDataStream::Ok || realizations < 0 || statistics < 0
            || !BytesLeftAtLeast(stream, qint64(statistics) * 54))
            return Corrupt(stream);
        // This count and the number of statistics records are stored separately and may differ;
        // the lookups therefore test the index against the list as well.
        mRealizationCount = realizations;
        mStatistics.clear();
        for (qint32 i = 0; i < statistics && stream.status() == QDataStream::Ok; ++i) {
            StatsRealization stats;
            stream >> stats;
            mStatistics.append(stats);
        }
        qint32 nextModelId = 0;
        qint32 modelCount = 0;
        stream >> nextModelId >> modelCount;
        mNextVariogramModelId = nextModelId;
        // A model takes at least its id and a name.
        if (stream.status() != QDataStream::Ok || modelCount < 0 || !BytesLeftAtLeast(stream, qint64(modelCount) * 8))
            return Corrupt(stream);
        QMap<int, VariogramModel> models;
        for (qint32 i = 0; i < modelCount && stream.status() == QDataStream::Ok; ++i) {
            qint32 modelId = 0;
            VariogramModel model;
            stream >> modelId >> model;
            // Keyed by the stored id, so the order of models in the stream doesn't matter, and a
            // half-read model is left out.
            if (stream.status() == QDataStream::Ok)
                models.insert(modelId, model);
        }
        mVariogramModels = models;
    } else {
        // Records before 130000 carry no counts: they describe one realization with a single
        // statistics record.
        mRealizationCount = 1;
        StatsRealization stats;
        stream >> stats;
        mStatistics = QVector<StatsRealization> { stats };
    }
    return stream.status() == QDataStream::Ok;
}

// On false, out is left as it was; a dataset without realizations refuses realization 0 too.
bool MDataset::GetData(int realization, qint64 time, VELT_ConstDataContainer& out) const
{
    if (realization >= mRealizationCount)
        return false;
    // The container only reads the dataset; it takes a plain pointer.
    out = VELT_ConstDataContainer(const_cast<MDataset*>(this), time, realization);
    return true;
}

bool MDataset::GetStaticData(int realization, VELT_ConstDataContainer& out) const
{
    if (!mStatic)
        return false;
    // Time 0 is the same time under which GetDataSetStats keeps the record of a static dataset.
    return GetData(realization, 0, out);
}

// The time stamp is ignored; only the flag changes.
bool MDataset::SetStatic(bool isStatic, const TimeStamp&) { return SetStatic(isStatic); }

bool MDataset::CanSetStatic(bool) const { return true; }

TimeStamp MDataset::WholeTime()
{
    return TimeStamp(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, true);
}
