/*
 * Holds the weighted neighbours of each object of one geography, as a vector of rows per time
 * stamp in mWeights, with the row contents kept in blocks of the project data store. Rows are
 * either handed in through the Add methods or computed on first request by PrecalcSpatialWeights,
 * which chooses the point, polygon or raster rule. Readers ask by time or through a handle, and
 * missing objects are taken out as a row is read. The set owns its blocks, so rows must release
 * them before they leave mWeights, and a copied set needs duplicates.
 */
#include "AdjacencySet.h"

#include "ApplicationNames.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "GeoProps.h"
#include "HilbertTree.h"
#include "HilbertTreeRecord.h"
#include "Kestrels.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "PixelNeighborRows.h"
#include "PointNeighborRows.h"
#include "PolygonNeighborRows.h"
#include "ProjectDataStore.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WeightRowsRecord.h"
#include "velt_error.h"

#include <QApplication>
#include <QDataStream>
#include <QMessageBox>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

// Shared by all sets, so that two sets of one geography get different ids.
qint32 AdjacencySet::sNextId = 0;

// An id of -1 marks a set that has none yet. A set built this way still needs a geography and
// CreateId, or a restore from a stream.
AdjacencySet::AdjacencySet()
    : mGeoType(PointGeography), mNeighborType(CustomNeighbors), mWeightType(CustomWeights), mNeighborCount(0),
      mRingCount(0), mQueenNeighbor(false), mRange(0.0), mInverseDistanceNumerator(1.0), mInverseDistancePower(1.0),
      mIncludeEgo(false), mIsClusterSet(false), mId(-1), mGeoData(nullptr)
{
}

AdjacencySet::AdjacencySet(const QString& name, MGeoData* geography, bool isClusterSet, bool includeEgo)
    : AdjacencySet()
{
    Define(name, geography, GeographyKind(geography), CustomNeighbors, CustomWeights, includeEgo);
    mIsClusterSet = isClusterSet;
}

AdjacencySet::AdjacencySet(const QString& name, MGeoData* geography, int rings, bool queen,
                           spatialWeightType weightType, bool includeEgo)
    : AdjacencySet()
{
    // Contiguity of polygons gives no distance to divide by, so inverse distance weights are
    // refused for this kind.
    VELT_ASSERT_MSG(weightType != InverseDistanceWeights, "Invalid weight set type");
    Define(name, geography, PolygonGeography, PolygonContiguity, weightType, includeEgo);
    mRingCount = rings;
    mQueenNeighbor = queen;
}

AdjacencySet::AdjacencySet(const QString& name, MGeoData* geography, int neighborCount, spatialWeightType weightType,
                           bool includeEgo, double numerator, double power)
    : AdjacencySet()
{
    DefineDistanceSet(name, geography, PointGeography, NearestNeighbors, weightType, includeEgo, numerator, power);
    mNeighborCount = neighborCount;
    mRange = 100.0;
}

AdjacencySet::AdjacencySet(const QString& name, MGeoData* geography, double range, spatialWeightType weightType,
                           bool includeEgo, double numerator, double power)
    : AdjacencySet()
{
    DefineDistanceSet(name, geography, PointGeography, RangeNeighbors, weightType, includeEgo, numerator, power);
    mRange = range;
}

AdjacencySet::AdjacencySet(const QString& name, MRasterData* geography, double range, spatialWeightType weightType,
                           bool includeEgo, double numerator, double power)
    : AdjacencySet()
{
    DefineDistanceSet(name, geography, RasterGeography, RangeNeighbors, weightType, includeEgo, numerator, power);
    mRange = range;
}

AdjacencySet::AdjacencySet(const QString& name, MRasterData* geography, neighborMethodType rule,
                           spatialWeightType weightType, bool includeEgo, double numerator, double power)
    : AdjacencySet()
{
    VELT_ASSERT_MSG(rule == RookPixels || rule == QueenPixels, "Invalid weight set type");
    DefineDistanceSet(name, geography, RasterGeography, rule, weightType, includeEgo, numerator, power);
}

// The copy is a set of its own: it takes a new id and makes its own signal connection, since
// neither QObject connections nor ids may be carried over. The geography has to be set before
// TakeNewId, which builds the id from it.
AdjacencySet::AdjacencySet(const AdjacencySet& other)
    : QObject(), mName(other.mName), mGeoType(other.mGeoType), mNeighborType(other.mNeighborType),
      mWeightType(other.mWeightType), mNeighborCount(other.mNeighborCount), mRingCount(other.mRingCount),
      mQueenNeighbor(other.mQueenNeighbor), mRange(other.mRange),
      mInverseDistanceNumerator(other.mInverseDistanceNumerator), mInverseDistancePower(other.mInverseDistancePower),
      mIncludeEgo(other.mIncludeEgo), mIsClusterSet(other.mIsClusterSet), mId(-1), mGeoData(nullptr),
      mInformation(other.mInformation)
{
    SetGeoData(other.mGeoData);
    TakeNewId();
    for (auto entry = other.mWeights.constBegin(); entry != other.mWeights.constEnd(); ++entry) {
        QVector<egoNeighbors> rows;
        rows.reserve(entry.value().size());
        // Each row gets a block of its own. With shared blocks, the first set to be destroyed
        // would delete the data the other one still reads.
        for (egoNeighbors row : entry.value())
            rows.append(row.Duplicate());
        mWeights.insert(entry.key(), rows);
    }
}

AdjacencySet::~AdjacencySet() { ClearSpatialWeights(); }

void AdjacencySet::Define(const QString& name, MGeoData* geography, GeographyType geoType,
                          neighborMethodType neighborType, spatialWeightType weightType, bool includeEgo)
{
    mName = name;
    mGeoType = geoType;
    mNeighborType = neighborType;
    mWeightType = weightType;
    mIncludeEgo = includeEgo;
    // SetGeoData must come before TakeNewId, or the id would be built for geography 0.
    SetGeoData(geography);
    TakeNewId();
}

void AdjacencySet::DefineDistanceSet(const QString& name, MGeoData* geography, GeographyType geoType,
                                     neighborMethodType neighborType, spatialWeightType weightType, bool includeEgo,
                                     double numerator, double power)
{
    // Border lengths belong to polygon sets only.
    VELT_ASSERT_MSG(weightType != BorderLengthWeights && weightType != StandardizedBorderLengthWeights,
                    "Invalid weight set type");
    Define(name, geography, geoType, neighborType, weightType, includeEgo);
    mInverseDistanceNumerator = numerator;
    mInverseDistancePower = power;
}

void AdjacencySet::TakeNewId()
{
    const int geographyId = mGeoData ? mGeoData->GetId() : 0;
    // The geography's id sits above the lower 16 bits and the counter below: geography 3 with
    // counter 5 gives 196613. The two parts stay apart while the counter is below 65536.
    mId = (geographyId << 16) + sNextId;
    ++sNextId;
}

// Serves sets that were built or restored without an id. It insists on a geography and refuses to
// replace an id that others may already refer to.
void AdjacencySet::CreateId()
{
    VELT_ASSERT_MSG(mGeoData, "Geography not defined");
    VELT_ASSERT_MSG(mId < 0, "Weight set id not defined");
    TakeNewId();
}

SpatialWeightSetProps AdjacencySet::GetProperties() const
{
    SpatialWeightSetProps props;
    props.id = mId;
    props.name = mName;
    props.isClusterSet = mIsClusterSet;
    props.includeEgo = mIncludeEgo;
    return props;
}

void AdjacencySet::SetName(const QString& name, bool emitSignal)
{
    mName = name;
    // The bytes belong to a temporary that ends with this statement, so a receiver that wants to
    // keep the text must copy it.
    if (emitSignal)
        emit RenamedSignal(mGeoData, mId, name.toLocal8Bit().constData());
}

void AdjacencySet::SetGeoData(MGeoData* geography)
{
    mGeoData = geography;
    // Setting the same geography again must not make each renaming arrive twice, hence the unique
    // connection.
    if (geography)
        connect(this, &AdjacencySet::RenamedSignal, geography, &MGeoData::WeightSetRenamedSignal, Qt::UniqueConnection);
}

// Stores one row and announces it at once. For many rows AddRowsToSpatialWeights does the same
// with a single signal. False means a bad index, no geography, or an overlapping stamp that may
// not be replaced.
bool AdjacencySet::AddToSpatialWeights(int objectIndex, const QVector<neighborDatum>& neighbors, const TimeStamp& stamp,
                                       bool replaceOverlapping)
{
    // Plug-ins pass indexes straight through; one outside the objects would write past the rows.
    if (!mGeoData || objectIndex < 0 || static_cast<unsigned>(objectIndex) >= mGeoData->GetObjectCount())
        return false;
    QVector<egoNeighbors>* rows = RowsToStore(stamp, replaceOverlapping);
    if (!rows)
        return false;
    (*rows)[objectIndex] = egoNeighbors(neighbors);
    emit mGeoData->WeightSetChangedSignal(mGeoData, mId);
    return true;
}

bool AdjacencySet::AddRowsToSpatialWeights(const QVector<int>& objectIndexes,
                                           const QVector<QVector<neighborDatum>>& rows, const TimeStamp& stamp,
                                           bool replaceOverlapping)
{
    if (!mGeoData || objectIndexes.size() != rows.size())
        return false;
    // All indexes are checked before the first row is written, so a refused call leaves the stored
    // rows as they were.
    for (int objectIndex : objectIndexes)
        if (objectIndex < 0 || static_cast<unsigned>(objectIndex) >= mGeoData->GetObjectCount())
            return false;
    if (objectIndexes.isEmpty())
        return true;
    QVector<egoNeighbors>* stored = RowsToStore(stamp, replaceOverlapping);
    if (!stored)
        return false;
    // If an index occurs twice, the later row is the one that stays.
    for (int k = 0; k < rows.size(); ++k)
        (*stored)[objectIndexes[k]] = egoNeighbors(rows[k]);
    // One announcement for all of them: listeners redraw and tell every plug-in.
    emit mGeoData->WeightSetChangedSignal(mGeoData, mId);
    return true;
}

// Finds or creates the rows for a stamp. The pointer leads into mWeights and is good only until
// that entry is removed.
QVector<egoNeighbors>* AdjacencySet::RowsToStore(const TimeStamp& stamp, bool replaceOverlapping)
{
    auto found = mWeights.find(stamp);
    // The map's lookup can land on a stamp that overlaps the wanted one without being equal to it.
    // Such rows are either replaced as a whole or keep the new ones out; they are never mixed.
    if (found != mWeights.end() && found.key() != stamp) {
        if (!replaceOverlapping)
            return nullptr;
        RemoveStamp(found.key());
        found = mWeights.end();
    }
    // A new stamp starts with an empty row for each object, so that an object index can be used
    // directly as a position.
    if (found == mWeights.end())
        found = mWeights.insert(stamp, QVector<egoNeighbors>(static_cast<int>(mGeoData->GetObjectCount())));
    return &found.value();
}

// The blocks live outside the map, so clearing it alone would leave them behind in the store.
void AdjacencySet::ClearSpatialWeights()
{
    for (QVector<egoNeighbors>& rows : mWeights)
        for (egoNeighbors& row : rows)
            row.DeleteBlock();
    mWeights.clear();
}

// A single moment matches the stored stamp that covers it, so rows computed for a range serve the
// times within it.
bool AdjacencySet::HasPrecalculatedSpatialWeights(qint64 time) const { return mWeights.contains(TimeStamp(time)); }

bool AdjacencySet::PrecalculateSpatialWeights(qint64 time, bool showProgress)
{
    // Existing rows are kept, which also means that custom sets with rows for this time succeed
    // here.
    if (HasPrecalculatedSpatialWeights(time))
        return true;
    try {
        if (showProgress && !VELT_Progress::UsingProgressBar()) {
            // The display closes with the guard, also when the computation raises.
            VELT_Progress progress("Spatial weights", "Calculating spatial weights...", "Cancel");
            return PrecalcSpatialWeights(time, showProgress);
        }
        // A display the caller opened stays open.
        return PrecalcSpatialWeights(time, showProgress);
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on to the caller; other exceptions end as a plain false.
        throw;
    } catch (...) {
        return false;
    }
}

// Computes the rows first if the time has none. If that fails, neighbors keeps its old content; if
// only the object index is out of range, it comes back empty.
bool AdjacencySet::GetSpatialWeights(unsigned objectIndex, qint64 time, QVector<neighborDatum>& neighbors,
                                     const VELT_MissingData& missing, bool showProgress)
{
    if (!HasPrecalculatedSpatialWeights(time) && !PrecalculateSpatialWeights(time, showProgress))
        return false;
    // A successful computation does not promise rows for this time: a vector geography without a
    // common static range succeeds without storing any. The lookup therefore has to be tested
    // again.
    auto found = mWeights.find(TimeStamp(time));
    if (found == mWeights.end())
        return false;
    return GetRow(found.value(), objectIndex, neighbors, missing);
}

// Spares callers that read many rows the lookup by time. The handle holds plain pointers to this
// set and to its rows, so it must not be used after the set is destroyed or the stamp is removed.
// On failure both pointers stay unset, and the readers test for that.
WeightsAtT AdjacencySet::GetSpatialWeightsHandle(qint64 time, bool showProgress)
{
    WeightsAtT handle;
    if (!HasPrecalculatedSpatialWeights(time) && !PrecalculateSpatialWeights(time, showProgress))
        return handle;
    auto found = mWeights.find(TimeStamp(time));
    if (found == mWeights.end())
        return handle;
    handle.set = this;
    handle.weights = &found.value();
    return handle;
}

bool AdjacencySet::GetSpatialWeights(const WeightsAtT& handle, unsigned objectIndex, QVector<neighborDatum>& neighbors,
                                     const VELT_MissingData& missing) const
{
    if (!handle.set || !handle.weights)
        return false;
    // The row is read through the set that made the handle, which need not be the one called.
    return handle.set->GetRow(*handle.weights, objectIndex, neighbors, missing);
}

bool AdjacencySet::GetRow(QVector<egoNeighbors>& rows, unsigned objectIndex, QVector<neighborDatum>& neighbors,
                          const VELT_MissingData& missing) const
{
    neighbors.clear();
    if (objectIndex >= static_cast<unsigned>(rows.size()))
        return false;
    rows[static_cast<int>(objectIndex)].GetNeighbors(neighbors);
    DropMissing(neighbors, missing);
    return true;
}

void AdjacencySet::DropMissing(QVector<neighborDatum>& neighbors, const VELT_MissingData& missing) const
{
    if (missing.noneMissing())
        return;
    bool anyMissing = false;
    for (const neighborDatum& d : neighbors)
        anyMissing = anyMissing || missing.isMissing(d.id);
    // Weights are recomputed only when a neighbour really drops out, so untouched rows keep
    // exactly the stored values.
    if (!anyMissing)
        return;
    if (!IsCustom()) {
        neighbors = RecalculateNeighborWeights(neighbors, missing);
        return;
    }
    // Custom weights follow no rule that could be applied again. The remaining neighbours keep the
    // weights they were given: of two with 0.5 each, the one left still has 0.5.
    QVector<neighborDatum> kept;
    for (const neighborDatum& d : neighbors)
        if (!missing.isMissing(d.id))
            kept.append(d);
    neighbors = kept;
}

// Reads a run of rows with one request to the store. On success rows has exactly count entries,
// and positions without stored data are empty.
bool AdjacencySet::GetSpatialWeightRows(const WeightsAtT& handle, unsigned first, unsigned count,
                                        QVector<QVector<neighborDatum>>& rows, const VELT_MissingData& missing) const
{
    if (!handle.set || !handle.weights || count > unsigned(std::numeric_limits<int>::max()))
        return false;
    const QVector<egoNeighbors>& stored = *handle.weights;
    // Adding in 64 bits keeps first + count from wrapping. With 10 stored rows, first 8 and count
    // 5, end is 10: two rows can be filled and the last three stay empty.
    const qint64 end = std::min<qint64>(qint64(first) + count, stored.size());
    QVector<int> blockIds;
    QVector<int> blockRows; // position in rows of each block read
    for (qint64 index = first; index < end; ++index) {
        const qint32 blockId = stored.at(int(index)).mBlockId;
        // A negative block id marks a row without data, and it is not requested.
        if (blockId >= 0) {
            blockIds.append(blockId);
            blockRows.append(int(index - first));
        }
    }
    QVector<QByteArray> blocks;
    if (!ProjectDataManager().ReadBlocks(blockIds, blocks)) {
        // A block that cannot be read gives an empty row, as it does read alone.
        rows = QVector<QVector<neighborDatum>>(int(count));
        for (qint64 index = first; index < end; ++index)
            GetRow(*handle.weights, unsigned(index), rows[int(index - first)], missing);
        return true;
    }
    rows = QVector<QVector<neighborDatum>>(int(count));
    // The blocks come without the skipped rows, so blockRows leads each one back to its place.
    for (int b = 0; b < blocks.size(); ++b) {
        QVector<neighborDatum>& row = rows[blockRows[b]];
        egoNeighbors::DecodeBlock(blocks[b], row);
        DropMissing(row, missing);
    }
    return true;
}

// Adds up the lengths of the stored blocks without decoding them. Rows without a block, or whose
// length cannot be had, count as nothing, and the sum is capped at the largest int.
bool AdjacencySet::GetSpatialWeightSetSize(const WeightsAtT& handle, int& size) const
{
    if (!handle.set || !handle.weights)
        return false;
    qint64 total = 0;
    const DataManager& store = ProjectDataManager();
    for (const egoNeighbors& row : *handle.weights) {
        qint64 length = 0;
        if (row.mBlockId >= 0 && store.BlockLength(row.mBlockId, length))
            total += length;
    }
    size = static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
    return true;
}

// Gathers the settings that determine weights, so that first computation and reweighing after
// dropped neighbours follow the same rule.
NeighborWeighting AdjacencySet::Weighting() const
{
    NeighborWeighting rule;
    rule.rasterGeography = mGeoType == RasterGeography;
    rule.neighborType = mNeighborType;
    rule.weightType = mWeightType;
    rule.neighborCount = mNeighborCount;
    rule.inverseDistanceNumerator = mInverseDistanceNumerator;
    rule.inverseDistancePower = mInverseDistancePower;
    return rule;
}

QVector<neighborDatum> AdjacencySet::RecalculateNeighborWeights(const QVector<neighborDatum>& row,
                                                                const VELT_MissingData& missing) const
{
    return Weighting().Reweigh(row, missing);
}

// The order and integer widths written here are the format that RestoreFromStream reads, so a
// change needs a new version number and a matching branch there. The cluster flag comes after the
// rows.
bool AdjacencySet::SaveToStream(QDataStream& stream)
{
    stream << mId << sNextId << mName;
    stream << static_cast<qint32>(mGeoType) << static_cast<qint32>(mNeighborType) << static_cast<qint32>(mWeightType);
    stream << mNeighborCount << mRingCount << static_cast<qint32>(mQueenNeighbor ? 1 : 0);
    stream << mRange << mInverseDistanceNumerator << mInverseDistancePower;
    stream << static_cast<qint8>(mIncludeEgo ? 1 : 0);
    stream << mInformation;
    WeightRowsRecord::Save(stream, mWeights);
    stream << static_cast<qint8>(mIsClusterSet ? 1 : 0);
    return true;
}

bool AdjacencySet::RestoreFromStream(QDataStream& stream)
{
    // Each version test stands for a field that streams before it lack. A stream of version
    // 104000, for example, has no id, name, numerator, information or cluster flag, but does have
    // the ego flag. A read made under the wrong condition would shift everything after it.
    const int v = loadingVersionNumber;
    // The shared counter is restored too, so that sets made after loading continue from the saved
    // numbering. Older streams leave the id as it was.
    if (v >= 120000)
        stream >> mId >> sNextId >> mName;
    qint32 geoType = 0, neighborType = 0, weightType = 0, queen = 0;
    stream >> geoType >> neighborType >> weightType >> mNeighborCount >> mRingCount >> queen >> mRange;
    mGeoType = static_cast<GeographyType>(geoType);
    mNeighborType = static_cast<neighborMethodType>(neighborType);
    mWeightType = static_cast<spatialWeightType>(weightType);
    mQueenNeighbor = queen != 0;
    mInverseDistanceNumerator = 1.0;
    if (v >= 107000)
        stream >> mInverseDistanceNumerator;
    stream >> mInverseDistancePower;
    if (v >= 104000) {
        qint8 include = 0;
        stream >> include;
        mIncludeEgo = include != 0;
    } else {
        // Before 104000 no ego flag was written; the version itself decides, and only 103000 means
        // true.
        mIncludeEgo = v == 103000;
    }
    if (v >= 105000 && v < 107000) {
        // The byte is no longer used but must be read to reach the next field.
        qint8 obsolete = 0;
        stream >> obsolete;
    }
    if (v >= 105000)
        stream >> mInformation;
    // Blocks of earlier rows are released before the map is filled again.
    ClearSpatialWeights();
    const bool rowsRead =
        v >= 201042 ? WeightRowsRecord::Restore(stream, mWeights) : WeightRowsRecord::SkipLegacy(stream);
    mIsClusterSet = false;
    if (v >= 112000) {
        qint8 cluster = 0;
        stream >> cluster;
        mIsClusterSet = cluster != 0;
    }
    // Below 105000 the weight type numbers 2 and 3 had other meanings, so they are translated
    // after the raw value was read. The message box appears only if the installed controller has a
    // GUI.
    if (v < 105000) {
        if (mWeightType == 3) {
            mWeightType = ConstantWeights;
            ClearSpatialWeights();
            ControllerBase* controller = InstalledController();
            if (controller && controller->HasGUI())
                QMessageBox::warning(QApplication::activeWindow(), applicationName,
                                     "Note: The weight-by-distance option is no longer available for a spatial weight "
                                     "set being loaded.\nIt will be changed to use constant weights.");
        } else if (mWeightType == 2) {
            mWeightType = InverseDistanceWeights;
        }
    }
    // A truncated stream also counts as failure, even if the rows themselves were read.
    return rowsRead && stream.status() == QDataStream::Ok;
}

// Whatever is not vector data counts as raster, a null pointer included. Vector data counts as
// polygons unless its store says points.
AdjacencySet::GeographyType AdjacencySet::GeographyKind(const MGeoData* geography)
{
    const auto* vector = dynamic_cast<const MVectorData*>(geography);
    if (!vector)
        return RasterGeography;
    const Kestrels* store = vector->GetKestrels();
    return store && store->GetGeographyType() == GeoPoints ? PointGeography : PolygonGeography;
}

bool AdjacencySet::PrecalcSpatialWeights(qint64 time, bool showProgress)
{
    // Custom rows can only be handed in, so there is nothing to compute: either they exist for
    // this time or the request fails.
    if (IsCustom())
        return HasPrecalculatedSpatialWeights(time);
    VELT_ASSERT_MSG(mGeoData, "Geography not defined");
    if (auto* raster = dynamic_cast<MRasterData*>(mGeoData))
        return RasterRows(*raster, showProgress);
    auto* vector = dynamic_cast<MVectorData*>(mGeoData);
    VELT_ASSERT_MSG(vector && vector->GetKestrels(), "Invalid geography type");
    const Kestrels& store = *vector->GetKestrels();

    timeRange range;
    // The rows are stored for the whole range reported around the time, so later requests within
    // it need no new computation. Without such a range nothing is stored and the call still goes
    // on to report success.
    if (store.GetCommonStaticTimeStamp(time, range)) {
        const TimeStamp stamp = TimeStamp(range);
        VELT_ASSERT_MSG(!mWeights.contains(stamp), "Invalid time stamp");
        // Only points and polygons have a neighbour rule; lines and mixed geometries are refused
        // rather than read as polygons.
        const GeoTypes kind = store.GetGeographyType();
        VELT_ASSERT_MSG(kind == GeoPoints || kind == GeoPolygons, "Invalid geography type");
        bool done = false;
        try {
            done = kind == GeoPoints ? PointRows(*vector, time, stamp, showProgress)
                                     : PolygonRows(*vector, time, stamp, showProgress);
        } catch (...) {
            // A half-filled stamp must not stay: HasPrecalculatedSpatialWeights would take it for
            // a finished result and later reads would return empty rows. The same holds for a
            // cancelled computation below.
            RemoveStamp(stamp);
            throw;
        }
        if (!done) {
            RemoveStamp(stamp);
            return false;
        }
    }
    if (!ReportProgress(showProgress, 100))
        return false;
    emit mGeoData->WeightSetChangedSignal(mGeoData, mId);
    return true;
}

bool AdjacencySet::PointRows(const MVectorData& geography, qint64 time, const TimeStamp& stamp, bool showProgress)
{
    QMap<int, QPointF> points;
    // Keyed by object id, so a second point for the same object replaces the first.
    for (const auto& located : geography.GetKestrels()->GetPointsAtTime(time))
        points.insert(static_cast<int>(geography.GetObjectId(located.first)), located.second);
    const PointNeighborRows rows(points);
    const NeighborWeighting rule = Weighting();
    const int n = points.size();
    int i = 0;
    for (auto entry = points.constBegin(); entry != points.constEnd(); ++entry, ++i) {
        AddToSpatialWeights(entry.key(), rows.Row(entry.key(), rule, mRange, mIncludeEgo), stamp, true);
        // With four points this reports 0, 25, 50 and 75; the closing 100 comes from
        // PrecalcSpatialWeights. Without points the loop is not entered, so n is never a zero
        // divisor.
        if (!ReportProgress(showProgress, 100 * i / n))
            return false;
    }
    return true;
}

bool AdjacencySet::PolygonRows(MVectorData& geography, qint64 time, const TimeStamp& stamp, bool showProgress)
{
    // The function translates the store's chain numbers into object ids, since rows in mWeights
    // are addressed by object. It refers to geography, which outlives the rows object here.
    const PolygonNeighborRows rows(*geography.GetKestrels(), time, mQueenNeighbor, mRingCount,
                                   [&geography](int chain) { return static_cast<int>(geography.GetObjectId(chain)); });
    const NeighborWeighting rule = Weighting();
    const int n = rows.Records().size();
    for (int i = 0; i < n; ++i) {
        const int record = rows.Records()[i];
        AddToSpatialWeights(rows.ObjectIndex(record), rows.Row(record, rule, mIncludeEgo), stamp, true);
        if (!ReportProgress(showProgress, 100 * i / n))
            return false;
    }
    return true;
}

namespace {
// A nested progress section for the length of one computation, popped also when it raises.
class ProgressSection
{
public:
    explicit ProgressSection(bool active) : mActive(active)
    {
        if (mActive)
            VELT_Progress::PushProgressBarSection();
    }
    ~ProgressSection()
    {
        // The bar is tested again because it may have been closed since the section was pushed.
        if (mActive && VELT_Progress::UsingProgressBar())
            VELT_Progress::PopProgressBarSection();
    }
    ProgressSection(const ProgressSection&) = delete;
    ProgressSection& operator=(const ProgressSection&) = delete;

private:
    bool mActive;
};
} // namespace

// Computes the rows of all pixels under one stamp for the raster's whole time span, so the
// requested time plays no part. Cancelling or an exception removes the stamp with the rows made so
// far.
bool AdjacencySet::RasterRows(MRasterData& geography, bool showProgress)
{
    const ProgressSection section(showProgress && VELT_Progress::UsingProgressBar());
    const MRasterDataSource* source = geography.GetRasterDataSource();
    VELT_ASSERT_MSG(source && !source->GetDatasetIds().isEmpty(), "Empty raster geography");
    const GeoProps props = geography.GetProperties();
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge counts.
    const unsigned columns = static_cast<unsigned>(std::max(props.columns, 0));
    const unsigned rows = static_cast<unsigned>(std::max(props.rows, 0));
    TimeStamp stamp = geography.GetTimeBounds();
    // A raster without time bounds (only static datasets) is the same at every time; the empty stamp
    // is no usable key, since it orders before and after itself.
    if (stamp.endTime < stamp.startTime)
        stamp = TimeStamp(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), true, true);
    const NeighborWeighting rule = Weighting();
    const VELT_MissingData noneMissing;
    // The product is formed in 64 bits so that the progress percentage holds for large rasters.
    const qint64 total = static_cast<qint64>(columns) * rows;
    qint64 count = 0;
    try {
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column) {
                QPointF centre;
                // GetPixelCenter also fills centre, so this condition does work and must be
                // evaluated, not merely checked.
                VELT_ASSERT_MSG(source->GetPixelCenter(column, row, centre), "Invalid pixel id");
                const QVector<neighborDatum> neighbors =
                    rule.Reweigh(CalculatePixelNeighbors(source, centre, column, row), noneMissing);
                // Pixels are numbered row by row: column 3 of row 2 in a raster 10 columns wide is
                // object 23.
                AddToSpatialWeights(static_cast<int>(column + row * columns), neighbors, stamp, true);
                ++count;
                if (!ReportProgress(showProgress, static_cast<int>(100 * count / total))) {
                    RemoveStamp(stamp);
                    return false;
                }
            }
        }
    } catch (...) {
        RemoveStamp(stamp);
        throw;
    }
    emit mGeoData->WeightSetChangedSignal(mGeoData, mId);
    return true;
}

QVector<neighborDatum> AdjacencySet::CalculatePixelNeighbors(const MRasterDataSource* source, const QPointF& centre,
                                                             unsigned column, unsigned row) const
{
    VELT_ASSERT_MSG(source, "Empty raster geography");
    return PixelNeighborRows(*source, mNeighborType, mWeightType, mRange, mIncludeEgo).Row(centre, column, row);
}

// Releases the blocks of a stamp and then drops the entry; an unknown stamp is ignored. The
// argument may be a reference to the very key being erased, as in RowsToStore, so it must not be
// read after the erase.
void AdjacencySet::RemoveStamp(const TimeStamp& stamp)
{
    auto found = mWeights.find(stamp);
    if (found == mWeights.end())
        return;
    for (egoNeighbors& row : found.value())
        row.DeleteBlock();
    mWeights.erase(found);
}

// False asks the caller to stop and discard its unfinished rows. Without a progress display there
// is no one to cancel, so the work goes on.
bool AdjacencySet::ReportProgress(bool showProgress, int percent) const
{
    if (!showProgress || !VELT_Progress::UsingProgressBar())
        return true;
    return VELT_Progress::UpdateProgress(percent, "Calculating spatial weights...");
}

QDataStream& operator<<(QDataStream& stream, AdjacencySet* set)
{
    set->SaveToStream(stream);
    return stream;
}

// Replaces the pointer with a newly allocated set that the caller then owns. The set is handed
// over even when the restore reports failure.
QDataStream& operator>>(QDataStream& stream, AdjacencySet*& set)
{
    set = new AdjacencySet();
    set->RestoreFromStream(stream);
    return stream;
}
