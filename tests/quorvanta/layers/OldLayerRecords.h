#pragma once
// Layer base records of older projects, composed field by field after the record table of the
// layer and its older readings, with values that differ from a new layer's.

#include "StreamBytes.h"

#include <QColor>
#include <QRectF>
#include <QString>

// Writes the scheme bindings in the form a project of the given version holds them.
class OldBindings
{
public:
    explicit OldBindings(int version) : v(version) {}

    void SingleColor(QDataStream& out, const QColor& color) const
    {
        if (v >= 101000)
            out << false;
        out << qint32(0) << qint32(1) << color << qint32(Qt::SolidPattern) << qint32(Qt::SolidLine);
    }
    void NoColor(QDataStream& out) const
    {
        if (v >= 101000)
            out << false;
        out << qint32(0) << qint32(0);
    }
    void SingleSize(QDataStream& out, int size) const
    {
        if (v > 100999)
            out << qint8(0);
        out << qint32(-1) << qint32(size) << qint32(1) << qint32(size) << QString();
    }
    void SingleSymbol(QDataStream& out, int symbol) const
    {
        if (v > 100999)
            out << qint8(0);
        out << qint32(-1) << qint32(1) << qint32(symbol) << QString();
    }
    void SimpleLabel(QDataStream& out, const QString& missingText) const
    {
        out << qint32(-1);
        if (v > 201029)
            out << qint32(10);
        out << missingText;
    }

private:
    int v;
};

// One record of the layer base for a project of the version, after the record table of the layer
// and its older readings. The values differ from a new layer's.
inline QByteArray OldLayerRecord(int v, int type)
{
    const OldBindings bindings(v);
    return StreamBytes([&](QDataStream& out) {
        const auto emptyMap = [&] { out << quint32(0); };
        if (v >= 112000)
            out << qint32(type) << QStringLiteral("Wells") << qint8(0);
        if (v >= 201013)
            out << qint8(1);
        if (v >= 400000)
            out << QRectF(1, 2, 3, 4) << qint32(1);
        const bool newLayout = v >= 201029;
        const bool olderRaster = !newLayout && type == 3;
        if (!olderRaster) {
            for (int i = 0; i < 5; ++i)
                emptyMap();
            if (v >= 180000)
                emptyMap();
            bindings.SingleColor(out, Qt::green);
            bindings.NoColor(out);
            bindings.SingleSize(out, 3);
            bindings.SingleSize(out, 7);
            bindings.SingleSymbol(out, 12);
            if (v >= 180000)
                bindings.SimpleLabel(out, QStringLiteral("n/a"));
            out << qint32(2);
            if (v < 112000)
                out << qint32(type);
            out << QColor(Qt::red) << QColor(Qt::blue) << qint32(3) << qint8(1) << qint8(0) << qint8(0) << qint8(1)
                << qint32(9) << qint32(4) << QColor(1, 2, 3);
            if (v >= 112000)
                out << QColor(4, 5, 6);
            out << qint32(7);
            if (v >= 112000)
                out << qint32(2) << qint32(3) << qint32(8) << qint32(11) << qint8(1);
            out << qint8(1);
            if (v < 112000)
                out << qint8(0) << QStringLiteral("Wells") << qint8(0);
            if (v >= 105000 && v < 112000) {
                emptyMap();
                bindings.NoColor(out);
            }
        }
        if (newLayout || olderRaster) {
            emptyMap();
            bindings.SingleColor(out, Qt::cyan);
            out << QColor(Qt::magenta) << QColor(Qt::yellow);
        }
        if (v >= 306014)
            out << true << qint32(5);
    });
}
