/*
 * Turns the distinct values recorded in a dataset into a short list of colour, size or symbol
 * categories. The public calls look up the dataset's geography and data type, read the matching
 * frequency map through Keys, and pass the ascending values to Group, which cuts them into runs of
 * equal length. Vector and raster datasets differ in how their values are read, not in how they
 * are grouped. The maps serve for their keys alone; the counts are not used. No state is kept
 * between calls.
 */
#include "layerproperties/CategoryBuilding.h"

#include "DataTypeCode.h"
#include "HalfFloat.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterData.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "schemes/MPalette.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// Callers name Key themselves, because a lambda does not match std::function during template
// deduction. A QMap is walked in ascending key order, and Group depends on that order. A null map
// gives an empty list.
template <class Key>
QList<MDatum> Keys(const QMap<Key, int>* map, const std::function<MDatum(Key)>& convert)
{
    QList<MDatum> values;
    if (!map)
        return values;
    values.reserve(map->size());
    for (auto it = map->constBegin(); it != map->constEnd(); ++it)
        values.append(convert(it.key()));
    return values;
}

// Raster maps are keyed by the raw bits, which put negative values after the positive ones: the
// categories follow the values themselves.
QList<MDatum> SortedByValue(QList<MDatum> values)
{
    // Large 64-bit integers can become equal once they are doubles. The stable sort leaves such
    // neighbours in key order, which for two integers of the same sign is already ascending.
    std::stable_sort(values.begin(), values.end(),
                     [](const MDatum& a, const MDatum& b) { return a.toDouble() < b.toDouble(); });
    return values;
}

// Reinterprets the key's bits as a signed number of the same width, so the byte 255 becomes -1.
// Signed and Raw must have the same size, since sizeof value bytes are read from raw.
template <class Signed, class Raw>
MDatum AsSigned(Raw raw)
{
    Signed value;
    std::memcpy(&value, &raw, sizeof value);
    return MDatum(static_cast<long long>(value));
}

// Signed and unsigned data of one width share a frequency map, so the type decides how its keys
// are read. Unsigned, float and double keys already ascend and need no sort. A type or bit depth
// without a branch here gives an empty list.
QList<MDatum> RasterValues(const MRasterDataSource* source, const DataId& id, int dataType, int bitDepth)
{
    using DataTypeCode::RasterDecimal;
    using DataTypeCode::RasterSigned;
    using DataTypeCode::RasterUnsigned;
    // Half floats are keyed by their bit pattern: -1 is 0xBC00 and 1 is 0x3C00, so in key order -1
    // would follow 1. They are converted first and sorted afterwards.
    if (dataType == RasterDecimal && bitDepth == 16)
        return SortedByValue(Keys<unsigned short>(source->GetHalfFloatFrequencies(id), [](unsigned short bits) {
            double value = 0;
            ConvertHalfToDouble(&bits, &value);
            return MDatum(value);
        }));
    if (dataType == RasterDecimal && bitDepth == 32)
        return Keys<float>(source->GetFloatFrequencies(id), [](float v) { return MDatum(double(v)); });
    if (dataType == RasterDecimal && bitDepth == 64)
        return Keys<double>(source->GetDoubleFrequencies(id), [](double v) { return MDatum(v); });
    if (dataType == RasterSigned) {
        switch (bitDepth) {
        case 8:
            return SortedByValue(Keys<unsigned char>(source->GetInt8Frequencies(id), AsSigned<qint8, unsigned char>));
        case 16:
            return SortedByValue(
                Keys<unsigned short>(source->GetInt16Frequencies(id), AsSigned<qint16, unsigned short>));
        case 32:
            return SortedByValue(Keys<unsigned int>(source->GetInt32Frequencies(id), AsSigned<qint32, unsigned int>));
        case 64: return SortedByValue(Keys<quint64>(source->GetInt64Frequencies(id), AsSigned<qint64, quint64>));
        default: return {};
        }
    }
    if (dataType == RasterUnsigned) {
        switch (bitDepth) {
        case 8:
            return Keys<unsigned char>(source->GetInt8Frequencies(id), [](unsigned char v) { return MDatum(int(v)); });
        case 16:
            return Keys<unsigned short>(source->GetInt16Frequencies(id),
                                        [](unsigned short v) { return MDatum(int(v)); });
        case 32: return Keys<unsigned int>(source->GetInt32Frequencies(id), [](unsigned int v) { return MDatum(v); });
        case 64:
            return Keys<quint64>(source->GetInt64Frequencies(id),
                                 [](quint64 v) { return MDatum(static_cast<unsigned long long>(v)); });
        default: return {};
        }
    }
    return {};
}

QList<MDatum> VectorValues(const MVectorDataSource* source, const DataId& id, int dataType)
{
    if (dataType == DataTypeCode::Integer)
        return Keys<int>(source->GetIntegerFrequencies(id), [](int v) { return MDatum(v); });
    if (dataType == DataTypeCode::Text)
        return Keys<QString>(source->GetStringFrequencies(id), [](QString v) { return MDatum(v); });
    if (dataType == DataTypeCode::Decimal)
        return Keys<double>(source->GetDecimalFrequencies(id), [](double v) { return MDatum(v); });
    return {};
}

MVectorData* VectorGeography(const DataId& id)
{
    // The cast gives null for a raster geography and for no geography alike, so one assertion
    // covers both.
    auto* geography = dynamic_cast<MVectorData*>(ProjectDatasets::Geography(id));
    VELT_ASSERT_MSG(geography, "ISVECTORDATA(id.GeoId())");
    return geography;
}

QList<AttributeCategory> SizeOrSymbolCategories(const DataId& id, CategoryBuilding::Kind kind)
{
    MVectorData* geography = VectorGeography(id);
    int dataType = 0;
    geography->GetDataSource()->GetDataType(id, dataType);
    const MVectorDataSource* source = geography->GetVectorDataSource();
    QList<MDatum> values;
    // A type that is neither integer nor text is read from the decimal map.
    if (dataType == DataTypeCode::Integer || dataType == DataTypeCode::Text)
        values = VectorValues(source, id, dataType);
    else
        values = VectorValues(source, id, DataTypeCode::Decimal);
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText("Creating categories...");
    return CategoryBuilding::Group(values, kind, nullptr);
}

} // namespace

QList<AttributeCategory> CategoryBuilding::ColorCategories(const DataId& id, MPalette* palette)
{
    MGeoData* geography = ProjectDatasets::Geography(id);
    // Colour categories answer a failed lookup with an empty list, unlike the size and symbol
    // ones, which assert on the geography.
    if (!geography || !palette)
        return {};
    int dataType = 0;
    if (!geography->GetDataSource()->GetDataType(id, dataType))
        return {};
    if (auto* vector = dynamic_cast<MVectorData*>(geography))
        return Group(VectorValues(vector->GetVectorDataSource(), id, dataType), Colors, palette);
    auto* raster = dynamic_cast<MRasterData*>(geography);
    if (!raster)
        return {};
    const auto* dataset = dynamic_cast<const MRasterDataset*>(geography->GetDataSource()->GetDataset(id));
    if (!dataset)
        return {};
    return Group(RasterValues(raster->GetRasterDataSource(), id, dataType, dataset->GetRasterBitDepth()), Colors,
                 palette);
}

QList<AttributeCategory> CategoryBuilding::SizeCategories(const DataId& id)
{
    return SizeOrSymbolCategories(id, Sizes);
}

QList<AttributeCategory> CategoryBuilding::SymbolCategories(const DataId& id)
{
    return SizeOrSymbolCategories(id, Symbols);
}

QList<AttributeCategory> CategoryBuilding::Group(const QList<MDatum>& values, Kind kind, MPalette* palette)
{
    QList<AttributeCategory> categories;
    if (values.isEmpty())
        return categories;
    const int most = kind == Colors ? 10 : 5;
    // The extra one keeps the number of groups within most. With 25 values and colours, 25 / 10 +
    // 1 = 3 values per group make nine groups, the last holding one value. Nine values get a
    // category each, while ten already go in pairs and make five.
    const int groupSize = values.size() / most + 1;
    int next = 0;
    for (int n = 1; next < values.size(); ++n) {
        AttributeCategory category;
        if (kind == Colors) {
            category.color = palette ? palette->GetPaletteItem(n - 1).color : QColor();
            category.brush = 1;
            category.pen = 1;
        } else if (kind == Sizes) {
            category.size = n;
        } else {
            category.symbol = n - 1;
        }
        for (int k = 0; k < groupSize && next < values.size(); ++k)
            category.values.insert(values[next++]);
        // A category of a single value is labelled with that value, next having just moved past
        // it. Group numbers start at 1 for colours and sizes and at 0 for symbols, matching the
        // symbol number.
        if (groupSize == 1)
            category.label = values[next - 1].toString(15);
        else
            category.label = QStringLiteral("Group %1").arg(kind == Symbols ? n - 1 : n);
        categories.append(category);
        // When the progress call returns false the partial list is dropped, so the caller gets
        // either all the values grouped or nothing.
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(categories.size() * 100 / most, "Creating categories...")) {
            categories.clear();
            return categories;
        }
    }
    return categories;
}
