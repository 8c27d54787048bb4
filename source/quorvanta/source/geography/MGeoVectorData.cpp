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
