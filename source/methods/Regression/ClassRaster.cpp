/*
 * Finds the narrowest signed width that holds a set of class labels and writes label images in
 * that width. The type's smallest value is kept out of the label range and given to the pixels
 * without a class. The bits from either ClassRasterBits function are what AddClassImage takes to
 * pick the pixel type.
 */
#include "ClassRaster.h"

#include <limits>

namespace {
template <class T>
bool FitsAboveMarker(int label)
{
    // Strict at the lower end because the minimum is the marker: for qint8, -127 and 127 fit, -128
    // and 128 do not.
    return label > int(std::numeric_limits<T>::min()) && label <= int(std::numeric_limits<T>::max());
}

template <class T>
bool AddImage(int datasetId, const Interval& interval, const QVector<int>& labels, const QSet<int>& missing)
{
    const T marker = std::numeric_limits<T>::min();
    QVector<T> values(labels.size());
    // The label of a missing pixel is not read, so callers may leave any placeholder there.
    for (int i = 0; i < labels.size(); ++i)
        values[i] = missing.contains(i) ? marker : T(labels[i]);
    return VELT_AddRasterValues(datasetId, 0, interval, values, marker, true, true);
}
} // namespace

int ClassRasterBits(const QVector<int>& labels)
{
    bool eight = true, sixteen = true;
    for (int label : labels) {
        eight = eight && FitsAboveMarker<qint8>(label);
        sixteen = sixteen && FitsAboveMarker<qint16>(label);
    }
    // Labels 5 and 200 clear only the first flag and give 16; an empty list clears neither and
    // gives 8.
    return eight ? 8 : sixteen ? 16 : 32;
}

int ClassRasterBitsOfGroup(int groupDatasetId)
{
    QList<datum> values;
    if (!VELT_GetUniqueDataValues(groupDatasetId, values))
        return 32;
    QVector<int> labels;
    for (const datum& value : values)
        labels << int(value.integer);
    return ClassRasterBits(labels);
}

bool AddClassImage(int datasetId, int bits, const Interval& interval, const QVector<int>& labels,
                   const QSet<int>& missing)
{
    if (bits == 8)
        return AddImage<qint8>(datasetId, interval, labels, missing);
    if (bits == 16)
        return AddImage<qint16>(datasetId, interval, labels, missing);
    return AddImage<int>(datasetId, interval, labels, missing);
}
