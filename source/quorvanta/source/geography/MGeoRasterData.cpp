/*
 * Puts selection layers over a raster's grid once the base class has a grid, whether newly
 * initialised or read from a stream. Both routes end in AddSelectionLayers, which appends to the
 * attribute list, so each should run once per object.
 */
#include "geography/MGeoRasterData.h"

#include "MRasterAttributes.h"
#include "MRasterDataSource.h"
#include "geography/GeographyAttributes.h"

#include <QDataStream>

#include <climits>

MGeoRasterData::MGeoRasterData(const QString& name, const TimeStamp& timeBounds, TimeFormat format,
                               const QString& dataPath)
    : MRasterData(name, timeBounds, format, dataPath)
{
}

bool MGeoRasterData::InitializeAttributes(int columns, int rows, const QRectF& bounds)
{
    // The base takes rows before columns, the reverse of this method's own order.
    return MRasterData::Initialize(rows, columns, bounds) && AddSelectionLayers(columns, rows);
}

bool MGeoRasterData::RestoreFromStream(QDataStream& stream)
{
    if (!MRasterData::RestoreFromStream(stream))
        return false;
    unsigned columns = 0, rows = 0;
    GetRasterDataSource()->GetRasterDims(columns, rows);
    // Widened before multiplying: 70000 by 70000 is 4.9 billion, which would wrap in 32 bits and
    // slip past the limit below.
    const quint64 pixels = quint64(columns) * rows;
    if (pixels == 0)
        return stream.status() == QDataStream::Ok;
    // The layers address pixels by int: a grid beyond that is not one this program made.
    if (pixels > quint64(INT_MAX) || !AddSelectionLayers(int(columns), int(rows))) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    return stream.status() == QDataStream::Ok;
}

bool MGeoRasterData::AddSelectionLayers(int columns, int rows)
{
    MAttributes* attributes = GeographyAttributes::CreateLayers(new MRasterAttributes(columns, rows));
    if (!attributes)
        return false;
    mAttributes.append(attributes);
    return true;
}
