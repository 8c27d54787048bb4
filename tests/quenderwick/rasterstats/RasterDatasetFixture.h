#pragma once
// A raster data source with a fresh block store, and datasets on its grid filled from value lists.

#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"

#include "FreshBlockStore.h"

#include <QRectF>

#include <memory>
#include <vector>

class RasterDatasets : public FreshBlockStore
{
protected:
    // A dataset on a grid of columns x rows (the data source is kept for the dataset's life).
    std::unique_ptr<MRasterDataset> Dataset(int columns, int rows, DataType type, int bitDepth, int realizations = 1)
    {
        mSources.push_back(std::make_unique<MRasterDataSource>(
            QStringLiteral("grid"), unsigned(rows), unsigned(columns), QRectF(0, 0, columns, rows), 1 << 16));
        auto dataset = std::make_unique<MRasterDataset>(mSources.back().get(), (1 << 16) + 1, type, QStringLiteral("d"),
                                                        QString(), bitDepth, realizations);
        dataset->SetStatic(false);
        return dataset;
    }

    // Stores the values (one element per pixel, row by row) as the image of the realization at the
    // instant t, without rebuilding the frequencies.
    template <typename T>
    static void AddImage(MRasterDataset& dataset, int realization, qint64 t, const std::vector<T>& values)
    {
        unsigned columns = 0;
        unsigned rows = 0;
        dataset.GetRasterDims(columns, rows);
        const MRasterBand band(int(columns), int(rows), dataset.GetDataType(), int(sizeof(T) * 8),
                               reinterpret_cast<const char*>(values.data()), QVector<unsigned int>());
        dataset.AddRasterValues(realization, TimeStamp(t, t, true, true), band, true, false);
    }

private:
    std::vector<std::unique_ptr<MRasterDataSource>> mSources;
};
