#include "MGeoVectorData.h"

#include "GeographyAttributes.h"
#include "MAttributes.h"
#include "Kestrels.h"

MGeoVectorData::MGeoVectorData(const QString& name, TimeFormat format, const QString& dataPath)
    : MVectorData(name, format, dataPath)
{
}

bool MGeoVectorData::Initialize(Kestrels* store, bool createDefaultWeights)
{
    if (!MVectorData::Initialize(store, createDefaultWeights))
        return false;
    MAttributes* attributes = GeographyAttributes::CreateLayers(new MAttributes(int(GetObjectCount())));
    if (!attributes)
        return false;
    mAttributes.append(attributes);
    return true;
}

void MGeoVectorData::RemoveObjects(const QSet<int>& objectIndexes)
{
    if (mParentId >= 0) {
        QVector<int> kept;
        for (int index = 0; index < mParentObjectIds.size(); ++index)
            if (!objectIndexes.contains(index))
                kept.append(mParentObjectIds[index]);
        mParentObjectIds = kept;
    }
    MVectorData::RemoveObjects(objectIndexes);
}
