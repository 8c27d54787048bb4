#pragma once
// A raster geography of the program registered with an installed controller, with datasets made
// from little-endian pixel values, a categorical colour scheme over a class dataset, and the colour
// arithmetic the tests compare painted pixels with.

#include "InstalledController.h"

#include "MDataset.h"
#include "MRasterAttributes.h"
#include "MRasterBand.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "geography/MGeoRasterData.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MLayerColorScheme.h"

#include <QColor>
#include <QtEndian>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

template <typename T>
QByteArray LittleEndianBytes(const QVector<T>& values)
{
    QByteArray bytes(int(values.size() * sizeof(T)), '\0');
    for (int i = 0; i < values.size(); ++i)
        qToLittleEndian(values[i], bytes.data() + i * int(sizeof(T)));
    return bytes;
}

// Source-over of a colour with the alpha on an opaque background, channel by channel, as a
// compositor with 8-bit channels gives it: c a / 255 + b (255 - a) / 255.
inline QColor Blend(const QColor& colour, int alpha, const QColor& background)
{
    const auto channel = [alpha](int c, int b) { return int(std::lround((c * alpha + b * (255 - alpha)) / 255.0)); };
    return QColor(channel(colour.red(), background.red()), channel(colour.green(), background.green()),
                  channel(colour.blue(), background.blue()));
}

// Equal within the rounding of premultiplied 8-bit channels.
inline ::testing::AssertionResult Near(const QColor& actual, const QColor& expected, int tolerance = 2)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

class RasterGeographyTest : public InstalledController
{
protected:
    // Three categories of the values 0, 1 and 2.
    const QList<QColor> kCategoryColours { QColor(200, 30, 30), QColor(30, 180, 60), QColor(40, 60, 220) };

    // Registered with the controller, which the schemes find their datasets through and which
    // deletes it.
    MGeoRasterData* AddGrid(int columns, int rows, const QRectF& bounds,
                            const TimeStamp& span = TimeStamp(0, 100, true, true))
    {
        auto* grid = new MGeoRasterData(QStringLiteral("grid"), span, DateOnly, QString());
        EXPECT_TRUE(grid->InitializeAttributes(columns, rows, bounds));
        controller.GetGeoData().insert(grid->GetId(), grid);
        return grid;
    }

    template <typename T>
    int AddDataset(MGeoRasterData* grid, DataType type, int bits, const QVector<T>& values,
                   const TimeStamp& stamp = TimeStamp(0, 100, true, true), int realizations = 1,
                   const QVector<unsigned int>& colourMap = {})
    {
        MRasterDataSource* source = grid->GetRasterDataSource();
        unsigned columns = 0, rows = 0;
        source->GetRasterDims(columns, rows);
        const int id = source->NewRasterDataset(QStringLiteral("values"), type, bits, realizations, QString());
        EXPECT_GE(id, 0);
        AddImage(grid, id, type, bits, values, stamp, colourMap);
        return id;
    }

    template <typename T>
    void AddImage(MGeoRasterData* grid, int id, DataType type, int bits, const QVector<T>& values,
                  const TimeStamp& stamp, const QVector<unsigned int>& colourMap = {})
    {
        MRasterDataSource* source = grid->GetRasterDataSource();
        unsigned columns = 0, rows = 0;
        source->GetRasterDims(columns, rows);
        const QByteArray bytes = LittleEndianBytes(values);
        const MRasterBand band(int(columns), int(rows), type, bits, bytes.constData(), colourMap);
        EXPECT_TRUE(source->GetRasterDataset(id)->AddRasterValues(0, stamp, band, true, true));
    }

    // Cell i holds the class i mod 3.
    int AddClasses(MGeoRasterData* grid, int cells)
    {
        QVector<qint32> values;
        for (int i = 0; i < cells; ++i)
            values.append(i % 3);
        return AddDataset<qint32>(grid, DataTypeCode::RasterSigned, 32, values);
    }

    MLayerColorScheme CategoricalScheme(int datasetId)
    {
        QList<AttributeCategory> categories;
        for (int k = 0; k < kCategoryColours.size(); ++k) {
            AttributeCategory category;
            category.color = kCategoryColours[k];
            category.label = QString::number(k);
            category.values = { MDatum(k) };
            categories.append(category);
        }
        return MLayerColorScheme(new MCategoricalColorScheme(categories, QStringLiteral("classes")), DataId(datasetId));
    }

    static MRasterAttributes* Cells(MGeoRasterData* grid)
    {
        return dynamic_cast<MRasterAttributes*>(grid->GetAttributes(0));
    }
};
