/*
 * Builds the items of a fixed number of classes from a list of key items. The constructors,
 * SetKeyItems and a changed class count all lead to BuildItems, which refills mPaletteItems under
 * the class numbers from 0 up. With at least as many keys as classes it picks keys from the list;
 * with fewer it fills the gaps through InterpolateItems. GetPaletteItems reads the result back in
 * class order.
 */
#include "schemes/MClassPalette.h"

#include "schemes/SchemeRecords.h"
#include "velt_error.h"

#include <QDataStream>

MClassPalette::MClassPalette(const QString& name, const PaletteItem& start, const PaletteItem& end,
                             bool interpolatePatterns)
    : MPalette(name, 0), classCount(2), interpolatePatterns(interpolatePatterns), keyItems { start, end }
{
    MClassPalette::BuildItems();
}

MClassPalette::MClassPalette(const QString& name, const PaletteItem& item1, const PaletteItem& item2,
                             const PaletteItem& item3)
    : MPalette(name, 0), classCount(3), interpolatePatterns(false), keyItems { item1, item2, item3 }
{
    MClassPalette::BuildItems();
}

MClassPalette::MClassPalette(const QList<QColor>& colors, const QString& name)
    : MPalette(name, 0), classCount(colors.size()), interpolatePatterns(false)
{
    for (const QColor& color : colors)
        keyItems.append(PaletteItem { color, 1, 1 });
    MClassPalette::BuildItems();
}

bool MClassPalette::Save(QDataStream& stream) const
{
    MPalette::Save(stream);
    // The key count goes before the items because Restore needs it to know how many to read.
    stream << qint32(classCount) << interpolatePatterns << qint32(keyItems.size());
    for (const PaletteItem& item : keyItems)
        stream << item;
    return stream.status() == QDataStream::Ok;
}

bool MClassPalette::Restore(QDataStream& stream)
{
    MPalette::Restore(stream);
    qint32 count = classCount, keyCount = 0;
    stream >> count >> interpolatePatterns >> keyCount;
    classCount = count;
    keyItems.clear();
    // keyCount comes from the stream, so CanRead is asked before each item as well, and an item
    // whose read failed is not kept.
    for (int i = 0; i < keyCount && SchemeRecords::CanRead(stream); ++i) {
        PaletteItem item;
        stream >> item;
        if (stream.status() == QDataStream::Ok)
            keyItems.append(item);
    }
    // A stream keeps its first error, so this also reports a failure in the base class's part,
    // whose own result is not used above.
    return stream.status() == QDataStream::Ok;
}

void MClassPalette::SetClassCount(int n)
{
    // A count of 1 only puts the first key item at class 0; classCount stays as it was, so
    // GetClassCount and GetPaletteItems still go by the earlier count.
    if (n == 1) {
        if (!keyItems.isEmpty())
            mPaletteItems.insert(0, keyItems.first());
        return;
    }
    if (n != classCount) {
        classCount = n;
        BuildItems();
    }
}

QList<PaletteItem> MClassPalette::GetKeyItems() const { return keyItems; }

void MClassPalette::SetKeyItems(const QList<PaletteItem>& items)
{
    keyItems = items;
    BuildItems();
}

void MClassPalette::BuildItems()
{
    mPaletteItems.clear();
    const int k = keyItems.size();
    const int n = classCount;
    if (k < 1 || n < 1)
        return;
    // Enough keys: spread the picks evenly from the first key to the last. With 5 keys and 3
    // classes, i * 4 / 2 picks keys 0, 2 and 4. A single class takes key 0 directly, since n - 1
    // would be a zero divisor.
    if (k >= n) {
        for (int i = 0; i < n; ++i)
            mPaletteItems.insert(i, keyItems[n == 1 ? 0 : i * (k - 1) / (n - 1)]);
        return;
    }
    // Class 0 is the key item itself, with its own brush and pen. The classes after it come from
    // InterpolateItems, which sets the pen to 1.
    mPaletteItems.insert(0, keyItems[0]);
    for (int e = 1; e < k; ++e) {
        // Key e lands on class e * (n - 1) / (k - 1), rounded down. With 3 keys and 6 classes the
        // keys sit at classes 0, 2 and 5, so the stretches are 0 to 2 and 2 to 5. With one key the
        // loop does not run and k - 1 never divides.
        const int from = (e - 1) * (n - 1) / (k - 1);
        const int to = e * (n - 1) / (k - 1);
        if (to <= from)
            continue;
        const QList<PaletteItem> items =
            InterpolateItems(keyItems[e - 1], keyItems[e], to - from + 1, interpolatePatterns);
        // Starts at 1 because item 0 of a stretch is the end of the stretch before it, already
        // stored.
        for (int j = 1; j < items.size(); ++j)
            mPaletteItems.insert(from + j, items[j]);
    }
}

QList<PaletteItem> MClassPalette::GetPaletteItems() const
{
    QList<PaletteItem> items;
    for (int i = 0; i < classCount; ++i) {
        VELT_ASSERT_MSG(mPaletteItems.contains(i), "mPaletteItems.contains(i)");
        items.append(mPaletteItems.value(i));
    }
    return items;
}

QList<PaletteItem> MClassPalette::InterpolatePaletteItems(const QColor& start, const QColor& end, int n)
{
    return InterpolateItems(PaletteItem { start, 1, 1 }, PaletteItem { end, 1, 1 }, n, false);
}

QList<PaletteItem> MClassPalette::InterpolateItems(const PaletteItem& start, const PaletteItem& end, int n,
                                                   bool patterns)
{
    VELT_ASSERT_MSG(n >= 2, "n>=2");
    QList<PaletteItem> items;
    // Integer steps that hit both ends exactly: from 0 to 255 with n = 3 gives 0, 127, 255. n = 1
    // would divide by zero, hence the assertion above.
    auto channel = [n](int a, int b, int k) { return a + (b - a) * k / (n - 1); };
    for (int k = 0; k < n; ++k) {
        PaletteItem item;
        item.color =
            QColor(channel(start.color.red(), end.color.red(), k), channel(start.color.green(), end.color.green(), k),
                   channel(start.color.blue(), end.color.blue(), k), 255);
        item.brush = patterns ? InterpolateBrushPattern(start.brush, end.brush, double(k) / (n - 1)) : 1;
        item.pen = 1;
        items.append(item);
    }
    return items;
}

int MClassPalette::InterpolateBrushPattern(int minimumPattern, int maximumPattern, double f)
{
    VELT_ASSERT_MSG(f >= 0, "frac>=0");
    VELT_ASSERT_MSG(f <= 1.0, "frac<=1.0");
    // The dense patterns 1 (solid) .. 8 are steps 0 .. 7.
    VELT_ASSERT_MSG(minimumPattern >= 1 && minimumPattern <= 8, "style2Int.contains(minStyle)");
    VELT_ASSERT_MSG(maximumPattern >= 1 && maximumPattern <= 8, "style2Int.contains(maxStyle)");
    const int low = minimumPattern - 1;
    const int high = maximumPattern - 1;
    // The conversion to int drops the fraction: from pattern 1 to 8 at f = 0.5, step 3.5 becomes
    // 3, which is pattern 4. Only f = 1 reaches pattern 8.
    return int(low + (high - low) * f) + 1;
}
