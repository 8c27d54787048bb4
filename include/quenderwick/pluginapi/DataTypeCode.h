#pragma once
// The data type of a dataset: 1 decimal, 2 integer, 4 text; raster kinds 256, 512, 1024, 2048
// (boolean) and 4096 (image). Stored in dataset records as a plain int, so it stays one.

typedef int DataType;

// The dataset type codes by name. Vector datasets use the first three, raster datasets the rest.
namespace DataTypeCode {
constexpr DataType Decimal = 1;
constexpr DataType Integer = 2;
constexpr DataType Text = 4;
constexpr DataType RasterDecimal = 256;
constexpr DataType RasterSigned = 512;
constexpr DataType RasterUnsigned = 1024;
constexpr DataType RasterBoolean = 2048;
constexpr DataType RasterImage = 4096;
} // namespace DataTypeCode
