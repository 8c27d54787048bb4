#include "VELT_ConstDataContainer.h"

#include "ContainerAssert.h"
#include "ContainerElements.h"
#include "MVectorDataset.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

using namespace ContainerElements;

namespace {

void invalidType()
{
    CONTAINER_FAIL("Invalid data type");
}

// Calls f with the typed first element and the element tag of the code's family.
template <typename F>
bool withElements(VELT_DataContainer::DataType code, const void* first, F f)
{
    if (!first)
        return false;
    switch (familyOf(code)) {
    case Family::Double: f(static_cast<const double*>(first), Plain()); return true;
    case Family::Float: f(static_cast<const float*>(first), Plain()); return true;
    case Family::Half: f(static_cast<const quint16*>(first), Half()); return true;
    case Family::Int8: f(static_cast<const qint8*>(first), Plain()); return true;
    case Family::Int16: f(static_cast<const qint16*>(first), Plain()); return true;
    case Family::Int32: f(static_cast<const qint32*>(first), Plain()); return true;
    case Family::Int64: f(static_cast<const qint64*>(first), Plain()); return true;
    case Family::UInt8: f(static_cast<const quint8*>(first), Plain()); return true;
    case Family::UInt16: f(static_cast<const quint16*>(first), Plain()); return true;
    case Family::UInt32: f(static_cast<const quint32*>(first), Plain()); return true;
    case Family::UInt64: f(static_cast<const quint64*>(first), Plain()); return true;
    default: return false;
    }
}

template <typename T, typename Tag>
int order(const T* values, int a, int b, Tag tag)
{
    if constexpr (std::is_same<Tag, Half>::value) {
        const double x = readAs(values[a], tag);
        const double y = readAs(values[b], tag);
        return x < y ? -1 : (y < x ? 1 : 0);
    } else {
        // Whole values of the element type: 64-bit integers beyond a double's exact range stay apart.
        return values[a] < values[b] ? -1 : (values[b] < values[a] ? 1 : 0);
    }
}

}  // namespace

VELT_ConstDataContainer::VELT_ConstDataContainer()
    : mType(VELT_DataContainer::Untyped), mTime(0), mInterp(false), nObjects(0), mId(-1), mRealization(0),
      mColumns(0), mSamplingStep(1.0), mReciprocalColumns(0.0)
{
}

VELT_ConstDataContainer::VELT_ConstDataContainer(void* dataset, qint64 time, int realization)
    : VELT_ConstDataContainer()
{
    auto* d = static_cast<MDataset*>(dataset);
    mTime = time;
    mRealization = realization;
    if (!d)
        return;
    mId = d->GetId();
    LoadFromDataset(d, time, realization, false);
}

VELT_ConstDataContainer::VELT_ConstDataContainer(const VELT_ConstDataContainer& other) : VELT_ConstDataContainer()
{
    *this = other;
}

VELT_ConstDataContainer& VELT_ConstDataContainer::operator=(const VELT_ConstDataContainer& other)
{
    // The other's check-out is taken before this one's is given back, so assigning a container to
    // itself or to a copy never lets the data go.
    if (other.mId != -1)
        other.CheckOutData();
    if (mId != -1)
        CheckInData();
    mType = other.mType;
    nObjects = other.nObjects;
    mId = other.mId;
    mRealization = other.mRealization;
    mTime = other.mTime;
    mInterp = other.mInterp;
    mColumns = other.mColumns;
    mSamplingStep = other.mSamplingStep;
    mReciprocalColumns = other.mReciprocalColumns;
    data = other.data;
    missing = other.missing;
    mDataset = other.mDataset;
    return *this;
}

VELT_ConstDataContainer::~VELT_ConstDataContainer()
{
    if (mId != -1)
        CheckInData();
}

void VELT_ConstDataContainer::LoadFromDataset(MDataset* dataset, qint64 time, int realization, bool interp)
{
    mInterp = interp;
    auto* vds = qobject_cast<MVectorDataset*>(dataset);
    if (!vds) {
        mId = -1;
        return;
    }
    nObjects = vds->GetObjectCount();
    CONTAINER_ASSERT(nObjects);
    switch (vds->GetDataType()) {
    case 1: mType = VELT_DataContainer::VectorDouble; break;
    case 2: mType = VELT_DataContainer::VectorInt32; break;
    case 4: mType = VELT_DataContainer::VectorString; break;
    default: mId = -1; invalidType();
    }
    mDataset = dataset;
    CheckOutData();

    QSet<int> missingIds;
    bool found = false;
    int loaded = 0;
    const char* sizeCondition = nullptr;
    if (mType == VELT_DataContainer::VectorDouble) {
        found = vds->GetValues(realization, time, data.doubleVectorData, missingIds, interp);
        loaded = data.doubleVectorData.size();
        sizeCondition = "data.doubleVectorData.size() == nObjects";
    } else if (mType == VELT_DataContainer::VectorInt32) {
        QVector<int> values;
        found = vds->GetValues(realization, time, values, missingIds, interp);
        data.int32VectorData = values;
        loaded = values.size();
        sizeCondition = "data.int32VectorData.size() == nObjects";
    } else {
        found = vds->GetValues(realization, time, data.stringVectorData, missingIds);
        loaded = data.stringVectorData.size();
        sizeCondition = "data.stringVectorData.size() == nObjects";
    }
    missing = VELT_MissingData(missingIds);
    if (!found) {
        missing.setAllMissing(nObjects);
        return;
    }
    if (loaded != nObjects) {
        // A constructor that fails runs no destructor: give the check-out back first.
        CheckInData();
        mId = -1;
        CONTAINER_FAIL(sizeCondition);
    }
}

void VELT_ConstDataContainer::CheckOutData() const
{
    const auto* vds = qobject_cast<const MVectorDataset*>(mDataset.data());
    if (!vds)
        return;
    if (vds->GetStorageType() == MVectorDataset::TimeSlice)
        vds->CheckOutTimeSlice(mRealization, mTime, mId);
    else
        vds->CheckOutRealization(mRealization, mId);
}

void VELT_ConstDataContainer::CheckInData() const
{
    // A dataset removed while the container held it took its blocks with it.
    const auto* vds = qobject_cast<const MVectorDataset*>(mDataset.data());
    if (!vds)
        return;
    if (vds->GetStorageType() == MVectorDataset::TimeSlice)
        vds->CheckInTimeSlice(mRealization, mTime, mId);
    else
        vds->CheckInRealization(mRealization, mId);
}

const void* VELT_ConstDataContainer::elements() const
{
    switch (mType) {
    case VELT_DataContainer::VectorDouble: return data.doubleVectorData.constData();
    case VELT_DataContainer::VectorFloat: return data.floatVectorData.constData();
    case VELT_DataContainer::VectorHalf: return data.halfVectorData.constData();
    case VELT_DataContainer::VectorInt8: return data.int8VectorData.constData();
    case VELT_DataContainer::VectorInt16: return data.int16VectorData.constData();
    case VELT_DataContainer::VectorInt32: return data.int32VectorData.constData();
    case VELT_DataContainer::VectorInt64: return data.int64VectorData.constData();
    default: return nullptr;
    }
}

void VELT_ConstDataContainer::checkRead(int index) const
{
    CONTAINER_ASSERT_MSG(index >= 0 && index < nObjects, "id>=0 and id<nObjects");
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
}

double VELT_ConstDataContainer::value(int index) const
{
    checkRead(index);
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Missing data value");
    double result = 0.0;
    const bool accepted = !isColorData() && !isStringData() && (isVectorData() ? (mType & 0x0F00u) == 0 : true);
    if (!accepted || !withElements(mType, elements(), [&](auto values, auto tag) { result = readAs(values[index], tag); }))
        invalidType();
    return result;
}

qint64 VELT_ConstDataContainer::intvalue(int index) const
{
    checkRead(index);
    if (!isSignedIntegerData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Data value is missing");
    qint64 result = 0;
    if (!withElements(mType, elements(), [&](auto values, auto) { result = static_cast<qint64>(values[index]); }))
        invalidType();
    return result;
}

quint64 VELT_ConstDataContainer::uintvalue(int index) const
{
    checkRead(index);
    if (!isUnsignedIntegerData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Data value is missing");
    quint64 result = 0;
    const auto family = familyOf(mType);
    const bool unsignedFamily = family == Family::UInt8 || family == Family::UInt16 || family == Family::UInt32 ||
                                family == Family::UInt64;
    if (!unsignedFamily ||
        !withElements(mType, elements(), [&](auto values, auto) { result = static_cast<quint64>(values[index]); }))
        invalidType();
    return result;
}

QString VELT_ConstDataContainer::strvalue(int index) const
{
    checkRead(index);
    if (!isStringData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Missing data value");
    CONTAINER_ASSERT_MSG(index < data.stringVectorData.size(), "id>=0 and id<data.stringVectorData.size()");
    return data.stringVectorData[index];
}

int VELT_ConstDataContainer::validCount() const
{
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
    if (missing.isAllMissing())
        return 0;
    return nObjects - missing.missingCount();
}

const void* VELT_ConstDataContainer::getNumericDataPtr() const
{
    if (isColorData())
        invalidType();
    return elements();
}

bool VELT_ConstDataContainer::compareData(const VELT_ConstDataContainer& other) const
{
    if (mId != other.mId || mType != other.mType)
        return false;
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
    if (mType != VELT_DataContainer::VectorDouble && mType != VELT_DataContainer::VectorInt32 &&
        mType != VELT_DataContainer::VectorString)
        invalidType();
    if (missing.isAllMissing() || other.missing.isAllMissing())
        return missing.isAllMissing() && other.missing.isAllMissing();
    if (missing.missingCount() != other.missing.missingCount())
        return false;
    if (missing.missingCount() == 0)
        return data.doubleVectorData == other.data.doubleVectorData &&
               data.int32VectorData == other.data.int32VectorData &&
               data.stringVectorData == other.data.stringVectorData;
    for (int i = 0; i < nObjects; ++i) {
        const bool gone = missing.isMissing(i);
        if (gone != other.missing.isMissing(i))
            return false;
        if (gone)
            continue;
        const bool same = isStringData() ? strvalue(i) == other.strvalue(i)
                                         : (mType == VELT_DataContainer::VectorInt32
                                                ? data.int32VectorData[i] == other.data.int32VectorData[i]
                                                : data.doubleVectorData[i] == other.data.doubleVectorData[i]);
        if (!same)
            return false;
    }
    return true;
}

int VELT_ConstDataContainer::compareValues(int id1, int id2) const
{
    CONTAINER_ASSERT_MSG(id1 >= 0 && id1 < nObjects, "id1>=0 and id1<nObjects");
    CONTAINER_ASSERT_MSG(id2 >= 0 && id2 < nObjects, "id2>=0 and id2<nObjects");
    const bool firstMissing = missing.isMissing(id1);
    const bool secondMissing = missing.isMissing(id2);
    if (firstMissing)
        return secondMissing ? 0 : 1;
    if (secondMissing)
        return -1;
    if (isStringData()) {
        const QString& a = data.stringVectorData.at(id1);
        const QString& b = data.stringVectorData.at(id2);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    int result = 0;
    if (!isVectorData() || !withElements(mType, elements(), [&](auto values, auto tag) {
            result = order(values, id1, id2, tag);
        }))
        invalidType();
    return result;
}

void VELT_ConstDataContainer::getSortedIndices(QVector<int>& indices) const
{
    indices.clear();
    if (isStringData()) {
        const int n = std::min(nObjects, data.stringVectorData.size());
        for (int i = 0; i < n; ++i)
            if (!missing.isMissing(i))
                indices.append(i);
        std::sort(indices.begin(), indices.end(),
                  [this](int a, int b) { return data.stringVectorData[a] < data.stringVectorData[b]; });
        return;
    }
    if (isColorData())
        invalidType();
    const bool known = withElements(mType, elements(), [&](auto values, auto tag) {
        for (int i = 0; i < nObjects; ++i)
            if (!missing.isMissing(i) && std::isfinite(readAs(values[i], tag)))
                indices.append(i);
        std::sort(indices.begin(), indices.end(), [&](int a, int b) { return order(values, a, b, tag) < 0; });
    });
    if (!known && mId != -1)
        invalidType();
}

void VELT_ConstDataContainer::incSampleIndex(double& index, double& row, double& column) const
{
    if (mSamplingStep == 1.0) {
        index += 1;
        return;
    }
    const double c = column + mSamplingStep;
    if (std::trunc(c) < mColumns) {
        column = c;
        index = std::trunc(row) * mColumns + std::trunc(c);
    } else {
        row += mSamplingStep;
        column = 0;
        index = std::trunc(row) * mColumns;
    }
}
