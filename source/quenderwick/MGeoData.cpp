#include "MGeoData.h"

#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MLinker.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

int MGeoData::mNextId = 0;

namespace
{
// Dataset ids carry the geography id in their high 16 bits as a signed number.
constexpr int kLargestGeographyId = 32767;

int TakeGeographyId(int& nextId)
{
    // Refuse rather than wrap: a wrapped id would name another geography's datasets.
    if (nextId < 0 || nextId > kLargestGeographyId)
        throw velt_error("No geography id is left: a project holds at most 32768 geographies", GetCallStackText());
    return nextId++;
}
} // namespace

MGeoData::MGeoData(const QString& name, TimeFormat format, const QString& dataPath)
    : mName(name), mParentId(-1), mTimeFormat(format), mId(TakeGeographyId(mNextId)), mStatic(false),
      mDataPath(dataPath), mDataSource(nullptr)
{
    qRegisterMetaType<MGeoData*>("MGeoData*");
}

MGeoData::~MGeoData()
{
    delete mDataSource;
    mDataSource = nullptr;
    qDeleteAll(mAttributes);
    mAttributes.clear();
    for (MLinker* view : mObjectManagers) {
        view->AttributesDying();
        disconnect(view, &MLinker::ObjectManagerDying, this, &MGeoData::ObjectManagerDyingSlot);
    }
}

MAttributes* MGeoData::GetAttributes(int population)
{
    VELT_ASSERT_MSG(population == 0, "Invalid attribute population id");
    return mAttributes.isEmpty() ? nullptr : mAttributes.first();
}

void MGeoData::AddObjectManager(MLinker* view)
{
    if (mObjectManagers.contains(view))
        return;
    mObjectManagers.insert(view);
    connect(view, &MLinker::ObjectManagerDying, this, &MGeoData::ObjectManagerDyingSlot);
}

MLinker* MGeoData::GetObjectManager() const
{
    return mObjectManagers.isEmpty() ? nullptr : *mObjectManagers.constBegin();
}

void MGeoData::ObjectManagerDyingSlot(MLinker* view)
{
    mObjectManagers.remove(view);
    if (!mObjectManagers.isEmpty() || mAttributes.isEmpty())
        return;
    MAttributes* layers = mAttributes.first();
    layers->SetAllAttribute(0, true);
    layers->SetAllAttribute(1, false);
    layers->SetAllAttribute(2, false);
}

QString MGeoData::GetName() const { return mName; }

void MGeoData::SetName(const QString& name)
{
    mName = name;
    const QByteArray local = name.toLocal8Bit();
    emit GeographyNameChangedSignal(this, local.constData());
}

bool MGeoData::SetStatic(bool isStatic)
{
    mStatic = isStatic;
    bool all = true;
    if (!mDataSource)
        return all;
    for (const DataId& id : mDataSource->GetDatasetIds()) {
        if (MDataset* dataset = mDataSource->GetDataset(id))
            all = dataset->SetStatic(isStatic) && all;
    }
    return all;
}

bool MGeoData::IsDatasetIdValid(int datasetId) const
{
    return mDataSource && mDataSource->GetDataset(datasetId) != nullptr;
}

bool MGeoData::IsNumeric(int datasetId) const
{
    const MDataset* dataset = mDataSource ? mDataSource->GetDataset(datasetId) : nullptr;
    return dataset && dataset->IsNumeric();
}

bool MGeoData::AddListener(QObject* listener)
{
    const bool connected = mDataSource && mDataSource->AddListener(listener)
        && connect(this, SIGNAL(GeographyNameChangedSignal(MGeoData*, const char*)), listener,
                   SLOT(GeographyNameChangedSlot(MGeoData*, const char*)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void MGeoData::RemoveListener(QObject* listener)
{
    if (mDataSource)
        mDataSource->RemoveListener(listener);
    disconnect(this, SIGNAL(GeographyNameChangedSignal(MGeoData*, const char*)), listener,
               SLOT(GeographyNameChangedSlot(MGeoData*, const char*)));
}

bool MGeoData::AddVariogramModelListener(QObject* listener)
{
    const bool connected = mDataSource
        && connect(mDataSource, SIGNAL(VariogramModelAddedSignal(const DataId&, qint32)), listener,
                   SLOT(VariogramModelAddedSlot(const DataId&, qint32)))
        && connect(mDataSource, SIGNAL(VariogramModelRemovedSignal(const DataId&, qint32)), listener,
                   SLOT(VariogramModelRemovedSlot(const DataId&, qint32)))
        && connect(mDataSource, SIGNAL(VariogramModelChangedSignal(const DataId&, qint32)), listener,
                   SLOT(VariogramModelChangedSlot(const DataId&, qint32)));
    VELT_ASSERT_MSG(connected, "Can't connect signals");
    return true;
}

void MGeoData::RemoveVariogramModelListener(QObject* listener)
{
    if (!mDataSource)
        return;
    disconnect(mDataSource, SIGNAL(VariogramModelAddedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelAddedSlot(const DataId&, qint32)));
    disconnect(mDataSource, SIGNAL(VariogramModelRemovedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelRemovedSlot(const DataId&, qint32)));
    disconnect(mDataSource, SIGNAL(VariogramModelChangedSignal(const DataId&, qint32)), listener,
               SLOT(VariogramModelChangedSlot(const DataId&, qint32)));
}

bool MGeoData::GetDistanceUnit(QString& unit) const
{
    const QString tag = QStringLiteral("Distance unit");
    if (!mMetaData.tagExists(tag))
        return false;
    unit = mMetaData[tag].toString();
    return true;
}

QString MGeoData::TimeToString(qint64 time, const char* dateFormat, const char* timeFormat)
{
    return TimeAPI::TimeToString(time, mTimeFormat, dateFormat, timeFormat);
}

QString MGeoData::TimeStepToString(const TimeStep& step)
{
    return TimeAPI::TimeStepToString(step, mTimeFormat);
}

bool MGeoData::SaveToStream(QDataStream& stream)
{
    stream << mName << qint32(mId) << qint32(mNextId) << qint8(mStatic ? 1 : 0) << mMetaData << qint32(mTimeFormat)
           << qint32(mParentId);
    stream << quint32(mParentObjectIds.size());
    for (int index : mParentObjectIds)
        stream << qint32(index);
    // This geography keeps no spatial weight sets.
    stream << quint32(0);
    return true;
}

bool MGeoData::RestoreFromStream(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    if (v >= 130000)
        stream >> mName;
    qint32 id = 0;
    qint32 nextId = 0;
    stream >> id >> nextId;
    if (stream.status() != QDataStream::Ok)
        return false;
    if (id < 0 || id > kLargestGeographyId || nextId < 0 || nextId > kLargestGeographyId + 1) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    mId = id;
    mNextId = nextId;
    if (v >= 170006) {
        qint8 flag = 0;
        stream >> flag;
        mStatic = flag != 0;
    } else {
        mStatic = false;
    }
    if (v >= 170004)
        stream >> mMetaData;
    if (v < 103000)
        return stream.status() == QDataStream::Ok;

    if (v >= 107000) {
        qint32 format = 0;
        stream >> format;
        if (stream.status() == QDataStream::Ok) {
            if (format < DateOnly || format > PlainNumber) {
                stream.setStatus(QDataStream::ReadCorruptData);
                return false;
            }
            mTimeFormat = TimeFormat(format);
        }
    } else {
        qint8 hasDate = 0;
        qint8 hasTime = 0;
        stream >> hasDate >> hasTime;
        mTimeFormat = hasDate == 0 ? TimeOfDay : (hasTime != 0 ? DateAndTime : DateOnly);
    }

    qint32 parentId = -1;
    quint32 count = 0;
    stream >> parentId >> count;
    if (stream.status() != QDataStream::Ok)
        return false;
    mParentId = parentId;
    // Four bytes an index: a count beyond what is left is damage, not an allocation to attempt.
    QIODevice* device = stream.device();
    if (device && !device->isSequential() && qint64(count) * 4 > device->bytesAvailable()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    QVector<int> parents;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        qint32 index = 0;
        stream >> index;
        parents.append(index);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    mParentObjectIds = parents;

    if (v >= 103000) {
        quint32 weightSets = 0;
        stream >> weightSets;
        // Stored weight sets cannot be read into this geography.
        if (stream.status() == QDataStream::Ok && weightSets != 0)
            stream.setStatus(QDataStream::ReadCorruptData);
    }
    return stream.status() == QDataStream::Ok;
}
