#pragma once
// Classes of a numeric dataset as a whole: intervals between the data library's breaks by equal
// intervals, quantiles or natural breaks, or one class per distinct value when the dataset has no
// more distinct values than classes were asked for. An empty list means no class could be made.

#include "DataId.h"
#include "MDataset.h"
#include "schemes/AttributeClass.h"
#include "schemes/PaletteItem.h"

#include <QList>
#include <QVector>

#include <vector>

class ClassBuilding
{
public:
    // Class i takes item i's colour and pattern (the last item's when the list is short).
    static QList<AttributeClass> ColorClasses(const QList<PaletteItem>& items, int numClasses, const DataId& id,
                                              MDataset::ClassificationType method);
    // Sizes 1, 2, 3, ... in class order.
    static QList<AttributeClass> SizeClasses(const DataId& id, int numClasses, MDataset::ClassificationType method);
    // The point symbols in catalogue order, starting again after the last.
    static QList<AttributeClass> SymbolClasses(const DataId& id, int numClasses, MDataset::ClassificationType method);

    // The bounds and labels of the classes, before their kind's fields are given.
    static QList<AttributeClass> Intervals(const DataId& id, int numClasses, MDataset::ClassificationType method);

    // How many of the dataset's recorded values each class holds, over its realizations and times:
    // from every stored value of a vector dataset, whose value table stops at a limit or holds a
    // sample, from the value table of a raster. Classes may come in any order and overlap; a value
    // in no class is counted nowhere. Memory beyond the limit throws std::bad_alloc.
    static QVector<int> Counts(const DataId& id, const QList<AttributeClass>& classes);

    // While it lives, the counts may take at most this many bytes of working memory: a machine
    // short of memory in a few lines.
    class MemoryLimit
    {
    public:
        explicit MemoryLimit(size_t bytes);
        ~MemoryLimit();
        MemoryLimit(const MemoryLimit&) = delete;
        MemoryLimit& operator=(const MemoryLimit&) = delete;

    private:
        size_t mFormer;
    };

private:
    // Every value a vector dataset stores, over its realizations and times, in no order; false
    // for the datasets whose value table counts every value.
    static bool StoredValues(const MDataset* dataset, std::vector<double>& values);
    // values ascending; before[i] values come before values[i], or each value counts once when
    // before is empty.
    static QVector<int> CountsOfSorted(const std::vector<double>& values, const std::vector<qint64>& before,
                                       const QList<AttributeClass>& classes);
    // Throws std::bad_alloc when the bytes are beyond the limit.
    static void Reserve(size_t bytes);
    static size_t sMemoryLimit;
};
