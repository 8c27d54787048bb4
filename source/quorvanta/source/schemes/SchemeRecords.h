#pragma once
// Stream forms shared by the scheme records. Every list reader appends one element at a time and
// stops where the stream ends or fails, so a damaged count never allocates more than the bytes hold.

#include "schemes/AttributeCategory.h"
#include "schemes/AttributeClass.h"

#include <QColor>
#include <QList>
#include <QSet>

class QDataStream;

class SchemeRecords
{
public:
    // The old class and category layouts: colour with fill and line style (colour schemes before
    // 180000), colour alone (old binding records), or one number that is the size or the symbol.
    enum OldLayout { ColorAndStyle, ColorOnly, SizeNumber, SymbolNumber };

    static bool CanRead(const QDataStream& stream);
    // A colour in Qt's stream form, checked as StreamColor checks it.
    static void ReadColor(QDataStream& stream, QColor& color);

    static void WriteColors(QDataStream& stream, const QList<QColor>& colors);
    static QList<QColor> ReadColors(QDataStream& stream);
    static void WriteDoubles(QDataStream& stream, const QList<double>& values);
    static QList<double> ReadDoubles(QDataStream& stream);
    static void WriteDatumSet(QDataStream& stream, const QSet<MDatum>& values);
    static QSet<MDatum> ReadDatumSet(QDataStream& stream);

    static void WriteClasses(QDataStream& stream, const QList<AttributeClass>& classes);
    static QList<AttributeClass> ReadClasses(QDataStream& stream);
    // The upper bound of the last class read is inclusive, those of the others are not.
    static QList<AttributeClass> ReadOldClasses(QDataStream& stream, OldLayout layout);

    static void WriteCategories(QDataStream& stream, const QList<AttributeCategory>& categories);
    static QList<AttributeCategory> ReadCategories(QDataStream& stream);
    static QList<AttributeCategory> ReadOldCategories(QDataStream& stream, OldLayout layout);
};
