/*
 * Picks the colour scheme a layer starts with for a dataset and returns it bound to that dataset's
 * id. Both entry points, one for vector and one for raster geographies, first look for a scheme
 * stored as XML in the dataset's metadata, and derive one from the data type and values when there
 * is none. Text becomes categories; numbers become a single colour, categories or a ramp,
 * depending on how many distinct values there are and on the extremes. The helpers return newly
 * allocated schemes, which must go through Bound so that ownership passes to the binding.
 */
#include "map/DefaultColorSchemes.h"

#include "Kestrels.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "expressions/RealizationCheckOut.h"
#include "schemes/MCategoricalColorScheme.h"
#include "schemes/MContinuousColorScheme.h"
#include "schemes/MPalette.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MTrueColorScheme.h"
#include "schemes/ProjectDatasets.h"
#include "velt_error.h"

namespace {

// The metadata key under which both entry points look for a stored scheme; with a different key,
// schemes already saved with datasets would no longer be found.
const QString kColorSchemeTag = QStringLiteral("Color scheme");
const QString kBrightColors = QStringLiteral("Bright colors");

MColorScheme* Single(const QColor& color) { return new MSingleColorScheme(color, 1, 1); }

// A ramp of two colours between two values.
MColorScheme* Ramp(const char* name, const QColor& low, const QColor& high, double from, double to)
{
    return new MContinuousColorScheme(QString::fromLatin1(name), low, high, from, to);
}

// The vector data source of the geography the dataset id names, or the given geography's.
MVectorDataSource* VectorSourceOf(MVectorData* geography, const DataId& dataset)
{
    // The cast gives null for a geography that is missing or not a vector one, and the given
    // geography then serves instead. The result can still be null, so callers test it.
    if (auto* named = qobject_cast<MVectorData*>(ProjectDatasets::Geography(dataset)))
        return named->GetVectorDataSource();
    return geography ? geography->GetVectorDataSource() : nullptr;
}

// The distinct values of a frequency table, ascending, as data values.
template <typename Key>
QList<MDatum> Keys(const QMap<Key, int>* frequencies)
{
    // QMap iterates in key order, which gives the ascending values; a null table gives an empty
    // list.
    QList<MDatum> keys;
    if (frequencies)
        for (auto it = frequencies->constBegin(); it != frequencies->constEnd(); ++it)
            keys << MDatum(it.key());
    return keys;
}

// The binding retains the scheme; the holder's ownership ends when it goes.
MLayerColorScheme Bound(const SchemeHolder<MColorScheme>& scheme, const DataId& dataset)
{
    return MLayerColorScheme(scheme.get(), dataset);
}

// For a scheme fresh from new: the temporary holder lives until the binding has been built and has
// taken its own hold. The caller must not delete the pointer afterwards.
MLayerColorScheme Bound(MColorScheme* scheme, const DataId& dataset)
{
    return Bound(SchemeHolder<MColorScheme>(scheme), dataset);
}

} // namespace

const QColor DefaultColorSchemes::kSingleColor(4, 90, 141);
const QColor DefaultColorSchemes::kLineColor(0, 0, 0);

int DefaultColorSchemes::TextCategoryCount(int distinct)
{
    // Division rounded up, so a partly filled last category counts too: 7 texts at 3 per category
    // give 2 + 1 = 3. TextsPerCategory must not return 0, not even for 0 distinct texts.
    const int per = TextsPerCategory(distinct);
    return distinct / per + (distinct % per ? 1 : 0);
}

SchemeHolder<MColorScheme> DefaultColorSchemes::StoredScheme(const QString& text)
{
    if (text.isEmpty())
        return {};
    return MColorScheme::CreateFromXml(text);
}

// Groups the sorted texts into runs of equal length, the last one possibly shorter. With 7 texts
// at 3 per category, first takes 0, 3 and 6, giving groups of 3, 3 and 1. The grouping has to
// agree with TextCategoryCount. Without a source or texts the scheme has no categories.
MColorScheme* DefaultColorSchemes::TextCategories(MVectorData* geography, const DataId& dataset)
{
    MVectorDataSource* source = VectorSourceOf(geography, dataset);
    const QMap<QString, int>* frequencies = source ? source->GetStringFrequencies(dataset) : nullptr;
    const QList<MDatum> texts = Keys(frequencies);
    const int r = texts.size();
    const int per = TextsPerCategory(r);
    MPalette palette(kBrightColors, 1);
    QList<AttributeCategory> categories;
    for (int first = 0, k = 0; first < r; first += per, ++k) {
        AttributeCategory category;
        for (int i = first; i < qMin(r, first + per); ++i)
            category.values.insert(texts[i]);
        // A category of one text is labelled with the text itself; larger groups are numbered from
        // 1.
        category.label = per == 1 ? texts[first].toString(15) : QStringLiteral("Category %1").arg(k + 1);
        const PaletteItem item = palette.GetPaletteItem(MDatum(category.label), k);
        category.color = item.color;
        category.brush = item.brush;
        category.pen = 1;
        categories << category;
    }
    return new MCategoricalColorScheme(categories, kBrightColors);
}

MColorScheme* DefaultColorSchemes::NumericScheme(MVectorData* geography, const DataId& dataset)
{
    MDataSource* source = geography->GetDataSource();
    // Stays in scope until the function returns, so it spans the reads of counts, extremes and
    // frequencies below.
    RealizationCheckOut checkOut(*source, { int(dataset) }, 0);
    MVectorDataSource* vectorSource = VectorSourceOf(geography, dataset);
    const unsigned unique = vectorSource ? vectorSource->GetUniqueCount(dataset) : 0;
    MDatum minimum, maximum;
    const bool haveMinimum = source->GetGlobalMin(dataset, 0, minimum) && !minimum.IsMissing();
    const bool haveMaximum = source->GetGlobalMax(dataset, 0, maximum) && !maximum.IsMissing();
    // Without both extremes there is no range to spread colours over, so a fixed ramp from 0 to 1
    // stands in.
    if (!haveMinimum || !haveMaximum)
        return Ramp("White-black", QColor(255, 255, 255), QColor(0, 0, 0), 0.0, 1.0);
    if (unique == 1) {
        const bool lines = geography->GetKestrels() && geography->GetKestrels()->GetGeographyType() == GeoLines;
        return Single(lines ? kLineColor : kSingleColor);
    }
    if (unique == 2) {
        int type = 0;
        source->GetDataType(dataset, type);
        // vectorSource cannot be null here, since a null source leaves unique at 0.
        const QList<MDatum> values = type == DataTypeCode::Decimal ? Keys(vectorSource->GetDecimalFrequencies(dataset))
                                                                   : Keys(vectorSource->GetIntegerFrequencies(dataset));
        // If the table does not yield exactly two values, control falls through to the ramp, as it
        // does for a unique count of 0 or above 2.
        if (values.size() == 2) {
            MPalette palette(kBrightColors, 1);
            QList<AttributeCategory> categories;
            for (int k = 0; k < 2; ++k) {
                AttributeCategory category;
                category.values.insert(values[k]);
                category.label = values[k].toString(15);
                const PaletteItem item = palette.GetPaletteItem(k);
                category.color = item.color;
                category.brush = item.brush;
                category.pen = 1;
                categories << category;
            }
            return new MCategoricalColorScheme(categories, kBrightColors);
        }
    }
    return Ramp("Yellow-red", QColor(255, 255, 178), QColor(189, 0, 38), minimum.toDouble(), maximum.toDouble());
}

MLayerColorScheme DefaultColorSchemes::CreateDefaultVectorColorScheme(MVectorData* geography, const DataId& dataset)
{
    VELT_ASSERT(geography);
    MDataSource* source = geography->GetDataSource();
    VELT_ASSERT(source);
    // A stored scheme wins before the data type is looked at; an empty holder leads on to the
    // derived default.
    const SchemeHolder<MColorScheme> stored = StoredScheme(source->GetMetaData(dataset, kColorSchemeTag).toString());
    if (stored)
        return Bound(stored, dataset);
    VELT_ASSERT_MSG(source->GetType() == MDataSource::RasterSource || source->GetType() == MDataSource::VectorSource,
                    "dataSource->GetType() == MDataSource::Raster");
    int type = 0;
    VELT_ASSERT_MSG(source->GetDataType(dataset, type), "Invalid dataset id");
    if (type == DataTypeCode::Text)
        return Bound(TextCategories(geography, dataset), dataset);
    return Bound(NumericScheme(geography, dataset), dataset);
}

MLayerColorScheme DefaultColorSchemes::CreateDefaultRasterColorScheme(MRasterData* geography, const DataId& dataset)
{
    VELT_ASSERT(geography);
    MRasterDataSource* source = geography->GetRasterDataSource();
    VELT_ASSERT(source);
    DataId id = dataset;
    // An id of -1 stands for no particular dataset and is replaced by the source's first. The
    // returned binding carries the id found here, so it can differ from the one passed in.
    if (int(id) == -1) {
        const QList<DataId> ids = source->GetDatasetIds();
        VELT_ASSERT_MSG(!ids.isEmpty(), "ids.size()");
        id = ids.first();
        VELT_ASSERT_MSG(int(id) != -1, "dataid.isValid()");
    }
    const MDataset* data = source->GetDataset(id);
    const SchemeHolder<MColorScheme> stored =
        StoredScheme(data ? data->GetMetaData(kColorSchemeTag).toString() : QString());
    if (stored)
        return Bound(stored, id);
    TimeStamp bounds;
    if (data)
        data->GetTimeBounds(bounds);
    int type = 0;
    VELT_ASSERT_MSG(source->GetDataType(id, type), "Invalid dataset id");
    const int bitDepth = source->GetRasterBitDepth(id);
    if (type == DataTypeCode::RasterImage)
        return Bound(new MTrueColorScheme(bitDepth), id);
    if (type == DataTypeCode::RasterDecimal || type == DataTypeCode::RasterSigned
        || type == DataTypeCode::RasterUnsigned) {
        RealizationCheckOut checkOut(*source, { int(id) }, 0);
        const qint64 t = bounds.timeInInterval();
        MDatum maximum, minimum;
        const bool haveMaximum = source->GetMax(id, 0, t, maximum) && !maximum.IsMissing();
        const bool haveMinimum = source->GetMin(id, 0, t, minimum) && !minimum.IsMissing();
        // QColor() is an invalid colour, so a raster without usable extremes gets a single scheme
        // with no real colour set.
        if (!haveMaximum || !haveMinimum)
            return Bound(Single(QColor()), id);
        // A ramp needs two different ends. If both extremes are 5, the result is one black
        // category labelled 5 that holds just that value.
        if (minimum == maximum) {
            AttributeCategory category;
            category.color = QColor(0, 0, 0);
            category.label = minimum.toString(15);
            category.values.insert(minimum);
            return Bound(new MCategoricalColorScheme({ category }, QStringLiteral("Custom")), id);
        }
        return Bound(
            Ramp("Black-white", QColor(0, 0, 0), QColor(255, 255, 255), minimum.toDouble(), maximum.toDouble()), id);
    }
    // Other data types get a binding that has the id but a null scheme, which callers must be
    // ready for.
    return MLayerColorScheme(nullptr, id);
}
