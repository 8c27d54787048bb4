/*
 * Reads and writes the lists of colours, numbers, datums, classes and categories that make up
 * scheme records, each stored as a 32-bit count followed by its elements. A current-form reader
 * must take the fields in exactly the order its writer puts them, so the two have to be changed
 * together. The old-layout readers have no writer here and choose their fields by OldLayout.
 * Failures are not returned but stay in the stream's status, and a reader hands back the elements
 * it completed before one.
 */
#include "schemes/SchemeRecords.h"

#include "StreamColor.h"

#include <QDataStream>

namespace {

// A stored count; a negative one counts as none.
int ReadCount(QDataStream& stream)
{
    qint32 count = 0;
    stream >> count;
    // A failed read also gives 0, so the caller's loop does not run at all.
    return stream.status() == QDataStream::Ok ? qMax(count, 0) : 0;
}

// Reads a stored count, then up to that many elements, handing each one read whole to take.
template <typename T, typename Take>
void ReadEach(QDataStream& stream, Take take)
{
    const int count = ReadCount(stream);
    for (int i = 0; i < count && SchemeRecords::CanRead(stream); ++i) {
        T element {};
        stream >> element;
        // The stream can fail in the middle of an element; without this test a half-read value
        // would be handed on.
        if (stream.status() == QDataStream::Ok)
            take(element);
    }
}

// The colour or number at the head of an old class or category record.
template <typename Entry>
void ReadOldHead(QDataStream& stream, SchemeRecords::OldLayout layout, Entry& entry)
{
    if (layout == SchemeRecords::ColorAndStyle || layout == SchemeRecords::ColorOnly) {
        SchemeRecords::ReadColor(stream, entry.color);
        return;
    }
    // Both number layouts store the same four bytes, so only the layout tells them apart: a stored
    // 7 becomes size 7 under SizeNumber and symbol 7 under SymbolNumber. The other field keeps the
    // entry's default.
    qint32 number = 0;
    stream >> number;
    (layout == SchemeRecords::SizeNumber ? entry.size : entry.symbol) = number;
}

template <typename Entry>
void ReadOldStyle(QDataStream& stream, SchemeRecords::OldLayout layout, Entry& entry)
{
    // The other layouts hold no style, so reading one here would swallow the first eight bytes of
    // whatever follows.
    if (layout != SchemeRecords::ColorAndStyle)
        return;
    qint32 brush = 1, pen = 1;
    stream >> brush >> pen;
    entry.brush = brush;
    entry.pen = pen;
}

} // namespace

// Testing for the end as well as the status stops a loop before it reads past the data. A count of
// 10 followed by the bytes of three doubles gives a list of three, with the status still Ok.
bool SchemeRecords::CanRead(const QDataStream& stream) { return stream.status() == QDataStream::Ok && !stream.atEnd(); }

void SchemeRecords::ReadColor(QDataStream& stream, QColor& color) { StreamColor::Read(stream, color); }

void SchemeRecords::WriteColors(QDataStream& stream, const QList<QColor>& colors)
{
    // The cast fixes the count at the 32 bits ReadCount takes, whatever type size() returns.
    stream << qint32(colors.size());
    for (const QColor& color : colors)
        stream << color;
}

QList<QColor> SchemeRecords::ReadColors(QDataStream& stream)
{
    QList<QColor> colors;
    const int count = ReadCount(stream);
    // ReadEach is not used here because it reads with the plain stream operator, which would
    // bypass the check in ReadColor.
    for (int i = 0; i < count && CanRead(stream); ++i) {
        QColor color;
        ReadColor(stream, color);
        if (stream.status() == QDataStream::Ok)
            colors.append(color);
    }
    return colors;
}

void SchemeRecords::WriteDoubles(QDataStream& stream, const QList<double>& values)
{
    stream << qint32(values.size());
    for (double value : values)
        stream << value;
}

QList<double> SchemeRecords::ReadDoubles(QDataStream& stream)
{
    QList<double> values;
    ReadEach<double>(stream, [&values](double value) { values.append(value); });
    return values;
}

void SchemeRecords::WriteDatumSet(QDataStream& stream, const QSet<MDatum>& values)
{
    stream << qint32(values.size());
    // A QSet has no defined order, so equal sets may be written as different bytes; do not compare
    // records byte by byte.
    for (const MDatum& value : values)
        stream << value;
}

QSet<MDatum> SchemeRecords::ReadDatumSet(QDataStream& stream)
{
    QSet<MDatum> values;
    // Equal datums collapse on insertion, so the set can be smaller than the stored count.
    ReadEach<MDatum>(stream, [&values](const MDatum& value) { values.insert(value); });
    return values;
}

void SchemeRecords::WriteClasses(QDataStream& stream, const QList<AttributeClass>& classes)
{
    stream << qint32(classes.size());
    for (const AttributeClass& c : classes)
        stream << c.color << qint32(c.size) << qint32(c.symbol) << c.label << c.minimum << c.maximum << c.inclusive
               << qint32(c.brush) << qint32(c.pen);
}

QList<AttributeClass> SchemeRecords::ReadClasses(QDataStream& stream)
{
    QList<AttributeClass> classes;
    const int count = ReadCount(stream);
    for (int i = 0; i < count && CanRead(stream); ++i) {
        AttributeClass c;
        // The integers go through qint32 locals so that their width matches the casts in
        // WriteClasses.
        qint32 size = 0, symbol = 0, brush = 1, pen = 1;
        ReadColor(stream, c.color);
        stream >> size >> symbol >> c.label >> c.minimum >> c.maximum >> c.inclusive >> brush >> pen;
        // One test covers all the fields, since a QDataStream keeps its first error until it is
        // reset. A class with any unread field is dropped whole.
        if (stream.status() != QDataStream::Ok)
            break;
        c.size = size;
        c.symbol = symbol;
        c.brush = brush;
        c.pen = pen;
        classes.append(c);
    }
    return classes;
}

QList<AttributeClass> SchemeRecords::ReadOldClasses(QDataStream& stream, OldLayout layout)
{
    QList<AttributeClass> classes;
    const int count = ReadCount(stream);
    for (int i = 0; i < count && CanRead(stream); ++i) {
        AttributeClass c;
        ReadOldHead(stream, layout, c);
        stream >> c.label >> c.minimum >> c.maximum;
        ReadOldStyle(stream, layout, c);
        if (stream.status() != QDataStream::Ok)
            break;
        classes.append(c);
    }
    // Old records do not store the flag, and which class is last is known only once reading has
    // stopped. Three classes get false, false, true; if the third was cut off, the second gets
    // true.
    for (int i = 0; i < classes.size(); ++i)
        classes[i].inclusive = i == classes.size() - 1;
    return classes;
}

void SchemeRecords::WriteCategories(QDataStream& stream, const QList<AttributeCategory>& categories)
{
    stream << qint32(categories.size());
    for (const AttributeCategory& c : categories) {
        stream << c.color << qint32(c.size) << qint32(c.symbol) << c.label;
        // The values form a counted list of their own inside the category, between the label and
        // the two styles.
        WriteDatumSet(stream, c.values);
        stream << qint32(c.brush) << qint32(c.pen);
    }
}

QList<AttributeCategory> SchemeRecords::ReadCategories(QDataStream& stream)
{
    QList<AttributeCategory> categories;
    const int count = ReadCount(stream);
    for (int i = 0; i < count && CanRead(stream); ++i) {
        AttributeCategory c;
        qint32 size = 0, symbol = 0, brush = 1, pen = 1;
        ReadColor(stream, c.color);
        stream >> size >> symbol >> c.label;
        // If the data ends inside this set at an element boundary, the status is still Ok here.
        // Reading brush and pen then fails, and the category is dropped.
        c.values = ReadDatumSet(stream);
        stream >> brush >> pen;
        if (stream.status() != QDataStream::Ok)
            break;
        c.size = size;
        c.symbol = symbol;
        c.brush = brush;
        c.pen = pen;
        categories.append(c);
    }
    return categories;
}

QList<AttributeCategory> SchemeRecords::ReadOldCategories(QDataStream& stream, OldLayout layout)
{
    QList<AttributeCategory> categories;
    const int count = ReadCount(stream);
    for (int i = 0; i < count && CanRead(stream); ++i) {
        AttributeCategory c;
        // The order is head, label, values, style. Fields the layout does not store keep the
        // defaults of AttributeCategory.
        ReadOldHead(stream, layout, c);
        stream >> c.label;
        c.values = ReadDatumSet(stream);
        ReadOldStyle(stream, layout, c);
        if (stream.status() != QDataStream::Ok)
            break;
        categories.append(c);
    }
    return categories;
}
