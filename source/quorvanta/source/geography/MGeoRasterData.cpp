#include "MGeoRasterData.h"

#include "GeographyAttributes.h"
#include "MRasterAttributes.h"

MGeoRasterData::MGeoRasterData(const QString& name, const TimeStamp& timeBounds, TimeFormat format,
                               const QString& dataPath)
    : MRasterData(name, timeBounds, format, dataPath)
{
}

bool MGeoRasterData::InitializeAttributes(int columns, int rows, const QRectF& bounds)
{
    if (!MRasterData::Initialize(rows, columns, bounds))
        return false;
    MAttributes* attributes = GeographyAttributes::CreateLayers(new MRasterAttributes(columns, rows));
    if (!attributes)
        return false;
    mAttributes.append(attributes);
    return true;
}
