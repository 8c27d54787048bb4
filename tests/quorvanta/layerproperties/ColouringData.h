/*
 * Builds small geographies in memory and attaches datasets to them for the tests that derive from
 * the fixture. A test first makes a geography with Points, Ramp or Grid, then passes it to
 * Decimals, Integers, Texts or Pixels, which return the DataId that a dialog or layer is given.
 * Objects and dataset slices share the time span 0 to 100, so a value exists wherever its object
 * does. The helpers return values, so they check with EXPECT, because GoogleTest's ASSERT macros
 * need a function that returns void.
 */
#pragma once
// Geographies for the colouring tests, registered with an installed controller: n points in a row
// with decimal, integer or text datasets, a small raster with pixel datasets, and the R records of
// tests/data/classes (columbus CRIME and NY8 POP8 with classInt's breaks, counts and classes).

#include "../mapcanvas/MapFixture.h"
#include "ClassRecords.h"

#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "TestPaths.h"
#include "geography/MGeoRasterData.h"

#include <QtEndian>

#include <vector>

class ColouringData : public MapFixture
{
protected:
    // n points in a row, existing from 0 to 100.
    MGeoVectorData* Points(int n, const QString& name = QStringLiteral("row"))
    {
        // The bounds are given as x from 0 to n and y from 0 to 1, so point i at (i, 0.5) lies
        // within them.
        VELTBuilder builder(RectInT(Rect2D { 0, double(n), 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        return Register(builder, name);
    }

    // One slice over 0 .. 100; NaN marks a missing value.
    static DataId Decimals(MGeoVectorData* geography, const QVector<double>& values,
                           const QString& name = QStringLiteral("values"))
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        QSet<int> missing;
        QVector<double> slice = values;
        // A missing value travels as an index in the set, with 0 as a filler in the slice. For
        // example, { 1, NaN, 3 } becomes { 1, 0, 3 } with missing { 1 }.
        for (int i = 0; i < slice.size(); ++i)
            if (std::isnan(slice[i])) {
                missing.insert(i);
                slice[i] = 0;
            }
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), slice, missing, true, true));
        return DataId(id);
    }

    static DataId Integers(MGeoVectorData* geography, const QVector<int>& values,
                           const QString& name = QStringLiteral("counts"))
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Integer, MVectorDataset::TimeSlice, 1);
        // The empty set means that no value is marked missing, so a 0 here is a real count.
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return DataId(id);
    }

    static DataId Texts(MGeoVectorData* geography, const QVector<QString>& values,
                        const QString& name = QStringLiteral("names"))
    {
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Text, MVectorDataset::TimeSlice, 1);
        EXPECT_TRUE(source->AddTimeSliceValues(id, 0, TimeStamp(0, 100, true, true), values, {}, true, true));
        return DataId(id);
    }

    // The values 0, 1, ..., n - 1 on n points.
    DataId Ramp(int n, bool integer = false)
    {
        // The length is part of the name, so ramps of different lengths in one test get different
        // names, such as ramp11.
        MGeoVectorData* row = Points(n, QStringLiteral("ramp%1").arg(n));
        if (integer) {
            QVector<int> values;
            for (int i = 0; i < n; ++i)
                values << i;
            return Integers(row, values);
        }
        QVector<double> values;
        for (int i = 0; i < n; ++i)
            values << i;
        return Decimals(row, values);
    }

    // The extent equals the pixel counts, which makes a pixel one map unit wide and high.
    MGeoRasterData* Grid(int columns, int rows)
    {
        auto* grid = new MGeoRasterData(QStringLiteral("grid"), TimeStamp(0, 100, true, true), DateOnly, QString());
        EXPECT_TRUE(grid->InitializeAttributes(columns, rows, QRectF(0, 0, columns, rows)));
        controller.GetGeoData().insert(grid->GetId(), grid);
        return grid;
    }

    // Pixels of the type and width, little-endian as the band expects them.
    template <typename T>
    static DataId Pixels(MGeoRasterData* grid, DataType type, int bits, const QVector<T>& values)
    {
        // The grid supplies the dimensions, so values must hold columns times rows entries, and
        // bits must match the width of T.
        MRasterDataSource* source = grid->GetRasterDataSource();
        unsigned columns = 0, rows = 0;
        source->GetRasterDims(columns, rows);
        const int id = source->NewRasterDataset(QStringLiteral("pixels"), type, bits, 1, QString());
        // Value i starts at byte i * sizeof(T): three 16-bit values take 6 bytes, the last from
        // offset 4. The array stays in scope until the band has been added.
        QByteArray bytes(int(values.size() * sizeof(T)), '\0');
        for (int i = 0; i < values.size(); ++i)
            qToLittleEndian(values[i], bytes.data() + i * int(sizeof(T)));
        const MRasterBand band(int(columns), int(rows), type, bits, bytes.constData(), QVector<unsigned int>());
        EXPECT_TRUE(source->GetRasterDataset(id)->AddRasterValues(0, TimeStamp(0, 100, true, true), band, true, true));
        return DataId(id);
    }
};
