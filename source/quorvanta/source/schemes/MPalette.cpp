/*
 * Keeps palette items in two maps, one by class index and one by data value. A lookup by value
 * tries the value map first and falls back to the index. A lookup by index that finds nothing
 * generates an item from the type, stores it and returns it, so even reading a palette can change
 * it. For the random types the order of the requests therefore decides which colour an index gets.
 * Save and Restore handle name, index items, value items and type in the same order, which must
 * stay matched.
 */
#include "schemes/MPalette.h"

#include "ProgramRandom.h"
#include "schemes/SchemeRecords.h"
#include "velt_error.h"

#include <QDataStream>

#include <cmath>

namespace {

// ColorBrewer's Set1 and the first nine colours of Set3 (see the palette test for the figures).
const QRgb kBright[9] = { qRgb(228, 26, 28),  qRgb(55, 126, 184),  qRgb(77, 175, 74),
                          qRgb(152, 78, 163), qRgb(255, 127, 0),   qRgb(255, 255, 51),
                          qRgb(166, 86, 40),  qRgb(247, 129, 191), qRgb(153, 153, 153) };
const QRgb kPastel[9] = { qRgb(141, 211, 199), qRgb(255, 255, 179), qRgb(190, 186, 218),
                          qRgb(251, 128, 114), qRgb(128, 177, 211), qRgb(253, 180, 98),
                          qRgb(179, 222, 105), qRgb(252, 205, 229), qRgb(217, 217, 217) };
// Brush numbers 1 to 14 run in Qt::BrushStyle from SolidPattern to DiagCrossPattern, so the
// patterns repeat after 14 indexes.
const int kPatternCount = 14;

// A Qt map as Qt writes it: the count, then the entries from the largest key to the smallest.
template <typename Key>
void WriteItems(QDataStream& stream, const QMap<Key, PaletteItem>& items)
{
    stream << quint32(items.size());
    // Starts at the end and steps back before each read; an empty map writes just its count of 0.
    for (auto it = items.constEnd(); it != items.constBegin();) {
        --it;
        stream << it.key() << it.value();
    }
}

// Stops at a stream error and then leaves the map empty.
template <typename Key>
void ReadItems(QDataStream& stream, QMap<Key, PaletteItem>& items)
{
    items.clear();
    quint32 count = 0;
    stream >> count;
    // The count comes from the stream, so a damaged one may be huge; the checks end the loop at
    // the first failed read instead of running through all the rounds.
    for (quint32 i = 0; i < count && SchemeRecords::CanRead(stream); ++i) {
        Key key;
        PaletteItem item;
        stream >> key >> item;
        // Checked before the insert, so a half-read entry never enters the map. Of two entries
        // with the same key the later one stays.
        if (stream.status() != QDataStream::Ok)
            break;
        items.insert(key, item);
    }
    if (stream.status() != QDataStream::Ok)
        items.clear();
}

} // namespace

MPalette::MPalette(const QString& name, int type) : name(name), type(type)
{
    // The constructor's own items: a subclass's override is not in place yet.
    MPalette::InitializeItems(type);
}

MPalette::~MPalette() = default;

bool MPalette::Save(QDataStream& stream) const
{
    stream << name;
    WriteItems(stream, mPaletteItems);
    WriteItems(stream, valueItems);
    stream << qint32(type);
    return stream.status() == QDataStream::Ok;
}

bool MPalette::Restore(QDataStream& stream)
{
    // Reads straight into the members, so a false result does not bring back the earlier contents.
    stream >> name;
    ReadItems(stream, mPaletteItems);
    ReadItems(stream, valueItems);
    qint32 storedType = type;
    stream >> storedType;
    type = storedType;
    return stream.status() == QDataStream::Ok;
}

void MPalette::InitializeItems(int paletteType)
{
    // Type 0 gets no initial items and draws all its colours on demand. Nothing is cleared here:
    // items at other indexes stay.
    for (int i = 0; i < 9 && (paletteType == 1 || paletteType == 2); ++i)
        mPaletteItems.insert(i, PaletteItem { QColor(paletteType == 1 ? kBright[i] : kPastel[i]), 1, 1 });
    for (int i = 0; i < kPatternCount && paletteType == 3; ++i)
        mPaletteItems.insert(i, PaletteItem { QColor(0, 0, 0, 255), i + 1, 1 });
}

// Three straight pieces that meet at 50 and 200, steep in the middle so that few values land
// there. For example 0.2 gives 25, 0.55 gives 162 and 0.8 gives 227.
int MPalette::BrightChannel(double u)
{
    if (u <= 0.4)
        return int(125 * u);
    if (u <= 0.6)
        return int(750 * (u - 0.4) + 50);
    return int(137.5 * (u - 0.6) + 200);
}

// The factor is 1/2^32, so the largest 32-bit draw, 4294967295, still stays below 1.
double MPalette::RandomUniform() { return ProgramRandom::Generator()() * (1.0 / 4294967296.0); }

PaletteItem MPalette::GetPaletteItem(int index)
{
    if (mPaletteItems.contains(index))
        return mPaletteItems.value(index);
    PaletteItem item;
    if (type == 0) {
        // Separate draws fix their order, which C++ leaves open between function arguments. The
        // first draw becomes blue and the third red, unlike in types 1 and 2, where red comes
        // first.
        const double u1 = RandomUniform(), u2 = RandomUniform(), u3 = RandomUniform();
        item.color = QColor(int(u3 * 255), int(u2 * 255), int(u1 * 255));
    } else if (type == 1) {
        const int red = BrightChannel(RandomUniform());
        const int green = BrightChannel(RandomUniform());
        item.color = QColor(red, green, BrightChannel(RandomUniform()));
    } else if (type == 2) {
        // The fifth root pushes the channels towards 255, which makes the colours pale: 0.1 gives
        // 160 and 0.5 gives 221.
        const int red = int(std::pow(RandomUniform(), 0.2) * 255);
        const int green = int(std::pow(RandomUniform(), 0.2) * 255);
        item.color = QColor(red, green, int(std::pow(RandomUniform(), 0.2) * 255));
    } else if (type == 3) {
        // Repeats the base patterns: index 16 takes the item at index 2, with brush 3 unless that
        // item was changed. The base item must be present.
        VELT_ASSERT_MSG(mPaletteItems.contains(index % kPatternCount), "mPaletteItems.contains(i%14)");
        const PaletteItem& pattern = mPaletteItems[index % kPatternCount];
        item.color = pattern.color;
        item.brush = pattern.brush;
    } else {
        VELT_FAIL("Invalid palette type");
    }
    item.color.setAlpha(255);
    item.pen = 1;
    mPaletteItems.insert(index, item);
    return item;
}

PaletteItem MPalette::GetPaletteItem(const MDatum& value, int index)
{
    // A match here generates nothing and so uses up no random numbers.
    const auto it = valueItems.constFind(value);
    return it != valueItems.constEnd() ? it.value() : GetPaletteItem(index);
}

PaletteItem MPalette::SetPaletteItem(int index, const PaletteItem& item)
{
    const PaletteItem replaced = mPaletteItems.value(index);
    mPaletteItems.insert(index, item);
    return replaced;
}

void MPalette::SetPaletteItems(const QList<PaletteItem>& items)
{
    // Drops generated items as well, so an index past the end of the list is generated anew when
    // next asked for. Items set by value stay.
    mPaletteItems.clear();
    for (int i = 0; i < items.size(); ++i)
        mPaletteItems.insert(i, items[i]);
}

void MPalette::SetPaletteItem(const MDatum& value, const PaletteItem& item) { valueItems.insert(value, item); }
