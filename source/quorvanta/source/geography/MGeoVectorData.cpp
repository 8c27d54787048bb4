/*
 * Extends the base vector geography with selection layers and with links from its objects to those
 * of a parent geography. Initialising or restoring runs the base step first, because the layers
 * are sized from the object count it leaves. The parent ids run parallel to the objects by
 * position, so removing objects and cutting links must both preserve that pairing. Building
 * centroids or subsets is handed to GeographyDerivation.
 */
#include "geography/MGeoVectorData.h"

#include "Kestrels.h"
#include "MAttributes.h"
#include "TimeStamp.h"
#include "VersionNumbers.h"
#include "geography/GeographyAttributes.h"
#include "geography/GeographyDerivation.h"

#include <QDataStream>
#include <QIODevice>

MGeoVectorData::MGeoVectorData(const QString& name, TimeFormat format, const QString& dataPath)
    : MVectorData(name, format, dataPath)
{
}

bool MGeoVectorData::AddSelectionLayers()
{
    MAttributes* attributes = GeographyAttributes::CreateLayers(new MAttributes(int(GetObjectCount())));
    if (!attributes)
        return false;
    mAttributes.append(attributes);
    return true;
}

bool MGeoVectorData::Initialize(Kestrels* store, bool createDefaultWeights)
{
    return MVectorData::Initialize(store, createDefaultWeights) && AddSelectionLayers();
}

bool MGeoVectorData::RestoreFromStream(QDataStream& stream)
{
    if (!MVectorData::RestoreFromStream(stream))
        return false;
    // An empty geography gets no layers, but its old fields are still read below.
    if (GetObjectCount() > 0 && !AddSelectionLayers())
        return false;
    return RestoreOldFields(stream, loadingVersionNumber) && stream.status() == QDataStream::Ok;
}

// The blocks follow the order of the fields in the stream, so they cannot be rearranged. Version
// 102000 reads all four, 104000 the history and the time stamp, 170003 the history alone, and
// 170004 nothing.
bool MGeoVectorData::RestoreOldFields(QDataStream& stream, int version)
{
    if (version < 103000) {
        qint8 hasDate = 0, hasTime = 0;
        stream >> hasDate >> hasTime;
        // The time flag counts only when the date flag is set; without a date the format is
        // TimeOfDay.
        mTimeFormat = hasDate == 0 ? TimeOfDay : (hasTime != 0 ? DateAndTime : DateOnly);
    }
    if (version < 170004) {
        QString history;
        stream >> history;
        // A failed read leaves the existing tag alone.
        if (stream.status() == QDataStream::Ok)
            mMetaData.setTag(QStringLiteral("History"), history);
    }
    if (version < 105000) {
        // Read and dropped, to move the stream on to the parent fields.
        TimeStamp ignored;
        stream >> ignored;
    }
    if (version < 103000) {
        qint32 parentId = -1;
        quint32 count = 0;
        stream >> parentId >> count;
        // Each id takes four bytes: a count the rest of the file cannot hold is damage.
        if (stream.status() != QDataStream::Ok || count > quint64(stream.device()->bytesAvailable()) / 4) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return false;
        }
        // The check above bounds this allocation: with 400 bytes left, at most 100 ids are
        // accepted.
        QVector<int> parentObjectIds(static_cast<int>(count));
        for (int& id : parentObjectIds) {
            qint32 read = -1;
            stream >> read;
            id = read;
        }
        mParentId = parentId;
        mParentObjectIds = parentObjectIds;
    }
    return stream.status() == QDataStream::Ok;
}

void MGeoVectorData::RemoveObjects(const QSet<int>& objectIndexes)
{
    // A negative parent id means there are no links to keep in step. Otherwise ids 7, 8, 9 with
    // index 1 removed become 7, 9.
    if (mParentId >= 0) {
        QVector<int> kept;
        for (int index = 0; index < mParentObjectIds.size(); ++index)
            if (!objectIndexes.contains(index))
                kept.append(mParentObjectIds[index]);
        mParentObjectIds = kept;
    }
    MVectorData::RemoveObjects(objectIndexes);
}

bool MGeoVectorData::ReplaceVELT(Kestrels* store)
{
    if (!MVectorData::ReplaceVELT(store))
        return false;
    // The count is read after the base replacement, so the sets match the new store; a failed
    // replacement returns before any is resized.
    for (MAttributes* attributes : mAttributes)
        attributes->Resize(int(GetObjectCount()));
    return true;
}

void MGeoVectorData::ClearParentObjectIds(const QSet<int>& parentObjectIndexes)
{
    // The entry is overwritten, not removed, so later ids keep their positions: 4, 7, 4 with 4 in
    // the set becomes -1, 7, -1.
    for (int& parentObject : mParentObjectIds)
        if (parentObjectIndexes.contains(parentObject))
            parentObject = -1;
}

void MGeoVectorData::BuildCentroidGeography(const QString& name, bool copy)
{
    GeographyDerivation::BuildCentroids(*this, name, copy);
}

MGeoVectorData* MGeoVectorData::BuildSubsetGeography(const QString& name, bool copy, const QSet<int>& objectIndexes)
{
    return GeographyDerivation::BuildSubset(*this, name, copy, objectIndexes);
}
