#pragma once
// The program's raster geography: the data library's one with the selection layers over its grid.

#include "MRasterData.h"

class MGeoRasterData : public MRasterData
{
    Q_OBJECT

public:
    MGeoRasterData(const QString& name, const TimeStamp& timeBounds, TimeFormat format, const QString& dataPath);

    // The grid, then one raster attribute set over it with three layers: the first all set, the
    // other two clear. False when either fails.
    bool InitializeAttributes(int columns, int rows, const QRectF& bounds);
    // The base record, then the selection layers over the grid when it has pixels.
    bool RestoreFromStream(QDataStream& stream) override;

private:
    bool AddSelectionLayers(int columns, int rows);
};
